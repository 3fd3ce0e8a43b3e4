/*
 * Holds the tailoring house's fixed category and stage lists, checks texts against them, validates
 * till lines and settles payments. Validation and payment report problems as message lists instead
 * of throwing.
 */
#include "domain/fashion_rules.hpp"

#include <algorithm>
#include <cmath>

#include "domain/sale_totals.hpp"

namespace kudiro::domain {

// Built on first call and returned by reference each time after.
const std::vector<std::string>& fashion_categories() {
  static const std::vector<std::string> list{"fabric", "ready-wear", "caps",      "shoes",
                                             "perfumes", "accessories", "materials", "other"};
  return list;
}

// The list order is the workshop order of an order's progress.
const std::vector<std::string>& order_stages() {
  static const std::vector<std::string> list{"order_received", "measurement_taken", "cutting", "sewing",
                                             "finishing",      "ready_for_pickup",  "delivered"};
  return list;
}

bool is_fashion_category(const std::string& text) {
  const auto& list = fashion_categories();
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool is_order_stage(const std::string& text) {
  const auto& list = order_stages();
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Every problem is collected rather than stopping at the first; an empty list yields exactly one
// message. isfinite also refuses NaN and infinities, and quantity has no step check.
std::vector<std::string> validate_fashion_sale_lines(const std::vector<SaleLine>& lines) {
  std::vector<std::string> errors;
  if (lines.empty()) errors.push_back("items must contain at least one line");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const SaleLine& line = lines[i];
    std::string at = "items[" + std::to_string(i) + "]";
    if (line.itemId.empty()) errors.push_back(at + ".inventoryId must be an item id of at most 100 characters");
    if (!std::isfinite(line.quantity) || line.quantity <= 0) errors.push_back(at + ".quantity must be a number above 0");
    if (!std::isfinite(line.sellingPrice) || line.sellingPrice < 0)
      errors.push_back(at + ".sellingPrice must be a number of 0 or more");
    if (!std::isfinite(line.discount) || line.discount < 0)
      errors.push_back(at + ".discount must be a number of 0 or more");
  }
  return errors;
}

std::string listed(const std::vector<std::string>& values) {
  std::string text;
  // No separator before the first value; an empty list gives an empty string.
  for (const auto& v : values) text += (text.empty() ? "" : ", ") + v;
  return text;
}

// Cash, transfer and card pay the rounded total, so the balance comes out 0; debt sets no amount
// paid; any other method returns at once with only the error.
PaymentOutcome settle_fashion_payment(const std::string& method, double totalAmount) {
  PaymentOutcome out;
  out.paymentMethod = method;
  if (method == "cash" || method == "transfer" || method == "card") {
    out.amountPaid = round_money(totalAmount);
  } else if (method != "debt") {
    out.errors.push_back("paymentMethod must be one of cash, transfer, card, debt");
    return out;
  }
  // The balance is what the payment left owing, rounded again.
  out.balanceAmount = round_money(totalAmount - out.amountPaid);
  return out;
}

}  // namespace kudiro::domain
