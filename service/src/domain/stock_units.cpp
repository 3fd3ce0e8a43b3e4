/*
 * Keeps an item's stock in loose pieces and in carton, roll and pack counts, with totalQuantity as
 * the whole in pieces. fields maps each unit to its count and items-per-unit, and every other
 * function goes through it. Sales move a unit's count and the total together. Adjustments first
 * compute a target total, then shift pieces between the counts so the total ends exactly on that
 * target. Buying costs fall back to a per-piece cost when a unit has no price.
 */
#include "domain/stock_units.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kudiro::domain {

namespace {
struct UnitFields {
  double* quantity;
  double* items_per_unit;
};

// Pieces have no items-per-unit of their own, so callers must check that pointer before using it.
UnitFields fields(UnitStock& s, SaleUnit unit) {
  switch (unit) {
    case SaleUnit::carton: return {&s.quantityInCarton, &s.itemsPerCarton};
    case SaleUnit::roll: return {&s.quantityInRoll, &s.itemsPerRoll};
    case SaleUnit::pack: return {&s.quantityInPack, &s.itemsPerPack};
    case SaleUnit::piece: return {&s.quantityInPiece, nullptr};
  }
  return {&s.quantityInPiece, nullptr};
}

// The three units that hold several pieces, in the order cost lookups and tie-breaks use.
constexpr std::array kPackaged{SaleUnit::carton, SaleUnit::roll, SaleUnit::pack};
}  // namespace

std::optional<SaleUnit> parse_sale_unit(std::string_view text) {
  if (text == "carton") return SaleUnit::carton;
  if (text == "roll") return SaleUnit::roll;
  if (text == "pack") return SaleUnit::pack;
  if (text == "piece") return SaleUnit::piece;
  return std::nullopt;
}

std::string_view sale_unit_name(SaleUnit unit) {
  switch (unit) {
    case SaleUnit::carton: return "carton";
    case SaleUnit::roll: return "roll";
    case SaleUnit::pack: return "pack";
    case SaleUnit::piece: return "piece";
  }
  return "piece";
}

double effective_items_per_unit(double items_per_unit) {
  return items_per_unit > 0 ? items_per_unit : 1;
}

double pieces_per_unit(const UnitStock& stock, SaleUnit unit) {
  // The const_cast lets the mutable field lookup be reused; this path only reads through the
  // pointers.
  auto f = fields(const_cast<UnitStock&>(stock), unit);
  return f.items_per_unit ? effective_items_per_unit(*f.items_per_unit) : 1;
}

double total_pieces(const UnitStock& stock) {
  double total = stock.quantityInPiece;
  // Only packaged units are walked here, so the null items-per-unit of pieces is never
  // dereferenced.
  for (SaleUnit unit : kPackaged) {
    auto f = fields(const_cast<UnitStock&>(stock), unit);
    total += *f.quantity * effective_items_per_unit(*f.items_per_unit);
  }
  return total;
}

void take_stock(UnitStock& stock, SaleUnit unit, double quantity) {
  *fields(stock, unit).quantity -= quantity;
  // Two packs of 6 take 2 from the pack count and 12 from the total.
  stock.totalQuantity -= quantity * pieces_per_unit(stock, unit);
}

void return_stock(UnitStock& stock, SaleUnit unit, double quantity) {
  // Taking a negative quantity adds it back to both the unit count and the total.
  take_stock(stock, unit, -quantity);
}

namespace {
double unit_price(const BuyingPrices& prices, SaleUnit unit) {
  switch (unit) {
    case SaleUnit::carton: return prices.carton;
    case SaleUnit::roll: return prices.roll;
    case SaleUnit::pack: return prices.pack;
    case SaleUnit::piece: return prices.piece;
  }
  return 0;
}
}  // namespace

// The first priced unit in carton, roll, pack order gives the piece cost: a carton bought at 2400
// holding 24 gives 100.
double piece_cost(const UnitStock& stock, const BuyingPrices& prices) {
  if (prices.piece > 0) return prices.piece;
  for (SaleUnit unit : kPackaged) {
    double price = unit_price(prices, unit);
    if (price > 0) return price / pieces_per_unit(stock, unit);
  }
  return 0;
}

double cost_of(const UnitStock& stock, const BuyingPrices& prices, SaleUnit unit, double quantity) {
  double price = unit_price(prices, unit);
  if (price > 0) return price * quantity;
  // Without its own price, 3 packs of 6 at a piece cost of 100 cost 1800.
  return piece_cost(stock, prices) * pieces_per_unit(stock, unit) * quantity;
}

std::optional<AdjustmentType> parse_adjustment_type(std::string_view text) {
  if (text == "increase") return AdjustmentType::increase;
  if (text == "decrease") return AdjustmentType::decrease;
  if (text == "reset") return AdjustmentType::reset;
  return std::nullopt;
}

std::string_view adjustment_type_name(AdjustmentType type) {
  switch (type) {
    case AdjustmentType::increase: return "increase";
    case AdjustmentType::decrease: return "decrease";
    case AdjustmentType::reset: return "reset";
  }
  return "reset";
}

double adjusted_total(double current_total, AdjustmentType type, double quantity) {
  switch (type) {
    case AdjustmentType::increase: return current_total + quantity;
    // A decrease clamps at zero, so a decrease of 10 from a total of 4 gives 0.
    case AdjustmentType::decrease: return std::max(0.0, current_total - quantity);
    case AdjustmentType::reset: return quantity;
  }
  return current_total;
}

void apply_adjustment(UnitStock& stock, AdjustmentType type, double quantity) {
  const double target = adjusted_total(stock.totalQuantity, type, quantity);
  double to_remove = stock.totalQuantity - target;
  // An increase, or a reset above the current total, puts every added piece loose.
  if (to_remove <= 0) {
    stock.quantityInPiece -= to_remove;
    stock.totalQuantity = target;
    return;
  }

  auto take_loose = [&] {
    double taken = std::min(to_remove, std::max(0.0, stock.quantityInPiece));
    stock.quantityInPiece -= taken;
    to_remove -= taken;
  };
  take_loose();

  // Sorted by pieces per unit, fewest first. The stable sort keeps carton, roll, pack order for
  // ties, and the defaults of 1 are all ties.
  std::array<SaleUnit, 3> order = kPackaged;
  std::stable_sort(order.begin(), order.end(), [&](SaleUnit a, SaleUnit b) {
    return pieces_per_unit(stock, a) < pieces_per_unit(stock, b);
  });
  for (SaleUnit unit : order) {
    if (to_remove <= 0) break;
    auto f = fields(stock, unit);
    if (*f.quantity <= 0) continue;
    const double per_unit = pieces_per_unit(stock, unit);
    // Opens only as many units as the remainder needs, rounded up, capped at what is there. The
    // surplus of an opened unit stays loose.
    const double opened = std::min(*f.quantity, std::ceil(to_remove / per_unit));
    *f.quantity -= opened;
    // Example: 3 loose, 2 packs of 6, 1 carton of 24 (total 39), decrease by 10. Loose gives 3,
    // which leaves 7. Then ceil(7/6) = 2 packs open into 12 loose, and 7 of them are taken. The
    // result is 5 loose, no packs and the carton, a total of 29.
    stock.quantityInPiece += opened * per_unit;
    take_loose();
  }
  // Counts that no longer add up to the total (stock sold below zero) absorb the rest loose.
  stock.quantityInPiece -= to_remove;
  stock.totalQuantity = target;
}

}  // namespace kudiro::domain
