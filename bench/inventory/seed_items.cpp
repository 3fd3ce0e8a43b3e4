// Fills one business with N stock items straight through the storage layer (the HTTP path
// would take minutes for 100,000). With "expiry", every item carries an expiry day, spread from
// 60 days ago to 240 days ahead. Usage: seed_items DATA_DIR OWNER_EMAIL COUNT [expiry]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/clock.hpp"
#include "domain/ean13.hpp"
#include "domain/expiry.hpp"
#include "domain/ids.hpp"
#include "seeding.hpp"
#include "storage/branch_store.hpp"
#include "storage/database.hpp"
#include "storage/inventory_store.hpp"
#include "storage/migrations.hpp"
#include "storage/user_store.hpp"

using namespace kudiro;

// Accepts exactly three arguments, or four when the last is the word "expiry".
int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "expiry")) {
    std::fprintf(stderr, "usage: %s DATA_DIR OWNER_EMAIL COUNT [expiry]\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[3]);
  const bool with_expiry = argc == 5;
  const auto today = domain::business_today();
  storage::Database db(std::string(argv[1]) + "/kudiro.sqlite3");
  storage::apply_migrations(db);
  // Tuned before the bulk write that follows.
  bench::tune_for_seeding(db);
  auto owner = storage::find_user_by_email(db, argv[2]);
  if (!owner) {
    std::fprintf(stderr, "no user %s\n", argv[2]);
    return 1;
  }
  const std::string business = owner->business_id;
  auto branches = storage::list_branches(db, business);

  static const std::vector<std::string> brands = {
      "Golden", "Royal", "Sunny", "Premium", "Mama's", "Lagos", "Eko", "Naija", "Crown", "Star",
      "Delta", "Harvest", "Tropic", "Savanna", "Niger", "Atlantic", "Unity", "Heritage", "Bright", "Classic"};
  static const std::vector<std::string> products = {
      "Rice", "Milk", "Soap", "Tea", "Noodles", "Oil", "Sugar", "Flour", "Beans", "Biscuits",
      "Juice", "Water", "Detergent", "Toothpaste", "Tissue", "Butter", "Yoghurt", "Coffee", "Cocoa", "Semolina",
      "Spaghetti", "Garri", "Salt", "Pepper", "Tomato Paste", "Sardines", "Corned Beef", "Custard", "Cornflakes",
      "Oats", "Honey", "Jam", "Margarine", "Lotion", "Shampoo", "Deodorant", "Bleach", "Insecticide", "Candles",
      "Matches", "Batteries", "Bulbs", "Nylon Bags", "Foil", "Diapers", "Wipes", "Formula", "Cereal", "Chips",
      "Peanuts"};
  static const std::vector<std::string> sizes = {"50g", "100g", "250g", "400g", "500g", "1kg", "2kg", "5kg",
                                                 "33cl", "50cl", "75cl", "1L", "Small", "Medium", "Large"};

  std::vector<std::string> categories;
  const auto now = domain::now_iso();
  bench::SeedClock clock;
  storage::Transaction tx(db);
  // Twenty categories named Aisle 1–20 are inserted in the same transaction as the items, and the
  // items cycle through them.
  for (int c = 0; c < 20; ++c) {
    storage::CategoryRecord cat{domain::new_id(), business, "Aisle " + std::to_string(c + 1), "", true, now, now};
    storage::insert_category(db, cat);
    categories.push_back(cat.id);
  }
  for (int i = 0; i < count; ++i) {
    storage::ItemRecord item;
    item.id = domain::new_id();
    item.business_id = business;
    // Items go to the branches in turn. With no branches, branch_id keeps its default.
    if (!branches.empty()) item.branch_id = branches[static_cast<std::size_t>(i) % branches.size()].id;
    item.category_id = categories[static_cast<std::size_t>(i) % categories.size()];
    // The brand changes every 7 items, the product every item and the size every 3, and the "#i"
    // suffix makes every name unique. For example, i=10 gives "Royal Juice 400g #10".
    item.name = brands[static_cast<std::size_t>(i / 7) % brands.size()] + " " + products[static_cast<std::size_t>(i) % products.size()] +
                " " + sizes[static_cast<std::size_t>(i / 3) % sizes.size()] + " #" + std::to_string(i);
    // 0–4 cartons and 0–22 pieces, with totalQuantity = cartons × 12 + pieces; for example, i=7
    // gives 2 × 12 + 7 = 31.
    item.stock.quantityInCarton = i % 5;
    item.stock.itemsPerCarton = 12;
    item.stock.quantityInPiece = i % 23;
    item.stock.totalQuantity = item.stock.quantityInCarton * 12 + item.stock.quantityInPiece;
    // Both piece prices vary with i: the first runs 80–979 and the second 100–1099.
    item.piece = {80.0 + i % 900, 100.0 + i % 1000};
    // Only even-indexed items get a barcode, built from their index.
    if (i % 2 == 0) {
      item.barcode = domain::instore_ean13(static_cast<std::uint64_t>(i));
      item.barcode_source = "KUDIRO_GENERATED";
    }
    // The offset i % 300 − 60 runs from −60 to +239 days: i=0 is 60 days ago and i=299 is 239 days
    // ahead.
    if (with_expiry) item.expiry_date = domain::format_day(today + std::chrono::days{i % 300 - 60});
    item.created_at = item.updated_at = now;
    storage::insert_item(db, item);
  }
  tx.commit();
  // Refreshes SQLite's planner statistics for the newly filled tables.
  db.exec_script("ANALYZE");
  // The clock started before the categories, so the time printed covers the inserts and the
  // ANALYZE.
  std::printf("seeded %d items into business %s in %.1f s\n", count, business.c_str(), clock.seconds());
  return 0;
}
