#pragma once
// Customers of a business and what they bought. Every function is scoped to
// one business: a record of another business is simply not found.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/sales_calendar.hpp"
#include "storage/database.hpp"

namespace kudiro::storage {

struct CustomerFields {
  std::string name, phone, email, address, city, state, notes;
};

struct Customer {
  std::string id;
  CustomerFields fields;
  std::string status;  // ACTIVE, INACTIVE, ARCHIVED
  std::int64_t created_at_ms = 0;
  std::int64_t updated_at_ms = 0;
};

struct CustomerQuery {
  std::string search;  // matches name, phone or e-mail
  std::string status;  // empty = all
  int page = 1;
  int limit = 20;
};

struct CustomerPage {
  std::vector<Customer> rows;
  std::int64_t total = 0;
};

Customer insert_customer(Database& db, const std::string& business_id, const CustomerFields& fields, std::int64_t now_ms);
std::optional<Customer> find_customer(Database& db, const std::string& business_id, const std::string& id);
CustomerPage list_customers(Database& db, const std::string& business_id, const CustomerQuery& query);
bool update_customer(Database& db, const std::string& business_id, const std::string& id, const CustomerFields& fields,
                     std::int64_t now_ms);
bool set_customer_status(Database& db, const std::string& business_id, const std::string& id, const std::string& status,
                         std::int64_t now_ms);

// Call inside a transaction: the check for sales and the deletion belong together.
enum class CustomerDeletion { deleted, not_found, has_sales };
CustomerDeletion delete_customer(Database& db, const std::string& business_id, const std::string& id);

// Customers sharing the phone or the e-mail (e-mail compared without case);
// empty values match nothing. `except_id` leaves out the record being edited.
std::vector<Customer> find_duplicate_customers(Database& db, const std::string& business_id, const std::string& phone,
                                               const std::string& email, const std::string& except_id);

struct CustomerSummary {
  std::int64_t total_purchases = 0;
  double total_spent = 0;
  double avg_order_value = 0;
  std::optional<std::int64_t> last_purchase_ms;
};
CustomerSummary customer_summary(Database& db, const std::string& business_id, const std::string& customer_id,
                                 const std::optional<domain::TimeSpan>& period);

struct CustomerTopProduct {
  std::string item_id, name;
  double total_quantity = 0;  // in pieces
  std::int64_t sales_count = 0;
  double total_amount_spent = 0;
};
std::vector<CustomerTopProduct> customer_top_products(Database& db, const std::string& business_id,
                                                      const std::string& customer_id,
                                                      const std::optional<domain::TimeSpan>& period, int limit);

}  // namespace kudiro::storage
