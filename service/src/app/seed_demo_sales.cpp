#include "app/seed_hooks.hpp"

namespace kudiro::app {

void seed_demo_sales(storage::Database&, const DemoBusiness&) {}

}  // namespace kudiro::app
