#include "storage/audit_store.hpp"

#include "storage/audit_search.hpp"
#include "storage/read_snapshot.hpp"

namespace kudiro::storage {
namespace {

constexpr const char* kColumns =
    "id, business_id, user_id, user_name, user_email, action, module, branch_id, branch_name, ip_address, created_at";

AuditRow read(const Stmt& q) {
  return AuditRow{q.text(0),     q.text(1),     q.opt_text(2), q.opt_text(3), q.opt_text(4), q.text(5),
                  q.text(6),     q.opt_text(7), q.opt_text(8), q.opt_text(9), q.text(10)};
}

std::int64_t last_number(Database& db, const std::string& business_id) {
  auto q = db.prepare(
      "SELECT business_seq FROM audit_logs WHERE business_id = ?1 ORDER BY business_seq DESC LIMIT 1");
  q.args(business_id);
  return q.step() ? q.i64(0) : 0;
}

}  // namespace

void insert_audit(Database& db, const AuditRow& a) {
  // Its words are indexed when its transaction commits; alone, it is one of its own.
  std::optional<Transaction> own;
  if (!db.in_transaction()) own.emplace(db);
  db.prepare(
        "INSERT INTO audit_logs (id, business_id, business_seq, user_id, user_name, user_email, action, module,"
        " branch_id, branch_name, ip_address, created_at) VALUES (?1, ?2,"
        " (SELECT COALESCE(MAX(business_seq), 0) + 1 FROM audit_logs WHERE business_id = ?2),"
        " ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
      .args(a.id, a.business_id, a.user_id, a.user_name, a.user_email, a.action, a.module, a.branch_id, a.branch_name,
            a.ip_address, a.created_at)
      .run();
  if (own) own->commit();
}

void index_waiting_audit_words(Database& db) {
  // The FTS5 index is SQLite's; on PostgreSQL the log's own trigram index serves, and what
  // the triggers leave waiting is let go.
  if (db.postgres()) {
    bool made = false;
    {
      auto table = db.prepare("SELECT to_regclass('audit_words_waiting') IS NOT NULL");
      made = table.step() && table.i64(0) != 0;
    }
    if (made) db.prepare("DELETE FROM audit_words_waiting").run();
    return;
  }
  // Before the log's tables exist (a fresh file being migrated) there is nothing to move.
  if (sqlite3_table_column_metadata(db.handle(), "main", "audit_words_waiting", nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr) != SQLITE_OK)
    return;
  db.prepare("INSERT INTO audit_words (rowid, action) SELECT word_row, action FROM audit_words_waiting").run();
  if (db.changes() > 0) db.prepare("DELETE FROM audit_words_waiting").run();
}

AuditPage audit_page(Database& db, const std::string& business_id, const std::optional<std::string>& action_search,
                     std::int64_t limit, std::int64_t offset) {
  AuditPage out;
  static const std::string range_sql = std::string("SELECT ") + kColumns +
                                       " FROM audit_logs WHERE business_id = ?1 AND business_seq <= ?2"
                                       " ORDER BY business_seq DESC LIMIT ?3";
  static const std::string one_sql =
      std::string("SELECT ") + kColumns + " FROM audit_logs WHERE business_id = ?1 AND business_seq = ?2";
  // A business's entries are numbered 1..last without gaps (entries are never removed one by
  // one), so an unsearched page starts at number last - offset. The total and the page come
  // from one view of the log, whatever is written meanwhile.
  ReadSnapshot snapshot(db);
  const auto last = last_number(db, business_id);
  if (!action_search || action_search->empty()) {
    out.total = last;
    auto q = db.prepare(range_sql);
    q.args(business_id, out.total - offset, limit);
    while (q.step()) out.rows.push_back(read(q));
    return out;
  }
  auto numbers = audit_search_page(db, business_id, *action_search, last, limit, offset, out.total);
  auto q = db.prepare(one_sql);
  for (auto number : numbers) {
    q.args(business_id, number);
    if (q.step()) out.rows.push_back(read(q));
  }
  return out;
}

void order_audit_by_time(Database& db, const std::string& business_id) {
  // Out of the way first, so that no new number meets an old one in the unique index.
  db.prepare("UPDATE audit_logs SET business_seq = -business_seq WHERE business_id = ?1").args(business_id).run();
  db.prepare(
        "UPDATE audit_logs SET business_seq = numbered.n FROM (SELECT seq AS s, ROW_NUMBER() OVER"
        " (ORDER BY created_at, seq) AS n FROM audit_logs WHERE business_id = ?1) AS numbered"
        " WHERE audit_logs.seq = numbered.s")
      .args(business_id)
      .run();
  forget_audit_searches(business_id);
}

}  // namespace kudiro::storage
