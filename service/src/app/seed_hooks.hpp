#pragma once
// The demo business is seeded in layers: the core (business, branches, owner, staff) in
// seed_demo.cpp, then each area adds its own records through its hook below.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "mail/mailer.hpp"
#include "storage/database.hpp"

namespace kudiro::app {

struct DemoBusiness {
  std::string business_id, owner_id, cashier_id, clerk_id;
  std::string main_branch_id, second_branch_id;
};

// A member of staff of the demo business, active, with these permissions; answers the id.
std::string add_demo_staff(storage::Database& db, const DemoBusiness& demo, const std::string& name,
                           const std::string& email, const std::string& password, const std::string& role,
                           const std::optional<std::string>& branch, const std::map<std::string, bool>& permissions);

// Items, categories and stock of the demo business (app/seed_demo_stock.cpp).
void seed_demo_stock(storage::Database& db, const DemoBusiness& demo);
// Customers and sales of the demo business (app/seed_demo_sales.cpp).
void seed_demo_sales(storage::Database& db, const DemoBusiness& demo);
// Expenses and hand-recorded debtors of the demo business (app/seed_demo_finance.cpp).
void seed_demo_finance(storage::Database& db, const DemoBusiness& demo);
// Branding (a drawn logo stored in uploads_dir) and the customers whose histories show its ends
// (app/seed_demo_profile.cpp); after the sales, since it sells from their stock.
void seed_demo_profile(storage::Database& db, const DemoBusiness& demo, const std::filesystem::path& uploads_dir);
// Referral network, earnings wallet and payment methods of the demo owner (app/seed_demo_referrals.cpp).
void seed_demo_referrals(storage::Database& db, const DemoBusiness& demo);
// More staff, a suspended branch and the audit history of everything seeded (app/seed_demo_admin.cpp).
void seed_demo_admin(storage::Database& db, const DemoBusiness& demo);
// Suppliers and the payable debts under their names (app/seed_demo_suppliers.cpp).
void seed_demo_suppliers(storage::Database& db, const DemoBusiness& demo);

// The demo tailoring house "Kudiro Demo Tailors" (app/seed_demo_tailors.cpp), its own
// business beside the store, seeded into data seeded before it too; false when it is there.
inline constexpr const char* kDemoTailorEmail = "tailor@demo.kudiro.test";
inline constexpr const char* kDemoStitcherEmail = "stitcher@demo.kudiro.test";
struct DemoTailorPasswords {
  std::string tailor = "demo-tailor-1";
  std::string stitcher = "demo-stitcher-1";
};
bool seed_demo_tailors(storage::Database& db, mail::Mailer& mailer, const DemoTailorPasswords& passwords);
// Catalog entries, invoices and estimates of the demo business (app/seed_demo_documents.cpp).
void seed_demo_documents(storage::Database& db, const DemoBusiness& demo);

}  // namespace kudiro::app
