// The first answer of a search in the storage layer, in-process: after one write to its list,
// and for a term not asked before, beside an unsearched page 1 of the same list in the same run.
// Prints the CPU time of the answering thread (steady on a loaded machine) and the wall time,
// median and largest of ROUNDS. Usage: first_answers DATA_DIR OWNER_EMAIL ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "domain/sales_calendar.hpp"
#include "storage/branch_store.hpp"
#include "storage/database.hpp"
#include "storage/debts_store.hpp"
#include "storage/expenses_store.hpp"
#include "storage/user_store.hpp"

using namespace kudiro;

namespace {

// Returns the calling thread's CPU time in milliseconds; for example, 2 s and 500,000,000 ns give
// 2500.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Collects one CPU sample and one wall sample per call passed to time(). The answer's result is
// discarded; only its cost is kept.
struct Times {
  std::vector<double> cpu, wall;
  void time(const std::function<void()>& answer) {
    const double cpu0 = thread_cpu_ms();
    const auto wall0 = std::chrono::steady_clock::now();
    answer();
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count());
    cpu.push_back(thread_cpu_ms() - cpu0);
  }
  // Sorts a copy of the samples. For an even count it returns the upper middle (four samples give
  // index 2), and an empty list gives 0.
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  static double largest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
  void print(const char* label) const {
    std::printf("%-44s cpu median %6.2f ms max %6.2f ms | wall median %6.2f ms max %6.2f ms\n", label, median(cpu),
                largest(cpu), median(wall), largest(wall));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATA_DIR OWNER_EMAIL ROUNDS\n", argv[0]);
    return 2;
  }
  // A non-numeric or zero ROUNDS becomes 1, so every list gets at least one sample.
  const int rounds = std::max(1, std::atoi(argv[3]));
  storage::Database db(std::string(argv[1]) + "/kudiro.sqlite3");
  auto owner = storage::find_user_by_email(db, argv[2]);
  if (!owner) {
    std::fprintf(stderr, "no user %s\n", argv[2]);
    return 1;
  }
  const std::string business = owner->business_id;
  const std::string branch = storage::list_branches(db, business).front().id;
  // Today's business date, used as the date of each written expense and debt.
  const std::string today = domain::business_date(domain::now_utc_ms());

  // Returns only the match total; the timed calls ignore it.
  auto expenses = [&](const std::string& search, const std::string& category) {
    storage::ExpenseQuery q;
    q.search = search;
    q.category = category;
    return storage::list_expenses(db, business, q).total;
  };
  auto debts = [&](const std::string& search) {
    storage::DebtQuery q;
    q.type = "RECEIVABLE";
    q.search = search;
    return storage::list_debts(db, business, q).total;
  };
  // Each write commits in its own transaction, so the list has changed before the answer that
  // follows.
  auto write_expense = [&] {
    storage::Transaction tx(db);
    storage::insert_expense(db, business, {branch, "Generator diesel", "welfare", "Bread from the depot", today, 1500},
                            owner->id, owner->name, domain::now_utc_ms());
    tx.commit();
  };
  auto write_debt = [&] {
    storage::Transaction tx(db);
    storage::NewDebt d;
    d.business_id = business;
    d.type = "RECEIVABLE";
    d.party_name = "Olam Ikeja";
    d.amount = 5000;
    d.date_incurred = today;
    d.created_at_ms = domain::now_utc_ms();
    storage::insert_debt(db, d);
    tx.commit();
  };

  std::printf("in-process, one connection, %d rounds each\n", rounds);
  Times first;
  // A single sample: the first search of this process, before any other query has run.
  first.time([&] { expenses("diesel", ""); });
  first.print("expenses search=diesel, first in process");

  Times baseline;
  // The unsearched page 1 of the same list, as the reference for the timings below.
  for (int i = 0; i < rounds; ++i) baseline.time([&] { expenses("", ""); });
  baseline.print("baseline: expenses page 1, no search");

  struct Case {
    const char* label;
    std::function<void()> write;
    std::function<void()> answer;
  };
  const std::vector<Case> cases = {
      {"expenses search=diesel after a write", write_expense, [&] { expenses("diesel", ""); }},
      {"expenses search=depot+welfare after a write", write_expense, [&] { expenses("depot", "welfare"); }},
      {"debts RECEIVABLE search=olam after a write", write_debt, [&] { debts("olam"); }},
  };
  for (const auto& c : cases) {
    c.answer();  // asked once before, so each timed answer is the first after a write
    Times t;
    for (int i = 0; i < rounds; ++i) {
      // Only the answer is timed; the write before it is not.
      c.write();
      t.time(c.answer);
    }
    t.print(c.label);
  }

  const std::vector<std::string> fresh = {"token", "rent", "flyers", "security", "cleaning", "repairs", "water",
                                          "internet", "lunch", "sundries", "printer", "salaries", "delivery"};
  Times never_asked;
  // Each term is asked exactly once. The count is capped at both the 13 terms and ROUNDS, so
  // ROUNDS=5 uses the first five.
  for (std::size_t i = 0; i < fresh.size() && i < static_cast<std::size_t>(rounds); ++i)
    never_asked.time([&] { expenses(fresh[i], ""); });
  never_asked.print("expenses, a term not asked before");
  return 0;
}
