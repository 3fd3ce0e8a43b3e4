// Fills one business straight through the storage layer (HTTP would take far
// too long for a million lines): `items` stocks 4 items for the POST bench
// and prints their ids; `lines` records sales of 4 lines each over the past
// year until N sale lines exist, keeping the running daily totals as the
// service does; with "existing" over every item the business already has
// (e.g. seed_items's) rather than 200 of its own. `check` prints what the
// consistency check needs.
// Usage: seed_sales DATA_DIR OWNER_EMAIL items | lines N [existing] | check ITEM_ID...
#include <chrono>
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
#include "storage/branch_store.hpp"
#include "storage/database.hpp"
#include "storage/debts_store.hpp"
#include "storage/inventory_store.hpp"
#include "storage/migrations.hpp"
#include "storage/sales_analytics_store.hpp"
#include "storage/sales_store.hpp"
#include "storage/user_store.hpp"

using namespace kudiro;

namespace {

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
    std::fprintf(stderr, "usage: %s DATA_DIR OWNER_EMAIL items | lines N [existing] | check ITEM_ID...\n", argv[0]);
    return 2;
  }
  storage::Database db(std::string(argv[1]) + "/kudiro.sqlite3");
  storage::apply_migrations(db);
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

  if (mode == "lines") {
    const long long wanted = std::atoll(argv[4]);
    std::vector<std::string> items;
    if (argc > 5 && std::string(argv[5]) == "existing") {
      for (const auto& item : storage::list_items(db, business, {}, storage::ItemOrder::by_name, 10000000, 0))
        items.push_back(item.id);
    } else {
      storage::Transaction tx(db);
      for (int i = 0; i < 200; ++i) items.push_back(make_item(db, business, branch, i));
      tx.commit();
    }
    if (items.empty()) return std::fprintf(stderr, "no items to sell\n"), 1;
    std::mt19937 rng(7);
    std::int64_t now = domain::now_utc_ms();
    auto started = std::chrono::steady_clock::now();
    long long lines = 0;
    while (lines < wanted) {
      storage::Transaction tx(db);
      for (int n = 0; n < 5000 && lines < wanted; ++n) {
        storage::NewSale sale;
        sale.business_id = business;
        sale.branch_id = branch;
        sale.cashier_id = owner->id;
        sale.cashier_name = owner->name;
        sale.customer_name = "Walk-in Customer";
        sale.customer_type = "NORMAL";
        sale.created_at_ms = now - static_cast<std::int64_t>(rng() % (365LL * 24 * 3600)) * 1000;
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
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "seeded %lld sale lines in %.1f s\n", lines, secs);
    return 0;
  }
  return 2;
}
