/*
 * Tests the piece arithmetic behind stock, where every unit (carton, roll, pack, piece) converts
 * to pieces by its per-unit size. Sales take and return whole units and may drive counts negative.
 * Adjustments compute a new total first and then redistribute the units so they still add up to
 * it. Costs come from a unit's own buying price or from a per-piece price derived from another
 * unit. Every fixture goes through the stock helper, so its stored total already agrees with its
 * units.
 */
#include <gtest/gtest.h>

#include "domain/stock_units.hpp"

using namespace kudiro::domain;

namespace {
// Builds a UnitStock from unit counts and sizes, then sets totalQuantity from total_pieces so
// every fixture starts consistent.
UnitStock stock(double cartons, double per_carton, double rolls, double per_roll, double packs,
                double per_pack, double pieces) {
  UnitStock s{cartons, per_carton, rolls, per_roll, packs, per_pack, pieces, 0};
  s.totalQuantity = total_pieces(s);
  return s;
}
}  // namespace

TEST(StockUnits, TotalCountsEveryUnitInPieces) {
  struct Case {
    UnitStock s;
    double total;
  };
  // The totals work out as 3×12+5 = 41, 2×24+6 = 54, and 1×10 + 2×5 + 3×4 + 1 = 33; a quarter
  // carton of 12 is 3 pieces.
  const Case cases[] = {
      {stock(3, 12, 0, 1, 0, 1, 5), 41},
      {stock(2, 24, 0, 1, 0, 1, 6), 54},
      {stock(2, 0, 0, 1, 0, 1, 0), 2},  // emptied items-per-carton counts one piece each
      {stock(1, 10, 2, 5, 3, 4, 1), 10 + 10 + 12 + 1},
      {stock(0.25, 12, 0, 1, 0, 1, 0), 3},  // a quarter carton sold off leaves three-quarters
      {stock(0, 12, 0, 1, 0, 1, 0), 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(total_pieces(c.s), c.total);
}

TEST(StockUnits, SellingAUnitTakesItsPiecesFromTheTotal) {
  struct Case {
    const char* unit;
    double quantity;
    double cartons, rolls, packs, pieces, total;
  };
  // Start: 5 cartons of 12, 4 rolls of 10, 6 packs of 6, 7 pieces = 60 + 40 + 36 + 7 = 143.
  const Case cases[] = {
      {"carton", 2, 3, 4, 6, 7, 119},
      {"carton", 0.25, 4.75, 4, 6, 7, 140},
      {"roll", 1, 5, 3, 6, 7, 133},
      {"pack", 6, 5, 4, 0, 7, 107},
      {"piece", 3, 5, 4, 6, 4, 140},
      {"piece", 10, 5, 4, 6, -3, 133},  // oversold: recorded, not refused
      {"carton", 6, -1, 4, 6, 7, 71},
  };
  // Each case starts from the same 143-piece stock. Two cartons take 24 pieces, leaving 119, and
  // six packs take 36, leaving 107. Six cartons exceed the five held, leaving -1 cartons and 143 -
  // 72 = 71. Returning the same quantity must restore every count.
  for (const auto& c : cases) {
    UnitStock s = stock(5, 12, 4, 10, 6, 6, 7);
    auto unit = parse_sale_unit(c.unit);
    ASSERT_TRUE(unit) << c.unit;
    take_stock(s, *unit, c.quantity);
    EXPECT_DOUBLE_EQ(s.quantityInCarton, c.cartons) << c.unit << " " << c.quantity;
    EXPECT_DOUBLE_EQ(s.quantityInRoll, c.rolls) << c.unit << " " << c.quantity;
    EXPECT_DOUBLE_EQ(s.quantityInPack, c.packs) << c.unit << " " << c.quantity;
    EXPECT_DOUBLE_EQ(s.quantityInPiece, c.pieces) << c.unit << " " << c.quantity;
    EXPECT_DOUBLE_EQ(s.totalQuantity, c.total) << c.unit << " " << c.quantity;

    return_stock(s, *unit, c.quantity);
    EXPECT_DOUBLE_EQ(s.totalQuantity, 143) << "returning " << c.unit << " restores the total";
    EXPECT_DOUBLE_EQ(s.quantityInCarton, 5);
    EXPECT_DOUBLE_EQ(s.quantityInPiece, 7);
  }
}

// With zero items per carton, a carton counts as one piece, so selling one of four leaves 3 in
// total.
TEST(StockUnits, CartonWithoutItemsPerUnitSellsAsOnePiece) {
  UnitStock s = stock(4, 0, 0, 1, 0, 1, 0);
  take_stock(s, SaleUnit::carton, 1);
  EXPECT_DOUBLE_EQ(s.quantityInCarton, 3);
  EXPECT_DOUBLE_EQ(s.totalQuantity, 3);
}

TEST(StockUnits, UnknownUnitsAndTypesAreRejected) {
  // Parsing is exact, so a different case, a plural or empty text all fail.
  for (const char* text : {"box", "Carton", "", "pieces"}) EXPECT_FALSE(parse_sale_unit(text));
  for (const char* text : {"add", "Increase", ""}) EXPECT_FALSE(parse_adjustment_type(text));
  // Names round-trip through their parsers.
  EXPECT_EQ(sale_unit_name(*parse_sale_unit("roll")), "roll");
  EXPECT_EQ(adjustment_type_name(*parse_adjustment_type("reset")), "reset");
}

TEST(StockAdjustment, NewTotalFollowsTheTypeAndDecreaseStopsAtZero) {
  struct Case {
    const char* type;
    double current, quantity, expected;
  };
  // Decrease is clamped at zero (30 - 50 gives 0), but increase is not (-4 + 10 gives 6). Reset
  // ignores the current value.
  const Case cases[] = {
      {"increase", 30, 12, 42}, {"decrease", 30, 12, 18}, {"decrease", 30, 50, 0},
      {"decrease", 30, 30, 0},  {"reset", 30, 7, 7},      {"reset", 30, 0, 0},
      {"reset", -4, 10, 10},    {"increase", -4, 10, 6},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(adjusted_total(c.current, *parse_adjustment_type(c.type), c.quantity),
                     c.expected)
        << c.type << " " << c.current << " by " << c.quantity;
}

TEST(StockAdjustment, UnitCountsStayConsistentWithTheNewTotal) {
  struct Case {
    const char* name;
    UnitStock start;
    const char* type;
    double quantity;
    double cartons, rolls, packs, pieces;
  };
  // Decreasing 7 from 2 cartons and 3 packs of 6 opens packs before cartons: two packs make 12
  // loose pieces, and 12 - 7 leaves 5 pieces and one pack. Resetting 3 cartons of 12 to 30 opens
  // one carton and keeps 6 loose. After overselling, 1 carton with -5 loose reset to 20 gives 12 +
  // 8. Half a carton is 6 pieces, so decreasing by 2 empties it and leaves 4 loose.
  const Case cases[] = {
      {"increase goes loose", stock(2, 12, 0, 1, 0, 1, 5), "increase", 10, 2, 0, 0, 15},
      {"decrease within loose", stock(2, 12, 0, 1, 0, 1, 5), "decrease", 4, 2, 0, 0, 1},
      {"decrease opens one carton", stock(2, 12, 0, 1, 0, 1, 5), "decrease", 8, 1, 0, 0, 9},
      {"decrease opens the smallest unit first", stock(2, 12, 0, 1, 3, 6, 0), "decrease", 7, 2,
       0, 1, 5},
      {"decrease past everything empties all", stock(2, 12, 1, 10, 0, 1, 3), "decrease", 500, 0,
       0, 0, 0},
      {"reset to zero empties every unit", stock(2, 12, 1, 10, 2, 6, 3), "reset", 0, 0, 0, 0, 0},
      {"reset below packaged stock opens units", stock(3, 12, 0, 1, 0, 1, 0), "reset", 30, 2, 0,
       0, 6},
      {"reset above keeps units and sets loose", stock(3, 12, 0, 1, 0, 1, 4), "reset", 40, 3, 0,
       0, 4},
      {"reset after overselling", stock(1, 12, 0, 1, 0, 1, -5), "reset", 20, 1, 0, 0, 8},
      {"part carton opened", stock(0.5, 12, 0, 1, 0, 1, 0), "decrease", 2, 0, 0, 0, 4},
  };
  for (const auto& c : cases) {
    UnitStock s = c.start;
    auto type = *parse_adjustment_type(c.type);
    // The expected total comes from adjusted_total, so these cases check only how the units are
    // split.
    const double expected_total = adjusted_total(s.totalQuantity, type, c.quantity);
    apply_adjustment(s, type, c.quantity);
    EXPECT_DOUBLE_EQ(s.totalQuantity, expected_total) << c.name;
    EXPECT_DOUBLE_EQ(s.quantityInCarton, c.cartons) << c.name;
    EXPECT_DOUBLE_EQ(s.quantityInRoll, c.rolls) << c.name;
    EXPECT_DOUBLE_EQ(s.quantityInPack, c.packs) << c.name;
    EXPECT_DOUBLE_EQ(s.quantityInPiece, c.pieces) << c.name;
    // Whatever the split, the units must still sum to the new total.
    EXPECT_DOUBLE_EQ(total_pieces(s), s.totalQuantity) << c.name << ": units must add up";
  }
}

TEST(StockCost, UnitsCostTheirOwnPriceElseTheirPiecesAtPieceCost) {
  // The stock holds 2 cartons of 12, rolls of 10, 3 packs of 6 and 5 pieces. These sizes are what
  // turn a unit into pieces when it has no price of its own.
  const UnitStock s = stock(2, 12, 0, 10, 3, 6, 5);
  struct Case {
    const char* name;
    BuyingPrices prices;
    const char* unit;
    double quantity, cost;
  };
  // Going by these results, the first price applies to cartons and the third to packs. An unpriced
  // pack is 6 pieces at 90 = 540. An unpriced piece is 1200 / 12 = 100, so 3 cost 300. An unpriced
  // roll derives from the pack: 600 / 6 = 100 a piece, times 10 = 1000.
  const Case cases[] = {
      {"carton at carton price", {1200, 0, 0, 90}, "carton", 2, 2400},
      {"quarter carton", {1200, 0, 0, 90}, "carton", 0.25, 300},
      {"pack without its own price uses piece price", {1200, 0, 0, 90}, "pack", 1, 540},
      {"piece without price derives from the carton", {1200, 0, 0, 0}, "piece", 3, 300},
      {"roll derives from the pack when nothing else", {0, 0, 600, 0}, "roll", 1, 1000},
      {"nothing priced costs nothing", {0, 0, 0, 0}, "carton", 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(cost_of(s, c.prices, *parse_sale_unit(c.unit), c.quantity), c.cost) << c.name;
}
