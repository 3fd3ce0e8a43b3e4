#include "storage/fashion_orders_store.hpp"

#include "domain/ids.hpp"

namespace kudiro::storage {

namespace {

constexpr const char* kSelect =
    "SELECT o.id, o.order_number, o.customer_id, o.customer_name, COALESCE(c.name, ''), COALESCE(c.phone, ''),"
    " o.status, o.description, o.due_date, o.total_amount, o.created_at, o.updated_at"
    " FROM fashion_orders o LEFT JOIN customers c ON c.id = o.customer_id";

FashionOrder read_order(const Stmt& q) {
  FashionOrder o;
  o.id = q.text(0);
  o.order_number = q.i64(1);
  o.customer_id = q.opt_text(2);
  o.customer_name = q.text(3);
  o.client_name = q.text(4);
  o.client_phone = q.text(5);
  o.status = q.text(6);
  o.description = q.text(7);
  o.due_date = q.opt_text(8);
  o.total_amount = q.f64(9);
  o.created_at_ms = q.i64(10);
  o.updated_at_ms = q.i64(11);
  return o;
}

std::int64_t next_order_number(Database& db, const std::string& business_id) {
  auto q = db.prepare(
      "INSERT INTO fashion_order_counters (business_id, last_number) VALUES (?1, 1)"
      " ON CONFLICT (business_id) DO UPDATE SET last_number = fashion_order_counters.last_number + 1"
      " RETURNING last_number");
  q.args(business_id);
  q.step();
  std::int64_t number = q.i64(0);
  while (q.step()) {
  }
  return number;
}

}  // namespace

FashionOrder insert_fashion_order(Database& db, const std::string& business_id, const NewFashionOrder& in,
                                  std::int64_t now_ms) {
  std::string id = domain::new_id();
  std::int64_t number = next_order_number(db, business_id);
  db.prepare(
        "INSERT INTO fashion_orders (id, business_id, order_number, customer_id, customer_name, total_amount, status,"
        " description, due_date, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)")
      .args(id, business_id, number, in.customer_id, in.customer_name, in.total_amount, in.status, in.description,
            in.due_date, now_ms)
      .run();
  return *find_fashion_order(db, business_id, id);
}

std::optional<FashionOrder> find_fashion_order(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(std::string(kSelect) + " WHERE o.business_id = ?1 AND o.id = ?2");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_order(q);
}

std::vector<FashionOrder> list_fashion_orders(Database& db, const std::string& business_id,
                                              const std::string& status) {
  auto q = db.prepare(std::string(kSelect) +
                      " WHERE o.business_id = ?1 AND (?2 = '' OR o.status = ?2)"
                      " ORDER BY o.created_at DESC, o.order_number DESC");
  q.args(business_id, status);
  std::vector<FashionOrder> orders;
  while (q.step()) orders.push_back(read_order(q));
  return orders;
}

bool set_fashion_order_status(Database& db, const std::string& business_id, const std::string& id,
                              const std::string& status, std::int64_t now_ms) {
  db.prepare("UPDATE fashion_orders SET status = ?3, updated_at = ?4 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, status, now_ms)
      .run();
  return db.changes() > 0;
}

std::vector<StageCount> count_fashion_orders_by_stage(Database& db, const std::string& business_id) {
  auto q = db.prepare("SELECT status, COUNT(*) FROM fashion_orders WHERE business_id = ?1 GROUP BY status");
  q.args(business_id);
  std::vector<StageCount> counts;
  while (q.step()) counts.push_back({q.text(0), q.i64(1)});
  return counts;
}

}  // namespace kudiro::storage
