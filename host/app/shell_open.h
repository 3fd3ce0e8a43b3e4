#pragma once

#include "app/command_result.h"
#include "core/commands.h"

namespace kudiro {

// Opens an already-checked address with the desktop's default handler for
// its scheme, or with the installed handler named by `with`.
void open_with_desktop(const ShellOpen& command, CommandDone done);

}  // namespace kudiro
