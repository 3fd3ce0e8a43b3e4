/*
 * Tests how resolve_asset maps request paths onto the entries of hand-built AssetTables whose
 * entries carry no bytes, and how AssetTable::find matches keys. The cases pin the single-page-app
 * fallback to /index.html for unknown paths, and show that without /index.html nothing falls back.
 */
#include "core/asset_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kudiro {
namespace {

// One zero byte backs every entry; all sizes are 0, so only paths and types matter here.
const unsigned char kNoBytes[1] = {0};

// Entries are written in byte order of their paths.
constexpr EmbeddedAsset kSpa[] = {
    {"/about.html", "text/html", kNoBytes, 0},
    {"/assets/index-abc.js", "text/javascript", kNoBytes, 0},
    {"/favicon.svg", "image/svg+xml", kNoBytes, 0},
    {"/index.html", "text/html", kNoBytes, 0},
    {"/reports/index.html", "text/html", kNoBytes, 0},
};
// The same files without /index.html, so the fallback has nothing to fall back to.
constexpr EmbeddedAsset kNoIndex[] = {
    {"/about.html", "text/html", kNoBytes, 0},
    {"/assets/index-abc.js", "text/javascript", kNoBytes, 0},
};

struct LookupCase {
  const char* request;
  const char* expected;  // nullptr: not found
};

// Returns the served entry's path, or "<not found>", so that a miss compares as a string.
std::string served(const AssetTable& table, const char* request) {
  const EmbeddedAsset* asset = resolve_asset(table, request);
  return asset ? std::string(asset->path) : "<not found>";
}

TEST(AssetLookup, ResolvesRequestsOfTheSinglePageApp) {
  const AssetTable table(kSpa);
  const LookupCase cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/pos", "/index.html"},                      // client-side route
      {"/stock/items/42", "/index.html"},
      {"/favicon.svg", "/favicon.svg"},
      {"/assets/index-abc.js", "/assets/index-abc.js"},
      {"/assets/index-abc.js?v=3", "/assets/index-abc.js"},  // query ignored
      {"/favicon.svg/", "/favicon.svg"},            // one trailing slash removed
      {"/about", "/about.html"},                    // {path}.html
      {"/about/", "/about.html"},
      {"/reports", "/reports/index.html"},          // {path}/index.html
      {"/reports/?tab=1", "/reports/index.html"},
      {"/assets/missing.js", "/index.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(served(table, c.request), c.expected) << "request " << c.request;
}

TEST(AssetLookup, RootAndIndexAnswerTheSameAsset) {
  const AssetTable table(kSpa);
  // Both requests must resolve to the same entry pointer, not merely to equal paths.
  EXPECT_EQ(resolve_asset(table, "/"), resolve_asset(table, "/index.html"));
}

TEST(AssetLookup, WithoutAnIndexPageMissingPathsAreNotFound) {
  const AssetTable table(kNoIndex);
  const LookupCase cases[] = {
      {"/", nullptr},
      {"/pos", nullptr},
      {"/index.html", nullptr},
      {"/about", "/about.html"},
      {"/assets/index-abc.js", "/assets/index-abc.js"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(served(table, c.request), c.expected ? c.expected : "<not found>") << "request " << c.request;
}

// find takes the key as given: no leading slash is added, there is no case folding and no
// extension guess.
TEST(AssetLookup, KeysAreMatchedExactly) {
  const AssetTable table(kNoIndex);
  EXPECT_EQ(table.find("about.html"), nullptr);        // keys begin with "/"
  EXPECT_EQ(table.find("/About.html"), nullptr);
  EXPECT_EQ(table.find("/about.htm"), nullptr);
  ASSERT_NE(table.find("/about.html"), nullptr);
}

}  // namespace
}  // namespace kudiro
