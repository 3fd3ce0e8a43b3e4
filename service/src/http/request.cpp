#include "http/request.hpp"

#include "http/api_error.hpp"
#include "http/json_depth.hpp"

namespace kudiro::http {

std::optional<std::string> Request::query(const std::string& name) const {
  if (!raw.has_param(name)) return std::nullopt;
  return raw.get_param_value(name);
}

const nlohmann::json& Request::json() {
  if (!body_) {
    if (raw.body.empty()) {
      body_ = nlohmann::json::object();
    } else {
      if (json_nesting_exceeds(raw.body))
        throw ApiError::bad_request("The request body is nested too deeply (at most " +
                                    std::to_string(kMaxJsonDepth) + " levels).");
      auto parsed = nlohmann::json::parse(raw.body, nullptr, false);
      if (parsed.is_discarded()) throw ApiError::bad_request("The request body is not valid JSON.");
      if (!parsed.is_object()) throw ApiError::bad_request("The request body must be a JSON object.");
      body_ = std::move(parsed);
    }
  }
  return *body_;
}

const AuthContext& Request::auth() const {
  if (!auth_) throw ApiError::unauthorized("Authentication required. Please sign in.");
  return *auth_;
}

}  // namespace kudiro::http
