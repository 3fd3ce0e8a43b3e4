#pragma once
// The migrations are written once, in SQLite's dialect (shops' files depend on that text). On
// PostgreSQL each one runs as rendered here: types, SQLite-only functions and triggers are
// rewritten mechanically, the FTS5 tables (and what writes to them) are left out, and what
// cannot be rewritten mechanically is given as PostgreSQL text by version (postgres_schema.cpp).
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "storage/schema.hpp"

namespace kudiro::storage {

class PostgresSchema {
 public:
  // Run once before the first migration: what the rendered text relies on.
  static const char* prelude();
  // The schema_migrations table itself.
  static const char* migrations_table();
  // One migration's text for PostgreSQL. Call for every migration in version order, applied
  // or not: the rendering remembers the triggers and search tables made before.
  std::string render(const Migration& m);
  // One SQLite statement (no trailing ';'), as PostgreSQL text; "" when it has no counterpart.
  std::string render_statement(std::string_view statement);

 private:
  std::string render_trigger(std::string_view statement);
  std::set<std::string> search_tables_;             // FTS5 tables: left out
  std::set<std::string> left_out_triggers_;         // triggers that only fed them
  std::map<std::string, std::string> trigger_tables_;  // trigger -> its table, for DROP TRIGGER
};

}  // namespace kudiro::storage
