/*
 * Checks the renderer's cache of decoded pictures. A PNG painted with cairo is decoded into
 * premultiplied pixels that fit inside a requested box. Asking again for the same file and box
 * returns the same pointer, while a smaller box gives a scaled copy. Rewriting the file with new
 * content yields a new picture and leaves earlier pointers untouched, and an unreadable or missing
 * file yields null.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "render/document_images.hpp"

using namespace kudiro::render;
namespace fs = std::filesystem;

namespace {

// A PNG of the given size written to `path`, replacing what was there.
void write_png(const fs::path& path, int width, int height) {
  auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  auto* cr = cairo_create(surface);
  // With alpha 0.5, premultiplication stores alpha as 128 of 255 and blue as 0.8 × 0.5 × 255 =
  // 102, which are the values the test checks below.
  cairo_set_source_rgba(cr, 0.2, 0.4, 0.8, 0.5);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

struct TempDir {
  // A random suffix keeps concurrent test runs from sharing one directory, which the destructor
  // then deletes with everything inside it.
  fs::path path = fs::temp_directory_path() / ("kudiro-images-" + std::to_string(std::random_device{}()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(DocumentImages, AnUnchangedFileIsDecodedOnceAndAChangedOneAgain) {
  TempDir dir;
  const auto logo = dir.path / "logo.png";
  write_png(logo, 300, 120);
  auto first = decoded_image(logo, 400, 400);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 300);
  EXPECT_EQ(first->height, 120);
  // Half-covered blue, premultiplied as cairo wants it.
  const auto pixel = *reinterpret_cast<const std::uint32_t*>(first->pixels.data());
  EXPECT_EQ(pixel >> 24, 128u);
  EXPECT_EQ(pixel & 0xFF, 102u);
  EXPECT_EQ(decoded_image(logo, 400, 400), first);

  // Another box is another picture; the file itself is not read again for the first.
  auto small = decoded_image(logo, 100, 100);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->width, 100);
  // A 300×120 picture fitted into a 100×100 box is scaled by 1/3, giving 100×40 with its
  // proportions kept.
  EXPECT_EQ(small->height, 40);

  write_png(logo, 200, 50);
  auto changed = decoded_image(logo, 400, 400);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->width, 200);
  EXPECT_EQ(first->width, 300) << "pixels already handed out stay as they were";

  std::ofstream(logo, std::ios::trunc) << "not a picture at all, and longer than the PNG was";
  EXPECT_EQ(decoded_image(logo, 400, 400), nullptr);
  fs::remove(logo);
  EXPECT_EQ(decoded_image(logo, 400, 400), nullptr);
}
