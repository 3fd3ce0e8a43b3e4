/*
 * The only commit step is indexing the audit words that are waiting for it.
 */
#include "storage/commit_steps.hpp"

#include "storage/audit_store.hpp"

namespace kudiro::storage {

void run_commit_steps(Database& db) { index_waiting_audit_words(db); }

}  // namespace kudiro::storage
