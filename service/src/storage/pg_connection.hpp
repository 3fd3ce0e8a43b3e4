#pragma once
// The PostgreSQL side of storage::Database, straight on libpq: one connection, its statements
// prepared once each and kept, values sent and rows read as text. The stores keep writing SQLite's
// `?N` placeholders; the text is turned into PostgreSQL's once, when it is first prepared here.
#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kudiro::storage::pg {

// `?N` (and a bare `?`, numbered on from the largest so far, as SQLite does) become `$N`;
// quoted texts, quoted names and comments are left alone. Also the other spellings PostgreSQL
// needs for the same statement: SQLite's LIKE ignores the case of ASCII letters, so it is ILIKE
// here, and "BEGIN IMMEDIATE" (SQLite's writer lock up front) is a plain BEGIN.
struct Rendered {
  std::string sql;
  int params = 0;
};
Rendered render_statement(std::string_view sqlite_text);

// In an upsert's `DO UPDATE SET n = n + …`, SQLite reads the bare `n` as the row already there;
// PostgreSQL finds it ambiguous beside `excluded`. Such a right-hand `n` is named by its table.
std::string qualify_upsert_columns(std::string sql);

// Throws DbError / ConstraintError for a failed result (and clears it).
void check_result(PGresult* result, PGconn* conn);

struct Statement {
  PGconn* conn = nullptr;
  std::string name;  // the server-side prepared statement
  int params = 0;
  std::vector<std::string> values;
  std::vector<bool> nulls;
  PGresult* result = nullptr;
  int row = -1;
  int rows = 0;
  bool executed = false;
  bool busy = false;
  bool one_off = false;  // not kept: its server-side statement goes with it
  std::int64_t* changes = nullptr;  // the connection's count of rows the last write touched

  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();
  void clear() {
    if (result) PQclear(result);
    result = nullptr;
    row = -1;
    rows = 0;
    executed = false;
  }
  void set(int index, std::optional<std::string> value);
  bool step();
  bool is_null(int col) const { return PQgetisnull(result, row, col) != 0; }
  std::string_view text(int col) const {
    if (!result || row < 0 || row >= rows) return {};
    return {PQgetvalue(result, row, col), static_cast<std::size_t>(PQgetlength(result, row, col))};
  }
  std::int64_t i64(int col) const;
  double f64(int col) const;
};

class Connection {
 public:
  explicit Connection(const std::string& url);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The kept statement for this text (prepared on first use). A second use of a text while the
  // first is still being read gets a statement of its own, owned by the caller.
  Statement* prepare(std::string_view sqlite_text, std::unique_ptr<Statement>& one_off);
  // Constant schema text, several statements in one round trip.
  void exec(const char* sql);
  bool in_transaction() const { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }
  // A statement failed inside the open transaction: PostgreSQL ends its use until a rollback.
  bool transaction_failed() const { return PQtransactionStatus(conn_) == PQTRANS_INERROR; }
  std::int64_t changes() const { return changes_; }
  // The server, port and database: the same for every connection to one database.
  const std::string& location() const { return location_; }
  PGconn* handle() const { return conn_; }

 private:
  PGconn* conn_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
  int named_ = 0;
  std::int64_t changes_ = 0;
  std::string location_;
};

}  // namespace kudiro::storage::pg
