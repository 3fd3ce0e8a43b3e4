/*
 * Keeps one JSON text per document in the documents table, keyed by business, collection and
 * document id, so every read, write and delete reaches only that business's collection.
 * put_document inserts or overwrites by that key, find and delete address a single row, and the
 * list, id and count functions read a whole collection. Each function prepares its own statement
 * on the given Database.
 */
#include "storage/document_store.hpp"

namespace kudiro::storage {

void put_document(Database& db, const std::string& business_id, const std::string& collection,
                  const std::string& doc_id, const std::string& body, const std::optional<std::string>& user_id,
                  const std::string& now) {
  // ?6 fills both created_at and updated_at on insert; on conflict only body and updated_at
  // change, so created_by and created_at keep their first values and a repeated put of the same id
  // still leaves one row.
  db.prepare(
        "INSERT INTO documents (business_id, collection, doc_id, body, created_by, created_at, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6) ON CONFLICT (business_id, collection, doc_id)"
        " DO UPDATE SET body = excluded.body, updated_at = excluded.updated_at")
      .args(business_id, collection, doc_id, body, user_id, now)
      .run();
}

std::optional<DocumentRow> find_document(Database& db, const std::string& business_id, const std::string& collection,
                                         const std::string& doc_id) {
  auto q = db.prepare(
      "SELECT doc_id, body, created_at, updated_at FROM documents"
      " WHERE business_id = ?1 AND collection = ?2 AND doc_id = ?3");
  q.args(business_id, collection, doc_id);
  if (!q.step()) return std::nullopt;
  return DocumentRow{q.text(0), q.text(1), q.text(2), q.text(3)};
}

bool delete_document(Database& db, const std::string& business_id, const std::string& collection,
                     const std::string& doc_id) {
  db.prepare("DELETE FROM documents WHERE business_id = ?1 AND collection = ?2 AND doc_id = ?3")
      .args(business_id, collection, doc_id)
      .run();
  // changes() counts the rows of the last statement, so false means no document with that key
  // existed in this business and collection.
  return db.changes() > 0;
}

std::vector<DocumentRow> list_documents(Database& db, const std::string& business_id, const std::string& collection,
                                        std::int64_t limit, std::int64_t offset) {
  // Oldest first, with rowid breaking ties between documents created at the same time, so
  // successive offsets neither skip nor repeat a row.
  auto q = db.prepare(
      "SELECT doc_id, body, created_at, updated_at FROM documents WHERE business_id = ?1 AND collection = ?2"
      " ORDER BY created_at, rowid LIMIT ?3 OFFSET ?4");
  q.args(business_id, collection, limit, offset);
  std::vector<DocumentRow> out;
  while (q.step()) out.push_back(DocumentRow{q.text(0), q.text(1), q.text(2), q.text(3)});
  return out;
}

std::vector<std::string> list_document_ids(Database& db, const std::string& business_id, const std::string& collection) {
  // No ORDER BY, so the ids come in whatever order the engine reads them.
  auto q = db.prepare("SELECT doc_id FROM documents WHERE business_id = ?1 AND collection = ?2");
  q.args(business_id, collection);
  std::vector<std::string> out;
  while (q.step()) out.push_back(q.text(0));
  return out;
}

std::int64_t count_documents(Database& db, const std::string& business_id, const std::string& collection) {
  auto q = db.prepare("SELECT COUNT(*) FROM documents WHERE business_id = ?1 AND collection = ?2");
  q.args(business_id, collection);
  // COUNT(*) always yields exactly one row, so the step result is not checked; an empty collection
  // gives 0.
  q.step();
  return q.i64(0);
}

}  // namespace kudiro::storage
