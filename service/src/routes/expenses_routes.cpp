// Expenses: listed with view_expenses, written with manage_expenses. Every
// write moves the running daily totals the monthly reports read.
#include <algorithm>
#include <cctype>

#include "domain/finance_days.hpp"
#include "domain/ids.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/acting_member.hpp"
#include "storage/branch_store.hpp"
#include "storage/expenses_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

// Built once on first use. Categories are stored and compared in lower case, so these entries must
// stay lower case.
const std::vector<std::string>& expense_categories() {
  static const std::vector<std::string> list = {"utility",  "operations", "maintenance", "welfare",
                                                "salaries", "marketing",  "equipment",   "other"};
  return list;
}

// Each char is passed as unsigned char so tolower never receives a negative value.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The id is sent under both "_id" and "id". branchName is null when the row has no branch name.
json expense_json(const storage::ExpenseRow& e) {
  return {{"_id", e.id},
          {"id", e.id},
          {"title", e.fields.title},
          {"amount", e.fields.amount},
          {"category", e.fields.category},
          {"description", e.fields.description},
          {"date", e.fields.expense_date},
          {"branchId",
           {{"_id", e.fields.branch_id}, {"branchName", e.branch_name ? json(*e.branch_name) : json(nullptr)}}},
          {"createdBy",
           {{"_id", e.created_by ? json(*e.created_by) : json(nullptr)},
            {"name", e.created_by_name.empty() ? json(nullptr) : json(e.created_by_name)}}},
          {"createdAt", domain::iso_utc(e.created_at_ms)},
          {"updatedAt", domain::iso_utc(e.updated_at_ms)}};
}

// Reads the form over `e`: on create every field but the description is
// needed; on update only the fields sent change.
void read_expense_form(Request& req, Fields& f, storage::ExpenseFields& e, bool creating) {
  // `need` governs title, category, date and branchId; description is always optional.
  Need need = creating ? Need::required : Need::optional;
  auto title = f.text("title", need, 200);
  if (title && title->empty()) f.problem("title must not be empty");
  if (title) e.title = *title;

  // amount is read only when it is sent or when creating. A rejected amount leaves e.amount
  // untouched, and f.check() then refuses the request.
  if (f.has("amount") || creating) {
    auto amount = f.number("amount", Need::required);
    if (amount && *amount <= 0) f.problem("amount must be greater than 0");
    else if (amount) e.amount = *amount;
  }

  if (auto category = f.text("category", need, 40)) {
    // Accepts any letter case and stores lower case; for example, "Utility" is stored as
    // "utility".
    auto value = lowered(*category);
    const auto& known = expense_categories();
    if (std::find(known.begin(), known.end(), value) == known.end())
      f.problem("category must be one of utility, operations, maintenance, welfare, salaries, marketing, equipment, other");
    else
      e.category = value;
  }

  if (auto description = f.text("description", Need::optional, 2000)) e.description = *description;

  if (auto date = f.text("date", need, 40)) {
    // The normalised day from read_business_day is stored, not the text that was sent.
    auto day = domain::read_business_day(*date);
    if (!day) f.problem("date must be a real calendar day (YYYY-MM-DD)");
    else e.expense_date = *day;
  }

  if (auto branch = f.text("branchId", need, 100)) {
    // The branch must be a real id found within the caller's business; otherwise it is a
    // validation problem, not a 404.
    if (!domain::is_id(*branch) || !storage::find_branch(req.db, req.auth().business_id, *branch))
      f.problem("branchId must be a branch of this business");
    else
      e.branch_id = *branch;
  }
}

storage::ExpenseRow expense_of(Request& req) {
  const auto& id = req.param("id");
  auto e = domain::is_id(id) ? storage::find_expense(req.db, req.auth().business_id, id) : std::nullopt;
  if (!e) throw ApiError::not_found("Expense not found.");
  return *e;
}

// Builds the audit wording; for example, an expense "Fuel" of 2500 in operations reads expense
// "Fuel" of 2500 (operations, <day>).
std::string describe(const storage::ExpenseRow& e) {
  return "expense \"" + e.fields.title + "\" of " + json(e.fields.amount).dump() + " (" + e.fields.category + ", " +
         e.fields.expense_date + ")";
}

}  // namespace

void register_expenses_routes(Router& r) {
  r.get("/expenses", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_expenses");
    QueryFields q(req);
    auto page = read_paging(q);
    storage::ExpenseQuery query;
    query.search = q.text("search").value_or("");
    // The category filter is lowered to match the stored lower-case values; branchId is passed to
    // the store unvalidated.
    query.category = lowered(q.text("category").value_or(""));
    query.branch_id = q.text("branchId").value_or("");
    q.check();
    query.page = static_cast<int>(page.page);
    query.limit = static_cast<int>(page.limit);
    auto found = storage::list_expenses(req.db, req.auth().business_id, query);
    json rows = json::array();
    for (const auto& e : found.rows) rows.push_back(expense_json(e));
    return Reply::ok(paged(rows, found.total, page));
  });

  r.get("/expenses/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_expenses");
    return Reply::ok({{"data", expense_json(expense_of(req))}});
  });

  r.post("/expenses", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_expenses");
    Fields f(req.json());
    storage::ExpenseFields fields;
    read_expense_form(req, f, fields, true);
    f.check();
    const auto& ctx = req.auth();
    // Resolves who the expense is recorded by before the transaction opens.
    auto maker = member_acting_for(req, kRecordedBy);
    storage::Transaction tx(req.db);
    auto created = storage::insert_expense(req.db, ctx.business_id, fields, maker.id, maker.name, domain::now_utc_ms());
    record_audit(req, "Recorded " + describe(created) + sent_for_member_note(maker, "recorded"), "expenses",
                 created.fields.branch_id);
    tx.commit();
    // Reads the row back so the reply carries the values the store joins in, such as the branch
    // name.
    return Reply::created({{"data", expense_json(*storage::find_expense(req.db, ctx.business_id, created.id))}});
  });

  r.patch("/expenses/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_expenses");
    auto before = expense_of(req);
    Fields f(req.json());
    // Starts from the stored fields so an update changes only what was sent.
    storage::ExpenseFields fields = before.fields;
    read_expense_form(req, f, fields, false);
    f.check();
    const auto& business = req.auth().business_id;
    storage::Transaction tx(req.db);
    storage::update_expense(req.db, business, before.id, fields, domain::now_utc_ms());
    // Read back inside the transaction so the audit entry describes the expense as saved.
    auto after = *storage::find_expense(req.db, business, before.id);
    record_audit(req, "Updated " + describe(after), "expenses", after.fields.branch_id);
    tx.commit();
    return Reply::ok({{"data", expense_json(after)}});
  });

  // Deleting what is already gone succeeds: a replayed delete must not block the client's queue.
  r.del("/expenses/:id", Access::Signed, [](Request& req) {
    // Unlike the debts delete, permission is required even when the expense no longer exists.
    require_permission(req.auth(), "manage_expenses");
    const auto& id = req.param("id");
    const auto& business = req.auth().business_id;
    storage::Transaction tx(req.db);
    // A malformed or unknown id answers "Already deleted." with deleted false and writes no audit
    // entry.
    auto stored = domain::is_id(id) ? storage::find_expense(req.db, business, id) : std::nullopt;
    if (stored) {
      storage::delete_expense(req.db, business, id);
      record_audit(req, "Deleted " + describe(*stored), "expenses", stored->fields.branch_id);
    }
    tx.commit();
    return Reply::ok({{"message", stored ? "Expense deleted." : "Already deleted."},
                      {"data", {{"_id", id}, {"deleted", bool(stored)}}}});
  });
}

}  // namespace kudiro::routes
