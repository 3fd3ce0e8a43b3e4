#include "domain/fashion_rules.hpp"

#include <algorithm>

#include "domain/sale_totals.hpp"

namespace kudiro::domain {

const std::vector<std::string>& fashion_categories() {
  static const std::vector<std::string> list{"fabric", "ready-wear", "caps",      "shoes",
                                             "perfumes", "accessories", "materials", "other"};
  return list;
}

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

std::string listed(const std::vector<std::string>& values) {
  std::string text;
  for (const auto& v : values) text += (text.empty() ? "" : ", ") + v;
  return text;
}

PaymentOutcome settle_fashion_payment(const std::string& method, double totalAmount) {
  PaymentOutcome out;
  out.paymentMethod = method;
  if (method == "cash" || method == "transfer" || method == "card") {
    out.amountPaid = round_money(totalAmount);
  } else if (method != "debt") {
    out.errors.push_back("paymentMethod must be one of cash, transfer, card, debt");
    return out;
  }
  out.balanceAmount = round_money(totalAmount - out.amountPaid);
  return out;
}

}  // namespace kudiro::domain
