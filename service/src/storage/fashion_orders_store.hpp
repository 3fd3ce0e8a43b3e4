#pragma once
// Tailoring orders of a business, numbered by the business's own sequence.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct NewFashionOrder {
  std::optional<std::string> customer_id;
  std::string customer_name, status, description;
  std::optional<std::string> due_date;  // YYYY-MM-DD
  double total_amount = 0;
};

struct FashionOrder {
  std::string id;
  std::int64_t order_number = 0;
  std::optional<std::string> customer_id;
  std::string customer_name;                            // as typed on the order
  std::string client_name, client_phone;                // of the linked customer, when there is one
  std::string status, description;
  std::optional<std::string> due_date;
  double total_amount = 0;
  std::int64_t created_at_ms = 0, updated_at_ms = 0;
};

// Takes the next order number of the business; call inside a transaction.
FashionOrder insert_fashion_order(Database& db, const std::string& business_id, const NewFashionOrder& order,
                                  std::int64_t now_ms);
std::optional<FashionOrder> find_fashion_order(Database& db, const std::string& business_id, const std::string& id);
// One order of a list as read: its texts point into the row being read and hold only
// until `each` returns, so a board of thousands is written out without a copy per order.
struct FashionOrderView {
  std::string_view id, customer_name, client_name, client_phone, status, description;
  std::optional<std::string_view> customer_id, due_date;
  std::int64_t order_number = 0;
  double total_amount = 0;
  std::int64_t created_at_ms = 0, updated_at_ms = 0;
};

struct FashionOrderSlice {
  std::int64_t offset = 0;
  std::optional<std::int64_t> limit;  // nullopt: every order from offset on
};

// Newest first; an empty status lists every stage. Calls `each` for the orders of the slice.
void scan_fashion_orders(Database& db, const std::string& business_id, const std::string& status,
                         const FashionOrderSlice& slice, const std::function<void(const FashionOrderView&)>& each);
// How many orders are in the stage (an empty status: in every stage).
std::int64_t count_fashion_orders(Database& db, const std::string& business_id, const std::string& status);
bool set_fashion_order_status(Database& db, const std::string& business_id, const std::string& id,
                              const std::string& status, std::int64_t now_ms);

struct StageCount {
  std::string status;
  std::int64_t count = 0;
};
std::vector<StageCount> count_fashion_orders_by_stage(Database& db, const std::string& business_id);

}  // namespace kudiro::storage
