/*
 * Declares ApiError, the exception that carries an error status and message, and status_phrase,
 * which names a status code. The message is JSON, so it is a single string or a list of validation
 * problems. The static factories fix the status for each common case.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace kudiro::http {

// An answer other than success. `message` is a string, or a list of strings for validation.
struct ApiError : std::runtime_error {
  int status;
  // A JSON string or array, so one field carries both the plain and the list form.
  nlohmann::json message;

  ApiError(int s, std::string text) : std::runtime_error(text), status(s), message(std::move(text)) {}
  // what() is the first problem, or "invalid request" for an empty list, so logs always have some
  // text.
  ApiError(int s, std::vector<std::string> list)
      : std::runtime_error(list.empty() ? "invalid request" : list.front()), status(s), message(std::move(list)) {}

  static ApiError bad_request(std::string text) { return {400, std::move(text)}; }
  // The only factory taking a list. All of them give 400, 401, 403, 404, 409 or 429.
  static ApiError invalid(std::vector<std::string> problems) { return {400, std::move(problems)}; }
  static ApiError unauthorized(std::string text) { return {401, std::move(text)}; }
  static ApiError forbidden(std::string text) { return {403, std::move(text)}; }
  static ApiError not_found(std::string text) { return {404, std::move(text)}; }
  static ApiError conflict(std::string text) { return {409, std::move(text)}; }
  static ApiError too_many(std::string text) { return {429, std::move(text)}; }
};

std::string status_phrase(int status);

}  // namespace kudiro::http
