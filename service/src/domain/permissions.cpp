/*
 * Fixed lists of roles and permission keys, and the check that decides whether a role with a given
 * map of grants may do something; the owner and super administrator roles skip the grants
 * entirely.
 */
#include "domain/permissions.hpp"

#include <algorithm>

namespace kudiro::domain {

const std::vector<std::string>& staff_roles() {
  static const std::vector<std::string> roles{"BRANCH_MANAGER", "SHOP_ATTENDANT"};
  return roles;
}

bool is_known_role(std::string_view role) {
  // The seven roles the service recognises; staff_roles() is a subset of these.
  static const std::vector<std::string_view> roles{"SUPER_ADMIN",    "SUPPORT_ADMIN",  "FINANCE_ADMIN", "BUSINESS_OWNER",
                                                   "BRANCH_MANAGER", "SHOP_ATTENDANT", "AGGREGATOR"};
  return std::find(roles.begin(), roles.end(), role) != roles.end();
}

bool is_exempt_role(std::string_view role) { return role == kOwnerRole || role == kSuperAdminRole; }

const std::vector<std::string>& permission_catalogue() {
  static const std::vector<std::string> keys{
      "view_reports",       "view_analytics",   "view_inventory",  "manage_inventory", "view_expiry",
      "manage_expiry",      "create_sales",     "view_sales_history", "process_refund", "view_expenses",
      "manage_expenses",    "view_debtors",     "manage_debtors",  "view_invoices",    "manage_invoices",
      "view_estimates",     "manage_estimates", "view_clients",    "manage_clients",   "view_catalog",
      "manage_catalog",     "view_suppliers",   "manage_suppliers", "view_customers",  "manage_customers",
      "manage_fashion_orders", "view_fashion_customers", "manage_fashion_designs", "view_fashion_measurements",
      "view_fashion_analytics"};
  return keys;
}

bool is_known_permission(std::string_view key) {
  const auto& keys = permission_catalogue();
  // A linear search over the catalogue with an exact, case-sensitive comparison.
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool has_permission(std::string_view role, const std::map<std::string, bool>& granted, std::string_view key) {
  if (is_exempt_role(role)) return true;
  // The map is keyed by std::string with the default comparator, so the view is copied to look it
  // up; a key stored as false denies just as an absent one does.
  auto it = granted.find(std::string(key));
  return it != granted.end() && it->second;
}

}  // namespace kudiro::domain
