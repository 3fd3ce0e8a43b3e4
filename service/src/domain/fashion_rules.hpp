#pragma once
// The fixed lists of a tailoring house and how its till's sales are paid.
#include <string>
#include <vector>

#include "domain/sale_totals.hpp"
#include "domain/sales_payment.hpp"

namespace kudiro::domain {

const std::vector<std::string>& fashion_categories();  // fabric, ready-wear, caps, …
const std::vector<std::string>& order_stages();        // order_received … delivered, in workshop order
bool is_fashion_category(const std::string& text);
bool is_order_stage(const std::string& text);
// "a, b, c" for messages that name every allowed value.
std::string listed(const std::vector<std::string>& values);

// The tailoring till's lines: at least one, each naming its item, any quantity above 0
// (cloth is cut to the inch, so no quarter steps), price and discount of 0 or more.
std::vector<std::string> validate_fashion_sale_lines(const std::vector<SaleLine>& lines);

// The tailoring till's four ways to pay: "cash", "transfer" and "card" settle
// the sale at once; "debt" leaves all of it owing.
PaymentOutcome settle_fashion_payment(const std::string& method, double totalAmount);

}  // namespace kudiro::domain
