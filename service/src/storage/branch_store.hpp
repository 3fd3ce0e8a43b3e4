#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct BranchRow {
  std::string id, business_id, branch_name, location, address, phone, email, status, created_at, updated_at;
};

void insert_branch(Database& db, const BranchRow& row);
std::vector<BranchRow> list_branches(Database& db, const std::string& business_id);
std::optional<BranchRow> find_branch(Database& db, const std::string& business_id, const std::string& id);
// Writes every form field of the row; false when no such branch in that business.
bool update_branch(Database& db, const BranchRow& row);
bool delete_branch(Database& db, const std::string& business_id, const std::string& id);
std::int64_t count_branches(Database& db, const std::string& business_id);
// What still names the branch: staff working only there, stock items and sales.
struct BranchHoldings {
  std::int64_t staff = 0, items = 0, sales = 0;
  bool empty() const { return staff == 0 && items == 0 && sales == 0; }
};
BranchHoldings branch_holdings(Database& db, const std::string& business_id, const std::string& branch_id);
// Staff working in the branch, not counting those who work in all branches.
std::int64_t count_branch_staff(Database& db, const std::string& business_id, const std::string& branch_id);

}  // namespace kudiro::storage
