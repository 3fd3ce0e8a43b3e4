/*
 * Describes the five payment method kinds: which detail names each keeps, which details must be
 * present before a method is saved, and the default label and one-line description built from
 * those details. Every function reads details from a plain name-to-text map through get(), so a
 * missing detail behaves exactly like an empty one.
 */
#include "domain/payment_methods.hpp"

#include <map>

#include "domain/nigerian_banks.hpp"

namespace kudiro::domain {
namespace {

// Returns a reference to a static empty string for absent names, so callers can bind the result by
// reference without copying and without it dangling.
const std::string& get(const std::map<std::string, std::string>& fields, const std::string& name) {
  static const std::string empty;
  auto it = fields.find(name);
  return it == fields.end() ? empty : it->second;
}

}  // namespace

const std::vector<std::string>& payment_method_types() {
  static const std::vector<std::string> types = {"nigerian_bank", "international_bank", "tag_payment", "wallet",
                                                 "custom"};
  return types;
}

const std::vector<std::string>& payment_method_field_names(const std::string& type) {
  static const std::map<std::string, std::vector<std::string>> names = {
      {"nigerian_bank", {"bankCode", "bankName", "accountNumber", "accountName"}},
      {"international_bank", {"bankName", "accountName", "iban", "swiftCode"}},
      {"tag_payment", {"appName", "tagName"}},
      {"wallet", {"walletType", "network", "walletAddress"}},
      {"custom", {"instruction"}},
  };
  static const std::vector<std::string> none;
  // An unknown kind gets a shared empty list rather than an error.
  auto it = names.find(type);
  return it == names.end() ? none : it->second;
}

std::vector<std::string> payment_method_problems(const std::string& type,
                                                 const std::map<std::string, std::string>& fields) {
  std::vector<std::string> problems;
  auto require = [&](const char* name) {
    if (get(fields, name).empty()) problems.push_back(std::string("fields.") + name + " is required");
  };
  // Kinds not named below, including unknown ones, get no problems; this function does not check
  // the kind itself.
  if (type == "nigerian_bank") {
    const auto& code = get(fields, "bankCode");
    if (code.empty()) {
      problems.push_back("fields.bankCode is required");
    } else if (!find_nigerian_bank(code)) {
      problems.push_back("fields.bankCode is not a bank on the list");
    }
    // Runs even when the bank code failed, so both problems are reported together; an absent
    // account number reads as empty and fails here too.
    if (!is_account_number(get(fields, "accountNumber")))
      problems.push_back("fields.accountNumber must be exactly 10 digits");
  } else if (type == "international_bank") {
    // Neither iban nor swiftCode is required for an international account, only the bank and
    // account names.
    require("bankName");
    require("accountName");
  } else if (type == "tag_payment") {
    require("appName");
    require("tagName");
  } else if (type == "wallet") {
    require("walletAddress");
  } else if (type == "custom") {
    // A custom method with no words would print an empty line on every invoice.
    require("instruction");
  }
  return problems;
}

std::string payment_method_default_label(const std::string& type, const std::map<std::string, std::string>& fields) {
  // Bank kinds take bankName and give an empty label when it is absent; any kind not named here,
  // not only custom, falls through to "Custom Instruction".
  if (type == "nigerian_bank" || type == "international_bank") return get(fields, "bankName");
  if (type == "tag_payment") return get(fields, "appName");
  if (type == "wallet") return get(fields, "walletType").empty() ? "Crypto Wallet" : get(fields, "walletType");
  return "Custom Instruction";
}

std::string payment_method_detail_line(const storage::PaymentMethodRow& m) {
  const auto& f = m.fields;
  std::string line;
  if (m.type == "nigerian_bank") {
    line = get(f, "bankName") + " · " + get(f, "accountNumber") + " · " + get(f, "accountName");
  } else if (m.type == "international_bank") {
    line = get(f, "bankName") + " · " + (get(f, "iban").empty() ? get(f, "swiftCode") : get(f, "iban"));
  } else if (m.type == "tag_payment") {
    line = get(f, "appName") + " · @" + get(f, "tagName");
  } else if (m.type == "wallet") {
    line = get(f, "network") + " · " + get(f, "walletAddress");
  } else {
    line = get(f, "instruction");
  }
  // Every kind ends with its currency in brackets; an absent detail leaves its slot empty but
  // keeps the " · " separators around it.
  return line + " (" + m.currency + ")";
}

}  // namespace kudiro::domain
