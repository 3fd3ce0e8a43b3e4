#pragma once
// Some reads serve several screens gated by different keys (the till searches
// customers, the customer history opens a sale): any one of the keys will do.
#include <initializer_list>
#include <string_view>

#include "domain/permissions.hpp"
#include "http/auth_context.hpp"

namespace kudiro::routes {

inline void require_any_permission(const http::AuthContext& ctx, std::initializer_list<std::string_view> keys) {
  for (auto key : keys)
    if (domain::has_permission(ctx.role, ctx.permissions, key)) return;
  http::require_permission(ctx, *keys.begin());  // refuses, naming the first key
}

}  // namespace kudiro::routes
