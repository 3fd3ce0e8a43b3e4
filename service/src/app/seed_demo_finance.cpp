// The demo shop's money beside its trading: 60 days of expenses over both
// branches and every category, and debtors recorded by hand (next to those
// that credit sales opened) with repayments, one of them overdue.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/seed_hooks.hpp"
#include "domain/debt_ledger.hpp"
#include "domain/sales_calendar.hpp"
#include "storage/debt_entries_store.hpp"
#include "storage/debts_store.hpp"
#include "storage/expenses_store.hpp"

namespace kudiro::app {

namespace {

constexpr int kDays = 60;
constexpr std::int64_t kHourMs = 60LL * 60 * 1000;

// low and high bound a uniformly drawn amount. A chance of 0 marks a kind that is recorded once at
// each month start instead of by chance.
struct ExpenseKind {
  const char* category;
  const char* title;
  const char* description;
  double low, high;  // naira
  double chance;     // of a branch recording one on a given day
};

const std::vector<ExpenseKind>& expense_kinds() {
  static const std::vector<ExpenseKind> list = {
      {"utility", "Generator diesel", "Fuel for the shop generator", 8000, 25000, 0.45},
      {"utility", "Electricity token", "Prepaid meter", 5000, 15000, 0.12},
      {"operations", "Delivery and transport", "Dispatch rider and market runs", 1500, 7000, 0.5},
      {"operations", "Shop rent", "", 120000, 180000, 0.0},
      {"maintenance", "Repairs", "Fridge, shelves and the shop door", 3000, 30000, 0.08},
      {"welfare", "Staff lunch", "", 2000, 6000, 0.3},
      {"salaries", "Staff salaries", "Monthly pay", 250000, 320000, 0.0},
      {"marketing", "Flyers and radio jingle", "Weekend promotion", 5000, 40000, 0.06},
      {"equipment", "Till equipment", "Receipt printer rolls and a barcode scanner", 4000, 60000, 0.04},
      {"other", "Sundries", "Water, cleaning and small items", 500, 4000, 0.25},
  };
  return list;
}

void seed_expenses(storage::Database& db, const DemoBusiness& demo, std::mt19937& rng, std::int64_t now) {
  std::uniform_real_distribution<double> unit(0, 1);
  const std::string today = domain::business_date(now);
  const std::vector<std::pair<std::string, std::string>> recorders = {{demo.main_branch_id, demo.owner_id},
                                                                      {demo.second_branch_id, demo.owner_id}};
  // Walks from 59 days back up to today, oldest first.
  for (int back = kDays - 1; back >= 0; --back) {
    std::string day = domain::shift_business_date(today, -back);
    // The first day of the history also counts as a month start, so rent and salaries appear even
    // when the window opens in mid-month.
    bool month_start = day.substr(8, 2) == "01" || back == kDays - 1;
    for (const auto& [branch, recorder] : recorders) {
      for (const auto& kind : expense_kinds()) {
        bool monthly = kind.chance == 0;
        // The ternary draws from rng only for daily kinds, so changing whether a kind is monthly
        // shifts every later draw.
        if (monthly ? !month_start : unit(rng) >= kind.chance) continue;
        storage::ExpenseFields f;
        f.branch_id = branch;
        f.title = kind.title;
        f.category = kind.category;
        f.description = kind.description;
        f.expense_date = day;
        // Rounds to the nearest 50 naira. With low 8000, high 25000 and a draw of 0.31, the amount
        // is 13270; 13270 / 50 = 265.4 rounds to 265, giving 13250.
        f.amount = std::round((kind.low + unit(rng) * (kind.high - kind.low)) / 50) * 50;
        // Adds 9 to 17 whole hours to the day's start, then caps the time at now so that today's
        // expenses are not dated in the future.
        auto at = domain::business_day_span(day)->fromMs + (9 + static_cast<int>(unit(rng) * 9)) * kHourMs;
        // Both branches record their expenses under the owner's id and name.
        storage::insert_expense(db, demo.business_id, f, recorder, "Ada Okafor", std::min(at, now));
      }
    }
  }
}

struct HandDebt {
  const char* party;
  const char* phone;
  double amount;
  int incurred_days_ago;
  int due_in_days;  // from the day incurred; 0: no due day
  std::vector<std::pair<double, int>> repayments;  // amount, days after incurred
  const char* note;
};

void seed_debtors(storage::Database& db, const DemoBusiness& demo, std::int64_t now) {
  const std::string today = domain::business_date(now);
  // Alhaji Sule's debt was incurred 40 days ago and falls due 30 days later, ten days before
  // today. Its repayments of 20000 and 15000 stand against 85000.
  const std::vector<HandDebt> debts = {
      {"Alhaji Sule Provisions", "+234 803 456 7001", 85000, 40, 30, {{20000, 10}, {15000, 25}}, "Bulk rice and oil, two-month plan"},
      {"Mrs. Folake Ajayi", "+234 805 456 7002", 24500, 20, 30, {}, "School supplies for her pupils"},
      {"Pastor Ekene", "+234 807 456 7003", 60000, 12, 45, {{60000, 9}}, "Church harvest provisions"},
      {"Kunle Caterers", "+234 809 456 7004", 132000, 6, 30, {{50000, 3}}, "Event drinks on credit"},
      {"Aunty Bisi (Ikeja stall)", "+234 802 456 7005", 18000, 3, 0, {}, "Will pay at month end"},
  };
  for (const auto& h : debts) {
    std::string incurred = domain::shift_business_date(today, -h.incurred_days_ago);
    storage::NewDebt in;
    in.business_id = demo.business_id;
    in.type = "RECEIVABLE";
    in.party_name = h.party;
    in.party_phone = h.phone;
    in.branch_id = demo.main_branch_id;
    in.amount = h.amount;
    in.date_incurred = incurred;
    // A due_in_days of 0 leaves due_date unset, as for Aunty Bisi.
    if (h.due_in_days > 0) in.due_date = domain::shift_business_date(incurred, h.due_in_days);
    in.note = h.note;
    // Each debt is created at 11:00 on its incurred day, ahead of any repayment, which is placed
    // at 15:00.
    in.created_at_ms = domain::business_day_span(incurred)->fromMs + 11 * kHourMs;
    auto debt = storage::insert_debt(db, in);
    for (const auto& [amount, after_days] : h.repayments) {
      std::string day = domain::shift_business_date(incurred, after_days);
      // A repayment that falls on today is capped at now. For example, Pastor Ekene's debt was
      // incurred 12 days ago and repaid 9 days later, which is three days ago.
      auto at = std::min(now, domain::business_day_span(day)->fromMs + 15 * kHourMs);
      // Each repayment starts from the figures the previous one left in debt, so repayments must
      // be applied in list order. The new figures are saved before the entry is written.
      auto next = domain::after_repayment({debt.amount, debt.paid_amount, debt.remaining_amount, debt.status}, amount);
      debt.paid_amount = next.paid;
      debt.remaining_amount = next.remaining;
      debt.status = next.status;
      storage::save_debt_figures(db, debt, at);
      storage::insert_debt_entry(db, {"", debt.id, "REPAYMENT", amount, day, "Paid at the counter", demo.owner_id,
                                      "Ada Okafor", at});
    }
  }
}

}  // namespace

void seed_demo_finance(storage::Database& db, const DemoBusiness& demo) {
  std::mt19937 rng(20261216);  // the same demo every time
  std::int64_t now = domain::now_utc_ms();
  // Expenses and debtors share one transaction. Passing the same rng down keeps the expense draws
  // in a fixed order.
  storage::Transaction tx(db);
  seed_expenses(db, demo, rng, now);
  seed_debtors(db, demo, now);
  tx.commit();
}

}  // namespace kudiro::app
