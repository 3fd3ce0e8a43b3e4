#include "storage/migrations.hpp"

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
  std::sort(all.begin(), all.end(), [](const Migration& a, const Migration& b) { return a.version < b.version; });
  for (std::size_t i = 1; i < all.size(); ++i) {
    if (all[i].version == all[i - 1].version)
      throw std::logic_error("two migrations share version " + std::to_string(all[i].version));
  }
  return all;
}

std::vector<int> apply_migrations(Database& db) {
  db.exec_script(
      "CREATE TABLE IF NOT EXISTS schema_migrations ("
      "  version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL"
      "  DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))");
  std::set<int> applied;
  {
    auto q = db.prepare("SELECT version FROM schema_migrations");
    while (q.step()) applied.insert(static_cast<int>(q.i64(0)));
  }
  std::vector<int> done;
  for (const auto& m : all_migrations()) {
    if (applied.count(m.version)) continue;
    Transaction tx(db);
    db.exec_script(m.sql);
    db.prepare("INSERT INTO schema_migrations (version, name) VALUES (?1, ?2)").args(m.version, m.name).run();
    tx.commit();
    done.push_back(m.version);
  }
  return done;
}

int schema_version(Database& db) {
  auto q = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  return q.step() ? static_cast<int>(q.i64(0)) : 0;
}

}  // namespace kudiro::storage
