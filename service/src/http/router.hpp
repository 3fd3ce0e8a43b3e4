#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "http/api_error.hpp"
#include "http/request.hpp"

namespace kudiro::http {

inline constexpr std::string_view kApiPrefix = "/api/v1";

enum class Method { Get, Post, Put, Patch, Delete };
// Signed routes need a live bearer token; the handler then finds the caller in req.auth().
enum class Access { Public, Signed };
// Which connection a route runs on. Writer routes queue for the one writer connection and
// keep it for their whole run: for hot write paths made of database work only (never
// password hashing, mail or file work, which would hold up every other writer).
enum class Lane { Pooled, Writer };

using Handler = std::function<Reply(Request&)>;

struct Route {
  Method method;
  std::vector<std::string> segments;  // ":name" captures one segment
  Access access;
  Handler handler;
  Lane lane = Lane::Pooled;
};

// The table of every route. Patterns are written relative to /api/v1 ("/users/:id") unless
// added with `outside_api`.
class Router {
 public:
  void add(Method method, std::string_view pattern, Access access, Handler handler, Lane lane = Lane::Pooled);
  void add_outside_api(Method method, std::string_view pattern, Access access, Handler handler,
                       Lane lane = Lane::Pooled);

  void get(std::string_view p, Access a, Handler h) { add(Method::Get, p, a, std::move(h)); }
  void post(std::string_view p, Access a, Handler h, Lane l = Lane::Pooled) { add(Method::Post, p, a, std::move(h), l); }
  void put(std::string_view p, Access a, Handler h, Lane l = Lane::Pooled) { add(Method::Put, p, a, std::move(h), l); }
  void patch(std::string_view p, Access a, Handler h, Lane l = Lane::Pooled) {
    add(Method::Patch, p, a, std::move(h), l);
  }
  void del(std::string_view p, Access a, Handler h, Lane l = Lane::Pooled) { add(Method::Delete, p, a, std::move(h), l); }

  struct Match {
    const Route* route = nullptr;
    std::map<std::string, std::string> params;
    bool path_exists = false;  // some route has this path with another method
  };
  Match match(Method method, std::string_view path) const;
  // Every route, in the order added (for tests that walk the whole table).
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

const char* method_name(Method m);

}  // namespace kudiro::http
