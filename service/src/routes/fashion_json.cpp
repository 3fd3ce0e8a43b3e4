#include "routes/fashion_json.hpp"

#include <charconv>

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

void append_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // runs of characters that need no escape are copied at once
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c != '"' && c != '\\' && c >= 0x20) continue;
    out.append(text.substr(plain, i - plain));
    // The short escapes where the JSON library writes them, so the text matches its dump.
    static constexpr std::string_view kShort[] = {{}, {}, {}, {}, {}, {}, {}, {}, "\\b", "\\t", "\\n", {}, "\\f", "\\r"};
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < std::size(kShort) && !kShort[c].empty()) {
      out += kShort[c];
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    plain = i + 1;
  }
  out.append(text.substr(plain));
  out += '"';
}

void append_number(std::string& out, std::int64_t value) {
  char buf[24];
  auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out.append(buf, end);
}

}  // namespace

void append_fashion_order_text(std::string& out, const storage::FashionOrderView& o) {
  out += "{\"_id\":";
  append_quoted(out, o.id);
  out += ",\"id\":";
  append_quoted(out, o.id);
  out += ",\"orderNumber\":";
  append_number(out, o.order_number);
  out += ",\"customerId\":";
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
  out += ",\"totalAmount\":";
  // Written as the JSON library writes a number, so a list row reads exactly like the record
  // a write answers (5000.0, 0.1).
  out += json(o.total_amount).dump();
  out += ",\"status\":";
  append_quoted(out, o.status);
  out += ",\"description\":";
  append_quoted(out, o.description);
  out += ",\"dueDate\":";
  if (o.due_date) append_quoted(out, *o.due_date);
  else out += "null";
  out += ",\"createdAt\":";
  append_quoted(out, domain::iso_utc(o.created_at_ms));
  out += ",\"updatedAt\":";
  append_quoted(out, domain::iso_utc(o.updated_at_ms));
  out += '}';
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
