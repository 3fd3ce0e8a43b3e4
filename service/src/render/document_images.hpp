#pragma once
// Logos and signatures as cairo draws them, decoded once per file: every document of a business
// draws the same two pictures, and decoding them is most of a page's cost.
#include <filesystem>
#include <memory>
#include <vector>

namespace kudiro::render {

// Premultiplied ARGB32 pixels in cairo's layout, never changed once decoded.
struct DecodedImage {
  int width = 0, height = 0, stride = 0;
  std::vector<unsigned char> pixels;
};

// The picture in the file, scaled down to fit max_w × max_h (never enlarged); null when the file
// is missing, unreadable, cut short or claims too many pixels. An unchanged file (same size and
// modification time) answers the pixels decoded before; safe to call from any thread.
std::shared_ptr<const DecodedImage> decoded_image(const std::filesystem::path& path, int max_w, int max_h);

}  // namespace kudiro::render
