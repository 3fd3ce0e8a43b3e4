/*
 * Writes uploaded image bytes under a random 32-hex-digit name plus the given extension, and reads
 * them back only by names that fit that shape. A save first writes a hidden temporary file and
 * then renames it into place.
 */
#include "storage/upload_files.hpp"

#include <sodium.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace kudiro::storage {

std::string save_upload(const std::filesystem::path& dir, const std::string& bytes, const std::string& extension) {
  std::filesystem::create_directories(dir);
  unsigned char random[16];
  randombytes_buf(random, sizeof random);
  char hex[sizeof random * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, random, sizeof random);
  std::string name = std::string(hex) + "." + extension;
  // The leading dot and the .tmp suffix keep this name from passing is_upload_name, so read_upload
  // never opens a half-written file.
  auto temp = dir / ("." + name + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write the uploaded image");
  }
  std::filesystem::rename(temp, dir / name);
  return name;
}

bool is_upload_name(const std::string& name) {
  // save_upload does not check the extension, so a file saved with any other extension cannot be
  // read back here.
  static const std::regex pattern("^[0-9a-f]{32}\\.(png|jpg|gif|webp)$");
  return std::regex_match(name, pattern);
}

std::optional<std::string> read_upload(const std::filesystem::path& dir, const std::string& name) {
  if (!is_upload_name(name)) return std::nullopt;
  std::ifstream in(dir / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

}  // namespace kudiro::storage
