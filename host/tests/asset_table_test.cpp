// The generator run over tests/fixture_dist at build time: every file comes
// back byte for byte with its content type.
#include "core/asset_table.h"
#include "core/brotli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace kudiro {
// The generated table for the fixture folder, declared here so the tests can reach it.
const AssetTable& fixture_assets();

namespace {

namespace fs = std::filesystem;

// Reads the file's bytes unchanged, in binary mode, to compare them with the decompressed asset.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The fixture folder's path, given as a compile-time macro.
const fs::path kFixture = KUDIRO_HOST_FIXTURE_DIR;

TEST(AssetTable, HoldsEveryBuiltFileCompressedWithItsContentType) {
  const std::map<std::string, std::string> expected_types = {
      {"/about.html", "text/html"},
      {"/assets/index-abc123.css", "text/css"},
      {"/assets/index-abc123.js", "text/javascript"},
      {"/assets/logo-x1.png", "image/png"},
      {"/favicon.svg", "image/svg+xml"},
      {"/index.html", "text/html"},
      {"/reports/index.html", "text/html"},
  };
  const AssetTable& table = fixture_assets();
  // Counting the entries first means an extra file in the table also fails, not only a missing
  // one.
  ASSERT_EQ(table.entries().size(), expected_types.size());
  for (const auto& [path, type] : expected_types) {
    const EmbeddedAsset* asset = table.find(path);
    ASSERT_NE(asset, nullptr) << path;
    EXPECT_EQ(asset->content_type, type) << path;
    auto bytes = brotli_decompress({asset->data, asset->size});
    ASSERT_TRUE(bytes.has_value()) << path;
    // path.substr(1) drops the leading slash: joining "/about.html" as an absolute path would
    // replace kFixture instead of going under it.
    EXPECT_EQ(*bytes, read_file(kFixture / path.substr(1))) << path;
  }
}

TEST(AssetTable, EntriesAreSortedSoLookupFindsEachOne) {
  const AssetTable& table = fixture_assets();
  // Each entry must be found by its own path at its own address.
  for (const EmbeddedAsset& asset : table.entries()) EXPECT_EQ(table.find(asset.path), &asset);
}

TEST(Brotli, RejectsCorruptAndTruncatedStreams) {
  const EmbeddedAsset* asset = fixture_assets().find("/index.html");
  ASSERT_NE(asset, nullptr);
  std::basic_string<unsigned char> bytes(asset->data, asset->size);

  // Dropping the last byte must fail rather than return a partial file.
  EXPECT_FALSE(brotli_decompress({bytes.data(), bytes.size() - 1}).has_value());  // truncated
  auto garbage = bytes;
  garbage.push_back(0x42);  // bytes after the end of the stream
  EXPECT_FALSE(brotli_decompress({garbage.data(), garbage.size()}).has_value());
  // Bytes that are not a Brotli stream at all.
  const unsigned char noise[] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x13};
  EXPECT_FALSE(brotli_decompress(noise).has_value());
}

}  // namespace
}  // namespace kudiro
