// Fills one business straight through the storage layer (HTTP would take far too long):
//   audit N        N audit entries over the past year, oldest first. Every other action names a
//                  sale ("Recorded sale INV-…": the word "sale" is in half the log); ten, spread
//                  evenly, name the branch "Zanzibar" (the rare word); the rest are stock,
//                  customer and sign-in entries. Several modules, some by the system.
//   history B S N  a customer "Big Buyer" with B sales and "Small Buyer" with S, among N sales in
//                  all (the others walk-in), over the past year, two lines each; prints the two
//                  customer ids.
// Usage: seed_admin DATA_DIR OWNER_EMAIL audit N | history BIG SMALL TOTAL
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/sales_payment.hpp"
#include "storage/audit_store.hpp"
#include "storage/branch_store.hpp"
#include "storage/customers_store.hpp"
#include "storage/database.hpp"
#include "storage/inventory_store.hpp"
#include "storage/migrations.hpp"
#include "storage/sales_store.hpp"
#include "storage/user_store.hpp"

using namespace kudiro;

namespace {

// Milliseconds in 365 days, with no leap day; both seeders spread their rows from now minus this
// span up to just before now.
constexpr std::int64_t kYearMs = 365LL * 24 * 3600 * 1000;

// Inserts one item into the given branch and returns its new id. The stock is set far beyond what
// a seeding run sells, and totalQuantity matches the parts: 1,000,000 cartons × 12 + 10,000,000
// pieces = 22,000,000.
std::string make_item(storage::Database& db, const std::string& business, const std::string& branch, int n) {
  storage::ItemRecord item;
  item.id = domain::new_id();
  item.business_id = business;
  item.branch_id = branch;
  item.name = "Bench item " + std::to_string(n);
  item.stock.quantityInCarton = 1000000;
  item.stock.itemsPerCarton = 12;
  item.stock.quantityInPiece = 10000000;
  item.stock.totalQuantity = 22000000;
  item.carton = {1200, 1800};
  item.piece = {100, 150};
  item.created_at = item.updated_at = "2025-01-01T00:00:00.000Z";
  storage::insert_item(db, item);
  return item.id;
}

// Writes `wanted` rows in transactions of up to 5000 each. Each row's module, action and user come
// from its index n alone, so two runs with the same `wanted` produce the same pattern, differing
// only in ids and timestamps.
void seed_audit(storage::Database& db, const storage::UserRow& owner, const storage::BranchRow& branch,
                long long wanted) {
  const std::int64_t now = domain::now_utc_ms();
  // For wanted=100 this gives rare_every=10, and rows 5, 15, …, 95 name the branch. For wanted
  // under 10 it falls to 1, and since n % 1 == 0 == 1/2, every row becomes a branch row. For
  // wanted=119 it is 11, giving eleven such rows (5, 16, …, 115).
  const long long rare_every = wanted / 10 > 0 ? wanted / 10 : 1;
  for (long long n = 0; n < wanted;) {
    // One transaction per batch of up to 5000 rows; n advances only in the inner loop, so the
    // outer loop ends when the last batch reaches `wanted`.
    storage::Transaction tx(db);
    for (int k = 0; k < 5000 && n < wanted; ++k, ++n) {
      storage::AuditRow row;
      row.id = domain::new_id();
      row.business_id = owner.business_id;
      // Rows where n % 7 == 3 keep the default, empty user and IP fields.
      bool by_system = n % 7 == 3;
      if (!by_system) {
        row.user_id = owner.id;
        row.user_name = owner.name;
        row.user_email = owner.email;
        row.ip_address = "127.0.0.1";
      }
      row.branch_id = branch.id;
      row.branch_name = branch.branch_name;
      // This check runs first, so it wins over the sale rule. When rare_every is even (wanted=100:
      // rows 5, 15, …), every branch row has an odd n, so no even row loses its sale.
      if (n % rare_every == rare_every / 2) {
        row.action = "Renamed branch Zanzibar " + std::to_string(n);
        row.module = "branches";
      } else if (n % 2 == 0) {
        row.action = "Recorded sale INV-" + std::to_string(1000000 + n);
        row.module = "sales";
      } else if (n % 6 == 1) {
        // n % 997 makes item names repeat every 997 rows.
        row.action = "Updated item Bench item " + std::to_string(n % 997);
        row.module = "inventory";
      } else if (n % 6 == 3) {
        row.action = "Created customer Customer " + std::to_string(n);
        row.module = "customers";
      } else {
        row.action = "Signed in";
        row.module = "auth";
      }
      // With n=0 the time is exactly a year ago, and it rises evenly to just before now.
      // Multiplying before dividing keeps the step exact. When wanted is 0 the loop never runs, so
      // this never divides by zero.
      row.created_at = domain::iso_utc(now - kYearMs + kYearMs * n / wanted);
      storage::insert_audit(db, row);
    }
    tx.commit();
  }
  std::fprintf(stderr, "%lld audit entries\n", wanted);
}

// Makes 200 items and the two customers in one transaction, then records `total` sales in batches
// of up to 5000.
void seed_history(storage::Database& db, const storage::UserRow& owner, const std::string& branch, long long big,
                  long long small, long long total) {
  std::vector<std::string> items;
  std::string big_id, small_id;
  {
    storage::Transaction tx(db);
    for (int i = 0; i < 200; ++i) items.push_back(make_item(db, owner.business_id, branch, i));
    const std::int64_t now = domain::now_utc_ms();
    big_id = storage::insert_customer(db, owner.business_id, {"Big Buyer", "08030000001", "", "", "", "", ""}, now).id;
    small_id = storage::insert_customer(db, owner.business_id, {"Small Buyer", "08030000002", "", "", "", "", ""}, now).id;
    tx.commit();
  }
  // The fixed seed makes item picks and quantities the same on every run.
  std::mt19937 rng(11);
  const std::int64_t now = domain::now_utc_ms();
  // The two customers' sales fall evenly among the others.
  const long long big_every = big > 0 ? total / big : 0, small_every = small > 0 ? total / small : 0;
  // These counts stop each customer at exactly the number asked for.
  long long big_done = 0, small_done = 0;
  for (long long n = 0; n < total;) {
    storage::Transaction tx(db);
    for (int k = 0; k < 5000 && n < total; ++k, ++n) {
      storage::NewSale sale;
      sale.business_id = owner.business_id;
      sale.branch_id = branch;
      sale.cashier_id = owner.id;
      sale.cashier_name = owner.name;
      sale.customer_type = "NORMAL";
      sale.customer_name = "Walk-in Customer";
      // Example: total=1000, big=10, small=100 gives big_every=100 and small_every=10. Big Buyer
      // takes n=0, 100, …, 900, and Small Buyer takes n=1, 11, 21, …. A multiple of 100 always
      // leaves remainder 0 mod 10, so the two never compete for the same n. If big exceeds total,
      // big_every is 0 and Big Buyer gets no sales.
      if (big_every && n % big_every == 0 && big_done < big) {
        sale.customer_id = big_id;
        sale.customer_name = "Big Buyer";
        ++big_done;
      } else if (small_every && n % small_every == 1 && small_done < small) {
        sale.customer_id = small_id;
        sale.customer_name = "Small Buyer";
        ++small_done;
      }
      // The same even spread over the past year as the audit rows, oldest first.
      sale.created_at_ms = now - kYearMs + kYearMs * n / total;
      for (int l = 0; l < 2; ++l)
        sale.lines.push_back({items[rng() % 20 + (l == 0 ? 0 : 20 * (rng() % 9))], 1.0 + rng() % 3, "piece", 150.0, 0});
      sale.totals = domain::compute_sale_totals(sale.lines, 0);
      domain::PaymentRequest pay;
      pay.paymentMethod = "cash";
      sale.payment = domain::settle_payment(pay, sale.totals.totalAmount);
      storage::record_sale(db, sale);
    }
    tx.commit();
  }
  // The ids go to stdout and the counts to stderr, so a caller can capture the ids alone.
  std::printf("%s %s\n", big_id.c_str(), small_id.c_str());
  std::fprintf(stderr, "%lld sales: big customer %lld, small customer %lld\n", total, big_done, small_done);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s DATA_DIR OWNER_EMAIL audit N | history BIG SMALL TOTAL\n", argv[0]);
    return 2;
  }
  // Opens kudiro.sqlite3 under DATA_DIR and applies the migrations before any read.
  storage::Database db(std::string(argv[1]) + "/kudiro.sqlite3");
  storage::apply_migrations(db);
  auto owner = storage::find_user_by_email(db, argv[2]);
  if (!owner) return std::fprintf(stderr, "no user %s\n", argv[2]), 1;
  // Every seeded row uses the first branch listed for the owner's business.
  const auto branch = storage::list_branches(db, owner->business_id).front();
  const std::string mode = argv[3];
  auto started = std::chrono::steady_clock::now();
  if (mode == "audit") {
    seed_audit(db, *owner, branch, std::atoll(argv[4]));
  } else if (mode == "history" && argc >= 7) {
    seed_history(db, *owner, branch.id, std::atoll(argv[4]), std::atoll(argv[5]), std::atoll(argv[6]));
  } else {
    return 2;
  }
  // Only the seeding is timed; opening the database and the migrations come before `started`.
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "seeded %s in %.1f s\n", mode.c_str(), secs);
  return 0;
}
