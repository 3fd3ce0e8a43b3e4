#pragma once
// Figures of the monthly reports that the sales and expense stores do not
// already give: takings per payment method, from their running daily totals.
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct NamedAmount {
  std::string name;
  double amount = 0;
};

// Every day's takings by "Cash", "Bank", "Partial", "Debt" and "Split", in that
// order, each present; an empty branch means every branch.
std::vector<NamedAmount> takings_by_payment_method(Database& db, const std::string& business_id,
                                                   const std::string& branch_id);

}  // namespace kudiro::storage
