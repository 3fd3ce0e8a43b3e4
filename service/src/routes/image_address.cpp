#include "routes/image_address.hpp"

#include "storage/upload_files.hpp"

namespace kudiro::routes {

namespace {

constexpr const char* kUploadsPath = "/uploads/";

}  // namespace

// Behind a wildcard listen address the caller's own Host header names the reachable address, in
// the scheme the service speaks.
std::string service_base_url(const http::Request& req) {
  const auto& host = req.service.settings.listen_host;
  if ((host == "0.0.0.0" || host == "::") && req.raw.has_header("Host")) {
    const auto& own = req.service.base_url;
    return own.substr(0, own.find("://")) + "://" + req.raw.get_header_value("Host");
  }
  return req.service.base_url;
}

std::string stored_image_address(const http::Request& req, const std::string& address) {
  for (const auto& base : {service_base_url(req), req.service.base_url}) {
    auto prefix = base + kUploadsPath;
    if (address.rfind(prefix, 0) != 0) continue;
    auto name = address.substr(prefix.size());
    if (storage::is_upload_name(name)) return kUploadsPath + name;
  }
  return address;
}

std::string public_image_address(const http::Request& req, const std::string& stored) {
  if (stored.rfind(kUploadsPath, 0) == 0) return service_base_url(req) + stored;
  return stored;
}

}  // namespace kudiro::routes
