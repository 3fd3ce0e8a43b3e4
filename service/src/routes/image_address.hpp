#pragma once
// Uploaded images are kept as paths of this service ("/uploads/<name>") and handed out as full
// addresses of the service as the caller reaches it, so a stored logo still loads after the
// service moves to another port or address.
#include <string>

#include "http/request.hpp"

namespace kudiro::routes {

// http://host:port of this service as the caller reaches it.
std::string service_base_url(const http::Request& req);
// A full address of one of this service's uploads becomes its path; any other address is kept as sent.
std::string stored_image_address(const http::Request& req, const std::string& address);
// A stored path of an upload becomes a full address; any other address is answered as stored.
std::string public_image_address(const http::Request& req, const std::string& stored);

}  // namespace kudiro::routes
