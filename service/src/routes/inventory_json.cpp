/*
 * Turns stock records into JSON objects and numbers into JSON values or raw JSON text. Both number
 * paths share is_whole, so a count reads the same whether it goes out in a json object or in a
 * hand-written answer. item_with_references_json starts from item_json and swaps the branch and
 * category ids for embedded objects when their names were joined in.
 */
#include "routes/inventory_json.hpp"

#include <cmath>

#include "routes/json_text.hpp"

namespace kudiro::routes {

using nlohmann::json;

namespace {
// Whole means finite, with no fraction, and under 9e15 in size, so the int64 cast that follows
// keeps the value. For example, 12.0 passes, while 12.5, NaN and infinity fail.
bool is_whole(double value) { return std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9e15; }
}  // namespace

json number_json(double value) {
  // For example, 24.0 becomes the integer 24 and 2.5 stays a double.
  if (is_whole(value)) return static_cast<std::int64_t>(value);
  return value;
}

// Makes the same whole-or-not choice as number_json, but appends the text straight onto out
// instead of building a json value.
void append_number_text(std::string& out, double value) {
  if (is_whole(value))
    append_json_integer(out, static_cast<std::int64_t>(value));
  else
    append_json_double(out, value);
}

namespace {
// An absent value becomes JSON null, so the key is still sent.
json optional_text(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
}  // namespace

// Every key is sent for each item. Stock counts come from i.stock, and each unit's prices come
// from its buying and selling pair. Absent ids, barcode and expiry go out as null.
json item_json(const storage::ItemRecord& i) {
  const auto& s = i.stock;
  return {
      {"_id", i.id},
      {"name", i.name},
      {"branchId", optional_text(i.branch_id)},
      {"category", optional_text(i.category_id)},
      {"size", i.size},
      {"barcode", optional_text(i.barcode)},
      {"barcodeSource", optional_text(i.barcode_source)},
      {"totalQuantity", number_json(s.totalQuantity)},
      {"quantityInCarton", number_json(s.quantityInCarton)},
      {"itemsPerCarton", number_json(s.itemsPerCarton)},
      {"buyingPricePerCarton", number_json(i.carton.buying)},
      {"sellingPricePerCarton", number_json(i.carton.selling)},
      {"quantityInRoll", number_json(s.quantityInRoll)},
      {"itemsPerRoll", number_json(s.itemsPerRoll)},
      {"buyingPricePerRoll", number_json(i.roll.buying)},
      {"sellingPricePerRoll", number_json(i.roll.selling)},
      {"quantityInPack", number_json(s.quantityInPack)},
      {"itemsPerPack", number_json(s.itemsPerPack)},
      {"buyingPricePerPack", number_json(i.pack.buying)},
      {"sellingPricePerPack", number_json(i.pack.selling)},
      {"itemsPerBox", number_json(i.items_per_box)},
      {"buyingPricePerBox", number_json(i.box.buying)},
      {"sellingPricePerBox", number_json(i.box.selling)},
      {"quantityInPiece", number_json(s.quantityInPiece)},
      {"buyingPricePerPiece", number_json(i.piece.buying)},
      {"sellingPricePerPiece", number_json(i.piece.selling)},
      {"expiryDate", optional_text(i.expiry_date)},
      {"batchNumber", i.batch_number},
      {"businessId", i.business_id},
      {"createdAt", i.created_at},
      {"updatedAt", i.updated_at},
  };
}

json item_with_references_json(const storage::ItemRecord& i) {
  json out = item_json(i);
  // The ids are replaced only when the joined name is there as well; an id without a name stays
  // the plain string item_json wrote. The branch name goes out under both branchName and name.
  if (i.branch_id && i.branch_name)
    out["branchId"] = {{"_id", *i.branch_id}, {"branchName", *i.branch_name}, {"name", *i.branch_name}};
  if (i.category_id && i.category_name) out["category"] = {{"_id", *i.category_id}, {"name", *i.category_name}};
  return out;
}

json adjustment_json(const storage::AdjustmentRecord& a) {
  json out = {
      {"_id", a.id},
      {"itemId", a.item_id},
      {"createdAt", a.created_at},
      {"adjustmentType", a.adjustment_type},
      {"quantity", number_json(a.quantity)},
      {"previousQuantity", number_json(a.previous_quantity)},
      {"updatedQuantity", number_json(a.updated_quantity)},
      {"reason", a.reason},
  };
  // Unlike the item's fields, notes and updatedBy are left out entirely when absent. updatedBy
  // needs a user name, and its _id may still be null.
  if (a.notes) out["notes"] = *a.notes;
  if (a.user_name) out["updatedBy"] = {{"_id", optional_text(a.user_id)}, {"name", *a.user_name}};
  return out;
}

// Categories carry no stock numbers, so no field goes through number_json.
json category_json(const storage::CategoryRecord& c) {
  return {{"_id", c.id},          {"name", c.name},           {"description", c.description},
          {"isActive", c.is_active}, {"createdAt", c.created_at}, {"updatedAt", c.updated_at}};
}

}  // namespace kudiro::routes
