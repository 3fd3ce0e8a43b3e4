#pragma once
// EAN-13 arithmetic for barcodes the shop prints itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kudiro::domain {

// Check digit of the first twelve digits; nullopt unless exactly twelve ASCII digits.
std::optional<int> ean13_check_digit(std::string_view first_twelve);

// Thirteen digits whose last one is the right check digit.
bool is_valid_ean13(std::string_view code);

// Number of distinct in-store codes that instore_ean13 can form.
inline constexpr std::uint64_t kInStoreCodeSpace = 10'000'000'000ULL;

// The in-store code for a serial in [0, kInStoreCodeSpace): "20", the serial on ten digits,
// then the check digit. Codes starting 21-29 are left alone because many tills read those as
// price- or weight-embedded codes from a scale.
std::string instore_ean13(std::uint64_t serial);

// True for codes this shop could have generated itself (prefix 20 and valid).
bool is_instore_ean13(std::string_view code);

}  // namespace kudiro::domain
