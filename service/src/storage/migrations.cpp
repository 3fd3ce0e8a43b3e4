/*
 * Gathers every module's migrations into one list ordered by version and applies those the
 * database has not recorded yet, each together with its schema_migrations row. On PostgreSQL,
 * apply_migrations first holds a server lock for its whole run, creates the extension, collation
 * and migrations table, and renders each SQLite migration text through one PostgresSchema. That
 * PostgresSchema must see every migration in order, applied or not, so that later DROP TRIGGER
 * statements find the triggers made earlier. schema_version reads the highest version recorded.
 */
#include "storage/migrations.hpp"
#include "storage/postgres_schema.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace kudiro::storage {

std::vector<Migration> all_migrations() {
  std::vector<Migration> all;
  for (auto module : {core_migrations, stock_migrations, sales_migrations, finance_migrations,
                      fashion_migrations, customer_history_migrations, referrals_migrations,
                      admin_migrations,
                      documents_migrations,
                      suppliers_migrations}) {
    auto list = module();
    all.insert(all.end(), list.begin(), list.end());
  }
  // Sorting puts equal versions side by side, so comparing neighbours finds any version two
  // modules share, and it throws before anything is applied.
  std::sort(all.begin(), all.end(), [](const Migration& a, const Migration& b) { return a.version < b.version; });
  for (std::size_t i = 1; i < all.size(); ++i) {
    if (all[i].version == all[i - 1].version)
      throw std::logic_error("two migrations share version " + std::to_string(all[i].version));
  }
  return all;
}

namespace {

// Service processes sharing one PostgreSQL database may start together: one migrates at a time
// (a session lock of the server's, taken by number), and the others then find the work done.
class MigrationTurn {
 public:
  // On SQLite the turn does nothing. On PostgreSQL a second process blocks here until the first
  // one's destructor releases the lock.
  explicit MigrationTurn(Database& db) : db_(db) {
    if (db_.postgres()) db_.prepare("SELECT pg_advisory_lock(7214031)").run();
  }
  ~MigrationTurn() {
    // The unlock's failure is swallowed so the destructor never throws, even while a failed
    // migration is unwinding.
    if (!db_.postgres()) return;
    try {
      db_.prepare("SELECT pg_advisory_unlock(7214031)").run();
    } catch (...) {
    }
  }

 private:
  Database& db_;
};

}  // namespace

std::vector<int> apply_migrations(Database& db) {
  MigrationTurn turn(db);
  if (db.postgres()) {
    db.exec_script(PostgresSchema::prelude());
    db.exec_script(PostgresSchema::migrations_table());
  } else {
    db.exec_script(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        "  version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL"
        "  DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))");
  }
  // Read once before the loop; the lock taken above keeps other processes from recording versions
  // while this one runs.
  std::set<int> applied;
  {
    auto q = db.prepare("SELECT version FROM schema_migrations");
    while (q.step()) applied.insert(static_cast<int>(q.i64(0)));
  }
  std::vector<int> done;
  PostgresSchema postgres;
  for (const auto& m : all_migrations()) {
    // Rendered even when applied: the rendering remembers the triggers made before.
    std::string rendered = db.postgres() ? postgres.render(m) : std::string();
    if (applied.count(m.version)) continue;
    // The script and its schema_migrations row commit together, so a version is recorded exactly
    // when its changes landed.
    Transaction tx(db);
    db.exec_script(db.postgres() ? rendered.c_str() : m.sql);
    db.prepare("INSERT INTO schema_migrations (version, name) VALUES (?1, ?2)").args(m.version, m.name).run();
    tx.commit();
    done.push_back(m.version);
  }
  return done;
}

int schema_version(Database& db) {
  auto q = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  // An empty table gives 0 through COALESCE; a step with no row gives 0 as well.
  return q.step() ? static_cast<int>(q.i64(0)) : 0;
}

}  // namespace kudiro::storage
