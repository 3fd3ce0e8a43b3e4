/*
 * Stores a customer's measurement record as one record row plus one row per named value, and reads
 * a customer's records back with their values. Each value row carries its index in the input as
 * position. Listing sorts by position, so the values come back in the order they were passed in.
 */
#include "storage/fashion_measurements_store.hpp"

#include "domain/ids.hpp"

namespace kudiro::storage {

Measurement insert_measurement(Database& db, const std::string& business_id, const std::string& customer_id,
                               const std::vector<std::pair<std::string, double>>& values, std::int64_t now_ms) {
  Measurement m{domain::new_id(), customer_id, values, now_ms};
  db.prepare("INSERT INTO fashion_measurements (id, business_id, customer_id, created_at) VALUES (?1, ?2, ?3, ?4)")
      .args(m.id, business_id, customer_id, now_ms)
      .run();
  auto insert = db.prepare(
      "INSERT INTO fashion_measurement_values (measurement_id, position, name, value) VALUES (?1, ?2, ?3, ?4)");
  // Values are written in input order with i as their position; an empty list leaves a record with
  // no value rows.
  for (std::size_t i = 0; i < values.size(); ++i) {
    insert.args(m.id, static_cast<std::int64_t>(i), values[i].first, values[i].second);
    insert.run();
  }
  return m;
}

std::vector<Measurement> list_measurements(Database& db, const std::string& business_id,
                                           const std::string& customer_id) {
  std::vector<Measurement> list;
  {
    auto q = db.prepare(
        "SELECT id, created_at FROM fashion_measurements WHERE business_id = ?1 AND customer_id = ?2"
        " ORDER BY created_at DESC, id DESC");
    q.args(business_id, customer_id);
    while (q.step()) list.push_back({q.text(0), customer_id, {}, q.i64(1)});
  }
  auto values = db.prepare(
      "SELECT name, value FROM fashion_measurement_values WHERE measurement_id = ?1 ORDER BY position");
  // One statement is rebound for each record, so a customer with n records costs n+1 queries.
  for (Measurement& m : list) {
    values.args(m.id);
    while (values.step()) m.values.emplace_back(values.text(0), values.f64(1));
  }
  return list;
}

}  // namespace kudiro::storage
