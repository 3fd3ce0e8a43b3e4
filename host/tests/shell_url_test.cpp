#include "core/shell_url.h"

#include <gtest/gtest.h>

namespace kudiro {
namespace {

TEST(ShellUrl, AcceptsMailPhoneAndWebAddresses) {
  for (const char* url : {"https://kudiro.app/refer?code=AB12", "http://example.com", "https://a.b",
                          "mailto:owner@shop.ng", "mailto:help", "tel:08012345678",
                          "http://localhost:8720/api"}) {
    EXPECT_TRUE(shell_open_allowed(url)) << url;
  }
}

TEST(ShellUrl, RefusesEverythingElse) {
  for (const char* url : {
           "",
           "https://",             // a scheme and nothing more
           "https://a",            // the pattern needs one more character after the first word character
           "https:///etc/passwd",  // no word character right after "//"
           " https://kudiro.app",  // leading blank
           "\thttps://kudiro.app",
           "HTTPS://kudiro.app",   // the scheme is matched as written
           "file:///etc/passwd",
           "javascript:alert(1)",
           "ftp://files.example",
           "mailto:",
           "mailto:+x",           // first character after the scheme must be a word character
           "tel:+2348012345678",
           "tel:1",
           "data:text/html,hi",
           "kudiro://localhost/index.html",
           "www.kudiro.app",
       }) {
    EXPECT_FALSE(shell_open_allowed(url)) << '"' << url << '"';
  }
}

}  // namespace
}  // namespace kudiro
