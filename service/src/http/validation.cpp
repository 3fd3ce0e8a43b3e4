/*
 * Checks JSON body fields and query parameters, recording one readable problem for each bad value
 * instead of stopping at the first. Each Fields reader returns nullopt for a missing or refused
 * value and appends to problems_. text is the base of email and one_of, so its trimming, blank and
 * length rules apply to them too. Callers read every field first, then call check(), which throws
 * one ApiError::invalid listing everything collected. QueryFields works the same way for the query
 * string, but a bad number falls back to its default.
 */
#include "http/validation.hpp"

#include <cmath>

#include "http/api_error.hpp"
#include "http/body_number.hpp"

namespace kudiro::http {
namespace {

// Strips only spaces, tabs, CR and LF at both ends, so "  a b \n" becomes "a b". An all-blank
// string comes back empty.
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string join(const std::vector<std::string>& items) {
  std::string out;
  // The separator goes before every item but the first, so {"a","b","c"} gives "a, b, c".
  for (const auto& i : items) out += (out.empty() ? "" : ", ") + i;
  return out;
}

}  // namespace

bool looks_like_email(const std::string& s) {
  auto at = s.find('@');
  if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos) return false;
  // Starting the search at at + 2 demands a character between '@' and the dot, so "a@.com" fails.
  auto dot = s.find('.', at + 2);
  if (dot == std::string::npos || dot + 1 >= s.size()) return false;
  for (char c : s)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '<' || c == '>' || c == ',') return false;
  return s.size() <= 254;
}

// A missing field and a JSON null both count as absent through has(), and only Need::required
// turns that into a problem. The length limit counts bytes after trimming.
std::optional<std::string> Fields::text(const std::string& name, Need need, std::size_t max_length) {
  if (!has(name)) {
    if (need == Need::required) problem(name + " is required");
    return std::nullopt;
  }
  const auto& v = body_[name];
  if (!v.is_string()) {
    problem(name + " must be a string");
    return std::nullopt;
  }
  auto value = trim(v.get<std::string>());
  // A blank optional value is returned as an empty string, not nullopt, so callers can tell "sent
  // blank" from "not sent".
  if (value.empty() && need == Need::required) {
    problem(name + " must not be empty");
    return std::nullopt;
  }
  if (value.size() > max_length) {
    problem(name + " must be at most " + std::to_string(max_length) + " characters");
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> Fields::email(const std::string& name, Need need) {
  // 254 is the same cap looks_like_email applies. An empty optional value skips the shape check
  // and comes back empty.
  auto value = text(name, need, 254);
  if (!value || value->empty()) return value;
  if (!looks_like_email(*value)) {
    problem(name + " must be a valid email address");
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> Fields::one_of(const std::string& name, Need need, const std::vector<std::string>& choices) {
  auto value = text(name, need);
  // A blank optional value is accepted without matching a choice. A blank required one has already
  // been refused inside text.
  if (!value || (value->empty() && need == Need::optional)) return value;
  for (const auto& c : choices)
    if (*value == c) return value;
  problem(name + " must be one of " + join(choices));
  return std::nullopt;
}

std::optional<double> Fields::number(const std::string& name, Need need, std::optional<double> min) {
  if (!has(name)) {
    if (need == Need::required) problem(name + " is required");
    return std::nullopt;
  }
  auto number = finite_number(body_[name]);
  if (!number) {
    // number_refusal supplies the wording, appended straight after the field name.
    problem(name + number_refusal(body_[name]));
    return std::nullopt;
  }
  double d = *number;
  if (min && d < *min) {
    // A whole minimum prints without decimals, so min 1.0 gives "must not be less than 1". A
    // fractional one such as 0.5 uses JSON number formatting.
    double whole = std::floor(*min);
    problem(name + " must not be less than " +
            (whole == *min ? std::to_string(static_cast<long long>(whole)) : nlohmann::json(*min).dump()));
    return std::nullopt;
  }
  return d;
}

std::optional<bool> Fields::boolean(const std::string& name, Need need) {
  if (!has(name)) {
    if (need == Need::required) problem(name + " is required");
    return std::nullopt;
  }
  if (!body_[name].is_boolean()) {
    problem(name + " must be true or false");
    return std::nullopt;
  }
  return body_[name].get<bool>();
}

// Throws only if some reader recorded a problem. Call it after all reads so the 400 names every
// one.
void Fields::check() const {
  if (!problems_.empty()) throw ApiError::invalid(problems_);
}

// A missing or empty parameter yields fallback and records no problem. For example, page=0 with
// min 1 and max 100 records "page must be a whole number from 1 to 100" and returns fallback.
std::int64_t QueryFields::integer(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max) {
  auto raw = req_.query(name);
  if (!raw || raw->empty()) return fallback;
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(*raw, &used);
  } catch (...) {
    // Forcing used to 0 sends a stoll failure (no digits, or out of range) into the same refusal
    // as trailing junk such as "12abc".
    used = 0;
  }
  if (used != raw->size() || value < min || value > max) {
    problems_.push_back(name + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return fallback;
  }
  return value;
}

std::optional<std::string> QueryFields::text(const std::string& name) {
  auto raw = req_.query(name);
  if (!raw) return std::nullopt;
  auto value = trim(*raw);
  // Unlike Fields::text, a blank value counts as absent, so "q=" is treated as no filter.
  if (value.empty()) return std::nullopt;
  return value;
}

void QueryFields::check() const {
  if (!problems_.empty()) throw ApiError::invalid(problems_);
}

}  // namespace kudiro::http
