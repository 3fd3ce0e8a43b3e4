/*
 * Turns a bridge message into a typed command and a command result back into JSON.
 * parse_invocation reads the optional token, the command name and an args object, then fills the
 * matching HostCommand. Argument problems go into one shared `error` string, so only the first is
 * returned. reply_json writes the envelope with the payload under "value" or "error".
 */
#include "core/commands.h"

#include "core/shell_url.h"

#include <nlohmann/json.hpp>

namespace kudiro {
namespace {

using nlohmann::json;

// Reads a string argument; on failure leaves `error` set and answers "".
// Only the first problem is reported.
std::string string_arg(const json& args, const std::string& command, const char* name, std::string& error) {
  // Once an error is set, later reads are skipped and answer "", so secure_set with neither key
  // nor value reports only the missing key.
  if (!error.empty()) return {};
  auto it = args.find(name);
  if (it == args.end()) {
    error = command + ": missing argument `" + name + "`";
    return {};
  }
  if (!it->is_string()) {
    error = command + ": argument `" + name + "` must be a string";
    return {};
  }
  return it->get<std::string>();
}

}  // namespace

std::variant<Invocation, std::string> parse_invocation(std::string_view message_json) {
  // With exceptions off, bad JSON gives a discarded value, which is not an object and is refused
  // below without throwing.
  const json message = json::parse(message_json, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return std::string("malformed bridge message");

  Invocation invocation;
  // A missing or non-string token leaves it empty; the token is not checked against anything here.
  if (auto token = message.find("token"); token != message.end() && token->is_string())
    invocation.token = token->get<std::string>();

  auto command_it = message.find("command");
  if (command_it == message.end() || !command_it->is_string()) return std::string("command must be a string");
  const std::string command = command_it->get<std::string>();

  json args = json::object();
  // A missing args counts as an empty object, but args given as null, an array or a string is
  // refused.
  if (auto it = message.find("args"); it != message.end()) args = *it;
  if (!args.is_object()) return std::string("arguments of ") + command + " must be an object";

  std::string error;
  auto take = [&](const char* name) { return string_arg(args, command, name, error); };
  auto key = [&]() {
    std::string k = take("key");
    if (error.empty() && k.empty()) error = command + ": argument `key` must not be empty";
    return k;
  };

  if (command == "secure_get") {
    invocation.command = SecureGet{key()};
  } else if (command == "secure_set") {
    // The key is read before the value, so a missing key is the error reported.
    std::string k = key();
    invocation.command = SecureSet{std::move(k), take("value")};
  } else if (command == "secure_delete") {
    invocation.command = SecureDelete{key()};
  } else if (command == "plugin:shell|open") {
    ShellOpen open{take("path"), std::nullopt};
    // `with` is optional: absent or null leaves it unset, while a present non-string value is an
    // error.
    if (error.empty() && args.contains("with") && !args.at("with").is_null()) open.with = take("with");
    if (error.empty() && !shell_open_allowed(open.path))
      error = command + ": refused to open \"" + open.path + "\": only mailto:, tel:, http:// and https:// addresses are allowed";
    invocation.command = std::move(open);
  } else if (command == "server_certificate") {
    invocation.command = ServerCertificateCheck{};
  } else {
    // An unknown command returns at once, ahead of any argument error.
    return "unknown command \"" + command + "\"";
  }
  if (!error.empty()) return error;
  return invocation;
}

std::string reply_json(const CommandResult& result) {
  json reply;
  reply["ok"] = !result.failed;
  // A missing value becomes JSON null under whichever key is written.
  json payload = result.value ? json(*result.value) : json(nullptr);
  reply[result.failed ? "error" : "value"] = std::move(payload);
  // Values come from the credential store and may hold invalid UTF-8; replace
  // rather than throw through a C callback.
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace kudiro
