#pragma once
// How stock records look on the wire.
#include <nlohmann/json.hpp>

#include "storage/inventory_store.hpp"

namespace kudiro::routes {

// Whole numbers are sent as integers so that 12 reads "12", not "12.0".
nlohmann::json number_json(double value);
// The same number written straight onto a text answer.
void append_number_text(std::string& out, double value);

// The item as lists show it: `branchId` and `category` are ids (or null).
nlohmann::json item_json(const storage::ItemRecord& item);
// The same with the branch ({_id, branchName, name}) and category ({_id, name}) embedded.
nlohmann::json item_with_references_json(const storage::ItemRecord& item);
nlohmann::json adjustment_json(const storage::AdjustmentRecord& entry);
nlohmann::json category_json(const storage::CategoryRecord& category);

}  // namespace kudiro::routes
