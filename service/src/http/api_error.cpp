/*
 * Maps an HTTP status to its standard reason phrase.
 */
#include "http/api_error.hpp"

namespace kudiro::http {

std::string status_phrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Any status not listed, 422 or 502 for example, gets the generic "Error".
    default: return "Error";
  }
}

}  // namespace kudiro::http
