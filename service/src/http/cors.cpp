/*
 * Checks browser origins by exact string match against the allowed list and adds the headers that
 * let an allowed origin read an answer. preflight calls decorate first, so a refused preflight
 * still carries Vary. A refused origin gets a JSON 403 without the allow-origin header.
 */
#include "http/cors.hpp"

#include <algorithm>

namespace kudiro::http {

bool CorsPolicy::allows(const std::string& origin) const {
  return std::find(allowed_.begin(), allowed_.end(), origin) != allowed_.end();
}

void CorsPolicy::decorate(const httplib::Request& req, httplib::Response& res) const {
  // Twice-sent headers would make the browser refuse the answer.
  if (res.has_header("Vary")) return;
  res.set_header("Vary", "Origin");
  auto origin = req.get_header_value("Origin");
  if (!origin.empty() && allows(origin)) res.set_header("Access-Control-Allow-Origin", origin);
}

void CorsPolicy::preflight(const httplib::Request& req, httplib::Response& res) const {
  decorate(req, res);
  auto origin = req.get_header_value("Origin");
  if (origin.empty() || !allows(origin)) {
    res.status = 403;
    res.set_content(R"({"statusCode":403,"message":"This origin may not call the Kudiro service.","error":"Forbidden"})",
                    "application/json");
    return;
  }
  res.status = 204;
  res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
  res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Idempotency-Key");
  // Browsers may reuse this preflight answer for 600 seconds before asking again.
  res.set_header("Access-Control-Max-Age", "600");
}

}  // namespace kudiro::http
