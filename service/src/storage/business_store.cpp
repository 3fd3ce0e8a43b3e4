/*
 * Inserts, reads and partly updates the row of a business in the `businesses` table.
 */
#include "storage/business_store.hpp"

namespace kudiro::storage {

void insert_business(Database& db, const BusinessRow& b) {
  // The bank fields are not among the inserted columns, so a new row gets whatever the table gives
  // them.
  db.prepare(
        "INSERT INTO businesses (id, name, email, phone, address, business_type, logo, owner_signature, website,"
        " contact_email, contact_phone, brand_colors, created_at, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)")
      .args(b.id, b.name, b.email, b.phone, b.address, b.business_type, b.logo, b.owner_signature, b.website,
            b.contact_email, b.contact_phone, b.brand_colors, b.created_at, b.updated_at)
      .run();
}

std::optional<BusinessRow> find_business(Database& db, const std::string& id) {
  auto q = db.prepare(
      "SELECT id, name, email, phone, address, business_type, logo, owner_signature, website, contact_email,"
      " contact_phone, brand_colors, bank_name, bank_code, account_number, account_name, created_at, updated_at"
      " FROM businesses WHERE id = ?1");
  q.args(id);
  if (!q.step()) return std::nullopt;
  BusinessRow b;
  int c = 0;
  // The pointers follow the eighteen columns of the SELECT in order, each read as text. A change
  // to the column list needs the same change here.
  for (auto* field : {&b.id, &b.name, &b.email, &b.phone, &b.address, &b.business_type, &b.logo, &b.owner_signature,
                      &b.website, &b.contact_email, &b.contact_phone, &b.brand_colors, &b.bank_name, &b.bank_code,
                      &b.account_number, &b.account_name, &b.created_at, &b.updated_at})
    *field = q.text(c++);
  return b;
}

void update_business(Database& db, const std::string& id, const BusinessChanges& c, const std::string& now) {
  // Each column takes `COALESCE(new, old)`, so a NULL change keeps the stored value. An empty
  // string is not NULL and does overwrite the field. `updated_at` moves even when nothing else
  // changes. `business_type` and the bank fields cannot change here. An unknown id updates nothing
  // and reports nothing.
  db.prepare(
        "UPDATE businesses SET name = COALESCE(?2, name), email = COALESCE(?3, email), phone = COALESCE(?4, phone),"
        " address = COALESCE(?5, address), logo = COALESCE(?6, logo),"
        " owner_signature = COALESCE(?7, owner_signature), website = COALESCE(?8, website),"
        " contact_email = COALESCE(?9, contact_email), contact_phone = COALESCE(?10, contact_phone),"
        " brand_colors = COALESCE(?11, brand_colors), updated_at = ?12 WHERE id = ?1")
      .args(id, c.name, c.email, c.phone, c.address, c.logo, c.owner_signature, c.website, c.contact_email,
            c.contact_phone, c.brand_colors, now)
      .run();
}

}  // namespace kudiro::storage
