/*
 * Holds the fixed table of Nigerian banks and their codes, sorted by name once, and two checks
 * used when payment details are entered: a lookup by exact code and a ten-digit account number
 * test.
 */
#include "domain/nigerian_banks.hpp"

#include <algorithm>

namespace kudiro::domain {

const std::vector<Bank>& nigerian_banks() {
  // Built on the first call and kept for the life of the process; the lambda sorts the list once,
  // so every caller gets it in name order.
  static const std::vector<Bank> banks = [] {
    std::vector<Bank> list = {
        {"044", "Access Bank"},
        {"063", "Access Bank (Diamond)"},
        {"565", "Carbon"},
        {"023", "Citibank Nigeria"},
        {"050", "Ecobank Nigeria"},
        {"070", "Fidelity Bank"},
        {"011", "First Bank of Nigeria"},
        {"214", "First City Monument Bank"},
        {"103", "Globus Bank"},
        {"058", "Guaranty Trust Bank"},
        {"030", "Heritage Bank"},
        {"301", "Jaiz Bank"},
        {"082", "Keystone Bank"},
        {"50211", "Kuda Bank"},
        {"303", "Lotus Bank"},
        {"50515", "Moniepoint MFB"},
        {"999992", "OPay"},
        {"999991", "PalmPay"},
        {"104", "Parallex Bank"},
        {"076", "Polaris Bank"},
        {"105", "PremiumTrust Bank"},
        {"101", "Providus Bank"},
        {"125", "Rubies MFB"},
        {"106", "Signature Bank"},
        {"221", "Stanbic IBTC Bank"},
        {"068", "Standard Chartered Bank"},
        {"232", "Sterling Bank"},
        {"100", "SunTrust Bank"},
        {"302", "TAJBank"},
        {"102", "Titan Trust Bank"},
        {"032", "Union Bank of Nigeria"},
        {"033", "United Bank For Africa"},
        {"215", "Unity Bank"},
        {"566", "VFD Microfinance Bank"},
        {"035", "Wema Bank"},
        {"057", "Zenith Bank"},
    };
    // Byte-wise string comparison, so the order is case-sensitive and an uppercase letter sorts
    // before any lowercase one.
    std::sort(list.begin(), list.end(), [](const Bank& a, const Bank& b) { return a.name < b.name; });
    return list;
  }();
  return banks;
}

std::optional<Bank> find_nigerian_bank(const std::string& code) {
  // A linear scan with an exact, case-sensitive match on the code; it returns a copy of the entry,
  // or nullopt for an unknown or empty code.
  for (const auto& b : nigerian_banks())
    if (b.code == code) return b;
  return std::nullopt;
}

bool is_account_number(const std::string& text) {
  // Only ASCII digits count, so an empty string, nine digits or digits with a space in them all
  // fail.
  return text.size() == 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace kudiro::domain
