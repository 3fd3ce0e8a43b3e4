/*
 * Connects the page's script messages to host commands. The constructor registers a message
 * handler that can reply, and injects a bootstrap script that carries this run's random token.
 * on_message refuses a message when no view is attached, when the page lies outside the
 * application's origin, or when the token is wrong. Otherwise it parses the invocation and
 * dispatch routes it to the credential, shell or certificate command. Each answer goes back
 * through a PendingReply that the completion callback shares, so it can arrive after on_message
 * has returned.
 */
#include "app/command_bridge.h"

#include "app/asset_server.h"
#include "app/credential_commands.h"
#include "app/gobject_ptr.h"
#include "app/shell_open.h"

#include <memory>
#include <random>

namespace kudiro {
namespace {

constexpr const char* kHandlerName = "kudiro";
constexpr const char* kRefusal = "the Kudiro bridge answers only the application's own pages";

// Four 32-bit values from random_device, each printed as eight hex digits, make a 32-character
// token.
std::string random_token() {
  std::random_device device;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    g_snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    token += part;
  }
  return token;
}

// Holds what the answer needs until a command completes.
class PendingReply {
public:
  // Keeps a reference to the message's script context and to the reply, since both are needed to
  // send the answer after on_message returns.
  PendingReply(JSCValue* message, WebKitScriptMessageReply* reply)
      : context_(retain(jsc_value_get_context(message))), reply_(webkit_script_message_reply_ref(reply)) {}
  ~PendingReply() { webkit_script_message_reply_unref(reply_); }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void send(const CommandResult& result) {
    const std::string json = reply_json(result);
    GObjectPtr<JSCValue> value = adopt(jsc_value_new_string(context_.get(), json.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

private:
  GObjectPtr<JSCContext> context_;
  WebKitScriptMessageReply* reply_;
};

// "system" when no certificate was given: the system's authorities decide, and there is
// nothing of the till's own to compare with.
void check_server_certificate(const TrustedCertificate* trusted, CommandDone done) {
  if (trusted == nullptr) {
    done(CommandResult::text("system"));
    return;
  }
  trusted->check_server([done = std::move(done)](ServerCertificateVerdict verdict) {
    done(CommandResult::text(verdict_name(verdict)));
  });
}

void dispatch(const HostCommand& command, const TrustedCertificate* trusted, CommandDone done) {
  // done is held by reference and moved into exactly one handler, the one matching the command's
  // type.
  struct {
    CommandDone& done;
    const TrustedCertificate* trusted;
    void operator()(const SecureGet& c) { CredentialCommands::get(c, std::move(done)); }
    void operator()(const SecureSet& c) { CredentialCommands::set(c, std::move(done)); }
    void operator()(const SecureDelete& c) { CredentialCommands::remove(c, std::move(done)); }
    void operator()(const ShellOpen& c) { open_with_desktop(c, std::move(done)); }
    void operator()(const ServerCertificateCheck&) { check_server_certificate(trusted, std::move(done)); }
  } route{done, trusted};
  std::visit(route, command);
}

}  // namespace

CommandBridge::CommandBridge(WebKitUserContentManager* manager, const PageConfig& config,
                             const TrustedCertificate* trusted)
    : token_(random_token()), trusted_(trusted) {
  // The signal's detail must match the handler name registered next, or messages for that handler
  // never reach on_message.
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                   G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);

  // The token reaches the page only inside this script, which runs at document start in the top
  // frame alone.
  const std::string source = page_bootstrap_script(config, kHandlerName, token_);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

gboolean CommandBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer data) {
  auto* self = static_cast<CommandBridge*>(data);
  // Made first so that every path below, refusals included, answers through the same reply; it is
  // shared because the completion callback may outlive this call.
  auto pending = std::make_shared<PendingReply>(value, reply);

  // Before attach, or while the view reports no URI, every message is refused.
  const char* page = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  if (page == nullptr || !is_app_uri(page)) {
    pending->send(CommandResult::error(kRefusal));
    return TRUE;
  }
  // A message that is not a string is parsed as empty text.
  GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
  auto parsed = parse_invocation(text ? text.get() : "");
  if (auto* invocation = std::get_if<Invocation>(&parsed)) {
    if (invocation->token != self->token_) {
      pending->send(CommandResult::error(kRefusal));
    } else {
      // The callback's copy of pending keeps the reply alive until the command completes.
      dispatch(invocation->command, self->trusted_, [pending](CommandResult result) { pending->send(result); });
    }
  } else {
    pending->send(CommandResult::error(std::get<std::string>(parsed)));
  }
  // TRUE on every path: this handler answers each message itself through reply.
  return TRUE;
}

}  // namespace kudiro
