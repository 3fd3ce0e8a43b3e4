#pragma once

#include "core/commands.h"

#include <functional>

namespace kudiro {

// Called exactly once, on the main thread, with a command's answer.
using CommandDone = std::function<void(CommandResult)>;

}  // namespace kudiro
