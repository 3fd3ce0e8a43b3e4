/*
 * Validates how a sale is paid against its total to pay and fills a PaymentOutcome with the amount
 * paid and the balance left owing. It also maps a stored method to the group the reports use.
 * settle_payment collects every problem it can find in one pass, so the caller sees all of them
 * together. It fills the money fields only when no problem was found.
 */
#include "domain/sales_payment.hpp"

#include <cmath>
#include <cstdio>

#include "domain/sale_totals.hpp"

namespace kudiro::domain {

// The split flag wins over the method. Any method not listed, unknown ones included, falls through
// to "Cash".
std::string payment_method_group(const std::string& payment_method, bool is_split_payment) {
  if (is_split_payment) return "Split";
  if (payment_method == "bank" || payment_method == "transfer" || payment_method == "card") return "Bank";
  if (payment_method == "partial") return "Partial";
  if (payment_method == "debt") return "Debt";
  return "Cash";
}

namespace {

// Rejects a missing value, NaN, infinity and negatives; zero is allowed, so one side of a split
// may be empty.
bool valid_amount(const std::optional<double>& value) {
  return value && std::isfinite(*value) && *value >= 0;
}

std::string naira_text(double amount) {
  // Whole naira with digit grouping, as the till shows it in its own message. Formatted from the
  // double: a sum of large lines can pass what a long long holds, and negating the smallest one
  // overflows.
  char digits_text[320];
  std::snprintf(digits_text, sizeof digits_text, "%.0f", std::fabs(std::round(amount)));
  const std::string digits = digits_text;
  // The sign is taken from the rounded value, so -0.4 prints as "₦0" and not "-₦0".
  const bool negative = std::round(amount) < 0;
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left from it are a multiple of three: "1234567"
    // becomes "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return std::string(negative ? "-" : "") + "\u20A6" + grouped;
}

}  // namespace

PaymentOutcome settle_payment(const PaymentRequest& request, double totalAmount) {
  PaymentOutcome out;
  out.paymentMethod = request.paymentMethod;
  const std::string& method = request.paymentMethod;
  // Only cash and bank settle the whole total now. Partial and debt leave a balance and need a
  // named customer.
  bool paidInFull = method == "cash" || method == "bank";
  // An unknown method stops at once, since every later rule depends on the method.
  if (!paidInFull && method != "partial" && method != "debt") {
    out.errors.push_back("paymentMethod must be one of cash, bank, partial, debt");
    return out;
  }

  if (request.isSplitPayment) {
    // The check goes on after this error, so bad split amounts are reported in the same answer.
    if (!paidInFull) out.errors.push_back("a split payment must be paid in full by cash or bank");
    if (!valid_amount(request.splitCash) || !valid_amount(request.splitBank)) {
      out.errors.push_back("splitPayment.cash and splitPayment.bank must be numbers of 0 or more");
    } else {
      double sum = *request.splitCash + *request.splitBank;
      // For example, cash 2999.6 and bank 2000.2 sum to 4999.8, which rounds to 5000 and so
      // matches a total of 5000.
      if (std::round(sum) != std::round(totalAmount))  // compared in whole naira, as the till does
        out.errors.push_back("splitPayment cash " + naira_text(*request.splitCash) + " + bank " +
                             naira_text(*request.splitBank) + " must equal the total to pay " +
                             naira_text(totalAmount));
    }
    // Split fields are set only when the checks so far passed. With any error the outcome keeps
    // its zero defaults.
    if (out.errors.empty()) {
      out.isSplitPayment = true;
      out.splitCash = round_money(*request.splitCash);
      out.splitBank = round_money(*request.splitBank);
    }
  }

  if (!paidInFull && !request.customerNamed)
    out.errors.push_back("a " + method + " sale needs a customer: an existing customer or a name and phone");

  if (method == "partial") {
    if (!request.amountPaid || !std::isfinite(*request.amountPaid))
      out.errors.push_back("amountPaid is required for a partial payment");
    else if (*request.amountPaid <= 0 || *request.amountPaid >= totalAmount)
      out.errors.push_back("amountPaid must be more than 0 and less than the total to pay " +
                           naira_text(totalAmount));
  }
  // Returns with amountPaid and balanceAmount still 0 whenever there is any error.
  if (!out.errors.empty()) return out;

  if (paidInFull) {
    out.amountPaid = round_money(totalAmount);
  } else if (method == "partial") {
    out.amountPaid = round_money(*request.amountPaid);
  }
  // Debt leaves amountPaid at 0, so its balance is the whole total. A partial payment of 3000 on
  // 5000 owes 2000. Cash or bank owes 0.
  out.balanceAmount = round_money(totalAmount - out.amountPaid);
  return out;
}

}  // namespace kudiro::domain
