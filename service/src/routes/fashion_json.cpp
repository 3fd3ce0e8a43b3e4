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

namespace {

void append_quoted(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void append_optional(std::string& out, const std::optional<std::string>& text) {
  if (text) append_quoted(out, *text);
  else out += "null";
}

}  // namespace

void append_fashion_orders_text(std::string& out, const std::vector<storage::FashionOrder>& orders, std::size_t from,
                                std::size_t to) {
  out += '[';
  for (std::size_t i = from; i < to && i < orders.size(); ++i) {
    const auto& o = orders[i];
    if (i > from) out += ',';
    out += "{\"_id\":";
    append_quoted(out, o.id);
    out += ",\"id\":";
    append_quoted(out, o.id);
    out += ",\"orderNumber\":" + std::to_string(o.order_number) + ",\"customerId\":";
    if (o.customer_id) {
      out += "{\"_id\":";
      append_quoted(out, *o.customer_id);
      out += ",\"name\":";
      append_quoted(out, o.client_name);
      out += ",\"phone\":";
      append_quoted(out, o.client_phone);
      out += '}';
    } else {
      out += "null";
    }
    out += ",\"customerName\":";
    append_quoted(out, o.customer_name);
    out += ",\"totalAmount\":" + json(o.total_amount).dump() + ",\"status\":";
    append_quoted(out, o.status);
    out += ",\"description\":";
    append_quoted(out, o.description);
    out += ",\"dueDate\":";
    append_optional(out, o.due_date);
    out += ",\"createdAt\":";
    append_quoted(out, domain::iso_utc(o.created_at_ms));
    out += ",\"updatedAt\":";
    append_quoted(out, domain::iso_utc(o.updated_at_ms));
    out += '}';
  }
  out += ']';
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
