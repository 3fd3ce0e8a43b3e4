/*
 * Runs the withdrawals, commissions and bank-directory admin commands against the data folder's
 * database. parse splits argv from its third word on into positional words, --key value or
 * --key=value options and bare flags. run_money_command opens the data, takes one pooled
 * connection and dispatches on argv[1]. Usage mistakes exit 2 with the usage text; other
 * exceptions exit 1 with their message.
 */
#include "app/money_commands.hpp"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/service.hpp"
#include "domain/clock.hpp"
#include "domain/nigerian_banks.hpp"
#include "domain/referrals.hpp"
#include "domain/wallet.hpp"
#include "storage/wallet_store.hpp"

namespace kudiro::app {
namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  kudiro-service withdrawals list [--status PENDING|COMPLETED|REJECTED] [--data DIR]\n"
    "  kudiro-service withdrawals complete ID [--data DIR]\n"
    "  kudiro-service withdrawals reject ID [--data DIR]      (the amount returns to the balance)\n"
    "  kudiro-service commissions record --referrer EMAIL --business NAME --plan TEXT --amount N [--on-hold]\n"
    "                       [--data DIR]\n"
    "  kudiro-service commissions release ID [--data DIR]\n"
    "  kudiro-service bank-directory add --bank CODE --account NUMBER --name TEXT [--data DIR]\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Words {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::set<std::string> flags;
  // A missing or empty option both throw, so --referrer= counts as not given.
  std::string need(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end() || it->second.empty()) throw UsageError("--" + name + " is required");
    return it->second;
  }
};

Words parse(int argc, char** argv) {
  static const std::set<std::string> flag_names = {"on-hold"};
  Words w;
  // Starts at 2 because argv[0] is the program and argv[1] is the command word.
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    if (word.rfind("--", 0) != 0) {
      w.positional.push_back(word);
      continue;
    }
    auto key = word.substr(2);
    // Only names in flag_names take no value; any other --word consumes the next argument, so in
    // --status --data, --data becomes the status.
    if (flag_names.count(key)) {
      w.flags.insert(key);
    } else if (auto eq = key.find('='); eq != std::string::npos) {
      // Splits at the first equals sign: --name=A=B gives name the value A=B.
      w.options[key.substr(0, eq)] = key.substr(eq + 1);
    } else {
      if (i + 1 >= argc) throw UsageError(word + " needs a value");
      // A repeated option keeps its last value.
      w.options[key] = argv[++i];
    }
  }
  return w;
}

std::string money(double amount) {
  std::ostringstream out;
  out << "NGN " << std::fixed << std::setprecision(2) << amount;
  return out.str();
}

void print(const storage::WithdrawalRow& w) {
  std::cout << w.id << "  " << w.status << "  " << money(w.amount) << "  " << w.user_email << "  "
            << w.account.bank_name << " " << w.account.account_number << " " << w.account.account_name << "  "
            << w.created_at << "\n";
}

int withdrawals(storage::Database& db, const Words& w) {
  // With no positional words, action is empty and falls through to the usage error.
  auto action = w.positional.empty() ? "" : w.positional[0];
  if (action == "list") {
    std::optional<std::string> status;
    // Without --status every withdrawal is listed; the status text is passed to storage as given.
    if (auto it = w.options.find("status"); it != w.options.end()) status = it->second;
    auto rows = storage::list_all_withdrawals(db, status);
    if (rows.empty()) std::cout << "No withdrawals.\n";
    for (const auto& row : rows) print(row);
    return 0;
  }
  // Exactly one ID must follow the action.
  if ((action == "complete" || action == "reject") && w.positional.size() == 2) {
    auto row = domain::settle_withdrawal(db, w.positional[1], action == "complete" ? "COMPLETED" : "REJECTED");
    print(row);
    return 0;
  }
  throw UsageError("withdrawals takes list, complete ID or reject ID");
}

int commissions(storage::Database& db, const Words& w) {
  auto action = w.positional.empty() ? "" : w.positional[0];
  if (action == "record" && w.positional.size() == 1) {
    domain::NewCommission in;
    in.referrer_email = w.need("referrer");
    in.business_name = w.need("business");
    in.plan_type = w.need("plan");
    auto amount_text = w.need("amount");
    char* end = nullptr;
    // strtod must consume the whole text and give a finite value above zero: 12.5 passes, while
    // 12abc, inf, nan and 0 fail.
    in.amount = std::strtod(amount_text.c_str(), &end);
    if (end == amount_text.c_str() || *end != '\0' || !std::isfinite(in.amount) || in.amount <= 0)
      throw UsageError("--amount must be a number above zero");
    in.on_hold = w.flags.count("on-hold") > 0;
    auto c = domain::record_commission(db, in);
    std::cout << "Recorded commission " << c.id << ": " << money(c.amount) << " " << c.status << " for "
              << c.business_name << " (" << c.plan_type << " #" << c.iteration.value_or(1) << ").\n";
    return 0;
  }
  if (action == "release" && w.positional.size() == 2) {
    auto c = domain::release_commission(db, w.positional[1]);
    std::cout << "Commission " << c.id << " is now " << c.status << ".\n";
    return 0;
  }
  throw UsageError("commissions takes record … or release ID");
}

int bank_directory(storage::Database& db, const Words& w) {
  // All three options are required; the bank code must be on the list and the number must pass
  // is_account_number before the entry is stored with the current time.
  if (w.positional.size() != 1 || w.positional[0] != "add") throw UsageError("bank-directory takes add …");
  auto code = w.need("bank");
  auto number = w.need("account");
  auto name = w.need("name");
  auto bank = domain::find_nigerian_bank(code);
  if (!bank) throw UsageError("--bank " + code + " is not a bank on the list");
  if (!domain::is_account_number(number)) throw UsageError("--account must be exactly 10 digits");
  storage::put_directory_entry(db, code, number, name, domain::now_iso());
  std::cout << "Added " << bank->name << " " << number << ": " << name << ".\n";
  return 0;
}

}  // namespace

// Matches the command word exactly against the three names this runner handles.
bool is_money_command(const char* command) {
  for (auto name : {"withdrawals", "commissions", "bank-directory"})
    if (std::strcmp(command, name) == 0) return true;
  return false;
}

int run_money_command(int argc, char** argv, const std::filesystem::path& default_data) {
  try {
    auto words = parse(argc, argv);
    ServiceSettings settings;
    // --data overrides default_data.
    settings.data_dir = words.options.count("data") ? std::filesystem::path(words.options["data"]) : default_data;
    auto pool = open_data(settings);
    // One connection serves the whole command.
    auto db = pool->acquire();
    std::string command = argv[1];
    if (command == "withdrawals") return withdrawals(*db, words);
    if (command == "commissions") return commissions(*db, words);
    // Any other command word reaches bank_directory.
    return bank_directory(*db, words);
  } catch (const UsageError& e) {
    std::cerr << "kudiro-service: " << e.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "kudiro-service: " << e.what() << std::endl;
    return 1;
  }
}

}  // namespace kudiro::app
