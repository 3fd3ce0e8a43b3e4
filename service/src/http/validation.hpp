#pragma once
// Reading request fields with every problem collected, so a 400 lists them all at once:
//   Fields f(req.json());
//   auto name = f.text("name", Need::required);
//   auto email = f.email("email", Need::optional);
//   f.check();  // throws ApiError 400 with message = the list of problems
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "http/request.hpp"

namespace kudiro::http {

enum class Need { required, optional };

class Fields {
 public:
  explicit Fields(const nlohmann::json& body) : body_(body) {}

  bool has(const std::string& name) const { return body_.contains(name) && !body_[name].is_null(); }
  // Text trimmed of surrounding blanks; required means present and not blank.
  std::optional<std::string> text(const std::string& name, Need need, std::size_t max_length = 200);
  std::optional<std::string> email(const std::string& name, Need need);
  std::optional<std::string> one_of(const std::string& name, Need need, const std::vector<std::string>& choices);
  std::optional<double> number(const std::string& name, Need need, std::optional<double> min = std::nullopt);
  std::optional<bool> boolean(const std::string& name, Need need);

  void problem(std::string text) { problems_.push_back(std::move(text)); }
  const std::vector<std::string>& problems() const { return problems_; }
  void check() const;

 private:
  const nlohmann::json& body_;
  std::vector<std::string> problems_;
};

bool looks_like_email(const std::string& text);

// Query parameters, checked the same way.
class QueryFields {
 public:
  explicit QueryFields(const Request& req) : req_(req) {}
  std::int64_t integer(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max);
  std::optional<std::string> text(const std::string& name);  // absent or blank → nullopt
  void check() const;
  std::vector<std::string>& problems() { return problems_; }

 private:
  const Request& req_;
  std::vector<std::string> problems_;
};

}  // namespace kudiro::http
