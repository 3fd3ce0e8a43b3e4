#include "app/host_app.h"

namespace kudiro {
const AssetTable& frontend_assets();  // generated from dist/
const AssetTable& icon_assets();      // generated from icons/
}  // namespace kudiro

int main(int argc, char** argv) {
  return kudiro::HostApp::main(argc, argv, kudiro::frontend_assets(), kudiro::icon_assets());
}
