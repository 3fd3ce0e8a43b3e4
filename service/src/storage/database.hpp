#pragma once
// The one door to the database: a connection with a cache of prepared statements, RAII statements
// and transactions, and a small pool so each request thread works on its own connection.
// A connection is SQLite's (a file, the default) or PostgreSQL's (a postgresql:// URL,
// storage/pg_connection); the stores see one API and write their SQL once.
#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kudiro::storage {

struct DbError : std::runtime_error {
  int code;
  DbError(int c, const std::string& what) : std::runtime_error(what), code(c) {}
};
// A UNIQUE, FOREIGN KEY or CHECK constraint refused the write.
struct ConstraintError : DbError {
  using DbError::DbError;
};

// Whether `where` names a PostgreSQL database (postgresql:// or postgres://) rather than a file.
bool is_postgres_url(std::string_view where);

// Whether `where` names a PostgreSQL database (postgresql:// or postgres://) rather than a file.
bool is_postgres_url(std::string_view where);

class Database;
namespace pg {
struct Statement;
class Connection;
// Deleters defined beside the types, so this header needs no libpq.
struct StatementDelete {
  void operator()(Statement* s) const;
};
struct ConnectionDelete {
  void operator()(Connection* c) const;
};
using StatementPtr = std::unique_ptr<Statement, StatementDelete>;
}  // namespace pg
namespace pg {
struct Statement;
class Connection;
}  // namespace pg

// A cached prepared statement in use; it is reset and its bindings cleared when this goes away.
class Stmt {
 public:
  Stmt(sqlite3_stmt* stmt, bool* busy) : stmt_(stmt), busy_(busy) {}
  Stmt(pg::Statement* stmt, pg::StatementPtr one_off);
  Stmt(Stmt&& other) noexcept
      : stmt_(other.stmt_), busy_(other.busy_), owned_(other.owned_), pg_(other.pg_), pg_one_off_(std::move(other.pg_one_off_)) {
    other.stmt_ = nullptr;
    other.busy_ = nullptr;
    other.owned_ = false;
    other.pg_ = nullptr;
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt();

  Stmt& bind(int index, std::nullptr_t);
  Stmt& bind(int index, std::int64_t value);
  Stmt& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Stmt& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  Stmt& bind(int index, double value);
  Stmt& bind(int index, std::string_view value);
  Stmt& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Stmt& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  template <class T>
  Stmt& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }
  // Binds the arguments to ?1, ?2, … in order. A statement already stepped is reset first, so
  // one Stmt may be run again and again in a loop with new arguments.
  template <class... A>
  Stmt& args(const A&... values) {
    reset();
    int i = 0;
    (bind(++i, values), ...);
    return *this;
  }

  void reset();  // back to before the first step; bindings are kept
  bool step();   // true while there is a row to read
  void run();   // steps to the end (for writes)

  bool is_null(int col) const;
  std::int64_t i64(int col) const;
  double f64(int col) const;
  std::string text(int col) const;
  // The column's text without a copy: valid until the next step or reset.
  std::string_view text_view(int col) const;
  std::optional<std::string> opt_text(int col) const;

 private:
  friend class Database;
  sqlite3_stmt* stmt_ = nullptr;
  bool* busy_ = nullptr;
  bool owned_ = false;  // a one-off statement (the cached one was busy), finalized here
  pg::Statement* pg_ = nullptr;  // set on PostgreSQL, where stmt_ is null
  pg::StatementPtr pg_one_off_;
};

class Database {
 public:
  // A SQLite file, or a PostgreSQL database when `where` is a postgresql:// URL.
  explicit Database(const std::filesystem::path& where);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The text must be a constant of the storage layer; values always go through bind.
  Stmt prepare(std::string_view sql);
  // Runs constant schema text (migrations, pragmas). Never pass anything built from input.
  void exec_script(const char* sql);
  std::int64_t changes() const;
  // SQLite's handle; null on PostgreSQL.
  sqlite3* handle() const { return db_; }
  bool postgres() const { return pg_ != nullptr; }
  // A transaction (or snapshot) is open on this connection.
  bool in_transaction() const;
  // A write transaction is open (on PostgreSQL, any transaction: it may write at any time).
  bool writing() const;
  // A statement of the open transaction failed: PostgreSQL refuses the rest of it (SQLite
  // carries on), so the transaction can only be rolled back.
  bool transaction_failed() const;
  // Which database this is: the same text on every connection to it (the file, or the server
  // and database name), so what is kept in memory per database is kept apart.
  const std::string& location() const { return location_; }

 private:
  friend class Transaction;
  friend class DatabasePool;
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool busy = false;
  };
  sqlite3* db_ = nullptr;
  std::unique_ptr<pg::Connection, pg::ConnectionDelete> pg_;
  std::string location_;
  std::unordered_map<std::string, std::unique_ptr<Cached>> cache_;
  int transaction_depth_ = 0;  // open Transactions; inner ones are savepoints
};

// BEGIN IMMEDIATE so that two writers never deadlock upgrading a read lock (a plain BEGIN on
// PostgreSQL, whose row locks need no such care); rolls back unless commit() was reached, so an
// exception in a route leaves nothing half-written.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  int level_;  // 0 for the outermost transaction, then one savepoint per level
  bool done_ = false;
};

class DatabasePool {
 public:
  // `where`: a SQLite file or a postgresql:// URL (see Database).
  DatabasePool(std::filesystem::path where, std::size_t size);
  ~DatabasePool();
  DatabasePool(const DatabasePool&) = delete;
  DatabasePool& operator=(const DatabasePool&) = delete;

  class Lease {
   public:
    Lease(DatabasePool& pool, std::unique_ptr<Database> db) : pool_(&pool), db_(std::move(db)) {}
    Lease(Lease&& other) noexcept : pool_(std::exchange(other.pool_, nullptr)), db_(std::move(other.db_)) {}
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_.get(); }

   private:
    DatabasePool* pool_;
    std::unique_ptr<Database> db_;
  };

  // The one writer connection, with this process's writer turn, for one request. Requests
  // that arrive while another holds it join one open transaction (their Transactions become savepoints)
  // and commit together: a write on any other connection would make every connection start
  // its next read with a cold page cache, and one commit per sale writes the same few pages
  // again and again.
  class WriterLease {
   public:
    WriterLease(Database& db, std::uint64_t group) : db_(&db), group_(group) {}
    WriterLease(WriterLease&& other) noexcept
        : db_(std::exchange(other.db_, nullptr)), group_(other.group_), finished_(other.finished_) {}
    WriterLease& operator=(WriterLease&&) = delete;
    ~WriterLease();
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_; }
    // Ends this request's part: its group commits now unless another writer is already
    // queued to join it. Returns once the group's outcome is known: whether it committed;
    // throws DbError(SQLITE_FULL) when the group could not commit because the disk is full.
    bool finish();

   private:
    // A lease dropped without finish() (its request failed, its savepoint is rolled back) has
    // nothing to wait for: it hands the group on, or commits it, and returns at once.
    bool end(bool await_outcome);

    Database* db_;
    std::uint64_t group_;
    bool finished_ = false;
  };

  Lease acquire();
  WriterLease acquire_writer();
  // With the writer turn held: ends the writers' open group, if any, with a commit.
  static void commit_open_group();
  // How many requests are queued for the writer connection right now.
  static int queued_writers();
  const std::filesystem::path& where() const { return where_; }

 private:
  void release(std::unique_ptr<Database> db);
  std::filesystem::path where_;
  std::size_t size_;
  std::size_t opened_ = 0;
  std::vector<std::unique_ptr<Database>> idle_;
  std::unique_ptr<Database> writer_;  // touched only with the writer turn held
  std::mutex mutex_;
  std::condition_variable available_;
};

}  // namespace kudiro::storage
