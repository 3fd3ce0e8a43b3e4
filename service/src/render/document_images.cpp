#include "render/document_images.hpp"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <system_error>

namespace kudiro::render {

namespace {

// Images larger than this are refused before decoding: an upload of a few megabytes can still
// claim a size that would need gigabytes once decoded.
constexpr long kMaxImagePixels = 40'000'000;
// A shop has one logo and one signature; a few more cover a change of either and the tests.
constexpr std::size_t kKeptImages = 16;

std::shared_ptr<const DecodedImage> decode(const std::filesystem::path& path, int max_w, int max_h) {
  int w = 0, h = 0;
  if (!gdk_pixbuf_get_file_info(path.c_str(), &w, &h) || w <= 0 || h <= 0) return nullptr;
  if (static_cast<long>(w) * h > kMaxImagePixels) return nullptr;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The loader reports a file cut short when it is closed, where a one-call load would answer
  // the part it could draw.
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
  if (error) g_error_free(error);
  GdkPixbuf* decoded = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  GdkPixbuf* loaded = nullptr;
  if (decoded) {
    const double scale = std::min({1.0, double(max_w) / w, double(max_h) / h});
    loaded = gdk_pixbuf_scale_simple(decoded, std::max(1, int(w * scale)), std::max(1, int(h * scale)), GDK_INTERP_BILINEAR);
  }
  g_object_unref(loader);
  if (!loaded) return nullptr;
  GdkPixbuf* pix = gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0);
  g_object_unref(loaded);
  if (!pix) return nullptr;
  auto image = std::make_shared<DecodedImage>();
  image->width = gdk_pixbuf_get_width(pix);
  image->height = gdk_pixbuf_get_height(pix);
  image->stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image->width);
  image->pixels.resize(static_cast<std::size_t>(image->stride) * image->height);
  const guchar* src = gdk_pixbuf_get_pixels(pix);
  const int src_stride = gdk_pixbuf_get_rowstride(pix);
  for (int y = 0; y < image->height; ++y) {
    const guchar* s = src + y * src_stride;
    auto* d = reinterpret_cast<std::uint32_t*>(image->pixels.data() + y * image->stride);
    for (int x = 0; x < image->width; ++x, s += 4) {
      const std::uint32_t a = s[3];
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      d[x] = (a << 24) | (pre(s[0]) << 16) | (pre(s[1]) << 8) | pre(s[2]);
    }
  }
  g_object_unref(pix);
  return image;
}

struct Kept {
  std::filesystem::path path;
  int max_w, max_h;
  std::filesystem::file_time_type modified;
  std::uintmax_t size;
  std::shared_ptr<const DecodedImage> image;  // null: the file could not be drawn
};

std::mutex kept_mutex;
std::list<Kept> kept;  // most recently used first

}  // namespace

std::shared_ptr<const DecodedImage> decoded_image(const std::filesystem::path& path, int max_w, int max_h) {
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (error) return nullptr;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return nullptr;
  {
    std::lock_guard lock(kept_mutex);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if (it->path != path || it->max_w != max_w || it->max_h != max_h) continue;
      if (it->modified == modified && it->size == size) {
        kept.splice(kept.begin(), kept, it);
        return it->image;
      }
      kept.erase(it);
      break;
    }
  }
  // Decoded outside the lock: two first asks at once decode twice, and neither waits for the other.
  auto image = decode(path, max_w, max_h);
  std::lock_guard lock(kept_mutex);
  kept.remove_if([&](const Kept& k) { return k.path == path && k.max_w == max_w && k.max_h == max_h; });
  kept.push_front(Kept{path, max_w, max_h, modified, size, image});
  if (kept.size() > kKeptImages) kept.pop_back();
  return image;
}

}  // namespace kudiro::render
