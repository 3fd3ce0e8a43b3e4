// Fills one business with N expenses and N debts (or DEBTS debts) straight through the storage
// layer (the HTTP path would take minutes). Usage: seed_finance DATA_DIR OWNER_EMAIL COUNT [DEBTS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "domain/sales_calendar.hpp"
#include "storage/branch_store.hpp"
#include "storage/database.hpp"
#include "storage/debts_store.hpp"
#include "storage/expenses_store.hpp"
#include "storage/migrations.hpp"
#include "storage/user_store.hpp"

using namespace kudiro;

// Writes every expense and debt in one transaction. A debt is added only for the first min(COUNT,
// DEBTS) indices.
int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s DATA_DIR OWNER_EMAIL COUNT [DEBTS]\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[3]);
  // Without a fourth argument, the debt count equals COUNT.
  const int debts = argc == 5 ? std::atoi(argv[4]) : count;
  storage::Database db(std::string(argv[1]) + "/kudiro.sqlite3");
  storage::apply_migrations(db);
  auto owner = storage::find_user_by_email(db, argv[2]);
  if (!owner) {
    std::fprintf(stderr, "no user %s\n", argv[2]);
    return 1;
  }
  const std::string business = owner->business_id;
  auto branches = storage::list_branches(db, business);

  static const std::vector<std::string> categories = {"utility",  "operations", "maintenance", "welfare",
                                                      "salaries", "marketing",  "equipment",   "other"};
  static const std::vector<std::string> titles = {"Generator diesel", "Electricity token", "Delivery", "Shop rent",
                                                  "Repairs", "Staff lunch", "Salaries", "Flyers", "Printer rolls",
                                                  "Sundries", "Water", "Security", "Cleaning", "Internet"};
  static const std::vector<std::string> parties = {"Dangote", "Honeywell", "Olam", "Nestle", "Unilever", "PZ",
                                                   "Flour Mills", "Chi Ltd", "Promasidor", "Cadbury", "Mama Nkechi",
                                                   "Alhaji Sule", "Kunle", "Bisi", "Emeka"};
  // The fixed seed repeats the data from run to run. When DEBTS is below COUNT, the debt draws are
  // skipped after that index, so later expenses get different values than in a run with more
  // debts.
  std::mt19937 rng(7);
  const auto started = std::chrono::steady_clock::now();
  const std::int64_t now = domain::now_utc_ms();
  const std::string today = domain::business_date(now);
  storage::Transaction tx(db);
  for (int i = 0; i < count; ++i) {
    storage::ExpenseFields f;
    // Expenses go to the branches in turn.
    f.branch_id = branches[i % branches.size()].id;
    f.title = titles[rng() % titles.size()] + " " + std::to_string(i);
    f.category = categories[rng() % categories.size()];
    // Every third expense, starting at i=0, names a party's depot in its description; the rest
    // have none.
    f.description = i % 3 == 0 ? "Paid in cash at the " + parties[rng() % parties.size()] + " depot" : "";
    // Expense dates fall 0–729 days before today.
    f.expense_date = domain::shift_business_date(today, -static_cast<int>(rng() % 730));
    f.amount = 500 + static_cast<double>(rng() % 200000);
    // Creation times rise one second apart: i=0 is COUNT seconds before now, and the last is one
    // second before now.
    storage::insert_expense(db, business, f, owner->id, owner->name, now - (count - i) * 1000LL);
    if (i >= debts) continue;

    storage::NewDebt d;
    d.business_id = business;
    // Even indices are receivable and odd ones payable. The half-paid debts (i % 4 == 0) are
    // therefore all receivable.
    d.type = i % 2 ? "PAYABLE" : "RECEIVABLE";
    d.party_name = parties[rng() % parties.size()] + " " + std::to_string(i);
    d.amount = 1000 + static_cast<double>(rng() % 100000);
    d.paid_amount = i % 4 == 0 ? d.amount / 2 : 0;
    // Debt dates fall 0–364 days before today.
    d.date_incurred = domain::shift_business_date(today, -static_cast<int>(rng() % 365));
    d.created_at_ms = now - (count - i) * 1000LL;
    storage::insert_debt(db, d);
  }
  tx.commit();
  // min(COUNT, DEBTS) is the number of debts actually written.
  std::printf("seeded %d expenses and %d debts in %.1f s\n", count, std::min(count, debts),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return 0;
}
