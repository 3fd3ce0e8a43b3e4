/*
 * Computes and checks EAN-13 check digits and forms the shop's own codes with prefix 20, a
 * zero-padded ten-digit serial and the check digit.
 */
#include "domain/ean13.hpp"

#include <stdexcept>

namespace kudiro::domain {

namespace {
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

std::optional<int> ean13_check_digit(std::string_view first_twelve) {
  if (first_twelve.size() != 12 || !all_digits(first_twelve)) return std::nullopt;
  int sum = 0;
  // Weight 1 on the first, third and other even-index digits, weight 3 on the rest.
  for (std::size_t i = 0; i < 12; ++i) sum += (first_twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
  // The outer modulo turns a sum that is already a multiple of 10 into 0 rather than 10.
  return (10 - sum % 10) % 10;
}

bool is_valid_ean13(std::string_view code) {
  if (code.size() != 13) return false;
  auto check = ean13_check_digit(code.substr(0, 12));
  return check && code[12] - '0' == *check;
}

std::string instore_ean13(std::uint64_t serial) {
  // The bound keeps the serial at ten digits or fewer, so the padding width below is never
  // negative.
  if (serial >= kInStoreCodeSpace) throw std::out_of_range("in-store barcode serial out of range");
  std::string body = std::to_string(serial);
  std::string code = "20" + std::string(10 - body.size(), '0') + body;
  // The check digit always has a value here because the code is exactly twelve digits.
  code.push_back(static_cast<char>('0' + *ean13_check_digit(code)));
  return code;
}

bool is_instore_ean13(std::string_view code) {
  // A code shorter than two characters gives a shorter prefix and simply fails the comparison.
  return code.substr(0, 2) == "20" && is_valid_ean13(code);
}

}  // namespace kudiro::domain
