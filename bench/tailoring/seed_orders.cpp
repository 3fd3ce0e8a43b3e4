// Fills one tailoring house with N orders straight through the storage layer,
// a seventh of them in each stage, half linked to one of 200 clients.
// Usage: seed_orders DATA_DIR OWNER_EMAIL N
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/fashion_rules.hpp"
#include "domain/sales_calendar.hpp"
#include "storage/customers_store.hpp"
#include "storage/database.hpp"
#include "storage/fashion_orders_store.hpp"
#include "storage/migrations.hpp"
#include "storage/user_store.hpp"

using namespace kudiro;

// Exits 2 when fewer than three arguments are given and 1 when no user has the email; no order is
// written in either case.
int main(int argc, char** argv) {
  if (argc < 4) return std::fprintf(stderr, "usage: %s DATA_DIR OWNER_EMAIL N\n", argv[0]), 2;
  storage::Database db(std::string(argv[1]) + "/kudiro.sqlite3");
  storage::apply_migrations(db);
  auto owner = storage::find_user_by_email(db, argv[2]);
  if (!owner) return std::fprintf(stderr, "no user %s\n", argv[2]), 1;
  // atoi gives 0 for text that is not a number, which seeds the 200 clients but no orders.
  const int count = std::atoi(argv[3]);
  const auto now = domain::now_utc_ms();
  // Every client and order below is inserted inside this one transaction, which is committed only
  // after the last order.
  storage::Transaction tx(db);
  std::vector<storage::Customer> clients;
  for (int i = 0; i < 200; ++i) {
    storage::CustomerFields fields;
    fields.name = "Client " + std::to_string(i);
    fields.phone = "+234 800 " + std::to_string(100000 + i);
    clients.push_back(storage::insert_customer(db, owner->business_id, fields, now));
  }
  const auto& stages = domain::order_stages();
  for (int i = 0; i < count; ++i) {
    storage::NewFashionOrder order;
    if (i % 2 == 0) {
      // i is even here, so i % 200 is even too: order 202 goes to Client 2, and odd-numbered
      // clients get no orders.
      order.customer_id = clients[static_cast<std::size_t>(i) % clients.size()].id;
      order.customer_name = clients[static_cast<std::size_t>(i) % clients.size()].fields.name;
    } else {
      order.customer_name = "Walk-in " + std::to_string(i);
    }
    order.status = stages[static_cast<std::size_t>(i) % stages.size()];
    order.description = "Bench order";
    // Ranges from 5000 to 29750 in steps of 250: order 7 costs 5000 + 7 * 250 = 6750.
    order.total_amount = 5000 + i % 100 * 250;
    // Order i is dated count - i minutes before now, so later orders are newer: with count 10,
    // order 0 is ten minutes old and order 9 one minute.
    storage::insert_fashion_order(db, owner->business_id, order, now - static_cast<std::int64_t>(count - i) * 60000);
  }
  tx.commit();
  return 0;
}
