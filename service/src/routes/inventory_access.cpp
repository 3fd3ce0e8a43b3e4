/*
 * Holds the permission keys that open reads of stock items and of categories, and a check that
 * passes when the caller holds any one of them. Each key is tested with domain::has_permission.
 */
#include "routes/inventory_access.hpp"

#include "domain/permissions.hpp"

namespace kudiro::routes {

const std::vector<std::string_view>& item_readers() {
  static const std::vector<std::string_view> keys = {"view_inventory", "manage_inventory", "create_sales"};
  return keys;
}

const std::vector<std::string_view>& category_readers() {
  static const std::vector<std::string_view> keys = {"view_inventory", "manage_inventory", "create_sales",
                                                     "view_sales_history", "view_expiry", "view_analytics"};
  return keys;
}

void require_any_permission(const http::AuthContext& ctx, const std::vector<std::string_view>& keys) {
  for (auto key : keys)
    if (domain::has_permission(ctx.role, ctx.permissions, key)) return;
  // No key matched, so the first key alone goes through the usual check to raise its refusal; keys
  // must not be empty, since front() is read.
  http::require_permission(ctx, keys.front());
}

}  // namespace kudiro::routes
