// The demo shop's customers and 60 days of trading over its stock: a few
// dozen sales a day across both branches, in every payment mode, so the
// dashboard, sales history, debts and analytics show a living shop.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/seed_hooks.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/sales_payment.hpp"
#include "domain/stock_units.hpp"
#include "storage/customers_store.hpp"
#include "storage/inventory_store.hpp"
#include "storage/sales_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::app {

namespace {

// Sales cover this many business days, ending with today.
constexpr int kDays = 60;
constexpr std::int64_t kHourMs = 60LL * 60 * 1000;

// Built once and kept for the process. Order matters: the tenth entry is marked INACTIVE after
// insertion.
const std::vector<storage::CustomerFields>& demo_customers() {
  static const std::vector<storage::CustomerFields> list = {
      {"Adaeze Okafor", "+234 803 111 2001", "adaeze.okafor@example.com", "14 Allen Avenue", "Ikeja", "Lagos", ""},
      {"Emeka Nwosu", "+234 805 222 3002", "", "3 Bode Thomas Street", "Surulere", "Lagos", "Buys for his kiosk"},
      {"Funmilayo Adebayo", "+234 802 333 4003", "funmi.adebayo@example.com", "", "Lekki", "Lagos", ""},
      {"Ibrahim Musa", "+234 806 444 5004", "", "22 Herbert Macaulay Way", "Yaba", "Lagos", ""},
      {"Ngozi Eze", "+234 807 555 6005", "ngozi.eze@example.com", "", "Ajah", "Lagos", "Prefers bank transfer"},
      {"Tunde Bakare", "+234 808 666 7006", "", "7 Awolowo Road", "Ikoyi", "Lagos", ""},
      {"Chiamaka Obi", "+234 809 777 8007", "chiamaka.obi@example.com", "", "Gbagada", "Lagos", ""},
      {"Yusuf Bello", "+234 810 888 9008", "", "", "Oshodi", "Lagos", "Monthly credit customer"},
      {"Blessing Udoh", "+234 811 999 1009", "blessing.udoh@example.com", "9 Admiralty Way", "Lekki", "Lagos", ""},
      {"Segun Ogunleye", "+234 812 101 2010", "", "", "Ikorodu", "Lagos", ""},
      {"Halima Sani", "+234 813 202 3011", "halima.sani@example.com", "", "Victoria Island", "Lagos", ""},
      {"Mama Nkechi Provisions", "+234 814 303 4012", "", "Stall 41, Oyingbo Market", "Ebute Metta", "Lagos",
       "Trader: buys by the carton"},
  };
  return list;
}

// An item together with each unit it can be sold in and that unit's selling price. Units are added
// in the order piece, carton, pack, roll, so index 0 is the piece whenever the piece has a price.
struct Sellable {
  storage::ItemRecord item;
  std::vector<std::pair<std::string, double>> units;  // unit of sale and its price
};

// Fetches up to 10,000 of the branch's items by name. Only items with at least one priced unit and
// stock above zero are kept, so every Sellable has a non-empty units list.
std::vector<Sellable> sellable_items(storage::Database& db, const std::string& business_id,
                                     const std::string& branch_id) {
  storage::ItemFilter filter;
  filter.branch_id = branch_id;
  std::vector<Sellable> out;
  for (auto& item : storage::list_items(db, business_id, filter, storage::ItemOrder::by_name, 10000, 0)) {
    Sellable s{item, {}};
    if (item.piece.selling > 0) s.units.push_back({"piece", item.piece.selling});
    if (item.carton.selling > 0) s.units.push_back({"carton", item.carton.selling});
    if (item.pack.selling > 0) s.units.push_back({"pack", item.pack.selling});
    if (item.roll.selling > 0) s.units.push_back({"roll", item.roll.selling});
    if (!s.units.empty() && item.stock.totalQuantity > 0) out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

void seed_demo_sales(storage::Database& db, const DemoBusiness& demo) {
  std::mt19937 rng(20261215);  // the same demo every time
  // chance(p) is true with probability p. pick(n) returns 0 to n-1, so n must be at least 1.
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

  std::int64_t now = domain::now_utc_ms();
  std::string today = domain::business_date(now);
  storage::Transaction tx(db);

  std::vector<storage::Customer> customers;
  // Every customer is created 65 days (kDays + 5) before now, ahead of the earliest seeded sale.
  for (const auto& fields : demo_customers())
    customers.push_back(storage::insert_customer(db, demo.business_id, fields,
                                                 now - static_cast<std::int64_t>(kDays + 5) * 24 * kHourMs));
  // The tenth customer is switched to INACTIVE after creation, so one customer with a history
  // shows as inactive.
  storage::set_customer_status(db, demo.business_id, customers[9].id, "INACTIVE", now);

  std::string owner_name, cashier_name;
  // If either user cannot be found, that name stays empty on the sales they ring up.
  if (auto u = storage::find_user(db, demo.business_id, demo.owner_id)) owner_name = u->name;
  if (auto u = storage::find_user(db, demo.business_id, demo.cashier_id)) cashier_name = u->name;

  struct Branch {
    std::string id;
    int busy;  // typical sales a day
    std::vector<Sellable> items;
    std::map<std::string, double> floor;  // pieces each item keeps back so no shelf runs dry
  };
  // Typical daily sales: 14 at the main branch, 8 at the second.
  std::vector<Branch> branches = {{demo.main_branch_id, 14, {}, {}}, {demo.second_branch_id, 8, {}, {}}};
  for (auto& b : branches) {
    b.items = sellable_items(db, demo.business_id, b.id);
    // Keeps back 35% of each item's opening stock. For example, an item opening at 40 pieces keeps
    // 14, so sales may take at most 26 of its pieces.
    for (const auto& s : b.items) b.floor[s.item.id] = s.item.stock.totalQuantity * 0.35;
  }

  // Walks from 59 days ago up to today, oldest first, so stock is drawn down in time order.
  for (int back = kDays - 1; back >= 0; --back) {
    std::string day = domain::shift_business_date(today, -back);
    // Trading opens 8 hours into the business day.
    std::int64_t opening = domain::business_day_span(day)->fromMs + 8 * kHourMs;
    for (auto& branch : branches) {
      if (branch.items.empty()) continue;
      // Only Saturday counts as the busy day.
      bool weekend = domain::weekday_label(day) == "Sat";
      // busy plus 0..6 minus 3, plus 5 on Saturday. The main branch therefore makes 11 to 17 sales
      // on other days and 16 to 22 on Saturday.
      int count = branch.busy + static_cast<int>(pick(7)) - 3 + (weekend ? 5 : 0);
      for (int n = 0; n < count; ++n) {
        // A minute in the 12 hours from opening plus up to 59,999 ms, so each sale falls between
        // 08:00:00 and 19:59:59.999 of the business day.
        std::int64_t at = opening + static_cast<std::int64_t>(pick(12 * 60)) * 60000 + static_cast<int>(pick(60000));
        if (at > now) continue;  // today's trading so far only
        storage::NewSale sale;
        sale.business_id = demo.business_id;
        sale.branch_id = branch.id;
        // Only the main branch has the cashier, who rings up about 70% of its sales. Every
        // second-branch sale is the owner's.
        bool by_cashier = branch.id == demo.main_branch_id && chance(0.7);
        sale.cashier_id = by_cashier ? demo.cashier_id : demo.owner_id;
        sale.cashier_name = by_cashier ? cashier_name : owner_name;
        sale.customer_type = "NORMAL";
        sale.created_at_ms = at;

        // Asks for 1 to 4 lines, but a line is dropped whenever it would take its item below the
        // floor, so a sale can end up shorter.
        int lines = 1 + static_cast<int>(pick(4));
        for (int l = 0; l < lines; ++l) {
          const Sellable& s = branch.items[pick(branch.items.size())];
          // Three times in four the first unit is used, which is the piece when priced. Otherwise
          // any unit is drawn, the first included.
          const auto& [unit, price] = s.units[chance(0.75) ? 0 : pick(s.units.size())];
          // Pieces sell in quarters: 0.25 to 2 with 80% odds, or 0.25 to 6 otherwise. Cartons,
          // packs and rolls always sell one at a time.
          double quantity = unit == "piece" ? 0.25 * static_cast<double>(1 + pick(chance(0.8) ? 8 : 24)) : 1.0;
          // Converts the quantity to pieces for the floor check; for example, one carton of 12
          // counts as 12 pieces.
          double pieces = quantity * domain::pieces_per_unit(s.item.stock, *domain::parse_sale_unit(unit));
          // Re-reads the item because earlier recorded sales have lowered its stock, while
          // branch.items still holds the opening snapshot.
          auto current = storage::find_item(db, demo.business_id, s.item.id);
          if (!current || current->stock.totalQuantity - pieces < branch.floor[s.item.id]) continue;
          sale.lines.push_back({s.item.id, quantity, unit, price, 0});
        }
        // A sale whose every line was dropped is not recorded.
        if (sale.lines.empty()) continue;
        // One sale in ten gets a discount of 50 to 300, in steps of 50.
        double discount = chance(0.1) ? 50.0 * static_cast<double>(1 + pick(6)) : 0;
        sale.totals = domain::compute_sale_totals(sale.lines, discount);

        domain::PaymentRequest pay;
        double mode = std::uniform_real_distribution<double>(0, 1)(rng);
        // One draw decides the mode: below 0.5 cash (50%), up to 0.88 bank (38%), up to 0.95
        // partial (7%), otherwise debt (5%).
        pay.paymentMethod = mode < 0.5 ? "cash" : mode < 0.88 ? "bank" : mode < 0.95 ? "partial" : "debt";
        // Split payments come from the upper part of the bank band, so about 10% of all sales are
        // split bank sales.
        pay.isSplitPayment = mode >= 0.78 && mode < 0.88;
        // Partial and debt sales always name a customer so that the debt has an owner. Other sales
        // name one 30% of the time.
        bool known = pay.paymentMethod == "partial" || pay.paymentMethod == "debt" || chance(0.3);
        if (known) {
          const auto& c = customers[pick(customers.size())];
          sale.customer_id = c.id;
          sale.customer_name = c.fields.name;
          sale.customer_phone = c.fields.phone;
          sale.customer_email = c.fields.email;
          pay.customerNamed = true;
        } else {
          sale.customer_name = "Walk-in Customer";
        }
        double total = sale.totals.totalAmount;
        if (pay.isSplitPayment) {
          // Cash takes the floor of 40% and bank takes the rest. For a total of 2,550, cash is
          // 1,020 and bank 1,530.
          pay.splitCash = std::floor(total * 0.4);
          pay.splitBank = total - *pay.splitCash;
        }
        // A partial payment pays the floor of half; for 2,550 that is 1,275.
        if (pay.paymentMethod == "partial") pay.amountPaid = std::floor(total * 0.5);
        sale.payment = domain::settle_payment(pay, total);
        if (!sale.payment.errors.empty()) continue;  // a sale too small to part-pay: leave it out
        storage::record_sale(db, sale);
      }
    }
  }
  // All customers and sales are committed together.
  tx.commit();
}

}  // namespace kudiro::app
