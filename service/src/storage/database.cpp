#include "storage/database.hpp"

#include <chrono>
#include <mutex>

namespace kudiro::storage {
namespace {

[[noreturn]] void fail(sqlite3* db, int rc) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if ((rc & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(rc, message);
  throw DbError(rc, message);
}

void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) fail(db, rc);
}

}  // namespace

Stmt::~Stmt() {
  if (!stmt_) return;
  if (owned_) {
    sqlite3_finalize(stmt_);
    return;
  }
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (busy_) *busy_ = false;
}

Stmt& Stmt::bind(int index, std::nullptr_t) {
  check(sqlite3_db_handle(stmt_), sqlite3_bind_null(stmt_, index));
  return *this;
}
Stmt& Stmt::bind(int index, std::int64_t value) {
  check(sqlite3_db_handle(stmt_), sqlite3_bind_int64(stmt_, index, value));
  return *this;
}
Stmt& Stmt::bind(int index, double value) {
  check(sqlite3_db_handle(stmt_), sqlite3_bind_double(stmt_, index, value));
  return *this;
}
Stmt& Stmt::bind(int index, std::string_view value) {
  check(sqlite3_db_handle(stmt_),
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
  return *this;
}

void Stmt::reset() { sqlite3_reset(stmt_); }

bool Stmt::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(sqlite3_db_handle(stmt_), rc);
}

void Stmt::run() {
  while (step()) {
  }
}

bool Stmt::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
std::int64_t Stmt::i64(int col) const { return sqlite3_column_int64(stmt_, col); }
double Stmt::f64(int col) const { return sqlite3_column_double(stmt_, col); }
std::string Stmt::text(int col) const {
  auto p = sqlite3_column_text(stmt_, col);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
}
std::optional<std::string> Stmt::opt_text(int col) const {
  if (is_null(col)) return std::nullopt;
  return text(col);
}

Database::Database(const std::filesystem::path& file) {
  int rc = sqlite3_open_v2(file.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(rc, "cannot open " + file.string() + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 10000);
  exec_script(
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "PRAGMA foreign_keys=ON;"
      "PRAGMA temp_store=MEMORY;"
      // Reads of large lists come from mapped pages shared by all connections rather than copies
      // through read(); a bigger page cache keeps hot indexes of a business in memory.
      "PRAGMA mmap_size=268435456;"
      "PRAGMA cache_size=-16384;");
}

Database::~Database() {
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached->stmt);
  sqlite3_close(db_);
}

Stmt Database::prepare(std::string_view sql) {
  auto key = std::string(sql);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    auto cached = std::make_unique<Cached>();
    check(db_, sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &cached->stmt, nullptr));
    it = cache_.emplace(std::move(key), std::move(cached)).first;
  }
  Cached& c = *it->second;
  if (c.busy) {
    // The same text is already being stepped further up the stack: use a one-off copy.
    sqlite3_stmt* stmt = nullptr;
    check(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr));
    Stmt s(stmt, nullptr);
    s.owned_ = true;
    return s;
  }
  c.busy = true;
  return Stmt(c.stmt, &c.busy);
}

void Database::exec_script(const char* sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    if ((rc & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(rc, message);
    throw DbError(rc, message);
  }
}

std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

namespace {
std::string savepoint_sql(const char* verb, int level) {
  return std::string(verb) + " kudiro_sp" + std::to_string(level);
}

// Writers of this process queue here instead of in SQLite's busy handler, whose
// growing sleeps leave the write lock idle between writers. The wait is bounded
// like the busy timeout, so a stuck writer still ends in an error, never a hang.
// Recursive because a request on the writer connection holds the turn for its whole
// run and then opens its Transaction in the same thread.
std::recursive_timed_mutex& writer_turn() {
  static std::recursive_timed_mutex turn;
  return turn;
}
constexpr auto kWriterWait = std::chrono::seconds(10);
}  // namespace

// A Transaction opened inside another becomes a savepoint, so a write that must
// commit together with its caller's (a sale and its idempotency key) can nest.
Transaction::Transaction(Database& db) : db_(db), level_(db.transaction_depth_) {
  if (level_ == 0) {
    if (!writer_turn().try_lock_for(kWriterWait)) throw DbError(SQLITE_BUSY, "database is busy");
    try {
      db_.prepare("BEGIN IMMEDIATE").run();
    } catch (...) {
      writer_turn().unlock();
      throw;
    }
  } else {
    db_.exec_script(savepoint_sql("SAVEPOINT", level_).c_str());
  }
  ++db_.transaction_depth_;
}

Transaction::~Transaction() {
  if (!done_) {
    try {
      if (level_ == 0) {
        db_.prepare("ROLLBACK").run();
      } else {
        db_.exec_script(savepoint_sql("ROLLBACK TO", level_).c_str());
        db_.exec_script(savepoint_sql("RELEASE", level_).c_str());
      }
    } catch (...) {
      // The connection already rolled back on its own (for example after SQLITE_FULL).
    }
    --db_.transaction_depth_;
    if (level_ == 0) writer_turn().unlock();
  }
}

void Transaction::commit() {
  if (level_ == 0)
    db_.prepare("COMMIT").run();
  else
    db_.exec_script(savepoint_sql("RELEASE", level_).c_str());
  done_ = true;
  --db_.transaction_depth_;
  if (level_ == 0) writer_turn().unlock();
}

DatabasePool::DatabasePool(std::filesystem::path file, std::size_t size)
    : file_(std::move(file)), size_(size == 0 ? 1 : size) {}

DatabasePool::Lease DatabasePool::acquire() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!idle_.empty()) {
      auto db = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(db));
    }
    if (opened_ < size_) {
      ++opened_;
      lock.unlock();
      try {
        return Lease(*this, std::make_unique<Database>(file_));
      } catch (...) {
        std::lock_guard again(mutex_);
        --opened_;
        throw;
      }
    }
    available_.wait(lock);
  }
}

DatabasePool::Lease DatabasePool::acquire_writer() {
  if (!writer_turn().try_lock_for(kWriterWait)) throw DbError(SQLITE_BUSY, "database is busy");
  try {
    auto db = writer_ ? std::move(writer_) : std::make_unique<Database>(file_);
    return Lease(*this, std::move(db), true);
  } catch (...) {
    writer_turn().unlock();
    throw;
  }
}

void DatabasePool::release_writer(std::unique_ptr<Database> db) {
  writer_ = std::move(db);
  writer_turn().unlock();
}

void DatabasePool::release(std::unique_ptr<Database> db) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(db));
  }
  available_.notify_one();
}

DatabasePool::Lease::~Lease() {
  if (!db_ || !pool_) return;
  if (writer_)
    pool_->release_writer(std::move(db_));
  else
    pool_->release(std::move(db_));
}

}  // namespace kudiro::storage
