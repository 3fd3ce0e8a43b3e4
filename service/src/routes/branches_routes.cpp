// Branches: every member of staff reads them (branch selectors); only the owner changes them.
#include "domain/branch_metrics.hpp"
#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "http/audit.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/records_json.hpp"
#include "storage/branch_store.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

// A malformed id is never looked up and gets the same 404 as an id that exists in no branch of
// this business.
storage::BranchRow branch_of(Request& req) {
  const auto& id = req.param("id");
  auto branch = domain::is_id(id) ? storage::find_branch(req.db, req.auth().business_id, id) : std::nullopt;
  if (!branch) throw ApiError::not_found("Branch not found.");
  return *branch;
}

// Reads the branch form into `b`; on create every required field must be there.
void read_form(Fields& f, storage::BranchRow& b, bool creating) {
  // On update every field is optional, so a PATCH sending only "phone" leaves the other fields of
  // `b` as they were.
  Need need = creating ? Need::required : Need::optional;
  auto name = f.text("branchName", need, 120);
  auto location = f.text("location", need, 200);
  // An empty name or location is refused even on update, where the field itself is optional.
  if (name && name->empty()) f.problem("branchName must not be empty");
  if (location && location->empty()) f.problem("location must not be empty");
  auto address = f.text("address", Need::optional, 300);
  auto phone = f.text("phone", Need::optional, 40);
  auto email = f.email("email", Need::optional);
  auto status = f.one_of("status", Need::optional, {"active", "suspended"});
  if (name) b.branch_name = *name;
  if (location) b.location = *location;
  if (address) b.address = *address;
  if (phone) b.phone = *phone;
  if (email) b.email = *email;
  // An empty status leaves the branch's current status in place.
  if (status && !status->empty()) b.status = *status;
}

// counted(1, "sale", "sales") gives "1 sale"; counted(3, "sale", "sales") gives "3 sales".
std::string counted(std::int64_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "Lekki Branch still has 2 staff members and 14 items. …": deleting would widen the staff's
// access to every branch and leave the stock and sales without a branch.
std::string holdings_refusal(const storage::BranchRow& b, const storage::BranchHoldings& h) {
  // Only non-zero counts are listed, so a branch with no staff is described by its items and sales
  // alone.
  std::vector<std::string> parts;
  if (h.staff) parts.push_back(counted(h.staff, "staff member", "staff members"));
  if (h.items) parts.push_back(counted(h.items, "stock item", "stock items"));
  if (h.sales) parts.push_back(counted(h.sales, "sale", "sales"));
  std::string list;
  // Separators for three parts are "", ", " and " and ": 2 staff, 14 items and 3 sales give "2
  // staff members, 14 stock items and 3 sales"; two parts give "A and B"; one part stands alone.
  for (std::size_t i = 0; i < parts.size(); ++i)
    list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return b.branch_name + " still has " + list +
         ". Move or remove them before deleting the branch, or set its status to suspended.";
}

}  // namespace

void register_branches_routes(Router& r) {
  // Any signed-in member of staff may list the branches; no permission key is checked.
  r.get("/branches", Access::Signed, [](Request& req) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& b : storage::list_branches(req.db, req.auth().business_id)) list.push_back(branch_json(b));
    return Reply::ok({{"data", list}});
  });

  r.get("/branches/:id", Access::Signed, [](Request& req) { return Reply::ok({{"data", branch_json(branch_of(req))}}); });

  r.post("/branches", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    storage::BranchRow b;
    // Set before read_form, so the form may still change it to "suspended".
    b.status = "active";
    Fields f(req.json());
    read_form(f, b, true);
    f.check();
    // The id, business and timestamps are filled only after the form has passed its checks.
    b.id = domain::new_id();
    b.business_id = req.auth().business_id;
    b.created_at = b.updated_at = domain::now_iso();
    storage::Transaction tx(req.db);
    storage::insert_branch(req.db, b);
    record_audit(req, "Created branch " + b.branch_name, "branches", b.id);
    tx.commit();
    return Reply::created({{"message", "Branch created."}, {"data", branch_json(b)}});
  });

  r.patch("/branches/:id", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    // `b` starts from the stored row, so fields the PATCH leaves out keep their stored values.
    auto b = branch_of(req);
    Fields f(req.json());
    read_form(f, b, false);
    f.check();
    b.updated_at = domain::now_iso();
    storage::Transaction tx(req.db);
    storage::update_branch(req.db, b);
    record_audit(req, "Updated branch " + b.branch_name, "branches", b.id);
    tx.commit();
    return Reply::ok({{"message", "Branch updated."}, {"data", branch_json(b)}});
  });

  r.del("/branches/:id", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    auto b = branch_of(req);
    // The count and holdings are read inside the same transaction as the delete.
    storage::Transaction tx(req.db);
    // The last branch is refused with 400 even when it holds nothing.
    if (storage::count_branches(req.db, b.business_id) <= 1)
      throw ApiError::bad_request("A business needs at least one branch: this is its last one.");
    auto holdings = storage::branch_holdings(req.db, b.business_id, b.id);
    // Any staff, items or sales still in the branch make this a 409 whose message lists them.
    if (!holdings.empty()) throw ApiError::conflict(holdings_refusal(b, holdings));
    // Recorded before the delete so the entry can still name the branch.
    record_audit(req, "Deleted branch " + b.branch_name, "branches", b.id);
    storage::delete_branch(req.db, b.business_id, b.id);
    tx.commit();
    return Reply::ok({{"message", "Branch deleted."}, {"data", {{"_id", b.id}}}});
  });

  r.get("/branches/:id/metrics", Access::Signed, [](Request& req) {
    // Reading metrics needs view_analytics, and branch_of still limits it to a branch of the
    // caller's own business.
    require_permission(req.auth(), "view_analytics");
    auto b = branch_of(req);
    auto m = domain::branch_metrics(req.db, b.business_id, b.id);
    nlohmann::json weekly = nlohmann::json::array(), top = nlohmann::json::array(), recent = nlohmann::json::array();
    // Each day's label goes out under "_id", alongside its sale count and revenue.
    for (const auto& d : m.weekly_sales) weekly.push_back({{"_id", d.label}, {"count", d.count}, {"revenue", d.revenue}});
    for (const auto& t : m.top_items)
      top.push_back({{"_id", t.name}, {"totalQty", t.quantity}, {"totalRevenue", t.revenue}});
    for (const auto& s : m.recent_sales)
      recent.push_back({{"_id", s.id},
                        {"createdAt", s.created_at},
                        {"invoiceNo", s.invoice_no},
                        {"customerName", s.customer_name},
                        {"paymentMethod", s.payment_method},
                        {"totalAmount", s.total_amount}});
    return Reply::ok({{"data",
                       {{"summary",
                         {{"totalRevenue", m.total_revenue},
                          {"totalProfit", m.total_profit},
                          {"totalSales", m.total_sales},
                          {"staffCount", m.staff_count}}},
                        {"weeklySales", weekly},
                        {"topItems", top},
                        {"recentSales", recent}}}});
  });
}

}  // namespace kudiro::routes
