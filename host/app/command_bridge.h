#pragma once

#include "app/trusted_certificate.h"
#include "core/page_scripts.h"

#include <webkit2/webkit2.h>

#include <string>

namespace kudiro {

// Carries `invoke` calls from the page to the host commands. It injects the
// bootstrap script (configuration, bridge, link interception) into the
// application's pages, and answers only messages that come from the
// application's origin with this run's token: a foreign page gets a refusal
// for every command, so stored credentials never reach it.
class CommandBridge {
public:
  // `trusted` (may be null: the system's trust store decides) outlives the bridge.
  CommandBridge(WebKitUserContentManager* manager, const PageConfig& config, const TrustedCertificate* trusted);
  CommandBridge(const CommandBridge&) = delete;
  CommandBridge& operator=(const CommandBridge&) = delete;

  // The view whose page may send commands; set once it exists.
  void attach(WebKitWebView* view) { view_ = view; }

private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);

  std::string token_;
  const TrustedCertificate* trusted_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace kudiro
