#pragma once
// A signed-in shop with a branch and helpers to stock it, shared by the stock module's HTTP tests.
#include <gtest/gtest.h>

#include <string>

#include "support/test_server.hpp"

namespace kudiro::stock_test {

using nlohmann::json;
using test_support::Account;
using test_support::Response;
using test_support::TestServer;

// Lists may come bare or wrapped in {data}.
inline json data_of(const json& body) { return body.is_object() && body.contains("data") ? body["data"] : body; }

struct Shop {
  TestServer& server;
  Account account;
  std::string branch;

  Shop(TestServer& s, Account a) : server(s), account(std::move(a)) {
    auto branches = data_of(server.get("/branches", account.access_token).body);
    if (branches.is_array() && !branches.empty()) branch = branches[0]["_id"].get<std::string>();
    if (branch.empty()) {
      auto made = server.post("/branches", {{"branchName", "Main"}, {"location", "Ikeja"}}, account.access_token);
      branch = data_of(made.body)["_id"].get<std::string>();
    }
  }

  const std::string& token() const { return account.access_token; }
  Response get(const std::string& path) { return server.get(path, token()); }
  Response post(const std::string& path, const json& body) { return server.post(path, body, token()); }
  Response patch(const std::string& path, const json& body) { return server.patch(path, body, token()); }
  Response put(const std::string& path, const json& body) { return server.put(path, body, token()); }
  Response del(const std::string& path) { return server.del(path, token()); }

  // Creates an item in the shop's branch; `fields` are laid over a minimal valid body.
  json item(const std::string& name, const json& fields = json::object()) {
    json body = {{"name", name}, {"branchId", branch}, {"quantityInPiece", 10}, {"sellingPricePerPiece", 100}};
    body.update(fields);
    auto res = post("/inventory", body);
    EXPECT_EQ(res.status, 201) << res.raw;
    return data_of(res.body);
  }

  std::string category(const std::string& name) {
    auto res = post("/categories/business", {{"name", name}, {"description", ""}, {"isActive", true}});
    EXPECT_EQ(res.status, 201) << res.raw;
    return data_of(res.body)["_id"].get<std::string>();
  }
};

}  // namespace kudiro::stock_test
