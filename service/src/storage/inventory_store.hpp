#pragma once
// Every SQL statement of the stock module: items, categories, the adjustment log, expiry and
// stock analytics. Callers pass the business of the signed-in user; nothing here crosses it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/stock_units.hpp"
#include "storage/database.hpp"

namespace kudiro::storage {

struct UnitPrice {
  double buying = 0, selling = 0;
};

struct ItemRecord {
  std::string id, business_id;
  std::optional<std::string> branch_id, category_id;
  std::string name, size;
  std::optional<std::string> barcode, barcode_source;
  domain::UnitStock stock;
  UnitPrice carton, roll, pack, box, piece;
  double items_per_box = 1;
  std::optional<std::string> expiry_date;  // YYYY-MM-DD
  std::string batch_number;
  std::string created_at, updated_at;
  // Read only: names of the referenced branch and category, when they exist.
  std::optional<std::string> branch_name, category_name;
};

struct ItemFilter {
  std::optional<std::string> search;  // part of the name, barcode or batch number
  std::optional<std::string> branch_id, category_id;
  std::optional<bool> has_barcode;
  std::optional<std::string> barcode_source;
  // Expiry lists: only items with an expiry day in [expiry_from, expiry_to] (either end open).
  bool with_expiry_only = false;
  std::optional<std::string> expiry_from, expiry_to;
};

// Items are listed by name (then by id); expiry lists by expiry day, soonest first.
enum class ItemOrder { by_name, by_expiry };

void insert_item(Database& db, const ItemRecord& item);
// Writes every editable field (not the barcode, see set_item_barcode); false when not found.
bool update_item(Database& db, const ItemRecord& item);
bool delete_item(Database& db, const std::string& business_id, const std::string& id);
std::optional<ItemRecord> find_item(Database& db, const std::string& business_id, const std::string& id);
std::optional<ItemRecord> find_item_by_barcode(Database& db, const std::string& business_id,
                                               const std::string& barcode);
std::vector<ItemRecord> list_items(Database& db, const std::string& business_id, const ItemFilter& filter,
                                   ItemOrder order, std::int64_t limit, std::int64_t offset);
std::int64_t count_items(Database& db, const std::string& business_id, const ItemFilter& filter);

// Writes the unit counts and the total.
void set_item_stock(Database& db, const std::string& business_id, const std::string& id,
                    const domain::UnitStock& stock);
// Null code and source remove the barcode. Throws ConstraintError when another item has it.
void set_item_barcode(Database& db, const std::string& business_id, const std::string& id,
                      const std::optional<std::string>& barcode, const std::optional<std::string>& source);
// The item of the business that carries the code, other than `except_id`.
std::optional<ItemRecord> barcode_holder(Database& db, const std::string& business_id, const std::string& barcode,
                                         const std::optional<std::string>& except_id = std::nullopt);

struct AdjustmentRecord {
  std::string id, business_id, item_id, adjustment_type;
  double quantity = 0, previous_quantity = 0, updated_quantity = 0;
  std::string reason;
  std::optional<std::string> notes, user_id, user_name;
  std::string created_at;
};
void insert_adjustment(Database& db, const AdjustmentRecord& entry);
// Newest first.
std::vector<AdjustmentRecord> list_adjustments(Database& db, const std::string& business_id,
                                               const std::string& item_id);
struct AdjustmentStats {
  std::int64_t count = 0;
  double increased = 0, decreased = 0;  // pieces added and taken away, over all entries
};
AdjustmentStats adjustment_stats(Database& db, const std::string& business_id, const std::string& item_id);

// Expiry counts against `today` (YYYY-MM-DD); the windows are cumulative, 7/14/30/60/90 days.
struct ExpiryCounts {
  std::int64_t monitored = 0, in_3_months = 0, in_2_months = 0, in_1_month = 0, in_2_weeks = 0, in_1_week = 0,
               expired = 0;
};
ExpiryCounts expiry_counts(Database& db, const std::string& business_id, const std::optional<std::string>& branch_id,
                           const std::string& today, const std::string& in_1_week, const std::string& in_2_weeks,
                           const std::string& in_1_month, const std::string& in_2_months,
                           const std::string& in_3_months);

// What the buying analytics needs of an item with stock on hand (total above zero).
struct StockInHand {
  std::string id, name, category_name;  // category_name empty without a category
  domain::UnitStock stock;              // total and items per unit; the unit counts are not read
  domain::BuyingPrices buying;
};
// In list order (name, then id).
std::vector<StockInHand> stock_in_hand(Database& db, const std::string& business_id,
                                       const std::optional<std::string>& branch_id);

struct CategoryRecord {
  std::string id, business_id, name, description;
  bool is_active = true;
  std::string created_at, updated_at;
};
void insert_category(Database& db, const CategoryRecord& category);
bool update_category(Database& db, const CategoryRecord& category);
// Items of the category become uncategorised.
bool delete_category(Database& db, const std::string& business_id, const std::string& id);
std::optional<CategoryRecord> find_category(Database& db, const std::string& business_id, const std::string& id);
// By name, without case; all of them when limit is absent. A search keeps the categories whose
// name contains it, without case, its % and _ taken literally.
std::vector<CategoryRecord> list_categories(Database& db, const std::string& business_id,
                                            std::optional<std::int64_t> limit = std::nullopt,
                                            std::int64_t offset = 0,
                                            const std::optional<std::string>& search = std::nullopt);
std::int64_t count_categories(Database& db, const std::string& business_id,
                              const std::optional<std::string>& search = std::nullopt);
bool category_name_taken(Database& db, const std::string& business_id, const std::string& name,
                         const std::optional<std::string>& except_id = std::nullopt);

}  // namespace kudiro::storage
