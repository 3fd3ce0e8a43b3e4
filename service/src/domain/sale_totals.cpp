/*
 * Rounds money to the kobo, checks the lines of a sale as sent, and prices them: line amounts, the
 * subtotal, the global discount, and a per-line split of that discount whose net amounts add up to
 * the total.
 */
#include "domain/sale_totals.hpp"

#include <algorithm>
#include <cmath>

#include "domain/stock_units.hpp"

namespace kudiro::domain {

double round_money(double naira) {
  double rounded = std::round(naira * 100.0) / 100.0;
  // std::round of a tiny negative such as -0.004 naira yields -0.0, which would otherwise print
  // with a minus sign.
  return rounded == 0.0 ? 0.0 : rounded;  // no "-0" in answers
}

namespace {

bool is_quarter_step(double quantity) {
  // Allows quarter units: 1.25 gives 5 quarters and passes, while 1.3 gives 5.2 and fails; the
  // tolerance absorbs binary floating-point error.
  double quarters = quantity * 4.0;
  return std::fabs(quarters - std::round(quarters)) < 1e-9;
}

}  // namespace

std::vector<std::string> validate_sale_lines(const std::vector<SaleLine>& lines, double globalDiscount) {
  std::vector<std::string> errors;
  if (lines.empty()) errors.push_back("items must contain at least one line");
  for (size_t i = 0; i < lines.size(); ++i) {
    const SaleLine& line = lines[i];
    // Every problem names its line by index, e.g. items[2].quantity.
    std::string at = "items[" + std::to_string(i) + "]";
    if (line.itemId.empty()) errors.push_back(at + ".itemId must not be empty");
    if (!parse_sale_unit(line.packageType))
      errors.push_back(at + ".packageType must be one of carton, roll, pack, piece");
    if (!std::isfinite(line.quantity) || line.quantity <= 0 || !is_quarter_step(line.quantity))
      errors.push_back(at + ".quantity must be a positive multiple of 0.25");
    if (!std::isfinite(line.sellingPrice) || line.sellingPrice < 0)
      errors.push_back(at + ".sellingPrice must be 0 or more");
    if (!std::isfinite(line.discount) || line.discount < 0)
      errors.push_back(at + ".discount must be 0 or more");
  }
  if (!std::isfinite(globalDiscount) || globalDiscount < 0)
    errors.push_back("globalDiscount must be 0 or more");
  return errors;
}

SaleTotals compute_sale_totals(const std::vector<SaleLine>& lines, double globalDiscount) {
  SaleTotals totals;
  double linesTotal = 0;
  for (const SaleLine& line : lines) {
    double gross = round_money(line.sellingPrice * line.quantity);
    // A line discount bigger than its gross clamps the line to zero instead of making it negative.
    double amount = std::max(0.0, round_money(gross - line.discount));
    totals.subtotal += gross;
    totals.lineAmounts.push_back(amount);
    linesTotal += amount;
  }
  totals.subtotal = round_money(totals.subtotal);
  linesTotal = round_money(linesTotal);
  // Capped at what the lines come to, so a 200 discount on lines totalling 150 applies 150 and the
  // total is 0.
  totals.globalDiscount = round_money(std::clamp(globalDiscount, 0.0, linesTotal));
  totals.totalAmount = round_money(linesTotal - totals.globalDiscount);

  // Spread the discount in proportion to each line's worth; the last line with
  // any worth takes the rounding remainder so the net amounts sum exactly.
  totals.netAmounts = totals.lineAmounts;
  if (totals.globalDiscount > 0 && linesTotal > 0) {
    double spread = 0;
    size_t last = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (totals.lineAmounts[i] <= 0) continue;
      double share = round_money(totals.globalDiscount * totals.lineAmounts[i] / linesTotal);
      totals.netAmounts[i] = round_money(totals.lineAmounts[i] - share);
      spread += share;
      last = i;
    }
    // Three lines of 10 with a discount of 10 each take 3.33, spreading 9.99; the last line
    // absorbs the leftover 0.01, giving nets of 6.67, 6.67 and 6.66 that sum to the total of 20.
    totals.netAmounts[last] = round_money(totals.netAmounts[last] - (totals.globalDiscount - spread));
  }
  return totals;
}

}  // namespace kudiro::domain
