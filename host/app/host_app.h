#pragma once

#include "core/asset_table.h"

namespace kudiro {

// The desktop program: builds its context, opens the window "main" on the
// embedded front end and runs until the window closes.
class HostApp {
public:
  // Exit status: 0 after the window closes, 101 when the application context
  // cannot be built, 1 when no window can be opened.
  static int main(int argc, char** argv, const AssetTable& frontend, const AssetTable& icons);
};

}  // namespace kudiro
