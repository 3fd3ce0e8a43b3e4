#pragma once

#include "app/command_result.h"
#include "core/commands.h"

namespace kudiro {

// The three credential commands over the desktop's Secret Service: one item
// per key, addressed by service "com.kudiro.app" and account = key. Failures
// answer the store's own message; nothing is kept in the host.
namespace CredentialCommands {
void get(const SecureGet& command, CommandDone done);
void set(const SecureSet& command, CommandDone done);
void remove(const SecureDelete& command, CommandDone done);
}  // namespace CredentialCommands

}  // namespace kudiro
