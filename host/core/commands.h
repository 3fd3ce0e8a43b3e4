#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kudiro {

struct SecureGet { std::string key; };
struct SecureSet { std::string key; std::string value; };
struct SecureDelete { std::string key; };
struct ShellOpen { std::string path; std::optional<std::string> with; };
// Whether the API server presents the certificate this till was told to trust.
struct ServerCertificateCheck {};

using HostCommand = std::variant<SecureGet, SecureSet, SecureDelete, ShellOpen, ServerCertificateCheck>;

// A message from the page's bridge: the per-run token that proves it came
// from the script the host injected, and the command it asks for.
struct Invocation {
  std::string token;
  HostCommand command;
};

// Parses and checks a bridge message {"token", "command", "args"}; a missing
// or malformed argument yields the error string the page receives.
std::variant<Invocation, std::string> parse_invocation(std::string_view message_json);

// What a command answers: JSON null, a string, or an error string.
struct CommandResult {
  static CommandResult null() { return {}; }
  static CommandResult text(std::string value) { return {std::move(value), false}; }
  static CommandResult error(std::string message) { return {std::move(message), true}; }

  std::optional<std::string> value;
  bool failed = false;
};

// The reply envelope the bridge script unwraps: {"ok":true,"value":…} or
// {"ok":false,"error":"…"}.
std::string reply_json(const CommandResult& result);

}  // namespace kudiro
