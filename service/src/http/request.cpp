/*
 * Gives handlers the query, the JSON body and the caller of one request. The body is parsed on the
 * first json() and cached, or comes ahead from parse_body through take_body. A fault found ahead
 * is kept and rethrown on each json(), so both paths refuse a bad body alike.
 */
#include "http/request.hpp"

#include "http/api_error.hpp"
#include "http/json_depth.hpp"

namespace kudiro::http {

std::optional<std::string> Request::query(const std::string& name) const {
  if (!raw.has_param(name)) return std::nullopt;
  return raw.get_param_value(name);
}

namespace {

nlohmann::json parse_json_body(const std::string& raw) {
  // An empty body reads as an empty object, so a route whose fields are all optional accepts no
  // body.
  if (raw.empty()) return nlohmann::json::object();
  // The depth is checked before parsing, so the parser never recurses through very deep text.
  if (json_nesting_exceeds(raw))
    throw ApiError::bad_request("The request body is nested too deeply (at most " + std::to_string(kMaxJsonDepth) +
                                " levels).");
  auto parsed = nlohmann::json::parse(raw, nullptr, false);
  if (parsed.is_discarded()) throw ApiError::bad_request("The request body is not valid JSON.");
  if (!parsed.is_object()) throw ApiError::bad_request("The request body must be a JSON object.");
  return parsed;
}

}  // namespace

ParsedBody parse_body(const std::string& raw) {
  ParsedBody out;
  try {
    out.json = parse_json_body(raw);
  } catch (const ApiError& fault) {
    out.fault = fault;
  }
  return out;
}

const nlohmann::json& Request::json() {
  if (body_fault_) throw *body_fault_;
  if (!body_) body_ = parse_json_body(raw.body);
  return *body_;
}

void Request::take_body(ParsedBody ahead) {
  body_ = std::move(ahead.json);
  body_fault_ = std::move(ahead.fault);
}

const AuthContext& Request::auth() const {
  if (!auth_) throw ApiError::unauthorized("Authentication required. Please sign in.");
  return *auth_;
}

}  // namespace kudiro::http
