#pragma once
// Who may read what of the stock module, beyond the one-key checks of the routes.
#include <string_view>
#include <vector>

#include "http/auth_context.hpp"

namespace kudiro::routes {

// The till reads items to sell them, so selling is enough to list and look them up.
const std::vector<std::string_view>& item_readers();
// Categories are the filters of the stock pages, the till and sales history.
const std::vector<std::string_view>& category_readers();

// 403 unless the caller holds at least one of the keys.
void require_any_permission(const http::AuthContext& ctx, const std::vector<std::string_view>& keys);

}  // namespace kudiro::routes
