/*
 * Runs the three credential commands as asynchronous Secret Service calls, which find items by
 * their service and account attributes through one shared schema. Each call hands its CommandDone
 * to libsecret as a heap-allocated Pending. The C callback takes it back and reports a value,
 * null, or the store's error message.
 */
#include "app/credential_commands.h"

#include "app/gobject_ptr.h"
#include "app/host_config.h"

#include <libsecret/secret.h>

#include <memory>
#include <string>

namespace kudiro {
namespace {

// Items stored by other tools under the same service and account (for
// example `secret-tool store service com.kudiro.app account …`) match too.
const SecretSchema* credential_schema() {
  // Two string attributes, closed by a null-named entry.
  static const SecretSchema schema = {
      kIdentifier,
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Carries the callback through libsecret's C callback.
struct Pending {
  CommandDone done;
  // start releases ownership into a raw pointer for the C callback; take reclaims it, so the
  // Pending is deleted when the callback returns on any path.
  static gpointer start(CommandDone done) { return new Pending{std::move(done)}; }
  static std::unique_ptr<Pending> take(gpointer data) { return std::unique_ptr<Pending>(static_cast<Pending*>(data)); }
};

// Owns and frees the error; a null error, or one without a message, gives the generic text.
CommandResult failure(GError* raw) {
  GErrorPtr error(raw);
  return CommandResult::error(error && error->message ? error->message : "the credential store failed");
}

}  // namespace

void CredentialCommands::get(const SecureGet& command, CommandDone done) {
  secret_password_lookup(
      credential_schema(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto pending = Pending::take(data);
        GError* error = nullptr;
        gchar* value = secret_password_lookup_finish(result, &error);
        if (error) return pending->done(failure(error));
        // No error and no value means nothing is stored under this key, and the answer is null.
        if (value == nullptr) return pending->done(CommandResult::null());
        std::string text(value);
        secret_password_free(value);
        pending->done(CommandResult::text(std::move(text)));
      },
      Pending::start(std::move(done)), "service", kIdentifier, "account", command.key.c_str(), nullptr);
}

void CredentialCommands::set(const SecureSet& command, CommandDone done) {
  // The label the keyring shows: key "pin" gives "Kudiro credential: pin".
  const std::string label = std::string(kProductName) + " credential: " + command.key;
  secret_password_store(
      credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), command.value.c_str(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto pending = Pending::take(data);
        GError* error = nullptr;
        // A false result without an error reaches failure(nullptr), which answers with the generic
        // message.
        if (!secret_password_store_finish(result, &error) || error)
          return pending->done(failure(error));
        pending->done(CommandResult::null());
      },
      Pending::start(std::move(done)), "service", kIdentifier, "account", command.key.c_str(), nullptr);
}

void CredentialCommands::remove(const SecureDelete& command, CommandDone done) {
  secret_password_clear(
      credential_schema(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto pending = Pending::take(data);
        GError* error = nullptr;
        secret_password_clear_finish(result, &error);  // FALSE alone just means nothing was stored
        if (error) return pending->done(failure(error));
        pending->done(CommandResult::null());
      },
      Pending::start(std::move(done)), "service", kIdentifier, "account", command.key.c_str(), nullptr);
}

}  // namespace kudiro
