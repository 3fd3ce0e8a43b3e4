#pragma once
// The administrator's side of the referral money: withdrawal requests, commissions recorded from
// the referred businesses' payments, and the local directory of account holders.
#include <filesystem>

namespace kudiro::app {

bool is_money_command(const char* command);
// argv as main received it; `default_data` is used when --data is not given.
int run_money_command(int argc, char** argv, const std::filesystem::path& default_data);

}  // namespace kudiro::app
