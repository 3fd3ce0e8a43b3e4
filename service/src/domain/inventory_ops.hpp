#pragma once
// The stock module's writes, each one whole inside the caller's transaction: creating and
// editing items (units kept consistent with the total), barcodes (unique per business, generated
// ones in the in-store EAN-13 range) and logged stock adjustments.

#include <optional>
#include <string>

#include "domain/stock_units.hpp"
#include "storage/database.hpp"
#include "storage/inventory_store.hpp"

namespace kudiro::domain {

// What a create or update asks of the barcode.
struct BarcodeRequest {
  enum class Kind { keep, remove, manufacturer, generated } kind = Kind::keep;
  std::string code;  // the manufacturer's code, or the generated code the client already holds
};

// How the sent stock figures are to be read.
enum class StockInput {
  units,       // unit counts were sent: the total is counted from them
  total_only,  // only totalQuantity was sent: what the units do not hold is loose pieces
  unchanged,
};

// `draft` holds the item as it should be, barcode aside. Checks its branch and category belong
// to the business, normalises its stock, then applies the barcode request.
storage::ItemRecord create_item(storage::Database& db, storage::ItemRecord draft, StockInput stock,
                                const BarcodeRequest& barcode);
storage::ItemRecord update_item(storage::Database& db, const storage::ItemRecord& current, storage::ItemRecord draft,
                                StockInput stock, const BarcodeRequest& barcode);

// Gives the item a new generated code, replacing any barcode it had. Returns the code.
std::string generate_item_barcode(storage::Database& db, const std::string& business_id, const std::string& item_id);
// A manufacturer's code, or no barcode when `code` is empty.
void set_manufacturer_barcode(storage::Database& db, const std::string& business_id, const std::string& item_id,
                              const std::string& code);

struct AdjustmentInput {
  AdjustmentType type;
  double quantity;
  std::string reason;
  std::optional<std::string> notes;
  std::optional<std::string> user_id, user_name;
};
storage::AdjustmentRecord adjust_stock(storage::Database& db, const storage::ItemRecord& item,
                                       const AdjustmentInput& in);

}  // namespace kudiro::domain
