#pragma once
// How an item's stock is counted: loose pieces plus whole (or part-sold) cartons, rolls and
// packs, each holding items-per-unit pieces. totalQuantity is the whole stock in pieces.

#include <optional>
#include <string_view>

namespace kudiro::domain {

enum class SaleUnit { carton, roll, pack, piece };
std::optional<SaleUnit> parse_sale_unit(std::string_view text);
std::string_view sale_unit_name(SaleUnit unit);

struct UnitStock {
  double quantityInCarton = 0, itemsPerCarton = 1;
  double quantityInRoll = 0, itemsPerRoll = 1;
  double quantityInPack = 0, itemsPerPack = 1;
  double quantityInPiece = 0;
  double totalQuantity = 0;
};

// An items-per-unit of 0 (an emptied form field) or below counts as one piece per unit.
double effective_items_per_unit(double items_per_unit);

// Pieces in one unit of the item (1 for a piece).
double pieces_per_unit(const UnitStock& stock, SaleUnit unit);

// Loose pieces plus every packaged unit times its items-per-unit.
double total_pieces(const UnitStock& stock);

// Selling q of a unit takes q from that unit's count and q x its pieces from the total.
// Never refused: a sale that happened is booked even when it drives the counts below zero.
void take_stock(UnitStock& stock, SaleUnit unit, double quantity);
// The exact reverse of take_stock (a deleted sale, a returned line).
void return_stock(UnitStock& stock, SaleUnit unit, double quantity);

// What one unit cost the shop to buy.
struct BuyingPrices {
  double carton = 0, roll = 0, pack = 0, piece = 0;
};

// Cost of one piece: its own buying price, else the first priced unit's spread over its pieces.
double piece_cost(const UnitStock& stock, const BuyingPrices& prices);
// Cost of `quantity` of a unit: the unit's buying price when it has one, else its pieces at
// piece_cost.
double cost_of(const UnitStock& stock, const BuyingPrices& prices, SaleUnit unit, double quantity);

enum class AdjustmentType { increase, decrease, reset };
std::optional<AdjustmentType> parse_adjustment_type(std::string_view text);
std::string_view adjustment_type_name(AdjustmentType type);

// The new total after an adjustment: a decrease stops at zero, as the adjustment preview does.
double adjusted_total(double current_total, AdjustmentType type, double quantity);

// Applies an adjustment to the counts. Added pieces go loose; removed pieces come from the
// loose ones first, then from opened units, smallest unit first, whose remainder stays loose.
void apply_adjustment(UnitStock& stock, AdjustmentType type, double quantity);

}  // namespace kudiro::domain
