#pragma once
// How a sale is paid: which methods exist, what each requires, and what is
// left owing afterwards.
#include <optional>
#include <string>
#include <vector>

namespace kudiro::domain {

struct PaymentRequest {
  std::string paymentMethod;           // "cash", "bank", "partial", "debt"
  bool isSplitPayment = false;
  std::optional<double> splitCash;     // only with isSplitPayment
  std::optional<double> splitBank;
  std::optional<double> amountPaid;    // only read for "partial"
  bool customerNamed = false;          // an existing customer, or a typed name and phone
};

struct PaymentOutcome {
  std::vector<std::string> errors;     // empty when the payment is acceptable
  std::string paymentMethod;
  bool isSplitPayment = false;
  double splitCash = 0;
  double splitBank = 0;
  double amountPaid = 0;
  double balanceAmount = 0;            // what the customer still owes; becomes a debt when > 0
};

// Checks the payment against the total to pay and works out what was paid and
// what is owed.
PaymentOutcome settle_payment(const PaymentRequest& request, double totalAmount);

// How the reports group takings: "Split" for a split payment, else the
// method's label ("Cash", "Bank", "Partial", "Debt"; the tailoring till's transfer and card
// count as "Bank"). The migration that filled
// the first totals maps the same way.
std::string payment_method_group(const std::string& payment_method, bool is_split_payment);

}  // namespace kudiro::domain
