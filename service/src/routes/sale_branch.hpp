#pragma once
// Which branch books a sale: the one asked for, else the caller's own, else
// the business's first. Shared by every till that writes to the sales register.
#include <optional>
#include <string>

#include "http/router.hpp"
#include "storage/branch_store.hpp"

namespace kudiro::routes {

storage::BranchRow branch_for_sale(http::Request& req, const std::optional<std::string>& asked);

}  // namespace kudiro::routes
