#pragma once
// Expenses of a business and their running totals by day and by category. Every
// write here moves both in the caller's transaction, so a report that sums them
// never disagrees with the list of expenses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

// What a form may set on an expense.
struct ExpenseFields {
  std::string branch_id, title, category, description;
  std::string expense_date;  // YYYY-MM-DD, a Lagos day
  double amount = 0;
};

struct ExpenseRow {
  std::string id, business_id;
  ExpenseFields fields;
  std::optional<std::string> branch_name;  // null once the branch is gone
  std::optional<std::string> created_by;
  std::string created_by_name;
  std::int64_t created_at_ms = 0, updated_at_ms = 0;
};

ExpenseRow insert_expense(Database& db, const std::string& business_id, const ExpenseFields& fields,
                          const std::optional<std::string>& created_by, const std::string& created_by_name,
                          std::int64_t now_ms);
std::optional<ExpenseRow> find_expense(Database& db, const std::string& business_id, const std::string& id);
// Both move the daily totals; false when the business has no such expense.
bool update_expense(Database& db, const std::string& business_id, const std::string& id, const ExpenseFields& fields,
                    std::int64_t now_ms);
bool delete_expense(Database& db, const std::string& business_id, const std::string& id);

// Empty texts filter nothing; search looks in title and description.
struct ExpenseQuery {
  std::string search, category, branch_id;
  int page = 1;
  int limit = 20;
};
struct ExpensePage {
  std::vector<ExpenseRow> rows;
  std::int64_t total = 0;
};
// Newest day first; within a day the latest recorded first.
ExpensePage list_expenses(Database& db, const std::string& business_id, const ExpenseQuery& query);
// Reads what searches of every business's expenses look at, so the first search need not.
void prepare_expense_searches(Database& db);

// Sums of the running totals, for one branch or (nullopt) the whole business; days
// first_day..last_day are Lagos days, both included (YYYY-MM-DD).
struct ExpenseDayTotal {
  std::string day;
  double amount = 0;
  std::int64_t count = 0;
};
struct ExpenseCategoryTotal {
  std::string category;
  double amount = 0;
  std::int64_t count = 0;
};
// One row per day that has expenses, oldest first.
std::vector<ExpenseDayTotal> expense_totals_by_day(Database& db, const std::string& business_id,
                                                   const std::string& first_day, const std::string& last_day,
                                                   const std::optional<std::string>& branch_id);
// One row per category that has expenses, of all time, largest first.
std::vector<ExpenseCategoryTotal> expense_totals_by_category(Database& db, const std::string& business_id,
                                                             const std::optional<std::string>& branch_id);

}  // namespace kudiro::storage
