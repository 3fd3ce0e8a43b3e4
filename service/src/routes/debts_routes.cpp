// Debts: receivables (customers owe the business; opened by part-paid and
// credit sales or recorded by hand) and payables (the business owes a
// supplier). Receivables are read with view_debtors and written with
// manage_debtors; payables are open to every signed-in user of the business,
// as the creditors page is. A list or record without a type counts as a
// receivable.
#include "domain/debt_ledger.hpp"
#include "domain/finance_days.hpp"
#include "domain/ids.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/idempotency.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/acting_member.hpp"
#include "routes/sales_json.hpp"
#include "storage/debt_entries_store.hpp"
#include "storage/debts_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

// Says whether a receivable needs the read or the write debtors permission.
enum class Use { read, write };

// Only an exact "PAYABLE" skips the check. "RECEIVABLE" and the empty type (a list with no type
// filter) both need the debtors permission. For example, type "" with Use::read requires
// view_debtors.
void require_debt_access(const AuthContext& ctx, const std::string& type, Use use) {
  if (type == "PAYABLE") return;
  require_permission(ctx, use == Use::read ? "view_debtors" : "manage_debtors");
}

// Another business's debt is "not found", whatever the caller may do with debts.
storage::DebtRow debt_of(Request& req, Use use) {
  // The lookup is scoped to the business before permission is checked. So a foreign id answers
  // 404, even to a caller who would be refused access to receivables.
  const auto& id = req.param("id");
  auto debt = domain::is_id(id) ? storage::find_debt(req.db, req.auth().business_id, id) : std::nullopt;
  if (!debt) throw ApiError::not_found("Debt not found.");
  require_debt_access(req.auth(), debt->type, use);
  return *debt;
}

// Entry "type" carries the entry kind. recordedBy's id and name become null when the entry has no
// recorder id or the name is empty.
json entry_json(const storage::DebtEntry& e) {
  return {{"_id", e.id},
          {"type", e.kind},
          {"amount", e.amount},
          {"date", e.entry_date},
          {"note", e.note},
          {"recordedBy",
           {{"_id", e.recorded_by ? json(*e.recorded_by) : json(nullptr)},
            {"name", e.recorded_by_name.empty() ? json(nullptr) : json(e.recorded_by_name)}}},
          {"createdAt", domain::iso_utc(e.created_at_ms)}};
}

// Entries are listed by debt id alone, which is enough because `debt` was already found within the
// caller's business.
json debt_with_entries(Request& req, const storage::DebtRow& debt) {
  json out = debt_json(debt);
  json entries = json::array();
  for (const auto& e : storage::list_debt_entries(req.db, debt.id)) entries.push_back(entry_json(e));
  out["entries"] = std::move(entries);
  return out;
}

// Rejects zero and negative amounts with a problem and returns nullopt. Callers dereference the
// result only after f.check() has thrown on any problem.
std::optional<double> positive_amount(Fields& f) {
  auto amount = f.number("amount", Need::required);
  if (amount && *amount <= 0) {
    f.problem("amount must be greater than 0");
    return std::nullopt;
  }
  return amount;
}

// Sent-as-empty text is treated like absent: it yields nullopt with no problem added here.
// Otherwise the text must be a real day, and the value read_business_day returns is what is kept.
std::optional<std::string> day_field(Fields& f, const std::string& name, Need need) {
  auto text = f.text(name, need, 40);
  if (!text || text->empty()) return std::nullopt;
  auto day = domain::read_business_day(*text);
  if (!day) f.problem(name + " must be a real calendar day (YYYY-MM-DD)");
  return day;
}

// Formats an amount as JSON number text for audit messages; for example, 1500.5 becomes "1500.5".
std::string money(double naira) { return json(naira).dump(); }

// Repayments and additions add money: replayed after a lost answer they would
// count twice, so they honour an Idempotency-Key as POSTs do.
enum class Entry { repayment, addition };

// Everything in the body is validated, and the acting member resolved, before the transaction
// opens. The debt is then loaded inside it, with the write permission, so the figures read and
// saved belong to one transaction.
Reply record_entry(Request& req, Entry kind) {
  Fields f(req.json());
  auto amount = positive_amount(f);
  auto date = day_field(f, "date", Need::optional);
  auto note = f.text("note", Need::optional, 1000);
  f.check();
  auto maker = member_acting_for(req, kRecordedBy);

  const auto& ctx = req.auth();
  storage::Transaction tx(req.db);
  auto debt = debt_of(req, Use::write);
  // Only repayments are refused on a PAID debt; an addition on a PAID debt goes on to
  // after_addition.
  if (kind == Entry::repayment && debt.status == "PAID") throw ApiError::bad_request("This debt is already paid.");

  // The new figures come from the domain ledger functions; this code only copies them onto the row
  // before saving.
  domain::DebtFigures before{debt.amount, debt.paid_amount, debt.remaining_amount, debt.status};
  auto after = kind == Entry::repayment ? domain::after_repayment(before, *amount) : domain::after_addition(before, *amount);
  std::int64_t now = domain::now_utc_ms();
  // Taken before the figures change. It caps what is applied to the linked sale: with 300 still
  // owed and a repayment of 500, the sale receives 300.
  double still_owed = debt.remaining_amount;
  debt.amount = after.amount;
  debt.paid_amount = after.paid;
  debt.remaining_amount = after.remaining;
  debt.status = after.status;
  debt.updated_at_ms = now;
  storage::save_debt_figures(req.db, debt, now);
  // The entry's date defaults to the business day of `now` when the body gives none. It records
  // the full amount sent, even when that is more than was owed.
  storage::insert_debt_entry(req.db, {"", debt.id, kind == Entry::repayment ? "REPAYMENT" : "ADDITION", *amount,
                                      date.value_or(domain::business_date(now)), note.value_or(""), maker.id,
                                      maker.name, now});
  // Only repayments on a debt that came from a sale touch that sale.
  if (kind == Entry::repayment && debt.sale_id)
    storage::apply_repayment_to_sale(req.db, ctx.business_id, *debt.sale_id, std::min(*amount, still_owed), now);
  record_audit(req,
               (kind == Entry::repayment ? "Logged a repayment of " : "Added ") + money(*amount) +
                   (kind == Entry::repayment ? " on the debt of " : " to the debt of ") + debt.party_name +
                   sent_for_member_note(maker, "recorded"),
               "debts", debt.branch_id);
  tx.commit();
  // Entries are reloaded so the reply includes the one just added.
  return Reply::ok({{"data", debt_with_entries(req, debt)}});
}

}  // namespace

void register_debts_routes(Router& r) {
  // The list has no permission check of its own beyond require_debt_access below, so payables-only
  // lists need nothing more than being signed in.
  r.get("/debts", Access::Signed, [](Request& req) {
    QueryFields q(req);
    auto page = read_paging(q);
    storage::DebtQuery query;
    query.type = q.text("type").value_or("");
    query.status = q.text("status").value_or("");
    query.search = q.text("search").value_or("");
    query.sale_id = q.text("saleId").value_or("");
    if (!query.type.empty() && query.type != "RECEIVABLE" && query.type != "PAYABLE")
      q.problems().push_back("type must be one of RECEIVABLE, PAYABLE");
    if (!query.status.empty() && query.status != "UNPAID" && query.status != "PARTIALLY_PAID" && query.status != "PAID")
      q.problems().push_back("status must be one of UNPAID, PARTIALLY_PAID, PAID");
    // Without a type both kinds are listed, so the receivables' key is needed.
    require_debt_access(req.auth(), query.type, Use::read);
    q.check();
    query.page = static_cast<int>(page.page);
    query.limit = static_cast<int>(page.limit);
    auto found = storage::list_debts(req.db, req.auth().business_id, query);
    json rows = json::array();
    for (const auto& d : found.rows) rows.push_back(debt_json(d));
    return Reply::ok(paged(rows, found.total, page));
  });

  r.get("/debts/:id", Access::Signed, [](Request& req) {
    // debt_of applies the read permission for this debt's own type.
    auto debt = debt_of(req, Use::read);
    return Reply::ok({{"data", debt_with_entries(req, debt)}});
  });

  r.post("/debts", Access::Signed, [](Request& req) {
    Fields f(req.json());
    // When type is missing or invalid, the access check at 368 is skipped and f.check() fails on
    // the type problem instead.
    auto type = f.one_of("type", Need::required, {"RECEIVABLE", "PAYABLE"});
    auto party = f.text("partyName", Need::required, 200);
    auto phone = f.text("partyPhone", Need::optional, 40);
    auto amount = positive_amount(f);
    auto incurred = day_field(f, "dateIncurred", Need::required);
    auto due = day_field(f, "dueDate", Need::optional);
    auto note = f.text("note", Need::optional, 1000);
    // Compares the two day texts as strings, which orders same-width YYYY-MM-DD values correctly.
    if (incurred && due && *due < *incurred) f.problem("dueDate must not be before dateIncurred");
    if (type) require_debt_access(req.auth(), *type, Use::write);
    f.check();
    auto maker = member_acting_for(req, kRecordedBy);

    const auto& ctx = req.auth();
    storage::NewDebt in;
    in.business_id = ctx.business_id;
    in.type = *type;
    in.party_name = *party;
    in.party_phone = phone.value_or("");
    // The branch comes from the caller's context, not from the body.
    in.branch_id = ctx.branch_id;
    in.amount = *amount;
    in.date_incurred = *incurred;
    in.due_date = due;
    in.note = note.value_or("");
    in.created_at_ms = domain::now_utc_ms();
    storage::Transaction tx(req.db);
    auto debt = storage::insert_debt(req.db, in);
    record_audit(req,
                 std::string(debt.type == "PAYABLE" ? "Recorded a debt owed to " : "Recorded a debt owed by ") +
                     debt.party_name + " of " + money(debt.amount) + sent_for_member_note(maker, "recorded"),
                 "debts", debt.branch_id);
    tx.commit();
    return Reply::created({{"data", debt_with_entries(req, debt)}});
  });

  // Both entry routes go through idempotent_post, so a replay with the same Idempotency-Key does
  // not book the amount twice.
  r.patch("/debts/:id/repay", Access::Signed,
          [](Request& req) { return idempotent_post(req, [](Request& r2) { return record_entry(r2, Entry::repayment); }); });
  r.patch("/debts/:id/add-debt", Access::Signed,
          [](Request& req) { return idempotent_post(req, [](Request& r2) { return record_entry(r2, Entry::addition); }); });

  // Deleting what is already gone succeeds: a replayed delete must not block the client's queue.
  r.del("/debts/:id", Access::Signed, [](Request& req) {
    // Permission is checked only when the debt exists. A missing or malformed id answers "Already
    // deleted." with deleted false, after committing an empty transaction.
    const auto& id = req.param("id");
    const auto& business = req.auth().business_id;
    storage::Transaction tx(req.db);
    auto stored = domain::is_id(id) ? storage::find_debt(req.db, business, id) : std::nullopt;
    if (stored) {
      require_debt_access(req.auth(), stored->type, Use::write);
      storage::delete_debt(req.db, business, id);
      record_audit(req, "Deleted the debt of " + stored->party_name + " (" + money(stored->remaining_amount) + " remaining)",
                   "debts", stored->branch_id);
    }
    tx.commit();
    return Reply::ok({{"message", stored ? "Record deleted." : "Already deleted."},
                      {"data", {{"_id", id}, {"deleted", bool(stored)}}}});
  });
}

}  // namespace kudiro::routes
