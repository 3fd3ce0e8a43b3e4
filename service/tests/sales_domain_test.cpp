// Business rules of a sale, without HTTP: totals, payment modes, the business
// day and the receipt number.
#include <gtest/gtest.h>

#include <limits>

#include "domain/dashboard_days.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/sales_invoice.hpp"
#include "domain/sales_payment.hpp"

using namespace kudiro::domain;

namespace {

// Builds a sale line for a fixed item id, sold by the piece unless another unit is given.
SaleLine line(double quantity, double price, double discount = 0, std::string unit = "piece") {
  return SaleLine{"item-1", quantity, std::move(unit), price, discount};
}

// 2026-03-05T00:00:00Z in milliseconds.
constexpr int64_t kMarch5Utc = 1772668800000LL;
constexpr int64_t kHour = 3600000LL;

}  // namespace

// appliedDiscount is the global discount actually taken off, which is capped at the subtotal.
struct TotalsCase {
  const char* name;
  std::vector<SaleLine> lines;
  double globalDiscount;
  double subtotal;
  double totalAmount;
  double appliedDiscount;
};

TEST(SaleTotals, LinesPricedAsSentWithDiscounts) {
  // Subtotal is quantity times price before any discount: 2 × 1500 + 1.25 × 400 = 3500. A line
  // discount larger than its line stops at zero, so the total is 0 + 1000 = 1000. A global 5000 on
  // a subtotal of 3200 is cut to 3200. 1.25 × 333.33 = 416.6625 rounds to 416.66.
  const std::vector<TotalsCase> cases = {
      {"quarter steps", {line(2, 1500, 0, "carton"), line(1.25, 400)}, 0, 3500, 3500, 0},
      {"line discount", {line(3, 1000, 250)}, 0, 3000, 2750, 0},
      {"global discount", {line(1, 3000)}, 500, 3000, 2500, 500},
      {"discount above subtotal stops at zero", {line(1, 3000), line(2, 100)}, 5000, 3200, 0, 3200},
      {"line discount above its line", {line(1, 100, 400), line(1, 1000)}, 0, 1100, 1000, 0},
      {"kobo rounding", {line(1.25, 333.33)}, 0, 416.66, 416.66, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaleTotals totals = compute_sale_totals(c.lines, c.globalDiscount);
    EXPECT_DOUBLE_EQ(totals.subtotal, c.subtotal);
    EXPECT_DOUBLE_EQ(totals.totalAmount, c.totalAmount);
    EXPECT_DOUBLE_EQ(totals.globalDiscount, c.appliedDiscount);
  }
}

// Each case checks that the global discount is shared out over the lines so that their net amounts
// sum to the total.
TEST(SaleTotals, GlobalDiscountSpreadsSoNetLinesAddUpToTheTotal) {
  const std::vector<std::pair<std::vector<SaleLine>, double>> cases = {
      {{line(1, 1000), line(1, 2000), line(1, 3000)}, 100},
      {{line(1, 333.33), line(3, 333.33), line(0.25, 10)}, 99.99},
      {{line(1, 0), line(1, 500)}, 200},
      {{line(1, 700), line(1, 300)}, 5000},
  };
  for (const auto& [lines, discount] : cases) {
    SaleTotals totals = compute_sale_totals(lines, discount);
    double net = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Every net amount lies between zero and its line amount, even when the discount exceeds the
      // subtotal or a line is priced at 0.
      EXPECT_GE(totals.netAmounts[i], 0);
      EXPECT_LE(totals.netAmounts[i], totals.lineAmounts[i]);
      net += totals.netAmounts[i];
    }
    // Rounding leftovers must land on some line, so the nets add up to the total within 1e-9.
    EXPECT_NEAR(net, totals.totalAmount, 1e-9);
  }
  // The share follows line weight: 400 over lines of 1000 and 3000 takes 100 and 300, leaving 900
  // and 2700.
  SaleTotals weighted = compute_sale_totals({line(1, 1000), line(1, 3000)}, 400);
  EXPECT_DOUBLE_EQ(weighted.netAmounts[0], 900);
  EXPECT_DOUBLE_EQ(weighted.netAmounts[1], 2700);
}

TEST(SaleTotals, ValidationNamesEachBadField) {
  // Quarter steps such as 0.25 and 12.75 pass, and so does a price of 0.
  EXPECT_TRUE(validate_sale_lines({line(0.25, 10), line(12.75, 0, 0, "carton")}, 0).empty());
  struct Bad { const char* name; std::vector<SaleLine> lines; double discount; std::string expected; };
  const std::vector<Bad> cases = {
      {"no lines", {}, 0, "items must contain at least one line"},
      {"zero quantity", {line(0, 10)}, 0, "items[0].quantity must be a positive multiple of 0.25"},
      {"not a quarter", {line(1.3, 10)}, 0, "items[0].quantity must be a positive multiple of 0.25"},
      {"unknown unit", {line(1, 10, 0, "box")}, 0, "items[0].packageType must be one of carton, roll, pack, piece"},
      {"negative price", {line(1, -1)}, 0, "items[0].sellingPrice must be 0 or more"},
      {"negative discount", {line(1, 10, -5)}, 0, "items[0].discount must be 0 or more"},
      {"negative global", {line(1, 10)}, -1, "globalDiscount must be 0 or more"},
      {"no item id", {SaleLine{"", 1, "piece", 10, 0}}, 0, "items[0].itemId must not be empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto errors = validate_sale_lines(c.lines, c.discount);
    // Each bad case breaks exactly one field, so exactly one message is expected, naming the line
    // by its index.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.expected);
  }
}

struct PaymentCase {
  const char* name;
  PaymentRequest request;
  double total;
  bool accepted;
  double amountPaid;
  double balance;
};

TEST(SalesPayment, EachModeSettlesOrIsRefused) {
  auto req = [](std::string method, bool customer = false) {
    PaymentRequest r;
    r.paymentMethod = std::move(method);
    r.customerNamed = customer;
    return r;
  };
  auto split = [&](double cash, double bank, std::string method = "bank") {
    PaymentRequest r = req(std::move(method));
    r.isSplitPayment = true;
    r.splitCash = cash;
    r.splitBank = bank;
    return r;
  };
  auto partial = [&](std::optional<double> paid, bool customer = true) {
    PaymentRequest r = req("partial", customer);
    r.amountPaid = paid;
    return r;
  };
  // Split parts are compared in whole naira. The total 4999.6 rounds to 5000, which 2000 + 3000
  // matches, while 2000 + 2999 = 4999 does not. The amount paid keeps the unrounded total. A
  // partial payment must be above 0 and below the total, and both partial and debt need a named
  // customer.
  const std::vector<PaymentCase> cases = {
      {"cash", req("cash"), 2500, true, 2500, 0},
      {"bank", req("bank"), 2500, true, 2500, 0},
      {"split rounds to the whole naira", split(2000, 3000), 4999.6, true, 4999.6, 0},
      {"split short by a naira", split(2000, 2999), 4999.6, false, 0, 0},
      {"split on cash", split(1000, 2500, "cash"), 3500, true, 3500, 0},
      {"split on a debt", split(0, 0, "debt"), 0, false, 0, 0},
      {"split with a negative part", split(-100, 3600), 3500, false, 0, 0},
      {"partial", partial(1000), 4000, true, 1000, 3000},
      {"partial paying nothing", partial(0), 4000, false, 0, 0},
      {"partial paying everything", partial(4000), 4000, false, 0, 0},
      {"partial without an amount", partial(std::nullopt), 4000, false, 0, 0},
      {"partial without a customer", partial(1000, false), 4000, false, 0, 0},
      {"debt", req("debt", true), 4000, true, 0, 4000},
      {"debt without a customer", req("debt"), 4000, false, 0, 0},
      {"unknown method", req("family_wallet", true), 4000, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaymentOutcome out = settle_payment(c.request, c.total);
    EXPECT_EQ(out.errors.empty(), c.accepted) << (out.errors.empty() ? "" : out.errors[0]);
    // For refused cases only the presence of an error is checked; amounts are not compared.
    if (!c.accepted) continue;
    EXPECT_DOUBLE_EQ(out.amountPaid, c.amountPaid);
    EXPECT_DOUBLE_EQ(out.balanceAmount, c.balance);
  }
}

// An accepted split keeps both parts as sent.
TEST(SalesPayment, SplitKeepsItsPartsAndExplainsAMismatch) {
  PaymentRequest r;
  r.paymentMethod = "bank";
  r.isSplitPayment = true;
  r.splitCash = 1000;
  r.splitBank = 2500;
  PaymentOutcome ok = settle_payment(r, 3500);
  ASSERT_TRUE(ok.errors.empty());
  EXPECT_TRUE(ok.isSplitPayment);
  EXPECT_DOUBLE_EQ(ok.splitCash, 1000);
  EXPECT_DOUBLE_EQ(ok.splitBank, 2500);

  r.splitCash = 2000;
  r.splitBank = 2999;
  PaymentOutcome bad = settle_payment(r, 4999.6);
  ASSERT_EQ(bad.errors.size(), 1u);
  // The refusal writes the cash part, the bank part and the rounded total, each with the naira
  // sign (U+20A6) and thousands separators.
  EXPECT_NE(bad.errors[0].find("\u20A62,000"), std::string::npos) << bad.errors[0];
  EXPECT_NE(bad.errors[0].find("\u20A62,999"), std::string::npos) << bad.errors[0];
  EXPECT_NE(bad.errors[0].find("\u20A65,000"), std::string::npos) << bad.errors[0];
}

// A total past what a long long holds (a thousand lines of large prices and counts) is still
// written out in whole naira; the first version negated the wrapped value.
TEST(SalesPayment, MismatchMessageWritesTotalsPastTheIntegerRange) {
  PaymentRequest r;
  r.paymentMethod = "cash";
  r.isSplitPayment = true;
  r.splitCash = 1;
  r.splitBank = 2;
  // 1e21 is far above the int64 maximum of about 9.2e18, so the total cannot pass through an
  // integer on its way into the message.
  PaymentOutcome bad = settle_payment(r, 1e21);
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_NE(bad.errors[0].find("\u20A61,000,000,000,000,000,000,000"), std::string::npos) << bad.errors[0];
  EXPECT_EQ(bad.errors[0].find('-'), std::string::npos) << bad.errors[0];
}

TEST(SalesCalendar, BusinessDayIsLagosTimeAcrossUtcMidnight) {
  // Lagos is one hour ahead of UTC, so its midnight falls at 23:00 UTC of the previous UTC day.
  // Each case sits just either side of such a midnight, including the one just before the Unix
  // epoch.
  const std::vector<std::pair<int64_t, const char*>> cases = {
      {kMarch5Utc - kHour - 1, "2026-03-04"},  // 23:59:59.999 in Lagos
      {kMarch5Utc - kHour, "2026-03-05"},      // Lagos midnight = 23:00 UTC the day before
      {kMarch5Utc + 22 * kHour + 59 * 60000, "2026-03-05"},
      {kMarch5Utc + 23 * kHour, "2026-03-06"},
      {0, "1970-01-01"},
      {-kHour - 1, "1969-12-31"},
      {1767222000000LL, "2026-01-01"},         // 2025-12-31T23:00Z: new year in Lagos
  };
  for (auto [ms, expected] : cases) EXPECT_EQ(business_date(ms), expected) << iso_utc(ms);

  // A day span is half-open: it starts at Lagos midnight and its end, 24 hours later, is not
  // contained.
  auto day = business_day_span("2026-03-05");
  ASSERT_TRUE(day);
  EXPECT_EQ(day->fromMs, kMarch5Utc - kHour);
  EXPECT_EQ(day->toMs, kMarch5Utc + 23 * kHour);
  EXPECT_TRUE(day->contains(kMarch5Utc + 22 * kHour));
  EXPECT_FALSE(day->contains(kMarch5Utc + 23 * kHour));
}

// A period left open runs to the int64 limits; their day is no date rather than an overflow.
TEST(SalesCalendar, InstantsOutsideFourDigitYearsHaveNoBusinessDate) {
  // The int64 limits give an empty string. The upper edge is the last Lagos millisecond of year
  // 9999, which is one hour before the last UTC millisecond in the iso table below. The lower edge
  // is the UTC start of year 1 as listed there, and one millisecond earlier already gives no date.
  EXPECT_EQ(business_date(std::numeric_limits<int64_t>::max()), "");
  EXPECT_EQ(business_date(std::numeric_limits<int64_t>::min()), "");
  EXPECT_EQ(business_date(253402300799999 - 3600000), "9999-12-31");
  EXPECT_EQ(business_date(253402300799999 - 3600000 + 1), "");
  EXPECT_EQ(business_date(-62135596800000), "0001-01-01");
  EXPECT_EQ(business_date(-62135596800000 - 1), "");
}

TEST(SalesCalendar, SpansOfDaysAndMonths) {
  auto range = business_days_span("2026-02-27", "2026-03-01");
  ASSERT_TRUE(range);
  // The range includes both named days, so three days give 72 hours. Because the end is exclusive,
  // the date of toMs - 1 is the last day.
  EXPECT_EQ(range->toMs - range->fromMs, 3 * 24 * kHour);
  EXPECT_EQ(business_date(range->fromMs), "2026-02-27");
  EXPECT_EQ(business_date(range->toMs - 1), "2026-03-01");

  auto february = business_month_span(2, 2028);  // leap year
  ASSERT_TRUE(february);
  // In a leap year February spans 29 days.
  EXPECT_EQ(february->toMs - february->fromMs, 29 * 24 * kHour);
  auto december = business_month_span(12, 2026);
  ASSERT_TRUE(december);
  // The month's end is exclusive, so its toMs already falls on the first day of the next year.
  EXPECT_EQ(business_date(december->toMs), "2027-01-01");

  // Refused inputs: a day the month lacks, an unpadded month, a day-first order, empty text and
  // trailing characters. A range whose end precedes its start is also refused, as are months 0 and
  // 13.
  for (const char* bad : {"2026-02-30", "2026-3-05", "05/03/2026", "", "2026-03-05x"})
    EXPECT_FALSE(business_day_span(bad)) << bad;
  EXPECT_FALSE(business_days_span("2026-03-05", "2026-03-01"));
  EXPECT_FALSE(business_month_span(13, 2026));
  EXPECT_FALSE(business_month_span(0, 2026));
}

TEST(SalesCalendar, IsoTextsAndShiftedDates) {
  // The 11042 ms added become 11.042 seconds, written with exactly three fraction digits.
  EXPECT_EQ(iso_utc(kMarch5Utc + 14 * kHour + 2 * 60000 + 11042), "2026-03-05T14:02:11.042Z");
  const std::vector<std::pair<int64_t, const char*>> times = {
      {0, "1970-01-01T00:00:00.000Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {951868799999, "2000-02-29T23:59:59.999Z"},
      {253402300799999, "9999-12-31T23:59:59.999Z"},
      {-62135596800000, "0001-01-01T00:00:00.000Z"},
  };
  for (auto [ms, text] : times) EXPECT_EQ(iso_utc(ms), text) << ms;
  // Shifting crosses month and year boundaries.
  EXPECT_EQ(shift_business_date("2026-03-01", -1), "2026-02-28");
  EXPECT_EQ(shift_business_date("2026-12-31", 1), "2027-01-01");
  EXPECT_EQ(weekday_label("2026-03-05"), "Thu");
}

TEST(SalesCalendar, ReadsIsoTimesWithTheirOffsets) {
  // at is 14:02:11 UTC on the kMarch5Utc day, with no milliseconds.
  const int64_t at = kMarch5Utc + 14 * kHour + 2 * 60000 + 11000;
  // An offset is subtracted to reach UTC: 15:02 at +01:00 and 13:32 at -00:30 are both 14:02Z. A
  // space separator, hour 24, a missing zone, trailing text and an impossible date all give
  // nullopt.
  const std::vector<std::pair<const char*, std::optional<int64_t>>> cases = {
      {"2026-03-05T14:02:11Z", at},
      {"2026-03-05T14:02:11.042Z", at + 42},
      {"2026-03-05T15:02:11+01:00", at},
      {"2026-03-05T13:32:11-00:30", at},
      {"2026-03-05 14:02:11Z", std::nullopt},
      {"2026-03-05T24:00:00Z", std::nullopt},
      {"2026-03-05T14:02:11", std::nullopt},
      {"2026-03-05T14:02:11Zjunk", std::nullopt},
      {"2026-02-30T14:02:11Z", std::nullopt},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(parse_iso_utc(text), expected) << text;
  // Formatting then parsing keeps the millisecond.
  EXPECT_EQ(parse_iso_utc(iso_utc(at + 7)), at + 7);
}

TEST(SalesInvoice, RunningNumberIsPaddedNotCut) {
  // The number is zero-padded to six digits, and longer numbers are written whole rather than cut.
  EXPECT_EQ(format_invoice_no(1), "INV-000001");
  EXPECT_EQ(format_invoice_no(42), "INV-000042");
  EXPECT_EQ(format_invoice_no(1234567), "INV-1234567");
}

TEST(DashboardDays, LastDaysAreContiguousWithZerosForQuietDays) {
  std::map<std::string, DayFigures> byDate = {
      {"2026-03-01", {2, 500, 100}}, {"2026-03-05", {1, 900, 300}}, {"2026-02-20", {9, 9, 9}}};
  // The window holds seven consecutive days ending on the given date, inclusive of it. Days with
  // no figures get zero rows, and entries outside the window are ignored.
  auto days = last_business_days("2026-03-05", 7, byDate);
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(days.front().date, "2026-02-27");
  EXPECT_EQ(days.back().date, "2026-03-05");
  EXPECT_EQ(days.back().label, "Thu");
  EXPECT_EQ(days[2].date, "2026-03-01");
  EXPECT_EQ(days[2].figures.count, 2);
  EXPECT_DOUBLE_EQ(days[2].figures.revenue, 500);
  double total = 0;
  for (const auto& d : days) total += d.figures.revenue;
  // 500 + 900 = 1400; the 9 from the day outside the window is not added.
  EXPECT_DOUBLE_EQ(total, 1400);  // the day outside the window is not counted
}
