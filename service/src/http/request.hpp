#pragma once
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

#include "app/settings.hpp"
#include "http/api_error.hpp"
#include "http/auth_context.hpp"
#include "mail/mailer.hpp"
#include "storage/database.hpp"

namespace kudiro::http {

// What every handler may use, shared by all requests of one running service.
struct ServiceContext {
  const ServiceSettings& settings;
  mail::Mailer& mailer;
  std::string base_url;  // http://host:port of this service, for addresses it hands out
};

// A body read before its request runs (so a writer route parses before it queues for the writer):
// the request's json() answers with it, or raises the fault found in it just as its own read would.
struct ParsedBody {
  std::optional<nlohmann::json> json;
  std::optional<ApiError> fault;
};
ParsedBody parse_body(const std::string& raw);

// One request as a handler sees it.
class Request {
 public:
  Request(const httplib::Request& raw, ServiceContext& service, storage::Database& db,
          std::map<std::string, std::string> params)
      : raw(raw), service(service), db(db), params_(std::move(params)) {}

  const httplib::Request& raw;
  ServiceContext& service;
  storage::Database& db;

  const std::string& param(const std::string& name) const { return params_.at(name); }
  std::optional<std::string> query(const std::string& name) const;
  // The body as a JSON object; 400 with a clear message otherwise.
  const nlohmann::json& json();
  // Takes a body parsed ahead, instead of parsing its own on the first json().
  void take_body(ParsedBody ahead);
  std::string ip() const { return raw.remote_addr; }

  // The caller; 401 on a route that is public.
  const AuthContext& auth() const;
  void set_auth(AuthContext ctx) { auth_ = std::move(ctx); }
  bool has_auth() const { return auth_.has_value(); }

 private:
  std::map<std::string, std::string> params_;
  std::optional<nlohmann::json> body_;
  std::optional<ApiError> body_fault_;
  std::optional<AuthContext> auth_;
};

// A handler's answer: JSON by default, or raw bytes with their content type.
struct Reply {
  int status = 200;
  nlohmann::json body;
  std::string bytes;
  std::string content_type;
  std::map<std::string, std::string> headers;

  static Reply ok(nlohmann::json body) { return Reply{200, std::move(body), {}, {}, {}}; }
  static Reply created(nlohmann::json body) { return Reply{201, std::move(body), {}, {}, {}}; }
  static Reply file(std::string bytes, std::string content_type) {
    return Reply{200, nullptr, std::move(bytes), std::move(content_type), {}};
  }
};

}  // namespace kudiro::http
