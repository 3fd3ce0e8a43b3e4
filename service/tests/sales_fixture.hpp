#pragma once
// Building blocks of the selling tests: a stocked shop and the till's request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stock_fixture.hpp"

namespace kudiro::sales_test {

using nlohmann::json;
using stock_test::data_of;
using stock_test::Shop;
using test_support::Account;
using test_support::Response;
using test_support::TestServer;

inline json line(const json& item, double quantity, const std::string& unit, double price) {
  return {{"itemId", item["_id"]}, {"quantity", quantity}, {"packageType", unit}, {"sellingPrice", price},
          {"discount", 0}};
}

// A cash sale of the lines in the shop's branch, as the till sends it; `extra` is laid over it.
inline json sale_request(const Shop& shop, std::vector<json> lines, const json& extra = json::object()) {
  json body = {{"items", lines},
               {"paymentMethod", "cash"},
               {"isSplitPayment", false},
               {"branchId", shop.branch},
               {"customerName", "Walk-in Customer"},
               {"customerPhone", ""},
               {"customerEmail", ""},
               {"globalDiscount", 0},
               {"customerType", "NORMAL"},
               {"saveAsCustomer", false}};
  body.update(extra);
  return body;
}

// Records a sale and hands back the sale as answered.
inline json sell(Shop& shop, std::vector<json> lines, const json& extra = json::object()) {
  auto res = shop.post("/sales", sale_request(shop, std::move(lines), extra));
  EXPECT_EQ(res.status, 201) << res.raw;
  return res.body;
}

// An item sold by the carton (24 pieces) and by the piece, with buying prices for profit.
inline json carton_item(Shop& shop, const std::string& name, const json& extra = json::object()) {
  json fields = {{"quantityInCarton", 10},       {"itemsPerCarton", 24},         {"quantityInPiece", 30},
                 {"buyingPricePerCarton", 4800}, {"sellingPricePerCarton", 6000}, {"buyingPricePerPiece", 200},
                 {"sellingPricePerPiece", 300}};
  fields.update(extra);
  return shop.item(name, fields);
}

}  // namespace kudiro::sales_test
