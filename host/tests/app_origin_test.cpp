/*
 * Checks is_app_uri against the application's own pages and against URIs that only resemble them.
 */
#include "core/app_origin.h"

#include <gtest/gtest.h>

namespace kudiro {
namespace {

TEST(AppOrigin, OnlyTheApplicationsOwnPagesBelongToIt) {
  for (const char* uri : {"kudiro://localhost/index.html", "kudiro://localhost/", "kudiro://localhost",
                          "kudiro://localhost/pos?tab=1", "kudiro://localhost#top"})
    EXPECT_TRUE(is_app_uri(uri)) << uri;
  // Look-alikes are refused: another host, a port, user info, another scheme or its capitals, and
  // the origin appearing later in the string.
  for (const char* uri : {"", "kudiro://localhost.evil.example/", "kudiro://localhost:8080/",
                          "kudiro://localhost@evil.example/", "kudiro://other/index.html",
                          "http://localhost/index.html", "https://kudiro.app/", "KUDIRO://localhost/",
                          "data:text/html,kudiro://localhost/", "about:blank"})
    EXPECT_FALSE(is_app_uri(uri)) << uri;
}

}  // namespace
}  // namespace kudiro
