/*
 * Persists a business's tailoring orders and reads them back joined to the linked customer. Every
 * full read goes through kSelect, and read_order and scan_fashion_orders decode its twelve columns
 * by the same positions. Insertion takes a number from the business's counter row, writes the
 * order, then reads it back through find_fashion_order. Listing and counting each pick one of two
 * statement texts by whether a status is given, so one status filter drives both a page and its
 * total.
 */
#include "storage/fashion_orders_store.hpp"

#include "domain/ids.hpp"

namespace kudiro::storage {

namespace {

constexpr const char* kSelect =
    "SELECT o.id, o.order_number, o.customer_id, o.customer_name, COALESCE(c.name, ''), COALESCE(c.phone, ''),"
    " o.status, o.description, o.due_date, o.total_amount, o.created_at, o.updated_at"
    " FROM fashion_orders o LEFT JOIN customers c ON c.id = o.customer_id";

// Column indexes follow kSelect. The LEFT JOIN with COALESCE gives an empty client name and phone,
// not null, when the order has no linked customer.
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

// This upserts the counter row. The first order of a business inserts 1 and each later one adds 1,
// so numbers run 1, 2, 3 within each business; RETURNING hands back the number just stored.
std::int64_t next_order_number(Database& db, const std::string& business_id) {
  auto q = db.prepare(
      "INSERT INTO fashion_order_counters (business_id, last_number) VALUES (?1, 1)"
      " ON CONFLICT (business_id) DO UPDATE SET last_number = fashion_order_counters.last_number + 1"
      " RETURNING last_number");
  q.args(business_id);
  q.step();
  std::int64_t number = q.i64(0);
  // Steps the statement to its end before the number is returned.
  while (q.step()) {
  }
  return number;
}

}  // namespace

FashionOrder insert_fashion_order(Database& db, const std::string& business_id, const NewFashionOrder& in,
                                  std::int64_t now_ms) {
  std::string id = domain::new_id();
  std::int64_t number = next_order_number(db, business_id);
  // Both created_at and updated_at take ?10, so a new order starts with the two times equal.
  db.prepare(
        "INSERT INTO fashion_orders (id, business_id, order_number, customer_id, customer_name, total_amount, status,"
        " description, due_date, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)")
      .args(id, business_id, number, in.customer_id, in.customer_name, in.total_amount, in.status, in.description,
            in.due_date, now_ms)
      .run();
  // Reading back through kSelect fills the client name and phone from the joined customer, which
  // the input does not carry.
  return *find_fashion_order(db, business_id, id);
}

std::optional<FashionOrder> find_fashion_order(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(std::string(kSelect) + " WHERE o.business_id = ?1 AND o.id = ?2");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_order(q);
}

void scan_fashion_orders(Database& db, const std::string& business_id, const std::string& status,
                         const FashionOrderSlice& slice, const std::function<void(const FashionOrderView&)>& each) {
  // Two texts rather than `?2 = '' OR status = ?2`, so each walks its own index in list order
  // (newest first, the order number breaking ties) and stops at the slice's end.
  static const std::string every = std::string(kSelect) +
                                   " WHERE o.business_id = ?1"
                                   " ORDER BY o.created_at DESC, o.order_number DESC LIMIT ?2 OFFSET ?3";
  static const std::string in_stage = std::string(kSelect) +
                                      " WHERE o.business_id = ?1 AND o.status = ?4"
                                      " ORDER BY o.created_at DESC, o.order_number DESC LIMIT ?2 OFFSET ?3";
  auto q = db.prepare(status.empty() ? every : in_stage);
  // A limit of -1 is passed when the slice has none, which SQLite takes as no limit. ?4 is bound
  // only for the stage text, the only one that names it.
  q.bind(1, business_id).bind(2, slice.limit.value_or(-1)).bind(3, slice.offset);
  if (!status.empty()) q.bind(4, status);
  // One view object is filled anew from each row before `each` sees it.
  FashionOrderView o;
  while (q.step()) {
    o.id = q.text_view(0);
    o.order_number = q.i64(1);
    o.customer_id = q.is_null(2) ? std::nullopt : std::optional<std::string_view>(q.text_view(2));
    o.customer_name = q.text_view(3);
    o.client_name = q.text_view(4);
    o.client_phone = q.text_view(5);
    o.status = q.text_view(6);
    o.description = q.text_view(7);
    o.due_date = q.is_null(8) ? std::nullopt : std::optional<std::string_view>(q.text_view(8));
    o.total_amount = q.f64(9);
    o.created_at_ms = q.i64(10);
    o.updated_at_ms = q.i64(11);
    each(o);
  }
}

std::int64_t count_fashion_orders(Database& db, const std::string& business_id, const std::string& status) {
  auto q = db.prepare(status.empty() ? "SELECT COUNT(*) FROM fashion_orders WHERE business_id = ?1"
                                     : "SELECT COUNT(*) FROM fashion_orders WHERE business_id = ?1 AND status = ?2");
  q.bind(1, business_id);
  if (!status.empty()) q.bind(2, status);
  q.step();
  return q.i64(0);
}

bool set_fashion_order_status(Database& db, const std::string& business_id, const std::string& id,
                              const std::string& status, std::int64_t now_ms) {
  db.prepare("UPDATE fashion_orders SET status = ?3, updated_at = ?4 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, status, now_ms)
      .run();
  // changes() counts the rows this update hit, so false means no order with that id exists in this
  // business.
  return db.changes() > 0;
}

std::vector<StageCount> count_fashion_orders_by_stage(Database& db, const std::string& business_id) {
  // Only stages holding at least one order appear; a stage with none is absent rather than listed
  // as zero.
  auto q = db.prepare("SELECT status, COUNT(*) FROM fashion_orders WHERE business_id = ?1 GROUP BY status");
  q.args(business_id);
  std::vector<StageCount> counts;
  while (q.step()) counts.push_back({q.text(0), q.i64(1)});
  return counts;
}

}  // namespace kudiro::storage
