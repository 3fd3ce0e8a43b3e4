#pragma once
// A user's payout account, their withdrawal requests, the local directory of account holders and
// the count of holder lookups. Wallets belong to users, not businesses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct BankDetailsRow {
  std::string bank_name, bank_code, account_number, account_name, updated_at;
};
std::optional<BankDetailsRow> find_bank_details(Database& db, const std::string& user_id);
void save_bank_details(Database& db, const std::string& user_id, const BankDetailsRow& row);

struct WithdrawalRow {
  std::string id, user_id;
  double amount = 0;
  std::string status;  // PENDING, COMPLETED, REJECTED
  BankDetailsRow account;  // as it was when the request was made
  std::string created_at, updated_at;
  std::string user_email;  // filled by the listings for the administrator
};
void insert_withdrawal(Database& db, const WithdrawalRow& row);
std::vector<WithdrawalRow> list_user_withdrawals(Database& db, const std::string& user_id);
// Every user's, newest first; only one status when given.
std::vector<WithdrawalRow> list_all_withdrawals(Database& db, const std::optional<std::string>& status);
std::optional<WithdrawalRow> find_withdrawal(Database& db, const std::string& id);
// Moves a PENDING request to its end state; false when it is not pending (or not there).
bool settle_withdrawal(Database& db, const std::string& id, const std::string& status, const std::string& now);
// What a user's requests take out of the balance: the PENDING and COMPLETED ones.
double committed_withdrawals(Database& db, const std::string& user_id);

std::optional<std::string> directory_holder(Database& db, const std::string& bank_code,
                                            const std::string& account_number);
void put_directory_entry(Database& db, const std::string& bank_code, const std::string& account_number,
                         const std::string& account_name, const std::string& now);

// Holder lookups of one user since a moment, after forgetting those older than it.
std::int64_t count_recent_lookups(Database& db, const std::string& user_id, std::int64_t since_ms);
void add_lookup(Database& db, const std::string& user_id, std::int64_t at_ms);

}  // namespace kudiro::storage
