// Fills one business straight through the storage layer (HTTP would take far
// too long for a million lines): `items` stocks 4 items for the POST bench
// and prints their ids; `customers N` adds N customers; `lines` records sales
// of 4 lines each over the past year, oldest first, until N sale lines exist,
// keeping the running daily totals as the service does; with "existing" over
// every item the business already has (e.g. seed_items's) rather than 200 of
// its own, and with "customers" one sale in four names one of the business's
// customers. `check` prints what the consistency check needs.
// Usage: seed_sales DATA_DIR OWNER_EMAIL items | customers N | lines N [existing] [customers]
//        | check ITEM_ID...
#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/sales_payment.hpp"
#include "seeding.hpp"
#include "storage/branch_store.hpp"
#include "storage/customers_store.hpp"
#include "storage/database.hpp"
#include "storage/debts_store.hpp"
#include "storage/inventory_store.hpp"
#include "storage/migrations.hpp"
#include "storage/sales_analytics_store.hpp"
#include "storage/sales_store.hpp"
#include "storage/user_store.hpp"

using namespace kudiro;

namespace {

constexpr std::int64_t kYearMs = 365LL * 24 * 3600 * 1000;

std::string make_item(storage::Database& db, const std::string& business, const std::string& branch, int n) {
  storage::ItemRecord item;
  item.id = domain::new_id();
  item.business_id = business;
  item.branch_id = branch;
  item.name = "Bench item " + std::to_string(n);
  item.stock.quantityInCarton = 1000000;
  item.stock.itemsPerCarton = 12;
  item.stock.quantityInPiece = 1000000;
  item.stock.totalQuantity = 13000000;
  item.carton = {1200, 1800};
  item.piece = {100, 150};
  item.created_at = item.updated_at = "2026-01-01T00:00:00.000Z";
  storage::insert_item(db, item);
  return item.id;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DATA_DIR OWNER_EMAIL items | customers N | lines N [existing] [customers] | check ITEM_ID...\n", argv[0]);
    return 2;
  }
  storage::Database db(std::string(argv[1]) + "/kudiro.sqlite3");
  storage::apply_migrations(db);
  bench::tune_for_seeding(db);
  auto owner = storage::find_user_by_email(db, argv[2]);
  if (!owner) return std::fprintf(stderr, "no user %s\n", argv[2]), 1;
  const std::string business = owner->business_id;
  const std::string branch = storage::list_branches(db, business).front().id;
  const std::string mode = argv[3];

  if (mode == "items") {
    storage::Transaction tx(db);
    for (int i = 0; i < 4; ++i) std::printf("%s\n", make_item(db, business, branch, i).c_str());
    tx.commit();
    return 0;
  }

  if (mode == "check") {
    // Every sale read back: its lines against the stock taken, its balance
    // against the debts, its count against the running daily totals.
    double stock_taken = 0, pieces_sold = 0;
    for (int i = 4; i < argc; ++i)
      stock_taken += 13000000 - storage::find_item(db, business, argv[i])->stock.totalQuantity;
    long long sales = 0, with_balance = 0;
    storage::SaleQuery page;
    page.limit = 5000;
    for (page.page = 1;; ++page.page) {
      auto rows = storage::list_sales(db, business, page).rows;
      if (rows.empty()) break;
      for (const auto& sale : rows) {
        ++sales;
        if (sale.balance_amount > 0) ++with_balance;
        for (const auto& line : sale.lines) pieces_sold += line.pieces;
      }
    }
    storage::DebtQuery debts;
    debts.limit = 1;
    long long debt_count = storage::list_debts(db, business, debts).total;
    long long daily = storage::total_sales_figures(db, business, "", {}).count;
    bool ok = std::abs(stock_taken - pieces_sold) < 1e-6 && debt_count == with_balance && daily == sales;
    std::printf("sales=%lld stock_taken=%.2f pieces_sold=%.2f debts=%lld part_paid_sales=%lld daily_totals_count=%lld"
                " -> %s\n",
                sales, stock_taken, pieces_sold, debt_count, with_balance, daily, ok ? "CONSISTENT" : "INCONSISTENT");
    return ok ? 0 : 1;
  }

  if (mode == "customers" && argc == 5) {
    const long long wanted = std::atoll(argv[4]);
    bench::SeedClock clock;
    const std::int64_t now = domain::now_utc_ms();
    storage::Transaction tx(db);
    for (long long n = 0; n < wanted; ++n) {
      const std::string number = std::to_string(n);
      storage::insert_customer(db, business,
                               {"Customer " + number, "080" + std::string(8 - std::min<std::size_t>(8, number.size()), '0') + number,
                                "customer" + number + "@example.ng", "", "Lagos", "Lagos", ""},
                               now - kYearMs + kYearMs * n / (wanted > 0 ? wanted : 1));
    }
    tx.commit();
    std::fprintf(stderr, "seeded %lld customers in %.1f s\n", wanted, clock.seconds());
    return 0;
  }

  if (mode == "lines") {
    const long long wanted = std::atoll(argv[4]);
    bool existing = false, with_customers = false;
    for (int i = 5; i < argc; ++i) {
      const std::string flag = argv[i];
      if (flag == "existing") existing = true;
      else if (flag == "customers") with_customers = true;
      else return std::fprintf(stderr, "unknown flag %s\n", argv[i]), 2;
    }
    std::vector<std::string> items;
    if (existing) {
      for (const auto& item : storage::list_items(db, business, {}, storage::ItemOrder::by_name, 10000000, 0))
        items.push_back(item.id);
    } else {
      storage::Transaction tx(db);
      for (int i = 0; i < 200; ++i) items.push_back(make_item(db, business, branch, i));
      tx.commit();
    }
    if (items.empty()) return std::fprintf(stderr, "no items to sell\n"), 1;
    std::vector<storage::Customer> customers;
    if (with_customers) {
      storage::CustomerQuery all;
      all.limit = 100000000;
      customers = storage::list_customers(db, business, all).rows;
      if (customers.empty()) return std::fprintf(stderr, "no customers to sell to\n"), 1;
    }
    std::mt19937 rng(7);
    // Sales go in oldest first, as a shop records them: the time and invoice indexes then grow
    // at their end instead of taking each sale at a random place.
    const long long sales_wanted = (wanted + 3) / 4;
    const std::int64_t first_ms = domain::now_utc_ms() - kYearMs;
    const std::int64_t step_ms = std::max<std::int64_t>(1, kYearMs / std::max(1LL, sales_wanted));
    bench::SeedClock clock;
    long long lines = 0, sales = 0;
    while (lines < wanted) {
      storage::Transaction tx(db);
      for (int n = 0; n < 20000 && lines < wanted; ++n, ++sales) {
        storage::NewSale sale;
        sale.business_id = business;
        sale.branch_id = branch;
        sale.cashier_id = owner->id;
        sale.cashier_name = owner->name;
        sale.customer_name = "Walk-in Customer";
        sale.customer_type = "NORMAL";
        if (with_customers && sales % 4 == 1) {
          const storage::Customer& customer = customers[rng() % customers.size()];
          sale.customer_id = customer.id;
          sale.customer_name = customer.fields.name;
          sale.customer_phone = customer.fields.phone;
        }
        sale.created_at_ms = first_ms + sales * step_ms +
                             static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(step_ms));
        for (int l = 0; l < 4; ++l)
          sale.lines.push_back({items[rng() % items.size()], 0.25 * (1 + rng() % 8), l == 0 ? "carton" : "piece",
                                l == 0 ? 1800.0 : 150.0, 0});
        sale.totals = domain::compute_sale_totals(sale.lines, 0);
        domain::PaymentRequest pay;
        pay.paymentMethod = "cash";
        sale.payment = domain::settle_payment(pay, sale.totals.totalAmount);
        storage::record_sale(db, sale);
        lines += 4;
      }
      tx.commit();
    }
    std::fprintf(stderr, "seeded %lld sale lines (%lld sales over %zu items, %zu customers) in %.1f s\n", lines,
                 sales, items.size(), customers.size(), clock.seconds());
    return 0;
  }
  return 2;
}
