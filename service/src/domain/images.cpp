/*
 * Recognises four image kinds from their leading bytes, and maps the same four lower-case
 * extensions to their kinds.
 */
#include "domain/images.hpp"

namespace kudiro::domain {

std::optional<ImageKind> sniff_image(std::string_view b) {
  // The length check comes first, so a buffer shorter than a signature never matches.
  auto starts = [&](std::string_view prefix, std::size_t at = 0) {
    return b.size() >= at + prefix.size() && b.substr(at, prefix.size()) == prefix;
  };
  if (starts(std::string_view("\x89PNG\r\n\x1a\n", 8))) return ImageKind{"png", "image/png"};
  if (starts(std::string_view("\xff\xd8\xff", 3))) return ImageKind{"jpg", "image/jpeg"};
  if (starts("GIF87a") || starts("GIF89a")) return ImageKind{"gif", "image/gif"};
  // In a RIFF file the form type follows four size bytes, hence offset 8.
  if (starts("RIFF") && starts("WEBP", 8)) return ImageKind{"webp", "image/webp"};
  return std::nullopt;
}

// Exact lower-case names only: "jpeg" or "PNG" give nullopt.
std::optional<ImageKind> image_kind_for_extension(std::string_view e) {
  if (e == "png") return ImageKind{"png", "image/png"};
  if (e == "jpg") return ImageKind{"jpg", "image/jpeg"};
  if (e == "gif") return ImageKind{"gif", "image/gif"};
  if (e == "webp") return ImageKind{"webp", "image/webp"};
  return std::nullopt;
}

}  // namespace kudiro::domain
