/*
 * Pins the EAN-13 helpers: whole-code validation, the check digit from exactly twelve digits, and
 * in-store codes that turn a serial into a prefix-20 code which must validate, never repeat and be
 * told apart from maker codes.
 */
#include <gtest/gtest.h>

#include <set>

#include "domain/ean13.hpp"

using namespace kudiro::domain;

TEST(Ean13, ValidatesKnownCodesAndRejectsDamagedOnes) {
  struct Case {
    const char* code;
    bool valid;
  };
  const Case cases[] = {
      {"4006381333931", true},   {"5901234123457", true},  {"9780306406157", true},
      {"0000000000000", true},   {"4006381333932", false},  // wrong check digit
      {"4006381333913", false},                              // two digits swapped
      {"400638133393", false},   {"40063813339311", false}, {"400638133393A", false},
      {"", false},               {" 4006381333931", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_ean13(c.code), c.valid) << c.code;
}

TEST(Ean13, CheckDigitNeedsExactlyTwelveDigits) {
  // Weights 1 and 3 alternate from the left: 4+0+0+18+3+24+1+9+3+9+9+9 = 89, and (10 − 89 mod 10)
  // mod 10 gives 1.
  EXPECT_EQ(ean13_check_digit("400638133393"), 1);
  EXPECT_EQ(ean13_check_digit("978030640615"), 7);
  EXPECT_FALSE(ean13_check_digit("40063813339"));
  EXPECT_FALSE(ean13_check_digit("40063813339x"));
}

TEST(Ean13, InStoreCodesCarryPrefix20AndAValidCheckDigit) {
  EXPECT_EQ(instore_ean13(0), "2000000000008");
  // The serial fills the ten digits after 20, so the last serial gives ten nines and check digit
  // 8.
  EXPECT_EQ(instore_ean13(kInStoreCodeSpace - 1), "2099999999998");
  std::set<std::string> seen;
  // A stride of 7,777,777 samples some 1,286 serials across the whole space.
  for (std::uint64_t serial = 0; serial < kInStoreCodeSpace; serial += 7'777'777) {
    std::string code = instore_ean13(serial);
    ASSERT_EQ(code.size(), 13u);
    EXPECT_EQ(code.substr(0, 2), "20");
    EXPECT_TRUE(is_valid_ean13(code)) << code;
    EXPECT_TRUE(is_instore_ean13(code));
    EXPECT_TRUE(seen.insert(code).second) << "two serials gave " << code;
  }
  EXPECT_THROW(instore_ean13(kInStoreCodeSpace), std::out_of_range);
}

TEST(Ean13, ManufacturerCodesAreNotInStore) {
  EXPECT_FALSE(is_instore_ean13("4006381333931"));
  EXPECT_FALSE(is_instore_ean13("2000000000009"));  // right prefix, wrong check digit
  EXPECT_FALSE(is_instore_ean13("2100000000005"));  // valid, but the scale range
}
