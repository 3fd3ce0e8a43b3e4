#pragma once
// Debts of a business: RECEIVABLE (a customer owes the business, opened by
// part-paid and credit sales) and PAYABLE (the business owes a supplier).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct NewDebt {
  std::string business_id, type, party_name, party_phone;
  std::optional<std::string> customer_id, sale_id, branch_id;
  double amount = 0;
  double paid_amount = 0;
  std::string date_incurred;  // YYYY-MM-DD
  std::optional<std::string> due_date;
  std::string note;
  std::int64_t created_at_ms = 0;
};

struct DebtRow {
  std::string id, business_id, type, party_name, party_phone;
  std::optional<std::string> customer_id, sale_id, branch_id;
  double amount = 0, paid_amount = 0, remaining_amount = 0;
  std::string status;  // UNPAID, PARTIALLY_PAID, PAID
  std::string date_incurred;
  std::optional<std::string> due_date;
  std::string note;
  std::int64_t created_at_ms = 0, updated_at_ms = 0;
};

// Status follows from what was paid: nothing, some, or all of it.
std::string debt_status(double paid_amount, double remaining_amount);

DebtRow insert_debt(Database& db, const NewDebt& debt);

struct DebtQuery {
  std::string type, status, search, sale_id;
  int page = 1;
  int limit = 20;
};
struct DebtPage {
  std::vector<DebtRow> rows;
  std::int64_t total = 0;
};
DebtPage list_debts(Database& db, const std::string& business_id, const DebtQuery& query);
// Reads what searches of every business's debts look at, so the first search need not.
void prepare_debt_searches(Database& db);
std::optional<DebtRow> find_debt(Database& db, const std::string& business_id, const std::string& id);
// The running figures after a repayment or an addition; the entry itself goes to debt_entries.
void save_debt_figures(Database& db, const DebtRow& debt, std::int64_t now_ms);
// False when the business has no such debt (its entries go with it).
bool delete_debt(Database& db, const std::string& business_id, const std::string& id);
void delete_debts_of_sale(Database& db, const std::string& business_id, const std::string& sale_id);

}  // namespace kudiro::storage
