#include "routes/fashion_json.hpp"

#include "domain/sales_calendar.hpp"

namespace kudiro::routes {

using nlohmann::json;

namespace {
template <class J>
J optional_text(const std::optional<std::string>& value) {
  return value ? J(*value) : J(nullptr);
}
}  // namespace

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
