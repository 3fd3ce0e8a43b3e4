/*
 * Builds the script injected into the app's pages: a fixed JavaScript template whose placeholders
 * are replaced, as JSON literals, with the page configuration, the message handler name and the
 * per-run token. The script publishes a frozen config object and a bridge whose invoke posts
 * {token, command, args} to the handler and unwraps the reply envelope. It also sends clicks on
 * external links that open in a new tab to the shell-open command.
 */
#include "core/page_scripts.h"

#include <nlohmann/json.hpp>

namespace kudiro {
namespace {

// ASCII-only JSON is also a valid JavaScript literal, whatever the
// environment held.
std::string js_literal(const nlohmann::json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

// The guard runs the script only in the top frame of the app's own origin, so other frames get
// neither the config nor the token. define freezes each global and makes it neither writable nor
// configurable. A click walks up to the nearest "a" element and stops there; only an href starting
// with one of the four prefixes and target "_blank" is rerouted. While the document is still
// loading, the listener is attached after readystatechange, once body can exist.
constexpr const char* kBootstrap = R"JS((() => {
  if (window.top !== window || location.protocol !== 'kudiro:' || location.host !== 'localhost') return;

  const define = (name, value) =>
    Object.defineProperty(window, name, { value: Object.freeze(value), writable: false, configurable: false });
  define('__KUDIRO_CONFIG__', __CONFIG__);

  const handler = window.webkit.messageHandlers[__HANDLER__];
  const token = __TOKEN__;
  const invoke = (command, args = {}, options) => {
    void options;
    let message;
    try {
      message = JSON.stringify({ token, command, args });
    } catch (error) {
      return Promise.reject('arguments are not JSON: ' + String(error));
    }
    return handler.postMessage(message).then(
      (reply) => {
        const answer = JSON.parse(reply);
        if (answer.ok) return answer.value;
        throw answer.error;
      },
      (error) => { throw String(error); });
  };
  define('__KUDIRO_BRIDGE__', { invoke });

  const external = ['http://', 'https://', 'mailto:', 'tel:'];
  // SVG links carry their attributes as animated strings.
  const text = (value) => String(value !== null && typeof value === 'object' ? value.baseVal : value ?? '');
  const interceptLinks = () => {
    document.body.addEventListener('click', (event) => {
      for (let node = event.target; node; node = node.parentElement) {
        if (node.tagName === undefined || node.tagName.toLowerCase() !== 'a') continue;
        const href = text(node.href);
        if (href !== '' && external.some((prefix) => href.startsWith(prefix)) && text(node.target) === '_blank') {
          event.preventDefault();
          invoke('plugin:shell|open', { path: href }).catch((error) => console.error('[shell]', error));
        }
        return;
      }
    });
  };
  if (document.readyState === 'loading') {
    document.addEventListener('readystatechange', interceptLinks, { once: true });
  } else {
    interceptLinks();
  }
})();
)JS";

// Replaces the first occurrence only; each placeholder appears once in kBootstrap.
void replace(std::string& text, const std::string& placeholder, const std::string& with) {
  text.replace(text.find(placeholder), placeholder.size(), with);
}

}  // namespace

// The API defaults to the loopback address on port 8720.
PageConfig default_page_config() {
  return {
      "http://127.0.0.1:8720/api/v1/",
      "https://kudiro.app/",
      "https://fonts.googleapis.com/css2?family=Inter:wght@300..800&display=swap",
  };
}

std::string page_bootstrap_script(const PageConfig& config, const std::string& handler_name,
                                  const std::string& token) {
  nlohmann::json config_json = {
      {"apiUrl", config.api_url}, {"siteUrl", config.site_url}, {"fontUrl", config.font_url}};
  // serviceProblem is added only when there is one, so the page can test whether the key is
  // present.
  if (!config.service_problem.empty()) config_json["serviceProblem"] = config.service_problem;
  std::string script = kBootstrap;
  replace(script, "__CONFIG__", js_literal(config_json));
  replace(script, "__HANDLER__", js_literal(handler_name));
  replace(script, "__TOKEN__", js_literal(token));
  return script;
}

}  // namespace kudiro
