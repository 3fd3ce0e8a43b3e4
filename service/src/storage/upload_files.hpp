#pragma once
// Uploaded images on disk: DATA/uploads/<32 random hex>.<ext>. Names are made here and checked
// here, so no path from a request ever reaches the file system.
#include <filesystem>
#include <optional>
#include <string>

namespace kudiro::storage {

std::string save_upload(const std::filesystem::path& dir, const std::string& bytes, const std::string& extension);
bool is_upload_name(const std::string& name);
std::optional<std::string> read_upload(const std::filesystem::path& dir, const std::string& name);

}  // namespace kudiro::storage
