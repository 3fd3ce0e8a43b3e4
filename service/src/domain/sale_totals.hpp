#pragma once
// Money arithmetic of one sale: what each line is worth, what the whole order
// comes to after its global discount, and how that discount spreads over the
// lines so per-item revenue and profit add up to the sale's total.
#include <string>
#include <vector>

namespace kudiro::domain {

struct SaleLine {
  std::string itemId;
  double quantity = 0;
  std::string packageType;
  double sellingPrice = 0;
  double discount = 0;
};

struct SaleTotals {
  double subtotal = 0;           // sum of price x quantity, line discounts not taken off
  double globalDiscount = 0;     // the part of the requested discount that was applied
  double totalAmount = 0;        // what the customer pays, never below 0
  std::vector<double> lineAmounts;  // price x quantity - line discount, never below 0
  std::vector<double> netAmounts;   // line amounts after their share of the global discount
};

// Rounds to the kobo so repeated sums do not drift.
double round_money(double naira);

// Problems with the lines as sent, one sentence each; empty when they are fine.
std::vector<std::string> validate_sale_lines(const std::vector<SaleLine>& lines, double globalDiscount);

// Lines are priced as sent; the till is the authority on prices.
SaleTotals compute_sale_totals(const std::vector<SaleLine>& lines, double globalDiscount);

}  // namespace kudiro::domain
