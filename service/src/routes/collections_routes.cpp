// Documents the client keeps in its local collections and replays here (invoices, estimates),
// and the lists its sync pulls that later areas fill (alerts; expenses have their own routes).
#include "domain/clock.hpp"
#include "http/audit.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "storage/document_store.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

struct Register {
  std::string collection, view_key, manage_key, word;  // word: "invoice"
};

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
  auto page = read_paging(q, 100);
  q.check();
  const auto& business = req.auth().business_id;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& row : storage::list_documents(req.db, business, collection, page.limit, page.offset()))
    list.push_back(document_json(row));
  return paged(std::move(list), storage::count_documents(req.db, business, collection), page);
}

// The fields a document may carry; anything else is refused rather than stored unseen.
void check_document(Fields& f, const nlohmann::json& body, const Register& reg, bool creating) {
  Need need = creating ? Need::required : Need::optional;
  f.text("client", need, 200);
  f.number("amount", need, 0.0);
  f.text("date", need, 40);
  f.text("status", Need::optional, 40);
  if (reg.collection == "invoices") f.text("due", Need::optional, 40);
  if (reg.collection == "estimates") f.text("validity", Need::optional, 100);
  for (const auto& [key, value] : body.items()) {
    static const std::vector<std::string> known{"id", "_id", "client", "amount", "date", "due", "validity",
                                                "status", "createdAt", "updatedAt"};
    if (std::find(known.begin(), known.end(), key) == known.end()) f.problem("unknown field " + key);
  }
}

std::string describe(const nlohmann::json& doc, const Register& reg) {
  std::string client = doc.value("client", std::string());
  return reg.word + " " + doc.value("id", std::string()) + (client.empty() ? "" : " for " + client);
}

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

  // A replayed create lands on the same id and replaces it: the client may send it twice.
  r.post(base, Access::Signed, [reg](Request& req) {
    require_permission(req.auth(), reg.manage_key);
    const auto& body = req.json();
    Fields f(body);
    auto id = f.text("id", Need::required, 100);
    check_document(f, body, reg, true);
    f.check();
    auto doc = body;
    doc["id"] = *id;
    doc.erase("_id");
    doc.erase("updatedAt");
    storage::Transaction tx(req.db);
    storage::put_document(req.db, req.auth().business_id, reg.collection, *id, doc.dump(), req.auth().user_id,
                          domain::now_iso());
    record_audit(req, "Created " + describe(doc, reg), reg.collection);
    tx.commit();
    auto row = storage::find_document(req.db, req.auth().business_id, reg.collection, *id);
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
    check_document(f, body, reg, !stored);
    f.check();
    auto doc = stored ? nlohmann::json::parse(stored->body) : nlohmann::json::object();
    for (const auto& [key, value] : body.items())
      if (key != "_id" && key != "updatedAt") doc[key] = value;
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
    if (stored) {
      auto doc = nlohmann::json::parse(stored->body);
      storage::delete_document(req.db, req.auth().business_id, reg.collection, id);
      record_audit(req, "Deleted " + describe(doc, reg), reg.collection);
    }
    tx.commit();
    return Reply::ok({{"message", stored ? "Deleted." : "Already deleted."}, {"data", {{"_id", id}, {"deleted", bool(stored)}}}});
  });
}

}  // namespace

void register_collections_routes(Router& r) {
  register_documents(r, {"invoices", "view_invoices", "manage_invoices", "invoice"});
  register_documents(r, {"estimates", "view_estimates", "manage_estimates", "estimate"});

  r.get("/alerts", Access::Signed, [](Request& req) { return Reply::ok(list_json(req, "alerts")); });
}

}  // namespace kudiro::routes
