#pragma once

#include <string>

namespace kudiro {

// Settings the page reads from window.__KUDIRO_CONFIG__.
struct PageConfig {
  std::string api_url;
  std::string site_url;
  std::string font_url;
  // Set when the window could not start its own service: the sign-in screen says so.
  std::string service_problem;
};

// The configuration from KUDIRO_API_URL, KUDIRO_SITE_URL and KUDIRO_FONT_URL
// (`getenv`-like lookup), each unset or empty one taking its default.
template <typename Lookup>
PageConfig page_config_from(Lookup&& lookup);

PageConfig default_page_config();

// The script injected before the page's own: a frozen window.__KUDIRO_CONFIG__,
// the bridge window.__KUDIRO_BRIDGE__.invoke(command, args = {}, options) that
// posts to the message handler `handler_name` with `token`, and the link
// interception that sends target="_blank" web, mail and phone links to the
// desktop. It does nothing on a page outside kudiro://localhost.
std::string page_bootstrap_script(const PageConfig& config, const std::string& handler_name,
                                  const std::string& token);

template <typename Lookup>
PageConfig page_config_from(Lookup&& lookup) {
  PageConfig config = default_page_config();
  auto pick = [&](const char* name, std::string& field) {
    const char* value = lookup(name);
    if (value != nullptr && *value != '\0') field = value;
  };
  pick("KUDIRO_API_URL", config.api_url);
  pick("KUDIRO_SITE_URL", config.site_url);
  pick("KUDIRO_FONT_URL", config.font_url);
  return config;
}

}  // namespace kudiro
