#pragma once
// Documents the client keeps in its own collections (invoices, estimates) and the simple lists
// that later areas fill (expenses, alerts): one JSON text per document, scoped to a business.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct DocumentRow {
  std::string doc_id, body, created_at, updated_at;
};

// Inserts, or replaces the body of a document with that id (a replayed ADD lands once).
void put_document(Database& db, const std::string& business_id, const std::string& collection,
                  const std::string& doc_id, const std::string& body, const std::optional<std::string>& user_id,
                  const std::string& now);
std::optional<DocumentRow> find_document(Database& db, const std::string& business_id, const std::string& collection,
                                         const std::string& doc_id);
bool delete_document(Database& db, const std::string& business_id, const std::string& collection,
                     const std::string& doc_id);
std::vector<DocumentRow> list_documents(Database& db, const std::string& business_id, const std::string& collection,
                                        std::int64_t limit, std::int64_t offset);
// Every id of the collection, for finding a free number.
std::vector<std::string> list_document_ids(Database& db, const std::string& business_id, const std::string& collection);
std::int64_t count_documents(Database& db, const std::string& business_id, const std::string& collection);

}  // namespace kudiro::storage
