/*
 * Computes a debt's next figures after a repayment or an addition, rounding each result and
 * deriving the status again.
 */
#include "domain/debt_ledger.hpp"

#include <algorithm>

#include "domain/sale_totals.hpp"

namespace kudiro::domain {

namespace {

std::string status_of(double paid, double remaining) {
  // Nothing remaining means PAID whatever the paid sum is.
  if (remaining <= 0) return "PAID";
  return paid > 0 ? "PARTIALLY_PAID" : "UNPAID";
}

}  // namespace

DebtFigures after_repayment(const DebtFigures& debt, double payment) {
  DebtFigures next = debt;
  next.paid = round_money(debt.paid + payment);
  // Remaining 30 and a payment of 50 leave 0, while paid still rises by the full 50.
  next.remaining = std::max(0.0, round_money(debt.remaining - payment));
  next.status = status_of(next.paid, next.remaining);
  return next;
}

DebtFigures after_addition(const DebtFigures& debt, double addition) {
  DebtFigures next = debt;
  next.amount = round_money(debt.amount + addition);
  // A negative remaining is treated as 0 before the addition; only PAID changes status, others
  // keep theirs.
  next.remaining = round_money(std::max(0.0, debt.remaining) + addition);
  next.status = debt.status == "PAID" ? "PARTIALLY_PAID" : debt.status;
  return next;
}

}  // namespace kudiro::domain
