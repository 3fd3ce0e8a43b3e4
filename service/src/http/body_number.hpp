#pragma once
// The one way a route reads a money or quantity number from a request body: a finite JSON number
// of at most 10^15 either side of zero. No price, payment or count of a shop comes near that; up to
// it whole naira are exact in a double and in the page's JavaScript numbers, and a quantity times a
// price, summed over a thousand lines, stays finite (1e308 + 1e308 is infinity, stored as nonsense
// and shown as null). Infinity and NaN are refused too, whatever parsed the body.
// A template so that bodies parsed keeping member order (nlohmann::ordered_json) read the same way.
#include <cmath>
#include <optional>

namespace kudiro::http {

inline constexpr double kLargestBodyNumber = 1e15;

template <class Json>
std::optional<double> finite_number(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.template get<double>();
  if (!std::isfinite(number) || std::fabs(number) > kLargestBodyNumber) return std::nullopt;
  return number;
}

// `object[name]` when `object` is an object holding such a number under that name.
template <class Json>
std::optional<double> finite_number_at(const Json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(name);
  if (found == object.end()) return std::nullopt;
  return finite_number(*found);
}

// The end of the sentence "<field> …" that refuses `value`: a number out of range is told the range.
template <class Json>
const char* number_refusal(const Json& value) {
  return value.is_number() ? " must be a number from -1000000000000000 to 1000000000000000" : " must be a number";
}

}  // namespace kudiro::http
