// The demo shop's stock: a mixed Lagos supermarket of a little over 200 lines in two branches,
// some sold by carton, roll or pack as well as by piece, with maker's and in-store barcodes,
// perishables in every expiry window (two expired lines already written off), a few lines sold
// out, and two categories without items.
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/seed_hooks.hpp"
#include "domain/clock.hpp"
#include "domain/ean13.hpp"
#include "domain/expiry.hpp"
#include "domain/ids.hpp"
#include "domain/inventory_ops.hpp"
#include "storage/inventory_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::app {

namespace {

// How a product is sold in bulk besides by the piece.
enum class Pack { piece_only, carton, roll, pack };

// per_unit is 0 for piece-only products, and the bulk prices computed from it are then never used.
struct Product {
  const char* name;
  double piece_price;  // selling price of one piece, naira
  Pack unit;
  int per_unit;  // pieces per carton, roll or pack
};

// One category. Only perishable aisles give their items an expiry date and batch number.
struct Aisle {
  const char* category;
  const char* description;
  bool perishable;
  std::vector<Product> products;
};

// Nine aisles holding 60 products in total. Each product is shelved once per variant, giving 240
// lines.
const std::vector<Aisle>& aisles() {
  static const std::vector<Aisle> list = {
      {"Beverages", "Soft drinks, malt, tea and coffee", true,
       {{"Orange Soft Drink 50cl", 300, Pack::carton, 12},
        {"Cola Soft Drink 50cl", 300, Pack::carton, 12},
        {"Malt Drink 33cl", 450, Pack::carton, 24},
        {"Chocolate Malt Drink 400g", 2800, Pack::carton, 12},
        {"Black Tea 50 Bags", 1200, Pack::pack, 6},
        {"Instant Coffee 50g", 1500, Pack::piece_only, 0},
        {"Table Water 75cl", 150, Pack::pack, 12},
        {"Pineapple Juice 1L", 1800, Pack::carton, 12},
        {"Energy Drink 33cl", 600, Pack::carton, 24}}},
      {"Dairy", "Milk, yoghurt and butter", true,
       {{"Evaporated Milk 160g", 450, Pack::carton, 48},
        {"Powdered Milk 400g", 3200, Pack::carton, 12},
        {"Strawberry Yoghurt 500ml", 1300, Pack::piece_only, 0},
        {"Salted Butter 250g", 2500, Pack::piece_only, 0},
        {"Condensed Milk 390g", 1400, Pack::carton, 24},
        {"Milk Sachet 12g", 80, Pack::roll, 10}}},
      {"Grains & Staples", "Rice, beans, flour, pasta and oil", false,
       {{"Long Grain Rice 5kg", 9500, Pack::piece_only, 0},
        {"Spaghetti 500g", 950, Pack::carton, 20},
        {"Instant Noodles 70g", 250, Pack::carton, 40},
        {"Garri White 2kg", 2600, Pack::piece_only, 0},
        {"Semolina 1kg", 1700, Pack::piece_only, 0},
        {"Vegetable Oil 1L", 2900, Pack::carton, 12},
        {"Brown Beans 1kg", 2200, Pack::piece_only, 0},
        {"Seasoning Cubes 10g", 25, Pack::pack, 50},
        {"Tomato Paste 70g", 200, Pack::carton, 50},
        {"Granulated Sugar 500g", 900, Pack::carton, 20}}},
      {"Toiletries", "Soap, oral care and tissue", false,
       {{"Toilet Tissue", 350, Pack::roll, 12},
        {"Bathing Soap 150g", 600, Pack::carton, 36},
        {"Toothpaste 140g", 1100, Pack::carton, 24},
        {"Toothbrush Medium", 500, Pack::pack, 12},
        {"Body Lotion 400ml", 3500, Pack::piece_only, 0},
        {"Roll-on Deodorant 50ml", 1800, Pack::piece_only, 0},
        {"Sanitary Pads 8s", 1200, Pack::pack, 10}}},
      {"Household", "Cleaning and kitchen supplies", false,
       {{"Washing Powder 900g", 2100, Pack::carton, 12},
        {"Dishwashing Liquid 500ml", 1300, Pack::carton, 12},
        {"Bleach 1L", 1000, Pack::piece_only, 0},
        {"Insecticide Spray 300ml", 2400, Pack::piece_only, 0},
        {"Nylon Bags Medium", 20, Pack::roll, 100},
        {"Aluminium Foil 8m", 1500, Pack::piece_only, 0},
        {"Candles 6s", 700, Pack::pack, 10}}},
      {"Snacks", "Biscuits, sweets and chips", true,
       {{"Cream Crackers 100g", 300, Pack::carton, 24},
        {"Chocolate Biscuits 60g", 200, Pack::carton, 48},
        {"Plantain Chips 50g", 250, Pack::pack, 20},
        {"Peanuts 100g", 300, Pack::pack, 25},
        {"Chewing Gum", 50, Pack::pack, 20},
        {"Chin Chin 200g", 700, Pack::piece_only, 0}}},
      {"Pharmacy", "Over-the-counter medicines", true,
       {{"Paracetamol 500mg 12 Tablets", 250, Pack::pack, 10},
        {"Oral Rehydration Salts", 300, Pack::pack, 20},
        {"Vitamin C 100mg 30 Tablets", 900, Pack::piece_only, 0},
        {"Antiseptic Liquid 250ml", 1700, Pack::piece_only, 0},
        {"Cough Syrup 100ml", 1500, Pack::piece_only, 0},
        {"Plasters 20s", 600, Pack::pack, 12}}},
      {"Stationery", "School and office supplies", false,
       {{"Exercise Book 40 Leaves", 250, Pack::pack, 20},
        {"Ballpoint Pen Blue", 100, Pack::pack, 50},
        {"Pencil HB", 50, Pack::pack, 12},
        {"A4 Paper 500 Sheets", 6500, Pack::carton, 5},
        {"Masking Tape", 400, Pack::roll, 8}}},
      {"Baby Care", "Diapers, wipes and baby food", true,
       {{"Baby Diapers Medium 40s", 8500, Pack::piece_only, 0},
        {"Baby Wipes 80s", 1800, Pack::carton, 12},
        {"Infant Formula 400g", 7800, Pack::piece_only, 0},
        {"Baby Cereal 400g", 3300, Pack::piece_only, 0}}},
  };
  return list;
}

// Variants multiply the shelf to a realistic count without inventing new products.
constexpr std::array<const char*, 4> kVariants = {"", " (Family Size)", " (Multipack)", " (Promo)"};

// A 64-bit multiply-add generator whose overflow wraps, as unsigned arithmetic does. below(n)
// keeps the top 31 bits and reduces them mod n, so n must be positive.
struct Lcg {
  std::uint64_t state;
  std::uint64_t next() { return state = state * 6364136223846793005ULL + 1442695040888963407ULL; }
  int below(int n) { return static_cast<int>((next() >> 33) % static_cast<std::uint64_t>(n)); }
};

// A maker's EAN-13 under a Nigerian GS1 prefix (615), valid but not in the in-store range.
std::string maker_code(int n) {
  // The 3-digit prefix plus 9 digits gives the 12 digits the check digit is computed over, making
  // a 13-digit code.
  std::string body = std::to_string(100000000 + n);  // nine digits
  std::string code = "615" + body;
  code.push_back(static_cast<char>('0' + *domain::ean13_check_digit(code)));
  return code;
}

// Rounds to the nearest 10 naira, with halves going up. For example, 1,234 becomes 1,230 and 345
// becomes 350.
double round_price(double v) { return std::round(v / 10) * 10; }

// Days from the seed day to each perishable line's expiry, dealt out in turn within each branch, so
// both branches hold lines in every expiry window: expired, within a week, two weeks, a month, two
// and three months, and later.
constexpr std::array<int, 12> kExpiryOffsets = {-12, 3, -4, 6, 11, 1, 24, 45, 75, -30, 150, 210};

// Expired lines the shop has already written off, so the expiry page shows what that looks like.
constexpr int kWrittenOff = 2;

// Categories the shelf does not use: one taken off the menus, one waiting for its first items.
void seed_spare_categories(storage::Database& db, const DemoBusiness& demo, const std::string& now) {
  // These two are added after the item loop, so no item is ever filed under either. The last flag
  // is false for the first and true for the second.
  storage::insert_category(db, {domain::new_id(), demo.business_id, "Christmas Hampers",
                                "Seasonal gift packs, back on the shelf in December", false, now, now});
  storage::insert_category(db, {domain::new_id(), demo.business_id, "Frozen Foods",
                                "Chicken, fish and ice cream once the freezer arrives", true, now, now});
}

}  // namespace

// Runs in one transaction. For each aisle it inserts the category, then makes four passes over its
// products, one per variant. The running serial n across all aisles decides each line's branch,
// sold-out or low state, barcode kind, batch number and adjustment history.
void seed_demo_stock(storage::Database& db, const DemoBusiness& demo) {
  storage::Transaction tx(db);
  const auto now = domain::now_iso();
  const auto today = domain::business_today();
  // Fixed seed, so piece counts repeat from run to run.
  Lcg rng{20261215};
  auto owner = storage::find_user(db, demo.business_id, demo.owner_id);
  // Stays empty if the owner cannot be found, and is passed as the actor name on every stock
  // adjustment.
  const std::optional<std::string> owner_name = owner ? std::optional<std::string>(owner->name) : std::nullopt;

  int serial = 0;
  // Each branch deals expiry offsets from its own counter; written_off caps write-offs across both
  // branches.
  int perishable_main = 0, perishable_second = 0, written_off = 0;
  for (const auto& aisle : aisles()) {
    storage::CategoryRecord category{domain::new_id(), demo.business_id, aisle.category, aisle.description, true,
                                     now, now};
    storage::insert_category(db, category);

    // Variants form the outer loop, so an aisle shelves all plain products before any Family Size
    // lines, and so on.
    for (std::size_t v = 0; v < kVariants.size(); ++v) {
      for (const auto& product : aisle.products) {
        const int n = serial++;
        storage::ItemRecord item;
        item.business_id = demo.business_id;
        // Every third line goes to the second branch (n = 2, 5, 8, ...) and the rest to the main
        // branch.
        item.branch_id = n % 3 == 2 ? demo.second_branch_id : demo.main_branch_id;
        item.category_id = category.id;
        item.name = std::string(product.name) + kVariants[v];
        // Each variant step adds 15% to the base piece price. For example, a 300 product's Family
        // Size is 345, which rounds to 350, and its buying price is 280.
        const double price = round_price(product.piece_price * (1 + 0.15 * static_cast<double>(v)));
        item.piece = {round_price(price * 0.8), price};
        // Opening loose stock of 5 to 64 pieces.
        item.stock.quantityInPiece = 5 + rng.below(60);

        const double per = product.per_unit;
        // A bulk unit sells at 92% and is bought at 75% of its pieces' price. For example, 12
        // pieces at 300 give 3,310 to sell and 2,700 to buy.
        const double unit_sell = round_price(price * per * 0.92), unit_buy = round_price(price * per * 0.75);
        // Holds 1 to 8 bulk units.
        const double units = 1 + rng.below(8);
        switch (product.unit) {
          case Pack::carton:
            item.stock.quantityInCarton = units;
            item.stock.itemsPerCarton = per;
            item.carton = {unit_buy, unit_sell};
            // The box is two cartons: twice the pieces and twice both prices.
            item.items_per_box = per * 2;
            item.box = {unit_buy * 2, unit_sell * 2};
            break;
          case Pack::roll:
            item.stock.quantityInRoll = units;
            item.stock.itemsPerRoll = per;
            item.roll = {unit_buy, unit_sell};
            break;
          case Pack::pack:
            item.stock.quantityInPack = units;
            item.stock.itemsPerPack = per;
            item.pack = {unit_buy, unit_sell};
            break;
          case Pack::piece_only: break;
        }
        // Every seventeenth line has sold out; every ninth is running low.
        if (n % 17 == 5) {
          item.stock.quantityInPiece = item.stock.quantityInCarton = item.stock.quantityInRoll =
              item.stock.quantityInPack = 0;
        } else if (n % 9 == 4) {
          item.stock.quantityInCarton = item.stock.quantityInRoll = item.stock.quantityInPack = 0;
          // A low line keeps only 3 to 14 loose pieces and no bulk units.
          item.stock.quantityInPiece = 3 + rng.below(12);
        }

        int expiry_offset = 0;
        if (aisle.perishable) {
          // dealt points at the line's own branch counter, so both branches go through all 12
          // offsets in order.
          int& dealt = item.branch_id == demo.main_branch_id ? perishable_main : perishable_second;
          expiry_offset = kExpiryOffsets[static_cast<std::size_t>(dealt++) % kExpiryOffsets.size()];
          // Negative offsets give dates already past, so those lines are expired on the day of
          // seeding.
          item.expiry_date = domain::format_day(today + std::chrono::days{expiry_offset});
          // Batch numbers step by 7 per serial; for example, n = 3 gives BN-2026021.
          item.batch_number = "BN-" + std::to_string(2026000 + n * 7);
        }

        // A maker's code goes on every line with n divisible by 3. Of the rest, a generated code
        // goes on those with n % 4 == 1, such as n = 1 or 5. Lines like n = 2 keep the default
        // request.
        domain::BarcodeRequest barcode;
        if (n % 3 == 0)
          barcode = {domain::BarcodeRequest::Kind::manufacturer, maker_code(n)};
        else if (n % 4 == 1)
          barcode = {domain::BarcodeRequest::Kind::generated, ""};
        // The returned record holds the saved id and computed total quantity, which the
        // adjustments below rely on.
        auto saved = domain::create_item(db, item, domain::StockInput::units, barcode);

        // Only the first two expired perishable lines that still hold stock are reset to zero.
        // continue keeps them out of the adjustment history below.
        if (aisle.perishable && expiry_offset < 0 && written_off < kWrittenOff && saved.stock.totalQuantity > 0) {
          domain::adjust_stock(db, saved,
                               {domain::AdjustmentType::reset, 0, "Marked as removed (expired)", std::nullopt,
                                demo.owner_id, owner_name});
          ++written_off;
          continue;
        }

        // A few lines carry an adjustment history for the item detail page.
        if (n % 11 == 0 && saved.stock.totalQuantity > 0) {
          domain::adjust_stock(db, saved,
                               {domain::AdjustmentType::increase, 24, "New stock received", "Delivery from distributor",
                                demo.owner_id, owner_name});
          auto again = *storage::find_item(db, demo.business_id, saved.id);
          domain::adjust_stock(db, again,
                               {domain::AdjustmentType::decrease, 2, "Damaged/Expired goods", std::nullopt,
                                demo.owner_id, owner_name});
        }
      }
    }
  }
  seed_spare_categories(db, demo, now);
  tx.commit();
}

}  // namespace kudiro::app
