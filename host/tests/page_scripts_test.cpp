/*
 * Tests page_config_from with a map as its lookup, and checks that page_bootstrap_script embeds
 * the configuration as a literal that stays data.
 */
#include "core/page_scripts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace kudiro {
namespace {

// The lookup returns nullptr for a name not in the map, as getenv does for an unset variable; the
// returned pointers live as long as env.
PageConfig config_with(const std::map<std::string, std::string>& env) {
  return page_config_from([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(PageConfig, DefaultsApplyToUnsetAndEmptyVariables) {
  const PageConfig defaults = config_with({});
  EXPECT_EQ(defaults.api_url, "http://127.0.0.1:8720/api/v1/");
  EXPECT_EQ(defaults.site_url, "https://kudiro.app/");
  EXPECT_EQ(defaults.font_url, "https://fonts.googleapis.com/css2?family=Inter:wght@300..800&display=swap");

  const PageConfig set = config_with({{"KUDIRO_API_URL", "http://10.0.0.5:9000/api/v1/"},
                                      {"KUDIRO_SITE_URL", ""},
                                      {"KUDIRO_FONT_URL", "http://fonts.lan/inter.css"}});
  EXPECT_EQ(set.api_url, "http://10.0.0.5:9000/api/v1/");
  // An empty variable counts as unset and leaves the default.
  EXPECT_EQ(set.site_url, defaults.site_url);
  EXPECT_EQ(set.font_url, "http://fonts.lan/inter.css");
}

// The configuration reaches the page as a literal; whatever the environment
// holds must stay data and never become script.
TEST(PageScripts, EnvironmentValuesStayInsideTheConfigLiteral) {
  // Quotes, closing brackets, a backslash, a line separator and a closing script tag, each of
  // which could end the literal if written out raw.
  const std::string hostile = "x'});fetch('//evil');({\"\\\u2028</script>\xe2\x80\xa9";
  const PageConfig config{hostile, "https://kudiro.app/", "naïve"};
  const std::string script = page_bootstrap_script(config, "kudiro", "abc123");

  const std::string marker = "define('__KUDIRO_CONFIG__', ";
  const std::size_t start = script.find(marker);
  ASSERT_NE(start, std::string::npos);
  // The literal runs from the marker to the next ");" and newline; escaping keeps raw newlines out
  // of the values.
  const std::size_t end = script.find(");\n", start);
  const std::string literal = script.substr(start + marker.size(), end - start - marker.size());

  // Every byte must be ASCII, so non-ASCII text such as "naïve" has to arrive escaped and still
  // parse back equal.
  for (unsigned char c : literal) EXPECT_LT(c, 0x80) << "non-ASCII byte in the literal";
  const auto parsed = nlohmann::json::parse(literal);
  EXPECT_EQ(parsed, (nlohmann::json{{"apiUrl", hostile}, {"siteUrl", "https://kudiro.app/"}, {"fontUrl", "naïve"}}));
}

// Bytes that are not UTF-8 must not throw out of the script builder.
TEST(PageScripts, InvalidUtf8FromTheEnvironmentDoesNotAbortTheHost) {
  const PageConfig config{std::string("http://x/\xff\xfe"), "s", "f"};
  EXPECT_NO_THROW(page_bootstrap_script(config, "kudiro", "t"));
}

}  // namespace
}  // namespace kudiro
