/*
 * Finds the holder name of a bank account and limits how often a user may look one up.
 * resolve_account_holder asks the local directory first. Only when a provider URL is configured
 * does it make one HTTP GET to that provider, and every provider failure becomes a 502 rather than
 * "not found". count_lookup is a separate step: it stores each lookup with its time, so the
 * per-minute limit rests on the database.
 */
#include "lookup/account_lookup.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <regex>

#include "http/api_error.hpp"
#include "storage/wallet_store.hpp"

namespace kudiro::lookup {
namespace {

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

http::ApiError provider_down() {
  return http::ApiError(502, "The account lookup service did not answer. Try again shortly.");
}

std::optional<std::string> ask_provider(const ServiceSettings& s, const std::string& bank_code,
                                        const std::string& account_number) {
  // Group 1 is scheme and host, group 2 is path plus query, and any fragment is dropped. A URL
  // that does not start with http or https is treated as the provider being down.
  static const std::regex address(R"(^(https?://[^/?#]+)([^#]*)$)");
  std::smatch parts;
  if (!std::regex_match(s.account_lookup_url, parts, address)) throw provider_down();
  std::string path = parts[2].str();
  if (path.empty()) path = "/";
  // Both values were checked to be digits, so they need no escaping.
  path += (path.find('?') == std::string::npos ? "?" : "&");
  path += "bankCode=" + bank_code + "&accountNumber=" + account_number;

  httplib::Client client(parts[1].str());
  // Timeouts are in seconds: 5 to connect and 10 to read, so a stalled provider ends in a 502
  // instead of a hung request.
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  httplib::Headers headers;
  if (!s.account_lookup_token.empty()) headers.emplace("Authorization", "Bearer " + s.account_lookup_token);
  auto res = client.Get(path, headers);
  if (!res) {
    std::cerr << "[account-lookup] the provider could not be reached" << std::endl;
    throw provider_down();
  }
  // 404 is the only status taken as an unknown account. Every other non-200 answer is a provider
  // failure.
  if (res->status == 404) return std::nullopt;
  if (res->status != 200) {
    std::cerr << "[account-lookup] the provider answered " << res->status << std::endl;
    throw provider_down();
  }
  // Parsing without exceptions turns a malformed body into a discarded value, which is not an
  // object and so becomes a 502.
  auto body = nlohmann::json::parse(res->body, nullptr, false);
  if (!body.is_object()) throw provider_down();
  auto name = body.value("accountName", nlohmann::json());
  // A 200 whose accountName is missing, not a string or empty counts as an unknown account, not a
  // failure.
  if (!name.is_string() || name.get<std::string>().empty()) return std::nullopt;
  return name.get<std::string>();
}

}  // namespace

void count_lookup(storage::Database& db, const std::string& user_id) {
  auto now = now_ms();
  storage::Transaction tx(db);
  // Counts rows newer than 60 000 ms before now. With 30 already there, the next call throws
  // before add_lookup and commit, so the refused attempt is not recorded.
  if (storage::count_recent_lookups(db, user_id, now - 60'000) >= kLookupsPerMinute)
    throw http::ApiError::too_many("Too many account lookups. Try again in a minute.");
  storage::add_lookup(db, user_id, now);
  tx.commit();
}

std::optional<std::string> resolve_account_holder(storage::Database& db, const ServiceSettings& settings,
                                                  const std::string& bank_code, const std::string& account_number) {
  // A directory entry wins even when a provider is configured. With no provider URL, an unknown
  // account is simply nullopt.
  if (auto known = storage::directory_holder(db, bank_code, account_number)) return known;
  if (settings.account_lookup_url.empty()) return std::nullopt;
  return ask_provider(settings, bank_code, account_number);
}

}  // namespace kudiro::lookup
