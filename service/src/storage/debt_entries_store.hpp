#pragma once
// The history of a debt: each repayment and each addition, with its day, note
// and who recorded it, and what a repayment does to the sale that opened the debt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct DebtEntry {
  std::string id, debt_id;
  std::string kind;  // REPAYMENT, ADDITION
  double amount = 0;
  std::string entry_date;  // YYYY-MM-DD
  std::string note;
  std::optional<std::string> recorded_by;
  std::string recorded_by_name;
  std::int64_t created_at_ms = 0;
};

// Fills in the id; the rest is stored as given.
DebtEntry insert_debt_entry(Database& db, DebtEntry entry);
// Oldest first.
std::vector<DebtEntry> list_debt_entries(Database& db, const std::string& debt_id);

// A repayment of a sale's debt is money paid for that sale: its paid amount
// grows and its balance shrinks, never beyond what the sale still owed.
void apply_repayment_to_sale(Database& db, const std::string& business_id, const std::string& sale_id, double payment,
                             std::int64_t now_ms);

}  // namespace kudiro::storage
