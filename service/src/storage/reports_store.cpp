/*
 * Sums the daily payment-method totals of a business, optionally one branch, into a fixed list of
 * five methods.
 */
#include "storage/reports_store.hpp"

#include "domain/sale_totals.hpp"

namespace kudiro::storage {

std::vector<NamedAmount> takings_by_payment_method(Database& db, const std::string& business_id,
                                                   const std::string& branch_id) {
  // Every method starts at zero, so each appears in order even without sales; a method not listed
  // here is dropped.
  std::vector<NamedAmount> methods{{"Cash"}, {"Bank"}, {"Partial"}, {"Debt"}, {"Split"}};
  auto q = db.prepare(
      "SELECT method, SUM(amount) FROM sales_payment_daily WHERE business_id = ?1 AND (?2 = '' OR branch_id = ?2)"
      " GROUP BY method");
  q.args(business_id, branch_id);
  while (q.step()) {
    std::string method = q.text(0);
    for (NamedAmount& m : methods)
      if (m.name == method) m.amount = domain::round_money(q.f64(1));
  }
  return methods;
}

}  // namespace kudiro::storage
