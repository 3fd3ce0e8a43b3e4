#pragma once
#include <httplib.h>

#include <string>
#include <vector>

namespace kudiro::http {

// Browsers may call the API only from the application's own origin and the origins the
// operator allowed; everybody else gets no CORS headers (and a refused preflight).
class CorsPolicy {
 public:
  explicit CorsPolicy(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {}
  bool allows(const std::string& origin) const;
  // Adds the headers an allowed origin needs to read the answer (once, however often called).
  void decorate(const httplib::Request& req, httplib::Response& res) const;
  // Answers an OPTIONS preflight.
  void preflight(const httplib::Request& req, httplib::Response& res) const;

 private:
  std::vector<std::string> allowed_;
};

}  // namespace kudiro::http
