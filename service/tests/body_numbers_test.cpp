// Money and quantity numbers read from request bodies: finite, and within 10^15 either side of
// zero, so that a sale's sums and products stay finite. The HTTP cases send the body's text as
// it is, since no JSON encoder writes 1e309.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "http/body_number.hpp"
#include "sales_fixture.hpp"

using namespace kudiro::sales_test;

namespace {

// One value read two ways; an empty expected means the reader refuses it.
struct ReadCase {
  json value;
  std::optional<double> expected;
};

TEST(BodyNumbers, OnlyFiniteNumbersWithinTenToTheFifteenthAreRead) {
  // Bounds are inclusive: ±1e15 are read, while 1e15 + 1, exact as a double since it is below
  // 2^53, is refused. Text, null, true and arrays are refused rather than coerced, even "5".
  const ReadCase cases[] = {
      {5, 5.0},
      {-0.25, -0.25},
      {1e15, 1e15},
      {-1e15, -1e15},
      {1e15 + 1, std::nullopt},
      {1e308, std::nullopt},
      {-1e308, std::nullopt},
      {INFINITY, std::nullopt},
      {-INFINITY, std::nullopt},
      {NAN, std::nullopt},
      {"NaN", std::nullopt},
      {"Infinity", std::nullopt},
      {"5", std::nullopt},
      {nullptr, std::nullopt},
      {true, std::nullopt},
      {json::array({1}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(kudiro::http::finite_number(c.value), c.expected);
    // finite_number_at gives the same answer for the value stored under a key.
    EXPECT_EQ(kudiro::http::finite_number_at(json{{"n", c.value}}, "n"), c.expected);
  }
  // Bodies parsed keeping member order read the same way.
  EXPECT_EQ(kudiro::http::finite_number(nlohmann::ordered_json(2.5)), 2.5);
  EXPECT_EQ(kudiro::http::finite_number(nlohmann::ordered_json(INFINITY)), std::nullopt);
  EXPECT_EQ(kudiro::http::finite_number(nlohmann::ordered_json(1e16)), std::nullopt);
  // A missing key, or a body that is not an object, reads as nothing.
  EXPECT_EQ(kudiro::http::finite_number_at(json{{"m", 1}}, "n"), std::nullopt);
  EXPECT_EQ(kudiro::http::finite_number_at(json::array({1}), "n"), std::nullopt);
}

// A body whose number at the spot marked by kMark is replaced by the given text.
constexpr double kMark = 7777777.5;
// Must be exactly how dump() prints kMark; 7777777.5 is exact in binary, so it prints this way and
// find locates it.
constexpr const char* kMarkText = "7777777.5";

// Replaces the first occurrence only; if the mark is missing the check fails and the text goes out
// unchanged.
std::string with_number(const json& body, const std::string& number) {
  std::string text = body.dump();
  auto at = text.find(kMarkText);
  EXPECT_NE(at, std::string::npos) << text;
  return at == std::string::npos ? text : text.replace(at, std::string(kMarkText).size(), number);
}

// Posts the text as it is, with no JSON encoder in between, using the owner's bearer token under
// the /api/v1 prefix.
Response post_text(Shop& shop, const std::string& path, const std::string& text) {
  httplib::Client client("127.0.0.1", shop.server.port());
  httplib::Headers headers{{"Authorization", "Bearer " + shop.token()}};
  auto res = client.Post("/api/v1" + path, headers, text, "application/json");
  return kudiro::test_support::response_of(res);
}

// A 400 message may be one string or an array of them, nested arrays included, so this searches
// recursively.
bool mentions(const json& message, const std::string& text) {
  if (message.is_string()) return message.get<std::string>().find(text) != std::string::npos;
  if (message.is_array())
    for (const auto& m : message)
      if (mentions(m, text)) return true;
  return false;
}

// One route to probe: where to post, a body holding the mark, a number it accepts there, and the
// 400 message for a number out of range.
struct RouteCase {
  const char* name;
  const char* path;
  std::function<json(Shop&, const json& item)> body;  // holds kMark where the number goes
  const char* valid;                                   // a number the route takes there
  const char* problem;                                 // what the 400 says instead
};

TEST(BodyNumbers, RoutesRefuseNumbersPastTenToTheFifteenthWithTheirUsualMessage) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  // 1000 pieces at 100 each, so a one-piece line costs 100.
  json item = shop.item("Peak milk", {{"quantityInPiece", 1000}, {"sellingPricePerPiece", 100}});
  // Each case covers one money or quantity field of the sales, inventory, expenses or debts
  // routes.
  const RouteCase cases[] = {
      {"split payment cash", "/sales",
       [](Shop& s, const json& i) {
         // With a one-piece line at 100, cash 100 and bank 0 is the valid split; the bank case
         // mirrors it.
         return sale_request(s, {line(i, 1, "piece", 100)},
                             {{"isSplitPayment", true}, {"splitPayment", {{"cash", kMark}, {"bank", 0}}}});
       },
       "100", "splitPayment.cash and splitPayment.bank must be numbers of 0 or more"},
      {"split payment bank", "/sales",
       [](Shop& s, const json& i) {
         return sale_request(s, {line(i, 1, "piece", 100)},
                             {{"isSplitPayment", true}, {"splitPayment", {{"cash", 0}, {"bank", kMark}}}});
       },
       "100", "splitPayment.cash and splitPayment.bank must be numbers of 0 or more"},
      {"sale line quantity", "/sales",
       [](Shop& s, const json& i) { return sale_request(s, {line(i, kMark, "piece", 100)}); }, "2",
       "items[0].quantity must be a number from -1000000000000000 to 1000000000000000"},
      {"sale line price", "/sales",
       [](Shop& s, const json& i) { return sale_request(s, {line(i, 1, "piece", kMark)}); }, "100",
       "items[0].sellingPrice must be a number from -1000000000000000 to 1000000000000000"},
      {"sale discount", "/sales",
       [](Shop& s, const json& i) { return sale_request(s, {line(i, 1, "piece", 100)}, {{"globalDiscount", kMark}}); },
       "10", "globalDiscount must be a number from -1000000000000000 to 1000000000000000"},
      {"item price", "/inventory",
       [](Shop& s, const json&) {
         return json{{"name", "Milo tin"}, {"branchId", s.branch}, {"quantityInPiece", 5}, {"sellingPricePerPiece", kMark}};
       },
       "1500", "sellingPricePerPiece must be a number from -1000000000000000 to 1000000000000000"},
      {"expense amount", "/expenses",
       [](Shop& s, const json&) {
         return json{{"title", "Fuel"}, {"amount", kMark},    {"category", "utility"},
                     {"description", ""}, {"date", "2026-03-01"}, {"branchId", s.branch}};
       },
       "12500", "amount must be a number from -1000000000000000 to 1000000000000000"},
      {"debt amount", "/debts",
       [](Shop&, const json&) {
         return json{{"type", "RECEIVABLE"}, {"partyName", "Chinedu Stores"}, {"amount", kMark},
                     {"dateIncurred", "2026-03-01"}, {"dueDate", "2026-03-31"}, {"note", ""}};
       },
       "5000", "amount must be a number from -1000000000000000 to 1000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built once per route; only the marked number changes between the sends below.
    const json body = c.body(shop, item);
    // Past the double range the body is not JSON this service reads at all.
    for (const char* infinite : {"1e309", "-1e999"}) {
      // 1e309 and -1e999 overflow a double, so the whole body is refused before any field is
      // looked at, still as a 400 with a message.
      auto res = post_text(shop, c.path, with_number(body, infinite));
      EXPECT_EQ(res.status, 400) << infinite << ": " << res.raw;
      EXPECT_TRUE(res.body.is_object() && res.body.contains("message")) << infinite << ": " << res.raw;
    }
    // Each is a finite double past 1e15, so the route must refuse it with that field's own
    // message.
    for (const char* huge : {"1e308", "-1e308", "1000000000000001"}) {
      auto res = post_text(shop, c.path, with_number(body, huge));
      EXPECT_EQ(res.status, 400) << huge << ": " << res.raw;
      EXPECT_TRUE(mentions(res.body["message"], c.problem)) << huge << ": " << res.raw;
    }
    // The same body with an ordinary number is taken: the 400 above was the number's doing.
    auto res = post_text(shop, c.path, with_number(body, c.valid));
    EXPECT_EQ(res.status, 201) << res.raw;
  }
}

}  // namespace
