#pragma once

namespace kudiro::app {

// kudiro-service serve | seed-demo | create-business  (every command takes --data DIR)
int run_cli(int argc, char** argv);

}  // namespace kudiro::app
