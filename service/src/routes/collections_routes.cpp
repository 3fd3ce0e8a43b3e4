// Documents the client keeps in its local collections and replays here (invoices, estimates),
// and the lists its sync pulls that later areas fill (alerts; expenses have their own routes).
#include <set>

#include "domain/clock.hpp"
#include "domain/document_numbers.hpp"
#include "domain/payment_methods.hpp"
#include "http/audit.hpp"
#include "http/body_number.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "render/document_pdf.hpp"
#include "render/label_pdf.hpp"
#include "storage/business_store.hpp"
#include "storage/document_store.hpp"
#include "storage/payment_methods_store.hpp"
#include "storage/upload_files.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

// collection names the stored collection and the route path, view_key and manage_key are the
// permissions to read and to change it, and word names the document in messages.
struct Register {
  std::string collection, view_key, manage_key, word;  // word: "invoice"
};

// The stored body is the client's JSON; "_id" and "id" are always set from the row, createdAt
// falls back to the row's only when the body has none, and updatedAt always comes from the row.
nlohmann::json document_json(const storage::DocumentRow& row) {
  auto doc = nlohmann::json::parse(row.body);
  doc["_id"] = row.doc_id;
  doc["id"] = row.doc_id;
  if (!doc.contains("createdAt")) doc["createdAt"] = row.created_at;
  doc["updatedAt"] = row.updated_at;
  return doc;
}

nlohmann::json list_json(Request& req, const std::string& collection) {
  QueryFields q(req);
  auto page = read_paging(q, 100, 1000);
  q.check();
  const auto& business = req.auth().business_id;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& row : storage::list_documents(req.db, business, collection, page.limit, page.offset()))
    list.push_back(document_json(row));
  // The total counts the whole collection, not just the page returned.
  return paged(std::move(list), storage::count_documents(req.db, business, collection), page);
}

// The same rules as the client's form, so the client never keeps as saved what is refused here.
// On create every field must be there; an update checks what it sends by the same rules.
void check_document(Fields& f, const nlohmann::json& body, const Register& reg, bool creating) {
  // On create every field counts as present and is required; on update only the keys sent are
  // checked.
  auto present = [&](const char* name) { return creating || f.has(name); };
  if (present("client")) f.text("client", Need::required, 200);
  if (present("amount")) f.number("amount", Need::required, 0.0);
  auto day = [&](const char* name) {
    if (!present(name)) return;
    auto value = f.text(name, Need::required, 40);
    // An invoice dated "12/05/2024" is a problem; only YYYY-MM-DD passes.
    if (value && !domain::is_calendar_day(*value)) f.problem(std::string(name) + " must be a date written YYYY-MM-DD");
  };
  day("date");
  // Only invoices check "due", and only estimates check "validity".
  if (reg.collection == "invoices") day("due");
  if (reg.collection == "estimates" && present("validity")) f.text("validity", Need::required, 100);
  f.text("status", Need::optional, 40);
  // Any key outside the known list is refused, so a body with "notes" gets "unknown field notes".
  for (const auto& [key, value] : body.items()) {
    static const std::vector<std::string> known{"id", "_id", "client", "amount", "date", "due", "validity",
                                                "status", "createdAt", "updatedAt"};
    if (std::find(known.begin(), known.end(), key) == known.end()) f.problem("unknown field " + key);
  }
}

// A create sent again (a replay the key no longer covers) carries the same creation time and
// client as the stored one; another till's document under the same number does not.
bool is_same_document(const nlohmann::json& stored, const nlohmann::json& sent) {
  // With creation times on both sides only createdAt and client are compared; otherwise every sent
  // key except _id and updatedAt must equal the stored value.
  if (stored.contains("createdAt") && sent.contains("createdAt"))
    return stored["createdAt"] == sent["createdAt"] && stored.value("client", "") == sent.value("client", "");
  for (const auto& [key, value] : sent.items())
    if (key != "_id" && key != "updatedAt" && (!stored.contains(key) || stored[key] != value)) return false;
  return true;
}

// Collects the numbers of this collection's ids that carry its prefix and asks for the next free
// one after the number that was taken; a taken id without that prefix starts the search from -1.
std::string free_document_id(Request& req, const Register& reg, const std::string& taken) {
  const auto prefix = domain::document_prefix(reg.collection);
  std::set<std::int64_t> used;
  for (const auto& id : storage::list_document_ids(req.db, req.auth().business_id, reg.collection))
    if (auto n = domain::document_number(id, prefix)) used.insert(*n);
  auto after = domain::document_number(taken, prefix).value_or(-1);
  return prefix + std::to_string(domain::next_free_number(used, after));
}

// Only images this service stored itself are drawn: the address is read for its file name and
// nothing is fetched from elsewhere, so a profile cannot make the service reach out.
std::optional<std::filesystem::path> stored_upload(Request& req, const std::string& address) {
  // From ".../uploads/a.png" the 9 characters of "/uploads/" are skipped, leaving "a.png", which
  // must still pass is_upload_name.
  auto at = address.rfind("/uploads/");
  if (at == std::string::npos) return std::nullopt;
  auto name = address.substr(at + 9);
  if (!storage::is_upload_name(name)) return std::nullopt;
  return req.service.settings.uploads_dir() / name;
}

// "#112233,#445566,#778899" gives three parts; "" gives one empty part, so a business with no
// brand colours keeps the default colours.
std::vector<std::string> split_colours(const std::string& joined) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= joined.size()) {
    auto comma = joined.find(',', start);
    out.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

render::DocumentContent pdf_content(Request& req, const nlohmann::json& doc, const Register& reg) {
  render::DocumentContent c;
  const bool invoice = reg.collection == "invoices";
  c.title = invoice ? "INVOICE" : "ESTIMATE";
  c.number = doc.value("id", std::string());
  auto text = [&](const char* key) {
    return doc.contains(key) && doc[key].is_string() ? doc[key].get<std::string>() : std::string();
  };
  c.client = text("client");
  c.date = text("date");
  c.term_label = invoice ? "Due date" : "Validity";
  c.term = text(invoice ? "due" : "validity");
  // A missing or empty status prints as "Pending".
  c.status = text("status").empty() ? "Pending" : text("status");
  // A missing or non-finite amount prints as zero.
  c.amount = render::format_naira(http::finite_number_at(doc, "amount").value_or(0.0));
  // Only invoices carry a payment line, and only when the business has a default payment method.
  if (invoice)
    if (auto method = storage::find_default_payment_method(req.db, req.auth().business_id))
      c.payment_line = domain::payment_method_detail_line(*method);
  if (auto business = storage::find_business(req.db, req.auth().business_id)) {
    c.business_name = business->name;
    // Contacts are listed as address, phone, email and website, preferring the contact phone and
    // email over the business's own; empty ones are skipped.
    for (const auto& contact : {business->address, business->contact_phone.empty() ? business->phone : business->contact_phone,
                                business->contact_email.empty() ? business->email : business->contact_email, business->website})
      if (!contact.empty()) c.contacts.push_back(contact);
    auto colours = split_colours(business->brand_colors);
    // All three colours must be there, but only the first two are used; one that fails to parse
    // leaves its default.
    if (colours.size() == 3) {
      if (auto first = render::parse_hex_colour(colours[0])) c.brand_primary = *first;
      if (auto second = render::parse_hex_colour(colours[1])) c.brand_secondary = *second;
    }
    c.logo = stored_upload(req, business->logo);
    c.signature = stored_upload(req, business->owner_signature);
  }
  return c;
}

std::string describe(const nlohmann::json& doc, const Register& reg) {
  std::string client = doc.value("client", std::string());
  // With word "invoice", id X and no client this gives "invoice X"; with a client it adds " for "
  // and the client.
  return reg.word + " " + doc.value("id", std::string()) + (client.empty() ? "" : " for " + client);
}

// Each route lambda captures `reg` by value, since the routes are called long after this function
// returns.
void register_documents(Router& r, const Register& reg) {
  const std::string base = "/" + reg.collection;
  r.get(base, Access::Signed, [reg](Request& req) {
    require_permission(req.auth(), reg.view_key);
    return Reply::ok(list_json(req, reg.collection));
  });

  r.get(base + "/:id", Access::Signed, [reg](Request& req) {
    require_permission(req.auth(), reg.view_key);
    auto row = storage::find_document(req.db, req.auth().business_id, reg.collection, req.param("id"));
    if (!row) throw ApiError::not_found("No " + reg.word + " with that id.");
    return Reply::ok({{"data", document_json(*row)}});
  });

  r.get(base + "/:id/pdf", Access::Signed, [reg](Request& req) {
    require_permission(req.auth(), reg.view_key);
    auto row = storage::find_document(req.db, req.auth().business_id, reg.collection, req.param("id"));
    if (!row) throw ApiError::not_found("No " + reg.word + " with that id.");
    auto doc = document_json(*row);
    auto reply = Reply::file(render::render_document_pdf(pdf_content(req, doc, reg)), "application/pdf");
    // The download is named after the stored id, e.g. an id X gives "X.pdf".
    reply.headers["Content-Disposition"] = "attachment; filename=\"" + row->doc_id + ".pdf\"";
    return reply;
  });

  // A replayed create lands once; another document under a number already used here gets the
  // next free number, and the answer carries it so the client can rename its copy.
  r.post(base, Access::Signed, [reg](Request& req) {
    require_permission(req.auth(), reg.manage_key);
    const auto& body = req.json();
    Fields f(body);
    auto id = f.text("id", Need::required, 100);
    check_document(f, body, reg, true);
    f.check();
    // The sent body is stored as it came, less "_id" and "updatedAt", which the row supplies on
    // the way out.
    auto doc = body;
    doc.erase("_id");
    doc.erase("updatedAt");
    const auto& business = req.auth().business_id;
    storage::Transaction tx(req.db);
    std::string doc_id = *id;
    // The lookup, the renumbering and the write share one transaction.
    if (auto stored = storage::find_document(req.db, business, reg.collection, doc_id)) {
      // A replay writes nothing and no audit entry, and answers with the stored document.
      if (is_same_document(nlohmann::json::parse(stored->body), doc)) {
        tx.commit();
        return Reply::created({{"data", document_json(*stored)}});
      }
      // A different document under a taken id is stored under the next free number instead.
      doc_id = free_document_id(req, reg, doc_id);
    }
    doc["id"] = doc_id;
    storage::put_document(req.db, business, reg.collection, doc_id, doc.dump(), req.auth().user_id, domain::now_iso());
    // A renumbered document's audit entry records the id it was sent under.
    record_audit(req, "Created " + describe(doc, reg) + (doc_id == *id ? "" : " (sent as " + *id + ")"), reg.collection);
    tx.commit();
    // Read back so the reply carries the row's timestamps and the id actually used.
    auto row = storage::find_document(req.db, business, reg.collection, doc_id);
    return Reply::created({{"data", document_json(*row)}});
  });

  // Changes are laid over the stored document; an unknown id is created from them.
  r.put(base + "/:id", Access::Signed, [reg](Request& req) {
    require_permission(req.auth(), reg.manage_key);
    const auto& id = req.param("id");
    const auto& body = req.json();
    Fields f(body);
    auto body_id = f.text("id", Need::optional, 100);
    if (body_id && *body_id != id) f.problem("id in the body must match the address");
    auto stored = storage::find_document(req.db, req.auth().business_id, reg.collection, id);
    // When no document has this id, the body must carry every field a create needs.
    check_document(f, body, reg, !stored);
    f.check();
    auto doc = stored ? nlohmann::json::parse(stored->body) : nlohmann::json::object();
    // Keys sent replace the stored ones; keys not sent keep their stored values.
    for (const auto& [key, value] : body.items())
      if (key != "_id" && key != "updatedAt") doc[key] = value;
    // The id always comes from the address, whatever the stored body held.
    doc["id"] = id;
    storage::Transaction tx(req.db);
    storage::put_document(req.db, req.auth().business_id, reg.collection, id, doc.dump(), req.auth().user_id,
                          domain::now_iso());
    record_audit(req, "Updated " + describe(doc, reg), reg.collection);
    tx.commit();
    auto row = storage::find_document(req.db, req.auth().business_id, reg.collection, id);
    return Reply::ok({{"data", document_json(*row)}});
  });

  // Deleting what is already gone succeeds: a replayed delete must not block the client's queue.
  r.del(base + "/:id", Access::Signed, [reg](Request& req) {
    require_permission(req.auth(), reg.manage_key);
    const auto& id = req.param("id");
    storage::Transaction tx(req.db);
    auto stored = storage::find_document(req.db, req.auth().business_id, reg.collection, id);
    // A missing document writes nothing and no audit entry, yet the request still succeeds.
    if (stored) {
      auto doc = nlohmann::json::parse(stored->body);
      storage::delete_document(req.db, req.auth().business_id, reg.collection, id);
      record_audit(req, "Deleted " + describe(doc, reg), reg.collection);
    }
    tx.commit();
    // "deleted" tells the client whether this request removed the document or found it already
    // gone.
    return Reply::ok({{"message", stored ? "Deleted." : "Already deleted."}, {"data", {{"_id", id}, {"deleted", bool(stored)}}}});
  });
}

}  // namespace

void register_collections_routes(Router& r) {
  // Invoices and estimates get the same routes, each under its own view and manage keys.
  register_documents(r, {"invoices", "view_invoices", "manage_invoices", "invoice"});
  register_documents(r, {"estimates", "view_estimates", "manage_estimates", "estimate"});

  // Alerts are only listed here, and any signed-in user may read them.
  r.get("/alerts", Access::Signed, [](Request& req) { return Reply::ok(list_json(req, "alerts")); });
}

}  // namespace kudiro::routes
