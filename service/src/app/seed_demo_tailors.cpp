// "Kudiro Demo Tailors": a tailoring house beside the demo store, with fabric
// by the yard, ready-wear and accessories, thirty clients and their
// measurements, sixty orders spread over every workshop stage and a month of
// sales at its till. Seeded on its own, so data seeded before it gains it too.
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/seed_hooks.hpp"
#include "domain/accounts.hpp"
#include "domain/clock.hpp"
#include "domain/fashion_rules.hpp"
#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/secrets.hpp"
#include "storage/customers_store.hpp"
#include "storage/fashion_items_store.hpp"
#include "storage/fashion_measurements_store.hpp"
#include "storage/fashion_orders_store.hpp"
#include "storage/sales_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::app {

namespace {

constexpr std::int64_t kHourMs = 60LL * 60 * 1000;
// Used with day counts for fixed 24-hour offsets from now.
constexpr std::int64_t kDayMs = 24 * kHourMs;
// Sales are seeded for the 30 days before today; today has none.
constexpr int kSaleDays = 30;
// The number of workshop orders created.
constexpr int kOrders = 60;

// One stock line as listed: quantity in its unit (fractional for yards), buying and selling price,
// and active or inactive status.
struct DemoItem {
  const char* name;
  const char* category;
  const char* unit;
  double quantity, buying, selling;
  const char* status;
};

// Some run low (5 or less), some are sold out, two are no longer sold, and one
// bolt has 2.6 yards left, so every state of the till and the stock list shows.
const std::vector<DemoItem>& demo_items() {
  static const std::vector<DemoItem> list = {
      {"Ankara Print - Royal Blue", "fabric", "yard", 120, 1800, 2500, "active"},
      {"Ankara Print - Sunset Orange", "fabric", "yard", 85, 1800, 2500, "active"},
      {"Aso Oke - Gold", "fabric", "yard", 2.6, 9000, 12500, "active"},
      {"Adire Indigo", "fabric", "yard", 40, 2200, 3200, "active"},
      {"Lace - Swiss Voile White", "fabric", "yard", 4, 11000, 15000, "active"},
      {"Cashmere Suiting - Charcoal", "fabric", "yard", 35, 6500, 9000, "active"},
      {"Senator Wool - Navy", "fabric", "yard", 60, 4000, 5800, "active"},
      {"Chiffon - Blush", "fabric", "yard", 0, 1500, 2300, "active"},
      {"Damask - Wine", "fabric", "yard", 22, 5200, 7500, "active"},
      {"George Wrapper - Emerald", "fabric", "yard", 12, 14000, 19500, "inactive"},
      {"Agbada Set - Cream", "ready-wear", "piece", 6, 38000, 55000, "active"},
      {"Kaftan - Olive", "ready-wear", "piece", 9, 15000, 22000, "active"},
      {"Senator Suit - Black", "ready-wear", "piece", 3, 28000, 40000, "active"},
      {"Ankara Gown - Floral", "ready-wear", "piece", 8, 12000, 18500, "active"},
      {"Buba and Sokoto - White", "ready-wear", "piece", 0, 17000, 25000, "active"},
      {"Fila Cap - Burgundy", "caps", "piece", 25, 2500, 4000, "active"},
      {"Abeti Aja Cap - Brown", "caps", "piece", 14, 3000, 4800, "active"},
      {"Gele - Gold Sego", "caps", "piece", 5, 4500, 7000, "active"},
      {"Kufi Cap - Black", "caps", "piece", 18, 2000, 3500, "active"},
      {"Leather Sandals - Tan", "shoes", "pair", 12, 9000, 14000, "active"},
      {"Loafers - Black Suede", "shoes", "pair", 7, 16000, 24000, "active"},
      {"Beaded Slippers", "shoes", "pair", 2, 11000, 17500, "active"},
      {"Palm Slippers - Brown", "shoes", "pair", 0, 6000, 9500, "active"},
      {"Oud Wood Spray 100ml", "perfumes", "bottle", 16, 12000, 18000, "active"},
      {"Amber Musk Oil 12ml", "perfumes", "bottle", 30, 2500, 4000, "active"},
      {"Bakhoor Incense Box", "perfumes", "box", 4, 5000, 8000, "active"},
      {"Coral Bead Necklace", "accessories", "piece", 10, 8000, 13000, "active"},
      {"Hand Fan - Raffia", "accessories", "piece", 20, 1500, 2800, "active"},
      {"Walking Stick - Carved", "accessories", "piece", 3, 7000, 11000, "active"},
      {"Cufflinks - Brass", "accessories", "pair", 15, 3000, 5000, "active"},
      {"Pocket Square Set", "accessories", "set", 0, 2000, 3500, "inactive"},
      {"Thread Spool - Black", "materials", "spool", 80, 250, 450, "active"},
      {"Thread Spool - White", "materials", "spool", 65, 250, 450, "active"},
      {"Metal Zip 20cm", "materials", "piece", 150, 100, 200, "active"},
      {"Interfacing - Fusible", "materials", "yard", 45, 600, 1000, "active"},
      {"Buttons - Pearl (dozen)", "materials", "pack", 5, 800, 1400, "active"},
      {"Embroidery Thread - Gold", "materials", "spool", 1, 1200, 2000, "active"},
      {"Garment Bag", "other", "piece", 40, 700, 1200, "active"},
      {"Tailoring Gift Voucher", "other", "piece", 100, 0, 10000, "active"},
      {"Alteration Kit", "other", "kit", 6, 3500, 5500, "active"},
  };
  return list;
}

// Thirty clients. Their list position sets creation age and decides which are measured once, twice
// or not at all.
const std::vector<storage::CustomerFields>& demo_clients() {
  static const std::vector<storage::CustomerFields> list = {
      {"Aisha Lawal", "+234 803 410 1001", "aisha.lawal@example.com", "", "Surulere", "Lagos", ""},
      {"Babatunde Ojo", "+234 805 410 1002", "", "", "Yaba", "Lagos", "Prefers slim fit"},
      {"Chioma Nnadi", "+234 802 410 1003", "chioma.nnadi@example.com", "", "Lekki", "Lagos", ""},
      {"Damilola Adeyemi", "+234 806 410 1004", "", "", "Ikeja", "Lagos", ""},
      {"Efe Okoro", "+234 807 410 1005", "efe.okoro@example.com", "", "Ajah", "Lagos", ""},
      {"Folake Balogun", "+234 808 410 1006", "", "", "Ikoyi", "Lagos", "Wedding in March"},
      {"Gbenga Akande", "+234 809 410 1007", "", "", "Gbagada", "Lagos", ""},
      {"Hauwa Abdullahi", "+234 810 410 1008", "hauwa.a@example.com", "", "Victoria Island", "Lagos", ""},
      {"Ifeanyi Obi", "+234 811 410 1009", "", "", "Ikorodu", "Lagos", ""},
      {"Jumoke Salami", "+234 812 410 1010", "jumoke.salami@example.com", "", "Magodo", "Lagos", ""},
      {"Kelechi Umeh", "+234 813 410 1011", "", "", "Festac", "Lagos", ""},
      {"Lola Coker", "", "lola.coker@example.com", "", "Ikeja", "Lagos", ""},
      {"Musa Danjuma", "+234 815 410 1013", "", "", "Oshodi", "Lagos", ""},
      {"Nkechi Agu", "+234 816 410 1014", "nkechi.agu@example.com", "", "Lekki", "Lagos", ""},
      {"Olumide Fashola", "+234 817 410 1015", "", "", "Maryland", "Lagos", ""},
      {"Patience Etim", "+234 818 410 1016", "", "", "Apapa", "Lagos", ""},
      {"Quadri Bello", "+234 819 410 1017", "quadri.bello@example.com", "", "Ojota", "Lagos", ""},
      {"Rukayat Yusuf", "+234 803 410 1018", "", "", "Agege", "Lagos", ""},
      {"Samuel Edet", "+234 805 410 1019", "", "", "Ikeja", "Lagos", "Agbada every Sallah"},
      {"Titilayo Adebanjo", "+234 802 410 1020", "titi.adebanjo@example.com", "", "Ogba", "Lagos", ""},
      {"Uche Nwachukwu", "+234 806 410 1021", "", "", "Surulere", "Lagos", ""},
      {"Victoria Okon", "+234 807 410 1022", "victoria.okon@example.com", "", "Yaba", "Lagos", ""},
      {"Wale Adeniyi", "+234 808 410 1023", "", "", "Isolo", "Lagos", ""},
      {"Xavier Ekwueme", "+234 809 410 1024", "", "", "Lekki", "Lagos", ""},
      {"Yetunde Alabi", "+234 810 410 1025", "yetunde.alabi@example.com", "", "Ilupeju", "Lagos", ""},
      {"Zainab Garba", "+234 811 410 1026", "", "", "Victoria Island", "Lagos", ""},
      {"Adebola Martins", "+234 812 410 1027", "", "", "Ikoyi", "Lagos", ""},
      {"Bisi Fagbemi", "", "", "", "Ikeja", "Lagos", "Walk-in, no contact"},
      {"Chinedu Eze", "+234 814 410 1029", "chinedu.eze@example.com", "", "Ajah", "Lagos", ""},
      {"Dupe Oyelaran", "+234 815 410 1030", "", "", "Surulere", "Lagos", ""},
  };
  return list;
}

// In the order a tailor measures, top to bottom, with a typical adult's inches.
const std::vector<std::pair<std::string, double>>& measure_names() {
  static const std::vector<std::pair<std::string, double>> list = {
      {"neck", 15},  {"shoulder", 17},   {"chest", 38},      {"across_back_width", 15}, {"sleeve_length", 24},
      {"waist", 32}, {"hip", 40},        {"top_length", 28}, {"trouser_length", 40},    {"inseam", 30}};
  return list;
}

// Eight descriptions, drawn at random for each order.
const std::vector<const char*>& order_descriptions() {
  static const std::vector<const char*> list = {
      "Agbada in Aso Oke for a wedding", "Senator suit, navy",     "Ankara gown with puff sleeves",
      "Kaftan with embroidered neck",    "Buba and sokoto set",    "Lace blouse and wrapper",
      "Suit alteration: shorten sleeves", "Iro and buba for a naming ceremony"};
  return list;
}

// Creates an active SHOP_ATTENDANT on the given branch with a fixed phone number and a hashed
// password. Permissions are written after the insert because they are keyed by the new user's id.
std::string add_user(storage::Database& db, const std::string& business_id, const std::string& name,
                     const std::string& email, const std::string& password, const std::string& branch_id,
                     const std::map<std::string, bool>& permissions) {
  storage::UserRow u;
  u.id = domain::new_id();
  u.business_id = business_id;
  u.name = name;
  u.email = email;
  u.phone = "+234 803 000 4100";
  u.role = "SHOP_ATTENDANT";
  u.branch_id = branch_id;
  u.status = "active";
  u.password_hash = domain::hash_password(password);
  u.created_at = u.updated_at = domain::now_iso();
  storage::insert_user(db, u);
  storage::set_user_permissions(db, u.id, permissions);
  return u.id;
}

}  // namespace

// Returns false and changes nothing when the tailor owner's email is already registered. Otherwise
// it registers the business through the given mailer before any transaction is opened. It then
// adds the stitcher, stock, clients and measurements, orders and sales in one transaction and
// returns true.
bool seed_demo_tailors(storage::Database& db, mail::Mailer& mailer, const DemoTailorPasswords& passwords) {
  if (storage::find_user_by_email(db, kDemoTailorEmail)) return false;
  domain::NewBusiness in;
  in.business_name = "Kudiro Demo Tailors";
  in.business_email = "atelier@demo.kudiro.test";
  in.business_phone = "+234 803 410 0000";
  in.business_address = "4 Adeniran Ogunsanya Street, Surulere, Lagos";
  in.business_type = "FASHION";
  in.owner_name = "Kemi Adewale";
  in.owner_email = kDemoTailorEmail;
  in.owner_password = passwords.tailor;
  auto made = domain::register_business(db, mailer, in);
  const std::string& business = made.business_id;

  std::mt19937 random(20261215);
  // random() % below gives 0 to below-1; below must be positive.
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  std::int64_t now = domain::now_utc_ms();

  storage::Transaction tx(db);
  // The stitcher can sell, view stock, manage orders and see clients and measurements, but only
  // through these listed permissions.
  std::string stitcher_id =
      add_user(db, business, "Tobi Stitcher", kDemoStitcherEmail, passwords.stitcher, made.branch_id,
               {{"create_sales", true},
                {"view_inventory", true},
                {"manage_fashion_orders", true},
                {"view_fashion_customers", true},
                {"view_fashion_measurements", true}});

  std::vector<storage::FashionItem> items;
  for (const auto& d : demo_items()) {
    storage::FashionItemFields f;
    f.name = d.name;
    f.category = d.category;
    f.unit = d.unit;
    f.quantity = d.quantity;
    f.buying_price = d.buying;
    f.selling_price = d.selling;
    f.status = d.status;
    // The SKU follows insertion order: the first item is KDT-1001 and the fortieth KDT-1040.
    f.sku = "KDT-" + std::to_string(1001 + items.size());
    // The returned record, fields included, is kept so the listed quantities can be written back
    // after the sales.
    items.push_back(storage::insert_fashion_item(db, business, f, now - 40 * kDayMs));
  }

  std::vector<storage::Customer> clients;
  for (std::size_t i = 0; i < demo_clients().size(); ++i) {
    // Client i was created 45 - i days ago: the first 45 days back, the thirtieth 16.
    auto client = storage::insert_customer(db, business, demo_clients()[i], now - (45 - static_cast<int>(i)) * kDayMs);
    clients.push_back(client);
    // Most clients were measured, a few twice (the newest record is the one shown).
    if (i % 6 == 5) continue;
    // Positions divisible by 4 (0, 4, ..., 28) are measured twice, giving 25 measured clients and
    // 33 records.
    for (int time = 0; time < (i % 4 == 0 ? 2 : 1); ++time) {
      std::vector<std::pair<std::string, double>> values;
      for (const auto& [name, typical] : measure_names())
        values.emplace_back(name, typical - 3 + 0.5 * pick(13));
      // The first record is 30 - i%7 days old and the second 10 days newer. For i = 4 that gives
      // 26 and 16 days.
      storage::insert_measurement(db, business, client.id, values, now - (30 - time * 10 - static_cast<int>(i % 7)) * kDayMs);
    }
  }

  const auto& stages = domain::order_stages();
  for (int n = 0; n < kOrders; ++n) {
    storage::NewFashionOrder order;
    // A client is drawn even for walk-ins, so each order uses the random sequence in the same way.
    const auto& client = clients[static_cast<std::size_t>(pick(static_cast<int>(clients.size())))];
    // Orders 9, 19, ..., 59 are walk-ins, six in all, not linked to a client.
    if (n % 10 == 9) {
      order.customer_name = "Walk-in Client";
    } else {
      order.customer_id = client.id;
      order.customer_name = client.fields.name;
    }
    // Statuses cycle through the workshop stages in order, so every stage gets orders.
    order.status = stages[static_cast<std::size_t>(n) % stages.size()];
    order.description = order_descriptions()[static_cast<std::size_t>(pick(static_cast<int>(order_descriptions().size())))];
    // Totals of 15,000 to 87,500, in steps of 2,500.
    order.total_amount = 15000 + 2500.0 * pick(30);
    // Due 1 to 21 days from now.
    order.due_date = domain::business_date(now + (pick(21) + 1) * kDayMs);
    // Order n was created (60 - n) × 9 hours ago: the first 540 hours back, the last 9.
    storage::insert_fashion_order(db, business, order, now - (kOrders - n) * 9 * kHourMs);
  }

  // A month at the till: cash mostly, some transfers and card, a few on credit.
  static const std::vector<std::string> methods = {"cash", "cash", "cash", "transfer", "transfer", "card", "debt"};
  for (int day = kSaleDays; day >= 1; --day) {
    // Two to five sales a day.
    int count = 2 + pick(4);
    for (int s = 0; s < count; ++s) {
      storage::NewSale sale;
      sale.business_id = business;
      sale.branch_id = made.branch_id;
      // The stitcher and the owner each ring up about half the sales.
      bool by_stitcher = pick(2) == 0;
      sale.cashier_id = by_stitcher ? stitcher_id : made.owner.id;
      sale.cashier_name = by_stitcher ? "Tobi Stitcher" : made.owner.name;
      sale.customer_name = "Walk-in Customer";
      sale.customer_type = "NORMAL";
      int lines = 1 + pick(3);
      for (int l = 0; l < lines; ++l) {
        const auto& item = items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))];
        // Yard goods sell in quarters from 0.5 to 4.75 yards; everything else sells one or two at
        // a time.
        double quantity = item.fields.unit == "yard" ? 0.25 * (2 + pick(18)) : 1 + pick(2);
        sale.lines.push_back({item.id, quantity, item.fields.unit, item.fields.selling_price, 0});
      }
      // Till sales carry no discount.
      sale.totals = domain::compute_sale_totals(sale.lines, 0);
      sale.payment = domain::settle_fashion_payment(methods[static_cast<std::size_t>(pick(7))], sale.totals.totalAmount);
      // Each sale is set 9 to 17 hours after the point exactly that many days before now, not
      // after a business day's start.
      sale.created_at_ms = now - day * kDayMs + (9 + pick(9)) * kHourMs;
      storage::record_sale(db, sale);
    }
  }
  // Selling took stock off the shelves; put the shelves back as described above.
  for (std::size_t i = 0; i < items.size(); ++i)
    storage::update_fashion_item(db, business, items[i].id, items[i].fields, now);
  tx.commit();
  return true;
}

}  // namespace kudiro::app
