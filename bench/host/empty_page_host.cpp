// The kudiro host serving a one-line page instead of the front end: what the
// host itself (asset server, bridge, persistent data, credentials) adds to
// the bare window, apart from the weight of the front end.
#include "app/host_app.h"

namespace kudiro {
const AssetTable& fixture_assets();  // host/tests/fixture_dist
const AssetTable& icon_assets();
}  // namespace kudiro

int main(int argc, char** argv) {
  return kudiro::HostApp::main(argc, argv, kudiro::fixture_assets(), kudiro::icon_assets());
}
