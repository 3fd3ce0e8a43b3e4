/*
 * Turns SQLite statement text into PostgreSQL text and runs it through libpq. render_statement
 * rewrites placeholders, LIKE, BEGIN IMMEDIATE, NOT INDEXED and upsert columns.
 * Connection::prepare prepares the result under a generated name and caches the Statement under
 * its original SQLite text. A Statement binds its values as text, runs on its first step and walks
 * the rows of the one result it holds; writes report their affected rows into the connection's
 * changes_. Every failed result goes through check_result, which maps the SQLSTATE to a SQLite
 * code and throws DbError or ConstraintError.
 */
#include "storage/pg_connection.hpp"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "storage/database.hpp"

namespace kudiro::storage {
namespace pg {
namespace {

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `word` (upper case) starts at `i` as a whole word, in any case.
bool word_at(std::string_view s, std::size_t i, std::string_view word) {
  // Example: word_at("SELECT x LIKE y", 9, "LIKE") is true, while in "UNLIKELY" the L at 2 fails
  // because the 'N' before it is a word character.
  if (i + word.size() > s.size()) return false;
  if (i > 0 && word_char(s[i - 1])) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
  return i + word.size() == s.size() || !word_char(s[i + word.size()]);
}

// The SQLite result code the rest of the service already answers by (busy: 503, full disk: 503,
// a refused constraint: 409), from PostgreSQL's SQLSTATE.
int code_of(const char* sqlstate) {
  if (!sqlstate) return SQLITE_ERROR;
  std::string_view s(sqlstate);
  // SQLSTATE class 23 covers integrity constraint violations, so unique, foreign-key, not-null and
  // check failures all become SQLITE_CONSTRAINT.
  if (s.substr(0, 2) == "23") return SQLITE_CONSTRAINT;
  if (s == "53100") return SQLITE_FULL;
  // Serialization failures, deadlocks and lock-not-available all come back as busy, so callers
  // answer them the way they answer a busy SQLite database.
  if (s == "40001" || s == "40P01" || s == "55P03") return SQLITE_BUSY;
  return SQLITE_ERROR;
}

[[noreturn]] void fail(int code, const std::string& message) {
  if (code == SQLITE_CONSTRAINT) throw ConstraintError(code, message);
  throw DbError(code, message);
}

}  // namespace

std::string qualify_upsert_columns(std::string sql) {
  static const std::regex into(R"(\bINSERT\s+INTO\s+(\w+)(?:\s+AS\s+(\w+))?)", std::regex::icase);
  static const std::regex set(R"(\bDO\s+UPDATE\s+SET\b)", std::regex::icase);
  static const std::regex clause_end(R"(\bWHERE\b|\bRETURNING\b|;)", std::regex::icase);
  // Matches `x = x` with the same word on both sides, unless the right-hand word is followed by
  // '.' or '('. Example: inside SET, `qty = qty + excluded.qty` on table stock becomes `qty =
  // stock.qty + excluded.qty`.
  static const std::regex same_column(R"(\b(\w+)(\s*=\s*)\1\b(?!\s*[.(]))");
  std::smatch m;
  if (!std::regex_search(sql, m, into)) return sql;
  // An alias given with AS takes the place of the table name, because PostgreSQL then refers to
  // the row by its alias.
  std::string table = m[2].matched ? m[2].str() : m[1].str();
  std::smatch s;
  if (!std::regex_search(sql, s, set)) return sql;
  std::size_t begin = s.position(0) + s.length(0);
  std::string rest = sql.substr(begin);
  std::smatch e;
  // The SET list ends at the first WHERE, RETURNING or ';' after it, or at the end of the text,
  // and only that span is rewritten.
  std::size_t end = std::regex_search(rest, e, clause_end) ? begin + e.position(0) : sql.size();
  std::string clause = sql.substr(begin, end - begin);
  clause = std::regex_replace(clause, same_column, "$1$2" + table + ".$1");
  return sql.substr(0, begin) + clause + sql.substr(end);
}

Rendered render_statement(std::string_view in) {
  Rendered out;
  out.sql.reserve(in.size() + 8);
  // Any statement that starts with BEGIN and mentions IMMEDIATE anywhere becomes a bare BEGIN with
  // no parameters.
  if (word_at(in, 0, "BEGIN") && in.find("IMMEDIATE") != std::string_view::npos) {
    out.sql = "BEGIN";
    return out;
  }
  for (std::size_t i = 0; i < in.size();) {
    char c = in[i];
    if (c == '\'' || c == '"') {  // a quoted text or name, with its doubled quotes
      std::size_t end = i + 1;
      while (end < in.size()) {
        if (in[end] == c) {
          if (end + 1 < in.size() && in[end + 1] == c) {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      // An unterminated quote is copied to the end of the text, never read past it.
      end = std::min(end + 1, in.size());
      out.sql.append(in.substr(i, end - i));
      i = end;
    } else if (c == '-' && i + 1 < in.size() && in[i + 1] == '-') {
      auto end = in.find('\n', i);
      if (end == std::string_view::npos) end = in.size();
      out.sql.append(in.substr(i, end - i));
      i = end;
    } else if (c == '?') {
      std::size_t end = i + 1;
      while (end < in.size() && std::isdigit(static_cast<unsigned char>(in[end]))) ++end;
      // A bare `?` takes one more than the largest number seen so far. Example: in `?3, ?` the
      // bare one becomes $4, and params records 4.
      int n = end > i + 1 ? std::atoi(std::string(in.substr(i + 1, end - i - 1)).c_str()) : out.params + 1;
      out.params = std::max(out.params, n);
      out.sql += '$';
      out.sql += std::to_string(n);
      i = end;
    } else if ((c == 'L' || c == 'l') && word_at(in, i, "LIKE")) {
      out.sql += "ILIKE";
      i += 4;
    } else {
      out.sql += c;
      ++i;
    }
  }
  // SQLite's "read the table, not an index" hint; PostgreSQL's planner takes no hints.
  static const std::regex not_indexed(R"(\s+NOT\s+INDEXED\b)", std::regex::icase);
  // The cheap find lets most statements skip the regex.
  if (out.sql.find("INDEXED") != std::string::npos) out.sql = std::regex_replace(out.sql, not_indexed, "");
  out.sql = qualify_upsert_columns(std::move(out.sql));
  return out;
}

void check_result(PGresult* result, PGconn* conn) {
  auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  // An empty query counts as success, so a blank statement does not throw.
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) return;
  std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
  int code = code_of(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
  // Cleared only after the message and the SQLSTATE have been read, because both point into the
  // result.
  if (result) PQclear(result);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  fail(code, message);
}

Statement::~Statement() {
  clear();
  // Only one-off statements deallocate their server-side name; cached ones are dropped when the
  // connection closes.
  if (one_off && conn) {
    // The name is our own ("k" and a number), never input.
    if (PGresult* r = PQexec(conn, ("DEALLOCATE " + name).c_str())) PQclear(r);
  }
}

void Statement::set(int index, std::optional<std::string> value) {
  if (index < 1 || index > params) fail(SQLITE_RANGE, "no parameter " + std::to_string(index));
  // A null keeps an empty string in values, and step sends it as a null pointer.
  values[index - 1] = value ? std::move(*value) : std::string();
  nulls[index - 1] = !value;
}

bool Statement::step() {
  // The statement runs only on the first step; later steps only move through the held result, and
  // executed stays true until clear() frees that result.
  if (!executed) {
    std::vector<const char*> pointers(params);
    for (int k = 0; k < params; ++k) pointers[k] = nulls[k] ? nullptr : values[k].c_str();
    PGresult* r = PQexecPrepared(conn, name.c_str(), params, pointers.data(), nullptr, nullptr, 0);
    check_result(r, conn);
    result = r;
    executed = true;
    rows = PQntuples(r);
    row = -1;
    // When libpq gives no count, the connection's earlier count stands.
    if (changes) {
      const char* tuples = PQcmdTuples(r);
      if (tuples && *tuples) *changes = std::strtoll(tuples, nullptr, 10);
    }
  }
  if (row + 1 < rows) {
    ++row;
    return true;
  }
  // Once past the last row, row is parked at rows, so text() returns an empty view.
  row = rows;
  return false;
}

std::int64_t Statement::i64(int col) const {
  auto t = text(col);
  if (t.empty()) return 0;
  // Example: a count comes back as "12" and parses whole, while "3.7" fails the full parse and
  // goes through f64, giving 3.
  if (t == "t") return 1;  // a boolean, which SQLite gives as 1 and 0
  if (t == "f") return 0;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc() && end == t.data() + t.size()) return v;
  return static_cast<std::int64_t>(f64(col));  // a real number, cut toward zero as SQLite does
}

double Statement::f64(int col) const {
  auto t = text(col);
  if (t.empty()) return 0;
  if (t == "t") return 1;
  if (t == "f") return 0;
  // PQgetvalue's text ends in a NUL, so strtod stops there at the latest.
  return std::strtod(t.data(), nullptr);
}

Connection::Connection(const std::string& url) {
  conn_ = PQconnectdb(url.c_str());
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    throw DbError(SQLITE_CANTOPEN, "cannot open the PostgreSQL database: " + message);
  }
  location_ = std::string("postgresql://") + PQhost(conn_) + ":" + PQport(conn_) + "/" + PQdb(conn_);
  // Notices (an index that already exists, say) are not the service's business.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // Runs once per connection before any statement, so every time the server formats afterwards is
  // in UTC.
  exec("SET client_min_messages = warning; SET TIME ZONE 'UTC'");
}

Connection::~Connection() {
  cache_.clear();
  if (conn_) PQfinish(conn_);
}

Statement* Connection::prepare(std::string_view sqlite_text, std::unique_ptr<Statement>& one_off) {
  // The key is the SQLite text exactly as the store wrote it, so two spellings of one statement
  // get separate prepared statements.
  auto it = cache_.find(std::string(sqlite_text));
  Statement* kept = it == cache_.end() ? nullptr : it->second.get();
  // A cached statement that is not busy is handed out again with no new PQprepare round trip.
  if (kept && !kept->busy) {
    kept->busy = true;
    return kept;
  }
  auto rendered = render_statement(sqlite_text);
  auto s = std::make_unique<Statement>();
  s->conn = conn_;
  s->params = rendered.params;
  s->values.resize(rendered.params);
  s->nulls.assign(rendered.params, true);
  s->changes = &changes_;
  // Names run k1, k2 and on for each connection; named_ only grows, so a one-off never reuses a
  // cached statement's name.
  s->name = "k" + std::to_string(++named_);
  PGresult* prepared = PQprepare(conn_, s->name.c_str(), rendered.sql.c_str(), rendered.params, nullptr);
  check_result(prepared, conn_);  // clears it when it throws
  PQclear(prepared);
  if (kept) {  // the kept one is being read further up the stack
    s->one_off = true;
    one_off = std::move(s);
    return one_off.get();
  }
  s->busy = true;
  Statement* p = s.get();
  cache_.emplace(std::string(sqlite_text), std::move(s));
  return p;
}

void Connection::exec(const char* sql) {
  PGresult* r = PQexec(conn_, sql);
  check_result(r, conn_);
  PQclear(r);
}

void StatementDelete::operator()(Statement* s) const { delete s; }
void ConnectionDelete::operator()(Connection* c) const { delete c; }

}  // namespace pg

bool is_postgres_url(std::string_view where) {
  // rfind at position 0 is a prefix test: it looks only for a match that starts at the first
  // character.
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

}  // namespace kudiro::storage
