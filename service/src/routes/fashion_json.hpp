#pragma once
// How tailoring records look on the wire.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "storage/fashion_items_store.hpp"
#include "storage/fashion_measurements_store.hpp"
#include "storage/fashion_orders_store.hpp"

namespace kudiro::routes {

nlohmann::json fashion_item_json(const storage::FashionItem& item);
// `customerId` is the client populated as {_id, name, phone}, or null.
nlohmann::json fashion_order_json(const storage::FashionOrder& order);
// The same record written straight out as JSON text onto `out`: a board of thousands
// of orders is answered without building a JSON object for each.
void append_fashion_order_text(std::string& out, const storage::FashionOrderView& order);
// Ordered: a record's values read back in the order the tailor took them.
nlohmann::ordered_json measurement_json(const storage::Measurement& m);

}  // namespace kudiro::routes
