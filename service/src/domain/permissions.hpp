#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kudiro::domain {

inline constexpr std::string_view kOwnerRole = "BUSINESS_OWNER";
inline constexpr std::string_view kSuperAdminRole = "SUPER_ADMIN";

// Roles that a business owner may give to staff.
const std::vector<std::string>& staff_roles();
bool is_known_role(std::string_view role);
// Owners and super administrators pass every permission check.
bool is_exempt_role(std::string_view role);
// Grantable keys plus the tailoring keys that only the service sets.
bool is_known_permission(std::string_view key);
const std::vector<std::string>& permission_catalogue();

// Only an explicit grant counts; a missing key denies.
bool has_permission(std::string_view role, const std::map<std::string, bool>& granted, std::string_view key);

}  // namespace kudiro::domain
