#include "domain/branch_metrics.hpp"

#include "storage/branch_store.hpp"

namespace kudiro::domain {

BranchMetrics branch_metrics(storage::Database& db, const std::string& business_id, const std::string& branch_id) {
  BranchMetrics m;
  m.staff_count = storage::count_branch_staff(db, business_id, branch_id);
  return m;
}

}  // namespace kudiro::domain
