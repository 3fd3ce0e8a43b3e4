// The demo shop's suppliers and what it owes them: payable debts recorded under
// the suppliers' names, some part repaid, some paid, some overdue, so the
// Suppliers page's balance check and the Creditors page have figures to show.
#include <string>
#include <vector>

#include "app/seed_hooks.hpp"
#include "domain/sales_calendar.hpp"
#include "storage/debts_store.hpp"
#include "storage/suppliers_store.hpp"

namespace kudiro::app {

namespace {

// One supplier and the payable debts to record under its name.
struct DemoSupplier {
  storage::SupplierFields fields;
  // Payable debts under the name: amount, paid so far, incurred (days ago), due (days from today; 0 = none).
  struct Owed {
    double amount, paid;
    int incurred_days_ago, due_in_days;
  };
  std::vector<Owed> owed;
};

// Built once and kept. Two suppliers have no debts and appear on the Suppliers page only.
const std::vector<DemoSupplier>& demo_suppliers() {
  static const std::vector<DemoSupplier> list = {
      {{"Dangote Foods Ltd", "Grains", "Dangote Industries Estate, Apapa", "Musa Ibrahim", "+234 803 410 1001",
        "orders@dangotefoods.example.com"},
       {{450000, 150000, 40, 10}, {120000, 0, 12, 18}}},
      {{"Nigerian Bottling Company", "Beverages", "Ikeja Industrial Estate", "Grace Obi", "+234 802 410 1002",
        "sales@nbc.example.com"},
       {{280000, 280000, 50, -20}}},
      {{"Nestle Nigeria", "Beverages", "22 Industrial Avenue, Ilupeju", "Tolu Adeyemi", "+234 805 410 1003",
        "trade@nestle.example.com"},
       {{195000, 45000, 35, -5}}},  // overdue, part repaid
      {{"Flour Mills of Nigeria", "Grains", "Apapa Wharf Road", "Kunle Bello", "+234 806 410 1004", ""},
       {{320000, 0, 25, -3}}},  // overdue, nothing paid
      {{"PZ Cussons", "Toiletries", "45 Town Planning Way, Ilupeju", "Ifeoma Nnaji", "+234 807 410 1005",
        "orders@pzcussons.example.com"},
       {{88000, 30000, 8, 22}}},
      {{"Unilever Nigeria", "Toiletries", "1 Billings Way, Oregun", "Samuel Okoro", "+234 808 410 1006", ""},
       {{64000, 64000, 30, -10}, {52000, 0, 3, 27}}},
      {{"Honeywell Flour Mills", "Grains", "Tincan Island, Apapa", "", "+234 809 410 1007", ""}, {}},
      {{"Chi Limited", "Beverages", "Km 14 Oshodi-Apapa Expressway", "Bisi Alade", "+234 810 410 1008",
        "chi@example.com"},
       {{150000, 100000, 20, 0}}},
      {{"Cadbury Nigeria", "Confectionery", "Lateef Jakande Road, Agidingbi", "Femi Cole", "", "cadbury@example.com"},
       {{73000, 0, 45, -15}}},  // long overdue
      {{"Mama Ngozi Provisions", "Provisions", "Shop 12, Oyingbo Market", "Ngozi Eze", "+234 811 410 1010", ""},
       {{25000, 25000, 14, 0}}},
      {{"Lagos Water Supplies", "Water", "Ojota", "Ahmed Sule", "+234 812 410 1011", ""}, {{18000, 6000, 5, 9}}},
      {{"Eko Packaging", "Packaging", "Matori Industrial Estate", "Ruth Eyo", "+234 813 410 1012",
        "hello@ekopack.example.com"},
       {}},
  };
  return list;
}

}  // namespace

// Opens no transaction, so each supplier and debt is written by its own insert call.
void seed_demo_suppliers(storage::Database& db, const DemoBusiness& demo) {
  std::int64_t now = domain::now_utc_ms();
  std::string today = domain::business_date(now);
  for (const DemoSupplier& s : demo_suppliers()) {
    // Debts are not joined to the supplier by id; they carry only the supplier's name and phone.
    storage::insert_supplier(db, demo.business_id, s.fields, now);
    for (const auto& owed : s.owed) {
      storage::NewDebt debt;
      debt.business_id = demo.business_id;
      debt.type = "PAYABLE";
      debt.party_name = s.fields.name;
      debt.party_phone = s.fields.phone;
      // Every payable is booked against the main branch.
      debt.branch_id = demo.main_branch_id;
      debt.amount = owed.amount;
      debt.paid_amount = owed.paid;
      // For example, a debt incurred 40 days ago is dated 40 business days before today.
      debt.date_incurred = domain::shift_business_date(today, -owed.incurred_days_ago);
      // With 0 the due date stays unset. The third supplier's -5 puts its due date five days back,
      // already overdue.
      if (owed.due_in_days != 0) debt.due_date = domain::shift_business_date(today, owed.due_in_days);
      debt.note = "Goods supplied on credit";
      // The creation time is set back to match the incurred day. Casting to 64 bits first keeps
      // the millisecond product from overflowing int; for 40 days it is 3,456,000,000 ms.
      debt.created_at_ms = now - static_cast<std::int64_t>(owed.incurred_days_ago) * 24 * 60 * 60 * 1000;
      storage::insert_debt(db, debt);
    }
  }
}

}  // namespace kudiro::app
