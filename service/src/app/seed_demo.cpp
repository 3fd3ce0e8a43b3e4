/*
 * Creates the demo business once: it registers the business with its owner, then adds a second
 * branch, two staff members and a first audit entry in one transaction. It then hands the result
 * to the other seed_demo_* steps in a fixed order. The DemoBusiness filled here carries the ids
 * that every later step reads. Stock and sales are seeded before the steps that list items and
 * sales. That way the profile step finds shelves to buy from, and the admin step's audit log also
 * covers the regular customer's sales that the profile step records.
 */
#include "app/seed_demo.hpp"

#include "domain/accounts.hpp"
#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/secrets.hpp"
#include "storage/audit_store.hpp"
#include "storage/branch_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::app {

// Inserts an active staff row with a fresh id, a hashed password and the demo phone that all staff
// share, then stores its permission map. The row must exist before its permissions are set.
// Returns the new id.
std::string add_demo_staff(storage::Database& db, const DemoBusiness& demo, const std::string& name,
                      const std::string& email, const std::string& password, const std::string& role,
                      const std::optional<std::string>& branch, const std::map<std::string, bool>& permissions) {
  storage::UserRow u;
  u.id = domain::new_id();
  u.business_id = demo.business_id;
  u.name = name;
  u.email = email;
  u.phone = "+234 803 000 0000";
  u.role = role;
  u.branch_id = branch;
  u.status = "active";
  u.password_hash = domain::hash_password(password);
  u.created_at = u.updated_at = domain::now_iso();
  storage::insert_user(db, u);
  storage::set_user_permissions(db, u.id, permissions);
  return u.id;
}

std::optional<DemoBusiness> seed_demo(storage::Database& db, mail::Mailer& mailer, const DemoPasswords& passwords,
                                      const std::filesystem::path& uploads_dir) {
  // Finding the owner's email makes a second run return nullopt instead of registering a duplicate
  // business.
  if (storage::find_user_by_email(db, kDemoOwnerEmail)) return std::nullopt;
  domain::NewBusiness in;
  in.business_name = "Kudiro Demo Store";
  in.business_email = "hello@demo.kudiro.test";
  in.business_phone = "+234 801 234 5678";
  in.business_address = "12 Allen Avenue, Ikeja, Lagos";
  in.business_type = "POS";
  in.owner_name = "Ada Okafor";
  in.owner_email = kDemoOwnerEmail;
  in.owner_password = passwords.owner;
  // Registration runs before the transaction below opens, and its ids fill the DemoBusiness.
  auto made = domain::register_business(db, mailer, in);

  DemoBusiness demo;
  demo.business_id = made.business_id;
  demo.owner_id = made.owner.id;
  demo.main_branch_id = made.branch_id;

  storage::Transaction tx(db);
  auto now = domain::now_iso();
  storage::BranchRow second{domain::new_id(), demo.business_id, "Lekki Branch", "Lekki Phase 1",
                            "5 Admiralty Way, Lekki, Lagos", "+234 802 345 6789", "lekki@demo.kudiro.test", "active",
                            now, now};
  storage::insert_branch(db, second);
  demo.second_branch_id = second.id;
  demo.cashier_id = add_demo_staff(db, demo, "Chidi Eze", kDemoCashierEmail, passwords.cashier, "SHOP_ATTENDANT",
                              demo.main_branch_id, {{"create_sales", true}, {"view_sales_history", true}});
  demo.clerk_id = add_demo_staff(db, demo, "Bola Adeyemi", kDemoClerkEmail, passwords.clerk, "SHOP_ATTENDANT",
                            demo.second_branch_id, {});
  storage::insert_audit(db, {domain::new_id(), demo.business_id, std::nullopt, std::nullopt, std::nullopt,
                             "Seeded the demo business", "system", std::nullopt, std::nullopt, std::nullopt, now});
  tx.commit();

  seed_demo_stock(db, demo);
  seed_demo_sales(db, demo);
  seed_demo_finance(db, demo);
  seed_demo_profile(db, demo, uploads_dir);
  seed_demo_referrals(db, demo);
  seed_demo_admin(db, demo);
  seed_demo_documents(db, demo);
  seed_demo_suppliers(db, demo);
  return demo;
}

}  // namespace kudiro::app
