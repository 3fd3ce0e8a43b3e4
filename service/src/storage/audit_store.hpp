#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct AuditRow {
  std::string id, business_id;
  std::optional<std::string> user_id, user_name, user_email;
  std::string action, module;
  std::optional<std::string> branch_id, branch_name, ip_address;
  std::string created_at;
};

struct AuditPage {
  std::vector<AuditRow> rows;
  std::int64_t total = 0;
};

// Appends the entry at the end of its business's log.
void insert_audit(Database& db, const AuditRow& row);

// Moves the words of entries written in the open transaction into the search index, in one
// batch; every outermost commit runs it (commit_steps). Searches read only the index.
void index_waiting_audit_words(Database& db);

// Newest first; `action_search` matches anywhere in the action (letters in any case, % and _ as
// themselves). The cost follows the page asked for, not the size of the log: unsearched pages
// are ranges of the business's entry numbers, and a search remembers its matches (see
// audit_search.hpp).
AuditPage audit_page(Database& db, const std::string& business_id, const std::optional<std::string>& action_search,
                     std::int64_t limit, std::int64_t offset);

// Numbers the business's entries again in the order of their times. For a seed that writes
// history after the fact; the service itself always writes entries as they happen.
void order_audit_by_time(Database& db, const std::string& business_id);

}  // namespace kudiro::storage
