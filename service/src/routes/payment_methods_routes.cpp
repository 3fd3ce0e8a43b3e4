// The ways the business can be paid. Every member may read them (documents print the default);
// only the owner adds, changes or removes one.
#include <algorithm>
#include <cctype>
#include <regex>

#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/nigerian_banks.hpp"
#include "domain/payment_methods.hpp"
#include "http/audit.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "lookup/account_lookup.hpp"
#include "storage/payment_methods_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

// Both "_id" and "id" carry the same id. The stored field map is copied key by key into a JSON
// object, so a method with no fields still answers "fields" as {}.
json method_json(const storage::PaymentMethodRow& m) {
  json fields = json::object();
  for (const auto& [name, value] : m.fields) fields[name] = value;
  return {{"_id", m.id},
          {"id", m.id},
          {"type", m.type},
          {"currency", m.currency},
          {"isDefault", m.is_default},
          {"label", m.label},
          {"fields", fields},
          {"detailLine", domain::payment_method_detail_line(m)},
          {"createdAt", m.created_at},
          {"updatedAt", m.updated_at}};
}

// Upper-cases the code before matching it, so "ngn" is taken as "NGN". A code that does not match
// records a problem, but the text is still returned, so the caller learns of the problem through
// f. Absent currency gives nullopt, which leaves the default or the stored value in place.
std::optional<std::string> read_currency(Fields& f) {
  auto text = f.text("currency", Need::optional, 10);
  if (!text) return std::nullopt;
  std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return std::toupper(c); });
  static const std::regex code("^[A-Z]{3}$");
  if (!std::regex_match(*text, code)) f.problem("currency must be a three-letter code such as NGN");
  return text;
}

// The details the type keeps, as trimmed texts; anything else sent is dropped.
std::map<std::string, std::string> read_details(const json& body, const std::string& type, Fields& f) {
  // Only the names listed for the type are read from body.fields, so a key the type does not list
  // never reaches the map.
  std::map<std::string, std::string> out;
  if (!body.contains("fields") || !body["fields"].is_object()) {
    f.problem("fields must be an object");
    return out;
  }
  const auto& sent = body["fields"];
  for (const auto& name : domain::payment_method_field_names(type)) {
    if (!sent.contains(name) || sent[name].is_null()) continue;
    if (!sent[name].is_string()) {
      f.problem("fields." + name + " must be text");
      continue;
    }
    auto value = sent[name].get<std::string>();
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    // This line trims leading white space and the next line trims trailing, so "  0123 " becomes
    // "0123". The 500-character limit is checked after trimming. A value that is blank once
    // trimmed is left out of the map, as if it were never sent.
    value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), blank));
    value.erase(std::find_if_not(value.rbegin(), value.rend(), blank).base(), value.end());
    if (value.size() > 500) f.problem("fields." + name + " must be at most 500 characters");
    if (!value.empty()) out[name] = value;
  }
  // The type's own rules then judge the trimmed map as a whole, and each problem they name joins
  // the others in f.
  for (auto& problem : domain::payment_method_problems(type, out)) f.problem(std::move(problem));
  return out;
}

// A Nigerian account is named by the bank list and the holder lookup, never by the client.
void complete_nigerian_account(Request& req, std::map<std::string, std::string>& fields) {
  // Whatever the client sent as bankName or accountName is overwritten here. The name comes from
  // the bank list for the given code, and the holder comes from the lookup for that bank and
  // account number. A lookup that finds nobody refuses the request with "Account not found.",
  // before anything is stored.
  auto bank = domain::find_nigerian_bank(fields["bankCode"]);
  fields["bankName"] = bank->name;
  auto holder = lookup::resolve_account_holder(req.db, req.service.settings, bank->code, fields["accountNumber"]);
  if (!holder) throw ApiError::bad_request("Account not found.");
  fields["accountName"] = *holder;
}

// A malformed id gets the same 404 as an unknown one, without a store read. The search is limited
// to the caller's business, so another business's method is also "not found".
storage::PaymentMethodRow find_or_404(Request& req) {
  const auto& id = req.param("id");
  auto found = domain::is_id(id) ? storage::find_payment_method(req.db, req.auth().business_id, id) : std::nullopt;
  if (!found) throw ApiError::not_found("Payment method not found.");
  return *found;
}

}  // namespace

void register_payment_methods_routes(Router& r) {
  // Any signed member may list the methods. Only add, change and remove call require_owner.
  r.get("/business-payment-methods", Access::Signed, [](Request& req) {
    json rows = json::array();
    for (const auto& m : storage::list_payment_methods(req.db, req.auth().business_id)) rows.push_back(method_json(m));
    return Reply::ok({{"data", rows}});
  });

  r.post("/business-payment-methods", Access::Signed, [](Request& req) {
    // Ownership is checked before the body is read, so a non-owner is refused even when the body
    // is invalid.
    require_owner(req.auth());
    const auto& body = req.json();
    Fields f(body);
    auto type = f.one_of("type", Need::required, domain::payment_method_types());
    auto currency = read_currency(f);
    auto is_default = f.boolean("isDefault", Need::optional);
    auto label = f.text("label", Need::optional, 80);
    std::map<std::string, std::string> details;
    if (type) details = read_details(body, *type, f);
    f.check();
    // The account holder is looked up only after every field problem has been checked.
    if (*type == "nigerian_bank") complete_nigerian_account(req, details);

    storage::PaymentMethodRow m;
    m.id = domain::new_id();
    m.business_id = req.auth().business_id;
    m.type = *type;
    // The defaults for a new method are currency NGN, not the default, and a label built from the
    // type and fields when no label is sent.
    m.currency = currency.value_or("NGN");
    m.is_default = is_default.value_or(false);
    m.fields = details;
    m.label = label.value_or(domain::payment_method_default_label(m.type, m.fields));
    m.created_at = m.updated_at = domain::now_iso();
    // The insert and its audit entry share one transaction, which is committed only after both are
    // written.
    storage::Transaction tx(req.db);
    storage::insert_payment_method(req.db, m);
    record_audit(req, "Added the payment method " + m.label + (m.is_default ? " (default)" : ""), "settings");
    tx.commit();
    return Reply::created({{"message", "Payment method added."}, {"data", method_json(m)}});
  });

  r.patch("/business-payment-methods/:id", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    auto m = find_or_404(req);
    const auto& body = req.json();
    Fields f(body);
    auto currency = read_currency(f);
    auto is_default = f.boolean("isDefault", Need::optional);
    auto label = f.text("label", Need::optional, 80);
    std::optional<std::map<std::string, std::string>> details;
    // The type cannot be changed. Sent fields are read against the stored type and replace the
    // whole map rather than merging with it.
    if (f.has("fields")) details = read_details(body, m.type, f);
    f.check();
    // isDefault sent as false still counts as an update, because the optional then holds a value.
    if (!currency && !is_default && !label && !details)
      throw ApiError::invalid({"Nothing to update: send isDefault, currency, label or fields"});
    // The holder is looked up again only when fields are sent, so changing the label or currency
    // alone makes no lookup.
    if (details && m.type == "nigerian_bank") complete_nigerian_account(req, *details);

    if (currency) m.currency = *currency;
    if (is_default) m.is_default = *is_default;
    if (details) m.fields = *details;
    if (label) m.label = *label;
    m.updated_at = domain::now_iso();
    storage::Transaction tx(req.db);
    storage::update_payment_method(req.db, m);
    record_audit(req, "Updated the payment method " + m.label + (m.is_default ? " (default)" : ""), "settings");
    tx.commit();
    return Reply::ok({{"message", "Payment method updated."}, {"data", method_json(m)}});
  });

  r.del("/business-payment-methods/:id", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    auto m = find_or_404(req);
    storage::Transaction tx(req.db);
    storage::delete_payment_method(req.db, m.business_id, m.id);
    record_audit(req, "Removed the payment method " + m.label, "settings");
    tx.commit();
    return Reply::ok({{"message", "Payment method removed."}});
  });
}

}  // namespace kudiro::routes
