/*
 * Keeps the route table and finds the route for a method and path. Patterns and paths are both
 * split into non-empty segments, so doubled or trailing slashes do not change a match. Adding the
 * same method and pattern twice throws at start-up.
 */
#include "http/router.hpp"

#include <stdexcept>

namespace kudiro::http {
namespace {

std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    auto j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    out.push_back(path.substr(i, j - i));
    i = j;
  }
  return out;
}

bool matches(const Route& r, const std::vector<std::string_view>& parts, std::map<std::string, std::string>* params) {
  // A capture takes exactly one segment, so the counts must be equal: "/users/:id" never matches
  // "/users/5/roles".
  if (r.segments.size() != parts.size()) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& s = r.segments[i];
    // Segments from split are never empty, so reading s[0] is defined.
    if (s[0] == ':') {
      if (parts[i].empty()) return false;
      if (params) (*params)[s.substr(1)] = std::string(parts[i]);
    } else if (s != parts[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

const char* method_name(Method m) {
  switch (m) {
    case Method::Get: return "GET";
    case Method::Post: return "POST";
    case Method::Put: return "PUT";
    case Method::Patch: return "PATCH";
    case Method::Delete: return "DELETE";
  }
  return "?";
}

void Router::add(Method method, std::string_view pattern, Access access, Handler handler, Lane lane) {
  add_outside_api(method, std::string(kApiPrefix) + std::string(pattern), access, std::move(handler), lane);
}

void Router::add_outside_api(Method method, std::string_view pattern, Access access, Handler handler, Lane lane) {
  Route r{method, {}, access, std::move(handler), lane};
  for (auto s : split(pattern)) r.segments.emplace_back(s);
  for (const auto& other : routes_) {
    if (other.method == method && other.segments == r.segments)
      throw std::logic_error(std::string("route added twice: ") + method_name(method) + " " + std::string(pattern));
  }
  routes_.push_back(std::move(r));
}

Router::Match Router::match(Method method, std::string_view path) const {
  Match m;
  auto parts = split(path);
  // Literal segments win over captures, so "/users/me" can live beside "/users/:id".
  const Route* best = nullptr;
  int best_literals = -1;
  for (const auto& r : routes_) {
    if (!matches(r, parts, nullptr)) continue;
    // A route that fits the path under another method turns the caller's 404 into a 405.
    if (r.method != method) {
      m.path_exists = true;
      continue;
    }
    int literals = 0;
    for (const auto& s : r.segments) literals += s[0] != ':';
    // The comparison is strict, so among routes with equal literal counts the first added wins.
    // For GET /api/v1/users/me, "/users/me" has 4 literals and "/users/:id" has 3, so the first is
    // chosen.
    if (literals > best_literals) {
      best = &r;
      best_literals = literals;
    }
  }
  if (best) {
    m.route = best;
    // This second pass takes the captures from the chosen route only.
    matches(*best, parts, &m.params);
  }
  return m;
}

}  // namespace kudiro::http
