/*
 * Turns stored customers, sales and debts into the JSON that sales routes answer. Stored
 * millisecond times are written as ISO UTC text, and optional ids become null when absent. The id
 * and name pairs of a line's item, the cashier and the branch are nested as objects with "_id".
 */
#include "routes/sales_json.hpp"

#include "domain/sales_calendar.hpp"

namespace kudiro::routes {

using nlohmann::json;

namespace {

json optional_text(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

}  // namespace

json customer_json(const storage::Customer& c) {
  const auto& f = c.fields;
  return {{"_id", c.id},        {"id", c.id},           {"name", f.name},
          {"phone", f.phone},   {"email", f.email},     {"address", f.address},
          {"city", f.city},     {"state", f.state},     {"notes", f.notes},
          {"status", c.status}, {"createdAt", domain::iso_utc(c.created_at_ms)},
          {"updatedAt", domain::iso_utc(c.updated_at_ms)}};
}

// Each line's category is null when both its id and name are empty. It is written twice, inside
// itemId and at the top of the line, and the cashier's name likewise appears both in cashierId and
// as salesperson.
json sale_json(const storage::SaleRow& s) {
  json items = json::array();
  for (const auto& l : s.lines) {
    json category = l.category_id.empty() && l.category_name.empty()
                        ? json(nullptr)
                        : json{{"_id", l.category_id}, {"name", l.category_name}};
    items.push_back({{"itemId", {{"_id", l.item_id}, {"name", l.name}, {"category", category}}},
                     {"name", l.name},
                     {"category", category},
                     {"packageType", l.package_type},
                     {"quantity", l.quantity},
                     {"sellingPrice", l.selling_price},
                     {"discount", l.discount},
                     {"total", l.amount}});
  }
  json sale = {{"_id", s.id},
               {"id", s.id},
               {"invoiceNo", s.invoice_no},
               {"createdAt", domain::iso_utc(s.created_at_ms)},
               {"updatedAt", domain::iso_utc(s.updated_at_ms)},
               {"items", items},
               {"subtotal", s.subtotal},
               {"globalDiscount", s.global_discount},
               {"totalAmount", s.total_amount},
               {"paymentMethod", s.payment_method},
               {"isSplitPayment", s.is_split_payment},
               {"amountPaid", s.amount_paid},
               {"balanceAmount", s.balance_amount},
               {"status", s.status},
               {"customerId", optional_text(s.customer_id)},
               {"customerName", s.customer_name},
               {"customerPhone", s.customer_phone},
               {"customerEmail", s.customer_email},
               {"customerType", s.customer_type},
               {"cashierId", {{"_id", s.cashier_id}, {"name", s.cashier_name}}},
               {"salesperson", s.cashier_name},
               {"branchId", {{"_id", s.branch_id}, {"branchName", s.branch_name}, {"location", s.branch_location}}},
               {"debtId", optional_text(s.debt_id)},
               {"note", s.note}};
  // splitPayment appears only on split sales, with the cash and bank parts.
  if (s.is_split_payment) sale["splitPayment"] = {{"cash", s.split_cash}, {"bank", s.split_bank}};
  return sale;
}

// customerId, saleId, branchId and dueDate are null when not stored. dateIncurred is passed
// through as stored, while the two timestamps are converted from milliseconds.
json debt_json(const storage::DebtRow& d) {
  return {{"_id", d.id},
          {"id", d.id},
          {"type", d.type},
          {"partyName", d.party_name},
          {"partyPhone", d.party_phone},
          {"customerId", optional_text(d.customer_id)},
          {"saleId", optional_text(d.sale_id)},
          {"branchId", optional_text(d.branch_id)},
          {"amount", d.amount},
          {"paidAmount", d.paid_amount},
          {"remainingAmount", d.remaining_amount},
          {"status", d.status},
          {"dateIncurred", d.date_incurred},
          {"dueDate", optional_text(d.due_date)},
          {"note", d.note},
          {"createdAt", domain::iso_utc(d.created_at_ms)},
          {"updatedAt", domain::iso_utc(d.updated_at_ms)}};
}

}  // namespace kudiro::routes
