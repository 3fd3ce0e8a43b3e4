// The administration side of the demo: a branch manager at Lekki with the keys to run it, a
// member whose access is disabled, one who works in every branch, a third branch that is
// empty and suspended, and an audit log that tells what the seed did, at the times it says
// it happened: staff and branches set up, items created, a sign-in most mornings, each sale
// recorded, and the system's own nightly entries.
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/seed_hooks.hpp"
#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/secrets.hpp"
#include "storage/audit_store.hpp"
#include "storage/branch_store.hpp"
#include "storage/inventory_store.hpp"
#include "storage/sales_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::app {
namespace {

constexpr int kHistoryDays = 60;
constexpr std::int64_t kMinuteMs = 60LL * 1000;
constexpr std::int64_t kDayMs = 24LL * 60 * kMinuteMs;

// An audit identity. A default-constructed Actor, with every field empty, writes a row with no
// user, as the nightly system entries do.
struct Actor {
  std::optional<std::string> id, name, email, ip;  // all empty for the system
};

// Formats an amount with the naira sign and two decimals; for example, 9800 becomes ₦9800.00. A
// longer result is cut to fit the 64-byte buffer.
std::string naira(double amount) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "\u20A6%.2f", amount);
  return buf;
}

class History {
 public:
  // Branch names are read once, here. A branch inserted after a History is built would get its id
  // but no branch_name in the rows, which is why seed_demo_admin builds its History after
  // inserting Ikeja.
  History(storage::Database& db, const DemoBusiness& demo) : db_(db), demo_(demo) {
    for (const auto& b : storage::list_branches(db, demo.business_id)) branch_names_[b.id] = b.branch_name;
  }

  void add(std::int64_t at_ms, const Actor& who, const std::string& action, const std::string& module,
           const std::optional<std::string>& branch_id = std::nullopt) {
    storage::AuditRow row;
    row.id = domain::new_id();
    row.business_id = demo_.business_id;
    row.user_id = who.id;
    row.user_name = who.name;
    row.user_email = who.email;
    row.ip_address = who.ip;
    row.action = action;
    row.module = module;
    if (branch_id) {
      row.branch_id = branch_id;
      auto name = branch_names_.find(*branch_id);
      if (name != branch_names_.end()) row.branch_name = name->second;
    }
    // Milliseconds are truncated to whole seconds, so 1500 ms becomes second 1.
    row.created_at = domain::iso_from_seconds(at_ms / 1000);
    storage::insert_audit(db_, row);
  }

 private:
  storage::Database& db_;
  const DemoBusiness& demo_;
  std::map<std::string, std::string> branch_names_;
};

// An unknown user id gives an empty Actor, which the sales loop replaces with the owner.
Actor actor(storage::Database& db, const DemoBusiness& demo, const std::string& user_id, const std::string& ip) {
  auto user = storage::find_user(db, demo.business_id, user_id);
  if (!user) return {};
  return {user->id, user->name, user->email, ip};
}

std::vector<storage::SaleRow> all_sales(storage::Database& db, const DemoBusiness& demo) {
  std::vector<storage::SaleRow> out;
  storage::SaleQuery query;
  query.limit = 100;
  // Fetches pages of 100 until one comes back short. With exactly 200 sales, the third page is
  // empty and ends the loop.
  for (query.page = 1;; ++query.page) {
    auto page = storage::list_sales(db, demo.business_id, query);
    out.insert(out.end(), page.rows.begin(), page.rows.end());
    if (page.rows.size() < static_cast<std::size_t>(query.limit)) break;
  }
  return out;
}

}  // namespace

void seed_demo_admin(storage::Database& db, const DemoBusiness& demo) {
  std::mt19937 rng(20261216);
  // Draws a whole number of minutes in [from, to] and returns it in milliseconds; for example,
  // minutes(3, 6) gives 180000 to 360000.
  auto minutes = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng) * kMinuteMs; };
  std::int64_t now = domain::now_utc_ms();
  // start lies 60 days before now. Rounding it down to a UTC midnight and adding seven hours gives
  // the first morning.
  std::int64_t start = now - kHistoryDays * kDayMs;
  // 08:00 in Lagos (UTC+1) on the history's first day.
  std::int64_t first_morning = start - (start % kDayMs) + 7 * 60 * kMinuteMs;

  storage::Transaction tx(db);
  auto when = domain::now_iso();
  storage::BranchRow ikeja{domain::new_id(), demo.business_id, "Ikeja Branch", "Ikeja GRA",
                           "4 Isaac John Street, Ikeja, Lagos", "+234 803 456 7890", "ikeja@demo.kudiro.test",
                           "suspended", when, when};
  storage::insert_branch(db, ikeja);

  // Nobody knows these passwords: the owner gives them one with "Reset Password".
  auto manager_id = add_demo_staff(db, demo, "Kemi Balogun", "manager@demo.kudiro.test", domain::generate_password(),
                                   "BRANCH_MANAGER", demo.second_branch_id,
                                   {{"view_inventory", true},
                                    {"manage_inventory", true},
                                    {"view_expiry", true},
                                    {"create_sales", true},
                                    {"view_sales_history", true},
                                    {"view_analytics", true},
                                    {"view_customers", true}});
  auto away_id = add_demo_staff(db, demo, "Musa Danjuma", "musa.danjuma@demo.kudiro.test", domain::generate_password(),
                                "SHOP_ATTENDANT", demo.main_branch_id, {{"create_sales", true}});
  // The disabled status is set at once, while the matching audit entry is dated a week back
  // further down.
  storage::set_user_status(db, demo.business_id, away_id, "disabled", when);
  auto roving_id = add_demo_staff(db, demo, "Grace Ikenna", "grace.ikenna@demo.kudiro.test",
                                  domain::generate_password(), "SHOP_ATTENDANT", std::nullopt,
                                  {{"view_inventory", true}, {"view_reports", true}, {"view_customers", true}});

  History log(db, demo);
  Actor owner = actor(db, demo, demo.owner_id, "102.89.34.17");
  Actor cashier = actor(db, demo, demo.cashier_id, "102.89.34.52");
  Actor manager = actor(db, demo, manager_id, "105.112.48.9");
  Actor system;

  // Setting up the business, the first morning.
  std::int64_t t = first_morning;
  // t moves forward by a random few minutes before each setup entry, so the first morning's
  // entries run in the order they are logged.
  log.add(t, owner, "Signed in", "auth");
  log.add(t += minutes(3, 6), owner, "Created branch Lekki Branch", "branches", demo.second_branch_id);
  struct Hire {
    std::string id, role_label;
    std::optional<std::string> branch;
    std::string granted;
  };
  for (const auto& h : std::vector<Hire>{
           {demo.cashier_id, "Shop Attendant", demo.main_branch_id, "create_sales, view_sales_history"},
           {demo.clerk_id, "Shop Attendant", demo.second_branch_id, ""},
           {manager_id, "Branch Manager", demo.second_branch_id,
            "create_sales, manage_inventory, view_analytics, view_customers, view_expiry, view_inventory, "
            "view_sales_history"},
           {away_id, "Shop Attendant", demo.main_branch_id, "create_sales"},
           {roving_id, "Shop Attendant", std::nullopt, "view_customers, view_inventory, view_reports"}}) {
    auto user = storage::find_user(db, demo.business_id, h.id);
    // A staff member who cannot be found is left out of the log.
    if (!user) continue;
    log.add(t += minutes(2, 5), owner,
            "Added staff member " + user->name + " (" + user->email + ") as " + h.role_label, "staff", h.branch);
    // The clerk has no grants, so only the clerk's hiring is logged.
    if (!h.granted.empty())
      log.add(t += minutes(1, 3), owner, "Updated permissions of " + user->name + "; granted " + h.granted,
              "permissions", h.branch);
  }
  for (const auto& item : storage::list_items(db, demo.business_id, {}, storage::ItemOrder::by_name, 10000, 0))
    log.add(t += minutes(1, 4), owner, "Created item " + item.name, "inventory", item.branch_id);

  // The trading days: sign-ins, sales as they were rung up, the system's nightly entries.
  std::map<std::string, std::pair<int, double>> days;  // Lagos day → sales and takings
  for (const auto& sale : all_sales(db, demo)) {
    // Sales by the cashier or the manager are credited to them. Any other cashier id, or an Actor
    // left empty by a failed lookup, falls back to the owner.
    Actor who = sale.cashier_id == demo.cashier_id ? cashier : sale.cashier_id == manager_id ? manager : owner;
    if (!who.id) who = owner;
    log.add(sale.created_at_ms, who, "Recorded sale " + sale.invoice_no + " of " + naira(sale.total_amount), "sales",
            sale.branch_id);
    // Counts each sale and adds its total into its business date, for the nightly entries below.
    auto& day = days[domain::business_date(sale.created_at_ms)];
    day.first += 1;
    day.second += sale.total_amount;
  }
  // Day d's morning lies d days after the first morning. The loop stops at the first morning that
  // is still ahead of now.
  for (int d = 1; d <= kHistoryDays; ++d) {
    std::int64_t morning = first_morning + d * kDayMs;
    if (morning > now) break;
    log.add(morning + minutes(0, 20), cashier, "Signed in", "auth", demo.main_branch_id);
    // On every seventh day (d = 7, 14 and so on up to 56) the manager does not sign in.
    if (d % 7 != 0) log.add(morning + minutes(25, 50), manager, "Signed in", "auth", demo.second_branch_id);
    auto day = domain::business_date(morning);
    auto figures = days.find(day);
    // The closing entry is placed 15 hours after the 08:00 morning, at 23:00 Lagos time. It is
    // written only for days that had sales and whose closing time has already passed.
    if (figures != days.end() && morning + 15 * 60 * kMinuteMs < now)
      log.add(morning + 15 * 60 * kMinuteMs, system,
              "Closed the business day " + day + ": " + std::to_string(figures->second.first) + " sales, " +
                  naira(figures->second.second),
              "system");
  }
  // These three entries are dated a week back and spread over the following hours, although the
  // branch and the status change were written at seeding time.
  std::int64_t last_week = now - 7 * kDayMs;
  log.add(last_week, owner, "Created branch Ikeja Branch", "branches", ikeja.id);
  log.add(last_week + minutes(60, 120), owner, "Updated branch Ikeja Branch", "branches", ikeja.id);
  log.add(last_week + minutes(130, 180), owner, "Disabled access of Musa Danjuma (musa.danjuma@demo.kudiro.test)",
          "staff", demo.main_branch_id);

  // Rows were inserted grouped by kind rather than by time. This call comes after all of them and
  // inside the transaction.
  storage::order_audit_by_time(db, demo.business_id);
  tx.commit();
}

}  // namespace kudiro::app
