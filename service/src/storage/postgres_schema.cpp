/*
 * Renders SQLite migration scripts as PostgreSQL text. PostgresSchema::render splits a migration
 * into statements, renders each one and appends any PostgreSQL-only text kept for that version.
 * The object carries state from one migration to the next: the virtual tables it left out, the
 * triggers it left out because they only fed those tables, and the table of each trigger it
 * created. With that state, a later DROP TRIGGER becomes the matching pair of PostgreSQL drops or
 * nothing at all. Triggers become a plpgsql function plus a trigger that calls it; other
 * statements get a rowid column where needed and regex rewrites of types and functions.
 */
#include "storage/postgres_schema.hpp"

#include "storage/pg_connection.hpp"

#include <cctype>
#include <map>
#include <regex>
#include <stdexcept>
#include <vector>

namespace kudiro::storage {
namespace {

// What the mechanical rendering cannot say, by version: PostgreSQL text run after the rendered
// migration. The FTS5 trigram tables become pg_trgm indexes on the table itself.
const std::map<int, const char*>& postgres_additions() {
  // Keyed by migration version; render appends the text after that version's rendered statements.
  static const std::map<int, const char*> additions = {
      {100, R"SQL(
CREATE INDEX inventory_items_words ON inventory_items
  USING gin (name gin_trgm_ops, barcode gin_trgm_ops, batch_number gin_trgm_ops);
)SQL"},
  };
  return additions;
}

// Tables whose SQLite rowid the statements read (their own row numbers in list copies and logs):
// on PostgreSQL they carry a column of that name.
const std::set<std::string> kRowidTables = {"audit_logs", "expenses", "debts", "documents", "catalog_items"};

std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Example: first_words("create  table t(", 3) gives "CREATE TABLE T". Words end at blanks or '('
// and are upper-cased, and the loop stops early when the text runs out of words.
std::string first_words(std::string_view s, int n) {
  std::string out;
  std::size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '(') ++i;
    if (start == i) break;
    if (!out.empty()) out += ' ';
    out += upper(s.substr(start, i - start));
  }
  return out;
}

// The statements of a script without comments; a trigger with its body is one statement.
std::vector<std::string> split_statements(std::string_view in) {
  std::vector<std::string> out;
  std::string current;
  // Counts CASE … END pairs inside a trigger body, so only an END with no open CASE closes the
  // trigger.
  int case_depth = 0;
  bool in_trigger = false;
  auto finish = [&] {
    std::size_t a = current.find_first_not_of(" \t\r\n");
    if (a != std::string::npos) {
      std::size_t b = current.find_last_not_of(" \t\r\n");
      out.push_back(current.substr(a, b - a + 1));
    }
    current.clear();
    in_trigger = false;
    case_depth = 0;
  };
  for (std::size_t i = 0; i < in.size();) {
    char c = in[i];
    if (c == '\'' || c == '"') {
      std::size_t end = i + 1;
      while (end < in.size() && !(in[end] == c && (end + 1 >= in.size() || in[end + 1] != c))) end += in[end] == c ? 2 : 1;
      end = std::min(end + 1, in.size());
      current.append(in.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '-' && i + 1 < in.size() && in[i + 1] == '-') {
      while (i < in.size() && in[i] != '\n') ++i;
      continue;
    }
    if (word_char(c) && (i == 0 || !word_char(in[i - 1]))) {
      std::size_t end = i;
      while (end < in.size() && word_char(in[end])) ++end;
      auto word = upper(in.substr(i, end - i));
      // first_words(current, 2) equals "CREATE" only when CREATE is the one word read so far, so
      // only `CREATE TRIGGER` opens a trigger body.
      if (word == "TRIGGER" && first_words(current, 2) == "CREATE") in_trigger = true;
      if (in_trigger && word == "CASE") ++case_depth;
      if (in_trigger && word == "END") {
        if (case_depth > 0) {
          --case_depth;
        } else {
          current.append(in.substr(i, end - i));
          i = end;
          while (i < in.size() && in[i] != ';') current += in[i++];
          if (i < in.size()) ++i;
          finish();
          continue;
        }
      }
      current.append(in.substr(i, end - i));
      i = end;
      continue;
    }
    // Inside a trigger the body's own ';' are kept, so the body reaches render_trigger intact.
    if (c == ';' && !in_trigger) {
      finish();
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  // A last statement without a ';' is still emitted; finish skips text that is only blanks, and it
  // also resets the trigger state.
  finish();
  return out;
}

// Wraps `NOT EXISTS (...)` used as a number in a cast: SQLite's
// booleans are 0 and 1, PostgreSQL's are not numbers.
std::string numeric_not_exists(std::string s) {
  // Summed, multiplied, negated, or a value of its own in a list (a column of a SELECT).
  static const std::regex in_arithmetic(R"((SUM\(|\*\s*|-\(|,\s*)\s*NOT EXISTS\s*\()", std::regex::icase);
  std::smatch m;
  std::size_t from = 0;
  std::string probe;
  while (true) {
    probe = s.substr(from);
    if (!std::regex_search(probe, m, in_arithmetic)) break;
    // start is where the operator group ends, and open is the '(' that ends the match. Example:
    // `SUM( NOT EXISTS (SELECT 1))` becomes `SUM(CAST((NOT EXISTS (SELECT 1)) AS INTEGER))`.
    std::size_t start = from + m.position(0) + m[1].length();
    std::size_t open = from + m.position(0) + m.length(0) - 1;
    int depth = 0;
    std::size_t close = open;
    // Counting depth finds the ')' that closes the subquery, past any nested parentheses.
    for (; close < s.size(); ++close) {
      if (s[close] == '(') ++depth;
      if (s[close] == ')' && --depth == 0) break;
    }
    std::string inner = s.substr(start, close + 1 - start);
    // Skip the leading blanks the match kept after the operator.
    std::size_t lead = inner.find_first_not_of(" \t\r\n");
    std::string wrapped = "CAST((" + inner.substr(lead) + ") AS INTEGER)";
    s.replace(start, close + 1 - start, wrapped);
    // The search resumes after the inserted text, so the NOT EXISTS just wrapped is not matched
    // again.
    from = start + wrapped.size();
  }
  return s;
}

// Types and functions, in any statement.
std::string render_expressions(std::string s) {
  struct Rule {
    std::regex pattern;
    const char* replacement;
  };
  // Built once. The rules apply in order, so INTEGER PRIMARY KEY is rewritten whole before the
  // plain INTEGER rule can turn it into BIGINT PRIMARY KEY.
  static const std::vector<Rule> rules = [] {
    auto icase = std::regex::icase;
    std::vector<Rule> r;
    r.push_back({std::regex(R"(\bINTEGER\s+PRIMARY\s+KEY(\s+AUTOINCREMENT)?\b)", icase),
                 "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"});
    // SQLite's INTEGER holds 64 bits; PostgreSQL's holds 32.
    r.push_back({std::regex(R"(\bINTEGER\b)", icase), "BIGINT"});
    r.push_back({std::regex(R"(\bREAL\b)", icase), "DOUBLE PRECISION"});
    r.push_back({std::regex(R"(\bBLOB\b)", icase), "BYTEA"});
    // WITHOUT ROWID has no PostgreSQL clause, so it is removed.
    r.push_back({std::regex(R"(\bWITHOUT\s+ROWID\b)", icase), ""});
    // PostgreSQL keeps generated columns; SQLite computes a VIRTUAL one when it is read.
    r.push_back({std::regex(R"(\)\s*VIRTUAL\s*$)", icase), ") STORED"});
    r.push_back({std::regex(R"(strftime\('%Y-%m-%dT%H:%M:%fZ',\s*'now'\))", icase),
                 R"(to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'))"});
    // A random positive number below N, plus one.
    r.push_back({std::regex(R"(abs\(random\(\)\s*%\s*(\d+)\)\s*\+\s*1)", icase),
                 "(floor(random() * $1)::bigint + 1)"});
    // The first second of the UTC month holding epoch second X.
    r.push_back({std::regex(R"(CAST\(strftime\('%s',\s*([^,]+?),\s*'unixepoch',\s*'start of month'\)\s*AS\s+BIGINT\))", icase),
                 "CAST(extract(epoch FROM date_trunc('month', to_timestamp($1) AT TIME ZONE 'UTC')) AS BIGINT)"});
    return r;
  }();
  for (const auto& rule : rules) s = std::regex_replace(s, rule.pattern, rule.replacement);
  // numeric_not_exists runs after the type rules, so its CAST … AS INTEGER is not turned into
  // BIGINT; the upsert columns are qualified last.
  return pg::qualify_upsert_columns(numeric_not_exists(std::move(s)));
}

// Example: word_after("CREATE TABLE stock (", "TABLE") gives "stock". The search runs on the
// upper-cased copy, but the word is cut from the original text, so its case is kept; an absent
// `what` gives an empty string.
std::string word_after(std::string_view s, std::string_view what) {
  auto u = upper(s);
  auto at = u.find(what);
  if (at == std::string::npos) return {};
  std::size_t i = at + what.size();
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  std::size_t start = i;
  while (i < s.size() && word_char(s[i])) ++i;
  return std::string(s.substr(start, i - start));
}

}  // namespace

// Each part checks before it creates, so running the prelude on every start leaves an existing
// extension and collation as they are.
const char* PostgresSchema::prelude() {
  return
      // Substring searches: SQLite's FTS5 trigram tables become trigram indexes here.
      "CREATE EXTENSION IF NOT EXISTS pg_trgm;"
      // COLLATE NOCASE: equal and ordered without regard to case, as in SQLite.
      "DO $$ BEGIN"
      "  IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'nocase') THEN"
      "    CREATE COLLATION nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);"
      "  END IF;"
      "END $$;";
}

// Has the same columns as the SQLite table apply_migrations creates, with BIGINT for version and a
// UTC default in the same text form.
const char* PostgresSchema::migrations_table() {
  return "CREATE TABLE IF NOT EXISTS schema_migrations ("
         "  version BIGINT PRIMARY KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL"
         "  DEFAULT (to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')))";
}

// Statements that render empty (left-out search tables and triggers) add nothing, not even a ';'.
std::string PostgresSchema::render(const Migration& m) {
  std::string out;
  for (const auto& statement : split_statements(m.sql)) {
    auto rendered = render_statement(statement);
    if (!rendered.empty()) out += rendered + ";\n";
  }
  auto extra = postgres_additions().find(m.version);
  if (extra != postgres_additions().end()) out += extra->second;
  return out;
}

std::string PostgresSchema::render_statement(std::string_view statement) {
  auto head = first_words(statement, 3);
  // A virtual table is not created; its name is remembered so that later inserts into it and its
  // DROP TABLE are left out too.
  if (head.rfind("CREATE VIRTUAL TABLE", 0) == 0) {
    search_tables_.insert(word_after(statement, "TABLE"));
    return "";
  }
  if (head.rfind("INSERT INTO", 0) == 0 && search_tables_.count(word_after(statement, "INTO"))) return "";
  if (head.rfind("DROP TABLE", 0) == 0 && search_tables_.count(word_after(statement, "TABLE"))) return "";
  if (head.rfind("CREATE TRIGGER", 0) == 0) return render_trigger(statement);
  if (head.rfind("DROP TRIGGER", 0) == 0) {
    auto name = word_after(statement, "TRIGGER");
    // A trigger left out when it was created is removed from that record here and yields no SQL. A
    // trigger never seen throws, so only triggers this object rendered can be dropped.
    if (left_out_triggers_.erase(name)) return "";
    auto table = trigger_tables_.find(name);
    if (table == trigger_tables_.end()) throw std::logic_error("no trigger " + name + " to drop");
    // PostgreSQL drops a trigger by naming its table and keeps the function apart. Example:
    // dropping t_x on expenses gives DROP TRIGGER t_x ON expenses and then DROP FUNCTION t_x_fn().
    std::string out = "DROP TRIGGER " + name + " ON " + table->second + ";\nDROP FUNCTION " + name + "_fn()";
    trigger_tables_.erase(table);
    return out;
  }
  std::string s(statement);
  if (head.rfind("CREATE TABLE", 0) == 0) {
    auto table = word_after(statement, "TABLE");
    // The identity column goes right after the opening '(' and is UNIQUE, so statements can find a
    // row by it the way they would by SQLite's rowid.
    if (kRowidTables.count(table)) {
      auto open = s.find('(');
      s.insert(open + 1, "\n  rowid BIGINT GENERATED BY DEFAULT AS IDENTITY UNIQUE,");
    }
  }
  return render_expressions(std::move(s));
}

std::string PostgresSchema::render_trigger(std::string_view statement) {
  // Captures the name, the timing, the event (with any UPDATE OF column list), the table, an
  // optional WHEN condition and the body between BEGIN and the final END; a trigger of any other
  // shape throws.
  static const std::regex header(
      R"(^CREATE\s+TRIGGER\s+(\w+)\s+(BEFORE|AFTER|INSTEAD\s+OF)\s+(INSERT|DELETE|UPDATE(?:\s+OF\s+[\w\s,]+?)?)\s+ON\s+(\w+)(?:\s+FOR\s+EACH\s+ROW)?(?:\s+WHEN\s+([\s\S]*?))?\s+BEGIN\b([\s\S]*)\bEND$)",
      std::regex::icase);
  std::string text(statement);
  std::smatch m;
  if (!std::regex_match(text, m, header)) throw std::logic_error("cannot render trigger: " + text.substr(0, 80));
  std::string name = m[1], timing = upper(m[2].str()), event = m[3], table = m[4], when = m[5], body = m[6];
  std::string statements;
  for (const auto& inner : split_statements(body)) {
    auto rendered = render_statement(inner);
    if (!rendered.empty()) statements += "  " + rendered + ";\n";
  }
  if (statements.empty()) {  // it only fed a search table
    left_out_triggers_.insert(name);
    return "";
  }
  bool deleting = upper(event).rfind("DELETE", 0) == 0;
  // An AFTER trigger's return value is ignored, so it returns NULL; BEFORE and INSTEAD OF return
  // the row that goes on, OLD for a delete and NEW otherwise.
  std::string result = timing == "AFTER" ? "NULL" : deleting ? "OLD" : "NEW";
  // The WHEN condition becomes an IF around the body inside the function, rendered by the same
  // expression rules.
  if (!when.empty()) statements = "  IF " + render_expressions(when) + " THEN\n" + statements + "  END IF;\n";
  // Recorded only for triggers actually created, so that DROP TRIGGER can find their table.
  trigger_tables_[name] = table;
  return "CREATE FUNCTION " + name + "_fn() RETURNS trigger LANGUAGE plpgsql AS $body$\nBEGIN\n" + statements +
         "  RETURN " + result + ";\nEND\n$body$;\nCREATE TRIGGER " + name + " " + timing + " " + event + " ON " + table +
         " FOR EACH ROW EXECUTE FUNCTION " + name + "_fn()";
}

}  // namespace kudiro::storage
