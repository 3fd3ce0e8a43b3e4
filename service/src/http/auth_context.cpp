/*
 * Turns a bearer token into the caller's identity and checks that caller's rights. resolve_bearer
 * looks up the token by its digest, refuses expired or disabled sessions, and loads permissions
 * only for roles that are not exempt. The require_ functions throw 403 when the resolved context
 * does not allow an action.
 */
#include "http/auth_context.hpp"

#include "domain/permissions.hpp"
#include "domain/secrets.hpp"
#include "http/api_error.hpp"
#include "storage/auth_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::http {

AuthContext resolve_bearer(storage::Database& db, std::string_view header, std::int64_t now) {
  constexpr std::string_view scheme = "Bearer ";
  // The header needs the exact, case-sensitive "Bearer " and at least one character after it.
  if (header.size() <= scheme.size() || header.substr(0, scheme.size()) != scheme)
    throw ApiError::unauthorized("Authentication required. Please sign in.");
  auto token = header.substr(scheme.size());
  // Only the token's digest is looked up, matching how tokens are stored. The grant must still be
  // live at `now`.
  auto grant = storage::find_live_access(db, domain::digest(token), now);
  if (!grant) throw ApiError::unauthorized("Your session has expired. Please sign in again.");
  // A live session of a disabled account is refused. The message differs from an expired one, so
  // the user knows why.
  if (grant->status != "active") throw ApiError::unauthorized("This account has been disabled.");
  AuthContext ctx{grant->user_id, grant->business_id, grant->role, grant->session_id, grant->branch_id, {},
                  domain::is_exempt_role(grant->role)};
  // Exempt roles skip the permission query and keep an empty list.
  if (!ctx.exempt) ctx.permissions = storage::user_permissions(db, ctx.user_id);
  return ctx;
}

void require_permission(const AuthContext& ctx, std::string_view key) {
  if (!domain::has_permission(ctx.role, ctx.permissions, key))
    throw ApiError::forbidden("You don't have permission to do this (" + std::string(key) + ").");
}

void require_owner(const AuthContext& ctx) {
  // Refuses any caller whose role is not exempt.
  if (!ctx.exempt) throw ApiError::forbidden("Only the business owner can do this.");
}

}  // namespace kudiro::http
