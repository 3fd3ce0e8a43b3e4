#pragma once
// How a debt's figures move. The client shows a queued repayment or addition by
// these same rules before the service has it, so the two must agree: a
// repayment above what remains leaves 0 (the paid sum keeps the whole
// payment), and an addition reopens a paid debt.
#include <string>

namespace kudiro::domain {

struct DebtFigures {
  double amount = 0;     // the whole debt with every addition
  double paid = 0;       // every repayment summed
  double remaining = 0;  // what is still owed, never below 0
  std::string status;    // UNPAID, PARTIALLY_PAID, PAID
};

DebtFigures after_repayment(const DebtFigures& debt, double payment);
DebtFigures after_addition(const DebtFigures& debt, double addition);

}  // namespace kudiro::domain
