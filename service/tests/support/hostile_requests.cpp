/*
 * Builds hostile HTTP requests from a list of route shapes, driven by one seeded mt19937_64, so
 * the same seed and the same calls give the same requests. next picks a route, fills each id
 * segment through id_value, appends a random query, and for body-taking methods asks body for one
 * of several hostile kinds. Generated bodies are nested through object, value and scalar, stopping
 * at depth 3. Every random choice goes through pick and chance, so the order of calls decides the
 * output, and ids passed to learn_id change later choices. field_names_in_sources collects
 * candidate field names from the route source files.
 */
#include "support/hostile_requests.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace kudiro::test_support {
namespace {

// One mebibyte (1,048,576 bytes), the size of the oversized strings in scalar and body.
constexpr std::size_t kMegabyte = 1024 * 1024;

// Numbers a parser may take as a double, an integer, or neither.
const std::vector<std::string> kNumbers = {
    "0", "-0", "-1", "1", "0.25", "-0.0", "3", "100", "1e308", "-1e308", "1e309", "-1e309", "1e-400",
    "9223372036854775807", "9223372036854775808", "-9223372036854775809", "18446744073709551616",
    "123456789012345678901234567890", "4294967296", "2147483648", "-2147483649", "0.1e2", "99999999999999999999.5",
    "NaN", "Infinity", "-Infinity", "nan", "inf", "1.7976931348623157e308", "5e-324"};

// Strings that read as numbers, dates, ids, paths or SQL, and ones that are simply awkward.
const std::vector<std::string> kStrings = {
    "", " ", "x", "NaN", "Infinity", "-Infinity", "1e999", "-1", "0", "99999999999999999999", "0x10",
    "../../../etc/passwd", "..\\\\..\\\\windows", "a\\u0000b", "\\u0000", "%00", "%", "_", "' OR 1=1 --",
    "\\\"; DROP TABLE users; --", "<script>alert(1)</script>", "2024-02-30", "0000-00-00", "9999-12-31",
    "2024-13-45T99:99:99Z", "2024-01-01T00:00:00+25:00", "-000001-01-01", "000000000000000000000000",
    "ffffffffffffffffffffffff", "owner@demo.kudiro.test", "a@b", "@", "\\ud800", "\\udfff\\ud800", "\\u20a6",
    "CASH", "DEBT", "PARTIAL", "carton", "piece", "RECEIVABLE", "PAYABLE", "BUSINESS_OWNER", "SUPER_ADMIN",
    "true", "null", "[]", "{}"};

// Keeps letters, digits and - _ . ~ as they are and writes every other byte as % plus two
// upper-case hex digits. For example '/' (0x2F) becomes "%2F" and a zero byte becomes "%00". It
// works byte by byte, so invalid UTF-8 is encoded too, and the cast to unsigned char keeps isalnum
// defined for bytes above 127.
std::string percent_encode(const std::string& raw) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : raw) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High nibble first, then low: 0xFF gives "FF".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

// With no field names, field_name and query would pick from an empty vector, so "name" is added as
// the one fallback.
HostileRequests::HostileRequests(std::vector<RouteShape> routes, std::vector<std::string> field_names,
                                 std::uint64_t seed)
    : routes_(std::move(routes)), fields_(std::move(field_names)), rng_(seed) {
  if (fields_.empty()) fields_.push_back("name");
}

// Draws 0..99 and compares it with percent, so chance(3) holds in about 3 of 100 calls, chance(0)
// never and chance(100) always.
bool HostileRequests::chance(int percent) { return static_cast<int>(pick(100)) < percent; }
// Returns a uniform value in [0, n-1]; callers pass n of at least 1.
std::size_t HostileRequests::pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

// Duplicates are ignored. The pool holds at most 400 ids; past that a new id overwrites a random
// slot, so memory stays bounded while newly seen ids still enter it.
void HostileRequests::learn_id(const std::string& id) {
  if (std::find(ids_.begin(), ids_.end(), id) != ids_.end()) return;
  if (ids_.size() < 400) ids_.push_back(id);
  else ids_[pick(ids_.size())] = id;
}

// Gives "__proto__" 3% of the time and, of the rest, a name with invalid UTF-8 2% of the time;
// otherwise a known field name.
std::string HostileRequests::field_name() {
  if (chance(3)) return "__proto__";
  if (chance(2)) return std::string("\xff\xfe", 2);  // invalid UTF-8 in a name
  return fields_[pick(fields_.size())];
}

// When ids are known, 55% of the time one of them is reused so requests reach real records.
// Otherwise a fixed hostile id is percent-encoded so zero and invalid bytes fit in a request
// target; "abc/def" becomes "abc%2Fdef" and stays one path segment.
std::string HostileRequests::id_value() {
  if (!ids_.empty() && chance(55)) return ids_[pick(ids_.size())];
  static const std::vector<std::string> raw = {
      "000000000000000000000000", "../../etc/passwd", "..", "%2e%2e", std::string("a\0b", 3), std::string(1, '\0'),
      "\xff\xfe\xfd", "\xc3", "-1", "0", "1e999", "NaN", "Infinity", "9223372036854775808", " ", "me", "null",
      "' OR '1'='1", std::string(2000, 'a'), "ZZZZZZZZZZZZZZZZZZZZZZZZ", "abc/def", "%"};
  return percent_encode(raw[pick(raw.size())]);
}

std::string HostileRequests::path_for(const RouteShape& route) {
  std::string path;
  // Each ":" segment gets its own fresh id; other segments are copied. A route with no segments
  // yields "/".
  for (const auto& s : route.segments) path += "/" + (s[0] == ':' ? id_value() : s);
  return path.empty() ? "/" : path;
}

// Half the requests get no query. The rest get 1 to 4 pairs, each name 70% from the fixed list and
// otherwise an encoded field name, with 10% of values a 3000-digit number. Another 10% of pairs
// repeat the name with a second value.
std::string HostileRequests::query() {
  if (chance(50)) return "";
  static const std::vector<std::string> names = {"page", "limit", "search", "startDate", "endDate", "from", "to",
                                                 "branchId", "type", "status", "period", "copies", "days", "range",
                                                 "category", "year", "month", "sort", "saleId", "customerId"};
  static const std::vector<std::string> values = {
      "-1", "0", "1", "100000000000000000000", "1e999", "NaN", "Infinity", "", "%00", "%FF%FE", "..%2F..%2F",
      "2024-02-30", "9999-99-99", "abc", "%25", "_", "1.5", "2024-01-01T00:00:00Z", "all", "1w", "3m", "PAYABLE"};
  std::string q;
  std::size_t n = 1 + pick(4);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& name = chance(70) ? names[pick(names.size())] : percent_encode(fields_[pick(fields_.size())]);
    std::string value = chance(10) ? std::string(3000, '9') : values[pick(values.size())];
    q += (q.empty() ? "?" : "&") + name + "=" + value;
    if (chance(10)) q += "&" + name + "=" + values[pick(values.size())];  // the same name twice
  }
  return q;
}

// pick(6) makes the cases: 0–1 numbers (2 in 6), 2–3 strings (2 in 6), 4 booleans or null, 5
// special values. In case 4 null comes half the time and true and false a quarter each.
std::string HostileRequests::scalar() {
  switch (pick(6)) {
    case 0:
    case 1: {
      // Entries ending in a letter (NaN, Infinity, nan, inf) are quoted 85% of the time; "1e308"
      // ends in a digit, so it is always sent bare.
      auto n = kNumbers[pick(kNumbers.size())];
      // NaN and Infinity are not JSON; most of the time they are sent as the strings a client may send.
      bool bare_word = std::isalpha(static_cast<unsigned char>(n.back()));
      return bare_word && !chance(15) ? "\"" + n + "\"" : n;
    }
    case 2:
    case 3: return "\"" + kStrings[pick(kStrings.size())] + "\"";
    case 4: return chance(50) ? (chance(50) ? "true" : "false") : "null";
    // Gives a 1 MB string 2% of the time, then 5% invalid UTF-8, then a learned id if any, else a
    // number from 0 to 999 as a string.
    default: {
      if (chance(2)) return "\"" + std::string(kMegabyte, 'a') + "\"";
      if (chance(5)) return "\"\xff\xfe invalid\"";     // not UTF-8: the parser must refuse it
      if (!ids_.empty()) return "\"" + ids_[pick(ids_.size())] + "\"";
      return "\"" + std::to_string(pick(1000)) + "\"";
    }
  }
}

// Below depth 3, rolls 0–11 make an array of 0 to 3 elements, each an object 60% of the time;
// rolls 12–19 make an object. Every other case, and every call at depth 3, gives a scalar, which
// bounds the nesting.
std::string HostileRequests::value(int depth) {
  auto roll = pick(100);
  if (depth < 3 && roll < 12) {
    std::string a = "[";
    std::size_t n = pick(4);
    for (std::size_t i = 0; i < n; ++i) a += (i ? "," : "") + (chance(60) ? object(depth + 1) : value(depth + 1));
    return a + "]";
  }
  if (depth < 3 && roll < 20) return object(depth + 1);
  return scalar();
}

std::string HostileRequests::object(int depth) {
  std::string o = "{";
  // A top-level object has 0 to 11 members and a nested one 0 to 5. Names go in unescaped, so
  // field_name's odd names reach the parser as written.
  std::size_t n = pick(depth == 0 ? 12 : 6);
  for (std::size_t i = 0; i < n; ++i) {
    auto name = field_name();
    o += (i ? "," : "") + std::string("\"") + name + "\":" + value(depth);
    if (chance(3)) o += ",\"" + name + "\":" + value(depth);  // the same name twice
  }
  return o + "}";
}

// The roll splits into 62% generated objects (0–61), 10% truncated ones (62–71), 8% fixed
// non-objects or malformed JSON (72–79), 4% deep nesting (80–83), 3% three 1 MB strings (84–86),
// 5% random bytes (87–91) and 8% empty. kind names the choice for the failure message.
std::string HostileRequests::body(std::string& kind) {
  auto roll = pick(100);
  if (roll < 62) {
    kind = "fields";
    return object(0);
  }
  if (roll < 72) {
    kind = "truncated";
    auto whole = object(0);
    // pick(size + 1) ranges over 0..size, so the cut can leave nothing or the whole object.
    return whole.substr(0, pick(whole.size() + 1));
  }
  if (roll < 80) {
    kind = "not an object";
    static const std::vector<std::string> others = {"null", "[]", "[{}]", "\"text\"", "123", "true", "NaN",
                                                    "{", "}", "{\"a\":}", "{\"a\" 1}", "{,}", "{\"a\":1,}",
                                                    "\xef\xbb\xbf{}", "{}garbage", "{\"a\":01}", "{'a':1}"};
    return others[pick(others.size())];
  }
  if (roll < 84) {
    kind = "nested 10,000 deep";
    std::size_t depth = 10000;
    // Half the time 10,000 nested arrays, otherwise 10,000 nested {"a": objects around a 1,
    // testing how deep a parser recurses.
    if (chance(50)) return std::string(depth, '[') + std::string(depth, ']');
    std::string open, close;
    for (std::size_t i = 0; i < depth; ++i) open += "{\"a\":", close += "}";
    return open + "1" + close;
  }
  if (roll < 87) {
    kind = "a 1 MB string in every field";
    std::string o = "{";
    std::string big = "\"" + std::string(kMegabyte, 'x') + "\"";
    for (std::size_t i = 0; i < 3; ++i) o += (i ? "," : "") + std::string("\"") + field_name() + "\":" + big;
    return o + "}";
  }
  if (roll < 92) {
    kind = "random bytes";
    // Length 0 to 299, each byte uniform over 0–255, zero included.
    std::string b(pick(300), '\0');
    for (auto& c : b) c = static_cast<char>(pick(256));
    return b;
  }
  kind = "empty";
  return "";
}

// Routes are chosen round-robin by index modulo their count. Any POST, PUT or PATCH, and 5% of
// other methods, gets a body. Of those, 90% are sent as JSON; the rest split between text/plain
// and an empty content type, which means no header.
HostileRequest HostileRequests::next(std::size_t index) {
  const auto& route = routes_[index % routes_.size()];
  HostileRequest r;
  r.method = route.method;
  r.target = path_for(route) + query();
  bool takes_body = r.method == "POST" || r.method == "PUT" || r.method == "PATCH";
  if (takes_body || chance(5)) {
    r.body = body(r.kind);
    r.content_type = chance(90) ? "application/json" : (chance(50) ? "text/plain" : "");
    // In 4% of cases Content-Length is dropped along with the body, and kind records it.
    if (chance(4)) {
      r.kind += ", no length";
      r.send_length = false;
      r.body.clear();
    }
  } else {
    r.kind = "no body";
  }
  return r;
}

// Reads every entry of routes_dir (not recursively) and collects quoted literals that start with a
// letter and have 2 to 41 letters, digits or underscores. The set makes them unique and sorted, so
// the list, and with it a seed's requests, does not depend on directory order.
std::vector<std::string> field_names_in_sources(const std::string& routes_dir) {
  std::set<std::string> names;
  static const std::regex literal("\"([a-zA-Z][a-zA-Z0-9_]{1,40})\"");
  for (const auto& entry : std::filesystem::directory_iterator(routes_dir)) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) names.insert((*it)[1]);
  }
  return {names.begin(), names.end()};
}

}  // namespace kudiro::test_support
