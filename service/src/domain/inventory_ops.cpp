/*
 * Creates and updates inventory items, gives them barcodes and records stock adjustments over the
 * storage layer. create_item and update_item check references, normalise stock, write the row,
 * then apply the barcode request as a separate write and read the stored row back. A barcode is
 * either a maker's code or an in-store one made here, and barcode_holder, told which item is
 * asking, keeps each code on one item per business. adjust_stock writes the new stock and then an
 * entry with the totals before and after.
 */
#include "domain/inventory_ops.hpp"

#include <sodium.h>

#include "domain/clock.hpp"
#include "domain/ean13.hpp"
#include "domain/ids.hpp"
#include "http/api_error.hpp"
#include "storage/branch_store.hpp"

namespace kudiro::domain {

using http::ApiError;
using storage::ItemRecord;

namespace {

// Stored as barcode_source; apply_barcode compares against kGenerated to tell a generated code
// from a maker's one.
constexpr const char* kManufacturer = "MANUFACTURER";
constexpr const char* kGenerated = "KUDIRO_GENERATED";

// Only references that are present are looked up; an absent branch or category passes.
void check_references(storage::Database& db, const ItemRecord& item) {
  if (item.branch_id && !storage::find_branch(db, item.business_id, *item.branch_id))
    throw ApiError::bad_request("Branch not found in this business.");
  if (item.category_id && !storage::find_category(db, item.business_id, *item.category_id))
    throw ApiError::bad_request("Category not found in this business.");
}

// units recomputes the total from the unit counts; total_only sets loose pieces to the given total
// less what total_pieces counts with loose pieces zeroed.
void normalise_stock(ItemRecord& item, StockInput input) {
  switch (input) {
    case StockInput::units: item.stock.totalQuantity = total_pieces(item.stock); break;
    case StockInput::total_only: {
      UnitStock packaged = item.stock;
      packaged.quantityInPiece = 0;
      item.stock.quantityInPiece = item.stock.totalQuantity - total_pieces(packaged);
      break;
    }
    case StockInput::unchanged: break;
  }
}

// The item's own id is passed so its current code does not count as taken by someone else.
void refuse_if_taken(storage::Database& db, const std::string& business_id, const std::string& code,
                     const std::string& item_id) {
  if (auto holder = storage::barcode_holder(db, business_id, code, item_id))
    throw ApiError::conflict("Barcode " + code + " is already used by \"" + holder->name +
                             "\". A barcode can belong to only one item.");
}

// After 32 draws that all clash, the request fails with 500.
std::string new_instore_code(storage::Database& db, const std::string& business_id) {
  // Ten random digits leave ten billion codes per business; a clash is rare, so a few draws do.
  for (int attempt = 0; attempt < 32; ++attempt) {
    std::uint64_t r;
    // A random 64-bit value reduced into the ten-digit serial range.
    randombytes_buf(&r, sizeof r);
    std::string code = instore_ean13(r % kInStoreCodeSpace);
    if (!storage::barcode_holder(db, business_id, code)) return code;
  }
  throw ApiError(500, "Could not find a free barcode. Please try again.");
}

void apply_barcode(storage::Database& db, const ItemRecord& item, const BarcodeRequest& req) {
  using Kind = BarcodeRequest::Kind;
  switch (req.kind) {
    case Kind::keep: return;
    case Kind::remove: storage::set_item_barcode(db, item.business_id, item.id, std::nullopt, std::nullopt); return;
    case Kind::manufacturer: set_manufacturer_barcode(db, item.business_id, item.id, req.code); return;
    case Kind::generated:
      // An empty code asks for a code to be generated here.
      if (req.code.empty()) {
        // Already generated: saving the form again keeps it.
        if (item.barcode_source == kGenerated && item.barcode) return;
        generate_item_barcode(db, item.business_id, item.id);
        return;
      }
      // Sending back the same generated code the item already holds changes nothing.
      if (item.barcode == req.code && item.barcode_source == kGenerated) return;
      // A generated code is made here; one sent from elsewhere must at least be one we could make.
      if (!is_instore_ean13(req.code))
        throw ApiError::bad_request("A Kudiro-generated barcode cannot be typed in. Send a null barcode to have one "
                                    "generated, or use the source MANUFACTURER for a maker's code.");
      // A well-formed in-store code is still refused when another item holds it.
      refuse_if_taken(db, item.business_id, req.code, item.id);
      storage::set_item_barcode(db, item.business_id, item.id, req.code, std::string(kGenerated));
      return;
  }
}

}  // namespace

ItemRecord create_item(storage::Database& db, ItemRecord draft, StockInput stock, const BarcodeRequest& barcode) {
  check_references(db, draft);
  normalise_stock(draft, stock);
  draft.id = new_id();
  draft.created_at = draft.updated_at = now_iso();
  // The row is inserted without a barcode; the barcode is written only afterwards by
  // apply_barcode, which addresses the stored row by id.
  draft.barcode.reset();
  draft.barcode_source.reset();
  storage::insert_item(db, draft);
  // With the barcode cleared, a generated request with an empty code always draws a new one.
  apply_barcode(db, draft, barcode);
  // Read back so the result carries the barcode apply_barcode wrote; the row is expected to exist
  // after the insert.
  return *storage::find_item(db, draft.business_id, draft.id);
}

ItemRecord update_item(storage::Database& db, const ItemRecord& current, ItemRecord draft, StockInput stock,
                       const BarcodeRequest& barcode) {
  // Id and business come from the current row, so the draft cannot retarget another item or
  // business.
  draft.id = current.id;
  draft.business_id = current.business_id;
  check_references(db, draft);
  normalise_stock(draft, stock);
  draft.updated_at = now_iso();
  storage::update_item(db, draft);
  // The stored barcode is put back before apply_barcode so keep and the repeat checks compare
  // against what the item really holds.
  draft.barcode = current.barcode;
  draft.barcode_source = current.barcode_source;
  apply_barcode(db, draft, barcode);
  return *storage::find_item(db, current.business_id, current.id);
}

std::string generate_item_barcode(storage::Database& db, const std::string& business_id, const std::string& item_id) {
  std::string code = new_instore_code(db, business_id);
  storage::set_item_barcode(db, business_id, item_id, code, std::string(kGenerated));
  return code;
}

void set_manufacturer_barcode(storage::Database& db, const std::string& business_id, const std::string& item_id,
                              const std::string& code) {
  // An empty code clears both the barcode and its source.
  if (code.empty()) {
    storage::set_item_barcode(db, business_id, item_id, std::nullopt, std::nullopt);
    return;
  }
  refuse_if_taken(db, business_id, code, item_id);
  storage::set_item_barcode(db, business_id, item_id, code, std::string(kManufacturer));
}

storage::AdjustmentRecord adjust_stock(storage::Database& db, const ItemRecord& item, const AdjustmentInput& in) {
  // A copy is adjusted so item.stock still holds the old total recorded below as
  // previous_quantity.
  UnitStock stock = item.stock;
  apply_adjustment(stock, in.type, in.quantity);
  storage::set_item_stock(db, item.business_id, item.id, stock);
  storage::AdjustmentRecord entry;
  entry.id = new_id();
  entry.business_id = item.business_id;
  entry.item_id = item.id;
  entry.adjustment_type = std::string(adjustment_type_name(in.type));
  entry.quantity = in.quantity;
  entry.previous_quantity = item.stock.totalQuantity;
  entry.updated_quantity = stock.totalQuantity;
  entry.reason = in.reason;
  entry.notes = in.notes;
  entry.user_id = in.user_id;
  entry.user_name = in.user_name;
  entry.created_at = now_iso();
  // The entry is inserted after the stock is written and returned as stored, id and time included.
  storage::insert_adjustment(db, entry);
  return entry;
}

}  // namespace kudiro::domain
