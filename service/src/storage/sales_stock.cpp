/*
 * Takes sold quantities off an item's stock and puts them back, for both the unit-counted
 * inventory and the tailoring items store. Each function looks the item up in the inventory first
 * and falls back to the fashion store when it is not found there; the fashion path ignores the
 * package type. Inventory stock is copied, changed for the named unit and written back whole, and
 * take_stock_for_sale then works out the pieces and cost of what was taken.
 */
#include "storage/sales_stock.hpp"

#include "domain/sales_calendar.hpp"
#include "domain/stock_units.hpp"
#include "storage/fashion_items_store.hpp"
#include "storage/inventory_store.hpp"

namespace kudiro::storage {

namespace {
domain::BuyingPrices buying_prices(const ItemRecord& item) {
  return {item.carton.buying, item.roll.buying, item.pack.buying, item.piece.buying};
}

// A tailoring house's stock is counted in each item's own unit (yards, pieces),
// so its lines take their quantity straight off the item whatever unit they name.
std::optional<StockTaken> take_fashion_stock(Database& db, const std::string& business_id, const std::string& item_id,
                                             double quantity) {
  auto item = find_fashion_item(db, business_id, item_id);
  if (!item) return std::nullopt;
  move_fashion_stock(db, business_id, item_id, -quantity, domain::now_utc_ms());
  return StockTaken{item->fields.name, "", item->fields.category, quantity, item->fields.buying_price * quantity};
}
}  // namespace

std::optional<StockTaken> take_stock_for_sale(Database& db, const std::string& business_id, const std::string& item_id,
                                              const std::string& package_type, double quantity) {
  auto item = find_item(db, business_id, item_id);
  // Not in the inventory: the fashion store decides, and nullopt comes back only when it has no
  // such item either.
  if (!item) return take_fashion_stock(db, business_id, item_id, quantity);
  auto unit = domain::parse_sale_unit(package_type);
  // An unreadable package type takes nothing and returns nullopt, which record_sale treats like an
  // unknown item.
  if (!unit) return std::nullopt;
  // A copy, so item->stock still holds the counts read before the sale when the pieces and cost
  // are worked out below.
  domain::UnitStock stock = item->stock;
  domain::take_stock(stock, *unit, quantity);
  set_item_stock(db, business_id, item_id, stock);
  StockTaken taken;
  taken.name = item->name;
  taken.category_id = item->category_id.value_or("");
  taken.category_name = item->category_name.value_or("");
  taken.pieces = quantity * domain::pieces_per_unit(item->stock, *unit);
  taken.cost = domain::cost_of(item->stock, buying_prices(*item), *unit, quantity);
  return taken;
}

void return_stock_for_sale(Database& db, const std::string& business_id, const std::string& item_id,
                           const std::string& package_type, double quantity) {
  auto item = find_item(db, business_id, item_id);
  // The fashion path moves stock back by a positive quantity without checking that the fashion
  // item exists.
  if (!item) {
    move_fashion_stock(db, business_id, item_id, quantity, domain::now_utc_ms());
    return;
  }
  auto unit = domain::parse_sale_unit(package_type);
  // An unreadable package type puts nothing back.
  if (!unit) return;
  domain::UnitStock stock = item->stock;
  domain::return_stock(stock, *unit, quantity);
  set_item_stock(db, business_id, item_id, stock);
}

}  // namespace kudiro::storage
