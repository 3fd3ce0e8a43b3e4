/*
 * Picks the branch that books a sale. An empty asked id counts as not asked, so the caller's own
 * branch is used. A malformed id, or one that is not in this business, is refused. With no id at
 * all, the business's first listed branch is used, and a business with no branch is refused.
 */
#include "routes/sale_branch.hpp"

#include "domain/ids.hpp"
#include "http/api_error.hpp"

namespace kudiro::routes {

using namespace http;

storage::BranchRow branch_for_sale(Request& req, const std::optional<std::string>& asked) {
  const auto& ctx = req.auth();
  std::optional<std::string> id = asked && !asked->empty() ? asked : ctx.branch_id;
  if (id) {
    auto branch = domain::is_id(*id) ? storage::find_branch(req.db, ctx.business_id, *id) : std::nullopt;
    if (!branch) throw ApiError::invalid({"branchId does not name a branch of this business"});
    return *branch;
  }
  auto all = storage::list_branches(req.db, ctx.business_id);
  if (all.empty()) throw ApiError::invalid({"branchId is required: the business has no branch"});
  return all.front();
}

}  // namespace kudiro::routes
