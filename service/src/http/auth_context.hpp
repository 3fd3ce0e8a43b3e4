#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "storage/database.hpp"

namespace kudiro::http {

// Who is calling, from the bearer token. Every query of a signed-in request is scoped to
// `business_id`.
struct AuthContext {
  std::string user_id, business_id, role, session_id;
  std::optional<std::string> branch_id;
  std::map<std::string, bool> permissions;  // loaded only for roles that need them
  bool exempt = false;                      // owners and super administrators
};

// Throws ApiError 401 when the token is missing, unknown, expired, or its user may not sign in.
AuthContext resolve_bearer(storage::Database& db, std::string_view authorization_header, std::int64_t now);

// 403 unless the caller holds the key (owners and super administrators always do).
void require_permission(const AuthContext& ctx, std::string_view key);
// 403 for anybody but the business owner (or a super administrator).
void require_owner(const AuthContext& ctx);

}  // namespace kudiro::http
