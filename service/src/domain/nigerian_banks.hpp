#pragma once
// The banks a Nigerian payout or payment account may be held at, with their codes.
#include <optional>
#include <string>
#include <vector>

namespace kudiro::domain {

struct Bank {
  std::string code, name;
};

// In the order the lists show them (by name).
const std::vector<Bank>& nigerian_banks();
std::optional<Bank> find_nigerian_bank(const std::string& code);
// Exactly ten digits: the length every Nigerian bank account number has (NUBAN).
bool is_account_number(const std::string& text);

}  // namespace kudiro::domain
