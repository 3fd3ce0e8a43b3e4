#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kudiro::domain {

struct ImageKind {
  std::string extension;  // png, jpg, gif, webp
  std::string mime;
};

// Recognises an image by its first bytes, whatever the file was called.
std::optional<ImageKind> sniff_image(std::string_view bytes);
// The kind for a stored file's extension.
std::optional<ImageKind> image_kind_for_extension(std::string_view extension);

}  // namespace kudiro::domain
