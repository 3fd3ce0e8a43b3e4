/*
 * Turns tailoring store records into the JSON the routes answer. Items and orders become plain
 * nlohmann::json values; measurements become ordered_json so their names keep the order they were
 * stored in. Orders can also be written as JSON text appended straight onto a string, holding the
 * same fields as fashion_order_json, so the two must change together. Millisecond times become ISO
 * UTC text, and an absent optional string becomes null.
 */
#include "routes/fashion_json.hpp"

#include "domain/iso_utc_text.hpp"
#include "domain/sales_calendar.hpp"
#include "routes/json_text.hpp"

namespace kudiro::routes {

using nlohmann::json;

namespace {
// J lets one helper build either json or ordered_json.
template <class J>
J optional_text(const std::optional<std::string>& value) {
  return value ? J(*value) : J(nullptr);
}
}  // namespace

// The id is written under both "_id" and "id".
json fashion_item_json(const storage::FashionItem& item) {
  const auto& f = item.fields;
  return {{"_id", item.id},
          {"id", item.id},
          {"name", f.name},
          {"category", f.category},
          {"unit", f.unit},
          {"quantity", f.quantity},
          {"buyingPrice", f.buying_price},
          {"sellingPrice", f.selling_price},
          {"status", f.status},
          {"sku", optional_text<json>(f.sku)},
          {"barcode", optional_text<json>(f.barcode)},
          {"description", f.description},
          {"createdAt", domain::iso_utc(item.created_at_ms)},
          {"updatedAt", domain::iso_utc(item.updated_at_ms)}};
}

json fashion_order_json(const storage::FashionOrder& o) {
  // The client object is built only when the order has a customer_id. customerName is written
  // separately and can hold a name with no client.
  json client = o.customer_id ? json{{"_id", *o.customer_id}, {"name", o.client_name}, {"phone", o.client_phone}}
                              : json(nullptr);
  return {{"_id", o.id},
          {"id", o.id},
          {"orderNumber", o.order_number},
          {"customerId", client},
          {"customerName", o.customer_name},
          {"totalAmount", o.total_amount},
          {"status", o.status},
          {"description", o.description},
          {"dueDate", optional_text<json>(o.due_date)},
          {"createdAt", domain::iso_utc(o.created_at_ms)},
          {"updatedAt", domain::iso_utc(o.updated_at_ms)}};
}

// Appends without clearing `out`, so the caller can write many orders onto one growing text.
void append_fashion_order_text(std::string& out, const storage::FashionOrderView& o) {
  out += "{\"_id\":";
  append_json_string(out, o.id);
  out += ",\"id\":";
  append_json_string(out, o.id);
  out += ",\"orderNumber\":";
  append_json_integer(out, o.order_number);
  out += ",\"customerId\":";
  if (o.customer_id) {
    out += "{\"_id\":";
    append_json_string(out, *o.customer_id);
    out += ",\"name\":";
    append_json_string(out, o.client_name);
    out += ",\"phone\":";
    append_json_string(out, o.client_phone);
    out += '}';
  } else {
    out += "null";
  }
  out += ",\"customerName\":";
  append_json_string(out, o.customer_name);
  out += ",\"totalAmount\":";
  // Written as the JSON library writes a number, so a list row reads exactly like the record
  // a write answers (5000.0, 0.1).
  append_json_double(out, o.total_amount);
  out += ",\"status\":";
  append_json_string(out, o.status);
  out += ",\"description\":";
  append_json_string(out, o.description);
  out += ",\"dueDate\":";
  if (o.due_date) append_json_string(out, *o.due_date);
  else out += "null";
  // An ISO time holds nothing to escape.
  out += ",\"createdAt\":\"";
  domain::append_iso_utc(out, o.created_at_ms);
  out += "\",\"updatedAt\":\"";
  domain::append_iso_utc(out, o.updated_at_ms);
  out += "\"}";
}

// Values are copied in stored order. Record keys are set one by one on ordered_json, so they
// appear as _id, id, customerId, values, createdAt.
nlohmann::ordered_json measurement_json(const storage::Measurement& m) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& [name, value] : m.values) values[name] = value;
  nlohmann::ordered_json record;
  record["_id"] = m.id;
  record["id"] = m.id;
  record["customerId"] = m.customer_id;
  record["values"] = std::move(values);
  record["createdAt"] = domain::iso_utc(m.created_at_ms);
  return record;
}

}  // namespace kudiro::routes
