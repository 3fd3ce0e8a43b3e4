#pragma once
// Sales of a business: recording one (stock, invoice number, running totals
// and the debt of an unpaid balance), reading, listing, correcting and
// deleting (which gives the stock back and drops the debt). The writes touch
// several tables: call them inside one Transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/sales_payment.hpp"
#include "storage/database.hpp"

namespace kudiro::storage {

struct SaleLineRow {
  std::string item_id, name, category_id, category_name, package_type;
  double quantity = 0, pieces = 0, selling_price = 0, discount = 0;
  double amount = 0;      // price x quantity - line discount
  double net_amount = 0;  // after its share of the global discount
  double cost_amount = 0; // buying price of what left the shelf
};

struct SaleRow {
  std::string id, business_id, branch_id, branch_name, branch_location, invoice_no;
  std::string cashier_id, cashier_name;
  std::optional<std::string> customer_id;
  std::string customer_name, customer_phone, customer_email, customer_type;
  std::string payment_method;
  bool is_split_payment = false;
  double split_cash = 0, split_bank = 0;
  double subtotal = 0, global_discount = 0, total_amount = 0, amount_paid = 0, balance_amount = 0, cost_amount = 0;
  std::string status, note;
  std::int64_t created_at_ms = 0, updated_at_ms = 0;
  std::vector<SaleLineRow> lines;
  std::optional<std::string> debt_id;
};

// A sale whose rules have been checked: lines as sent, totals and payment worked out.
struct NewSale {
  std::string business_id, branch_id, cashier_id, cashier_name;
  std::optional<std::string> customer_id;
  std::string customer_name, customer_phone, customer_email, customer_type;
  std::vector<domain::SaleLine> lines;
  domain::SaleTotals totals;
  domain::PaymentOutcome payment;
  std::int64_t created_at_ms = 0;
};

// Records the sale, takes its stock, numbers it and opens its debt.
SaleRow record_sale(Database& db, const NewSale& sale);

std::optional<SaleRow> find_sale(Database& db, const std::string& business_id, const std::string& id);

struct SaleQuery {
  std::string search, branch_id, category_id, customer_id;
  std::optional<domain::TimeSpan> period;
  int page = 1;
  int limit = 20;
};
struct SalePage {
  std::vector<SaleRow> rows;
  std::int64_t total = 0;
};
SalePage list_sales(Database& db, const std::string& business_id, const SaleQuery& query);

struct SalesFigures {
  std::int64_t count = 0;
  double revenue = 0;
  double profit = 0;
};
// Count, revenue and profit of the sales inside the span, optionally of one branch.
SalesFigures sales_figures(Database& db, const std::string& business_id, const std::string& branch_id,
                           const domain::TimeSpan& span);

// Gives the stock back, drops the sale's debt and its share of the running totals.
bool delete_sale(Database& db, const std::string& business_id, const std::string& id);

struct SaleCorrection {
  std::optional<std::string> customer_name, customer_phone, customer_email, note;
  std::optional<std::int64_t> created_at_ms;
};
bool correct_sale(Database& db, const std::string& business_id, const std::string& id, const SaleCorrection& change,
                  std::int64_t now_ms);

}  // namespace kudiro::storage
