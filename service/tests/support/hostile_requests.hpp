#pragma once
// Requests no well-behaved client sends, made up from the route table: every route is taken
// with bodies and ids built to break a parser, a validator or a number conversion. The same
// seed gives the same requests, so a failure can be replayed.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kudiro::test_support {

struct RouteShape {
  std::string method;                 // "GET", "POST", …
  std::vector<std::string> segments;  // ":name" is an id to fill in
};

struct HostileRequest {
  std::string method, target;  // target: path and query, already percent-encoded where needed
  std::string content_type;    // empty: no Content-Type header
  std::string body;
  bool send_length = true;     // false: no Content-Length (and no body)
  std::string kind;            // what was made hostile, for the failure message
};

class HostileRequests {
 public:
  HostileRequests(std::vector<RouteShape> routes, std::vector<std::string> field_names, std::uint64_t seed);

  // The next request, for route `index` (routes are taken in turn so each is visited evenly).
  HostileRequest next(std::size_t index);
  std::size_t route_count() const { return routes_.size(); }
  // Ids seen in answers: real records make the hostile bodies reach deeper than "not found".
  void learn_id(const std::string& id);

 private:
  std::string path_for(const RouteShape& route);
  std::string id_value();
  std::string query();
  std::string body(std::string& kind);
  std::string object(int depth);
  std::string value(int depth);
  std::string scalar();
  std::string field_name();
  bool chance(int percent);
  std::size_t pick(std::size_t n);

  std::vector<RouteShape> routes_;
  std::vector<std::string> fields_;
  std::vector<std::string> ids_;
  std::mt19937_64 rng_;
};

// Names the route files read from request bodies and queries (their string literals that look
// like field names), so a field added to a route is fuzzed without a new list.
std::vector<std::string> field_names_in_sources(const std::string& routes_dir);

}  // namespace kudiro::test_support
