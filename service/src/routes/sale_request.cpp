/*
 * Reads body.items into sale lines and collects problems rather than throwing, so the caller can
 * report every bad line at once. Each problem names the line by its position, such as
 * "items[2].quantity". A line with a bad number is still returned, with a placeholder value, and
 * the problems list is what marks the request as bad.
 */
#include "routes/sale_request.hpp"

#include <optional>

#include "http/body_number.hpp"

namespace kudiro::routes {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxLines = 1000;

std::string text_at(const json& object, const char* name) {
  return object.contains(name) && object[name].is_string() ? object[name].get<std::string>() : "";
}

}  // namespace

std::vector<domain::SaleLine> read_sale_lines(const json& body, const SaleLineKeys& keys,
                                              std::vector<std::string>& problems) {
  std::vector<domain::SaleLine> lines;
  if (!body.contains("items") || !body["items"].is_array()) {
    problems.push_back("items must be a list of lines");
    return lines;
  }
  const json& items = body["items"];
  // 1001 lines give one problem, and only the first 1000 are read.
  if (items.size() > kMaxLines) problems.push_back("items must have at most 1000 lines");
  for (std::size_t i = 0; i < items.size() && i < kMaxLines; ++i) {
    const json& item = items[i];
    std::string at = "items[" + std::to_string(i) + "]";
    if (!item.is_object()) {
      problems.push_back(at + " must be an object");
      continue;
    }
    domain::SaleLine line;
    // A missing item id counts as text and reads as "". Only a present non-text id, or one over
    // 100 characters, is a problem.
    bool id_is_text = !item.contains(keys.item_id) || item[keys.item_id].is_string();
    line.itemId = text_at(item, keys.item_id);
    if (!id_is_text || line.itemId.size() > 100)
      problems.push_back(at + "." + keys.item_id + " must be an item id of at most 100 characters");
    line.packageType = text_at(item, keys.unit);
    auto quantity = http::finite_number_at(item, "quantity");
    auto price = http::finite_number_at(item, "sellingPrice");
    bool no_discount = !item.contains("discount") || item["discount"].is_null();
    auto discount = no_discount ? std::optional<double>(0.0) : http::finite_number_at(item, "discount");
    auto refuse = [&](const char* key) {
      auto found = item.find(key);
      // A missing key is reported as "must be a number". A present one gets the refusal message
      // for its own value.
      problems.push_back(at + "." + key + (found == item.end() ? " must be a number" : http::number_refusal(*found)));
    };
    if (!quantity) refuse("quantity");
    if (!price) refuse("sellingPrice");
    if (!discount) refuse("discount");
    // Placeholders for refused values: quantity 1, price 0 and discount 0.
    line.quantity = quantity.value_or(1);
    line.sellingPrice = price.value_or(0);
    line.discount = discount.value_or(0);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace kudiro::routes
