#include "storage/database.hpp"
#include "storage/commit_steps.hpp"
#include "storage/page_limit.hpp"
#include "storage/pg_connection.hpp"

#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>
#include <map>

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

Stmt::Stmt(pg::Statement* stmt, pg::StatementPtr one_off)
    : pg_(stmt), pg_one_off_(std::move(one_off)) {}

Stmt::~Stmt() {
  if (pg_) {
    pg_->clear();
    pg_->busy = false;
    return;
  }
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
  if (pg_) {
    pg_->set(index, std::nullopt);
    return *this;
  }
  check(sqlite3_db_handle(stmt_), sqlite3_bind_null(stmt_, index));
  return *this;
}
Stmt& Stmt::bind(int index, std::int64_t value) {
  if (pg_) {
    pg_->set(index, std::to_string(value));
    return *this;
  }
  check(sqlite3_db_handle(stmt_), sqlite3_bind_int64(stmt_, index, value));
  return *this;
}
Stmt& Stmt::bind(int index, double value) {
  if (pg_) {
    // Enough digits that the server reads back the very same double.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    pg_->set(index, std::string(text, ec == std::errc() ? end : text));
    return *this;
  }
  check(sqlite3_db_handle(stmt_), sqlite3_bind_double(stmt_, index, value));
  return *this;
}
Stmt& Stmt::bind(int index, std::string_view value) {
  if (pg_) {
    pg_->set(index, std::string(value));
    return *this;
  }
  check(sqlite3_db_handle(stmt_),
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
  return *this;
}

void Stmt::reset() {
  if (pg_)
    pg_->clear();
  else
    sqlite3_reset(stmt_);
}

bool Stmt::step() {
  if (pg_) return pg_->step();
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(sqlite3_db_handle(stmt_), rc);
}

void Stmt::run() {
  while (step()) {
  }
}

bool Stmt::is_null(int col) const {
  if (pg_) return pg_->is_null(col);
  return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}
std::int64_t Stmt::i64(int col) const {
  if (pg_) return pg_->i64(col);
  return sqlite3_column_int64(stmt_, col);
}
double Stmt::f64(int col) const {
  if (pg_) return pg_->f64(col);
  return sqlite3_column_double(stmt_, col);
}
std::string Stmt::text(int col) const {
  if (pg_) return std::string(pg_->text(col));
  auto p = sqlite3_column_text(stmt_, col);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
}
std::string_view Stmt::text_view(int col) const {
  if (pg_) return pg_->text(col);
  auto p = sqlite3_column_text(stmt_, col);
  return p ? std::string_view(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string_view();
}
std::optional<std::string> Stmt::opt_text(int col) const {
  if (is_null(col)) return std::nullopt;
  return text(col);
}

Database::Database(const std::filesystem::path& file) {
  if (is_postgres_url(file.native())) {
    pg_.reset(new pg::Connection(file.native()));
    location_ = pg_->location();
    return;
  }
  location_ = file.string();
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
      // A commit is on disk before its answer leaves: a sale the till was told is booked must
      // survive a power cut, which shops see often. Group commit keeps the syncs few.
      "PRAGMA synchronous=FULL;"
      "PRAGMA foreign_keys=ON;"
      "PRAGMA temp_store=MEMORY;"
      // Reads of large lists come from mapped pages shared by all connections rather than copies
      // through read(); a bigger page cache keeps hot indexes of a business in memory.
      "PRAGMA mmap_size=268435456;"
      "PRAGMA cache_size=-16384;");
}

Database::~Database() {
  pg_.reset();
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached->stmt);
  sqlite3_close(db_);
}

Stmt Database::prepare(std::string_view sql) {
  if (pg_) {
    std::unique_ptr<pg::Statement> one_off;
    auto* s = pg_->prepare(sql, one_off);
    return Stmt(s, pg::StatementPtr(one_off.release()));
  }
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
  if (pg_) {
    pg_->exec(sql);
    return;
  }
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    if ((rc & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(rc, message);
    throw DbError(rc, message);
  }
}

std::int64_t Database::changes() const { return pg_ ? pg_->changes() : sqlite3_changes64(db_); }

bool Database::in_transaction() const { return pg_ ? pg_->in_transaction() : !sqlite3_get_autocommit(db_); }

bool Database::writing() const {
  return pg_ ? pg_->in_transaction() : sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE;
}

bool Database::transaction_failed() const { return pg_ && pg_->transaction_failed(); }

namespace {
std::string savepoint_sql(const char* verb, int level) {
  return std::string(verb) + " kudiro_sp" + std::to_string(level);
}

// Writers of this process queue here instead of in SQLite's busy handler, whose
// growing sleeps leave the write lock idle between writers. The wait is bounded
// like the busy timeout, so a stuck writer still ends in an error, never a hang.
// A request on the writer lane holds the turn for its whole run; its Transactions are
// savepoints of the open group and never take the turn again.
std::timed_mutex& writer_turn() {
  static std::timed_mutex turn;
  return turn;
}
constexpr auto kWriterWait = std::chrono::seconds(10);
constexpr int kMaxGroupMembers = 64;  // bounds how long the first member's answer waits
constexpr auto kMemberPatience = std::chrono::seconds(1);

// The writers' group: one transaction open on a writer connection that several requests
// join in turn. Fields marked "turn" change only with the writer turn held; the others
// under `mutex`, which is never held while SQL runs.
struct WriterGroup {
  Database* open_on = nullptr;  // turn
  std::uint64_t open_id = 0;    // turn
  std::uint64_t last_id = 0;    // turn
  int members = 0;              // turn
  std::mutex mutex;
  std::condition_variable concluded;
  int queued = 0;                      // writer-lane requests waiting for the turn
  std::uint64_t concluded_upto = 0;    // groups end in order
  std::map<std::uint64_t, int> failed;  // recent groups that did not commit, with the error that ended them
};

WriterGroup& writer_group() {
  static WriterGroup group;
  return group;
}

// `error` is the SQLite result code that ended a group that did not commit, 0 for one that did.
void conclude(WriterGroup& g, std::uint64_t id, int error) {
  {
    std::lock_guard lock(g.mutex);
    g.concluded_upto = id;
    if (error) g.failed.emplace(id, error);
    while (!g.failed.empty() && g.failed.begin()->first + 1000 < id) g.failed.erase(g.failed.begin());
  }
  g.concluded.notify_all();
}

// 0 when the group committed, else the error that ended it. Call it with `mutex` held.
int failure_of(const WriterGroup& g, std::uint64_t id) {
  auto it = g.failed.find(id);
  return it == g.failed.end() ? 0 : it->second;
}

}  // namespace

// With the turn held: commits the open group, if any, so that the next writer starts clean.
void DatabasePool::commit_open_group() {
  WriterGroup& g = writer_group();
  if (!g.open_on) return;
  Database& db = *g.open_on;
  // SQLite may already have ended the transaction on its own (after SQLITE_FULL, say):
  // then nothing of the group was kept.
  int error = SQLITE_BUSY;
  if (db.in_transaction()) {
    try {
      if (db.transaction_failed()) throw DbError(SQLITE_ABORT, "the group's transaction failed");
      run_commit_steps(db);
      db.prepare("COMMIT").run();
      error = 0;
    } catch (const DbError& e) {
      error = e.code & 0xff;
      try {
        db.prepare("ROLLBACK").run();
      } catch (...) {
      }
    } catch (...) {
      error = SQLITE_ERROR;
      try {
        db.prepare("ROLLBACK").run();
      } catch (...) {
      }
    }
  }
  db.transaction_depth_ = 0;
  g.open_on = nullptr;
  conclude(g, g.open_id, error);
}

// A Transaction opened inside another becomes a savepoint, so a write that must
// commit together with its caller's (a sale and its idempotency key) can nest.
Transaction::Transaction(Database& db) : db_(db), level_(db.transaction_depth_) {
  if (level_ == 0) {
    if (!writer_turn().try_lock_for(kWriterWait)) throw DbError(SQLITE_BUSY, "database is busy");
    try {
      DatabasePool::commit_open_group();
      db_.prepare("BEGIN IMMEDIATE").run();
    } catch (...) {
      writer_turn().unlock();
      throw;
    }
  } else {
    db_.prepare(savepoint_sql("SAVEPOINT", level_)).run();
  }
  ++db_.transaction_depth_;
}

Transaction::~Transaction() {
  if (!done_) {
    try {
      if (level_ == 0) {
        db_.prepare("ROLLBACK").run();
      } else {
        db_.prepare(savepoint_sql("ROLLBACK TO", level_)).run();
        db_.prepare(savepoint_sql("RELEASE", level_)).run();
      }
    } catch (...) {
      // The connection already rolled back on its own (for example after SQLITE_FULL).
    }
    --db_.transaction_depth_;
    if (level_ == 0) writer_turn().unlock();
  }
}

void Transaction::commit() {
  if (level_ == 0) {
    // PostgreSQL answers COMMIT of a failed transaction by rolling it back, without an error.
    if (db_.transaction_failed()) throw DbError(SQLITE_ABORT, "the transaction failed and was not kept");
    run_commit_steps(db_);
    db_.prepare("COMMIT").run();
  } else {
    db_.prepare(savepoint_sql("RELEASE", level_)).run();
  }
  done_ = true;
  --db_.transaction_depth_;
  if (level_ == 0) writer_turn().unlock();
}

DatabasePool::DatabasePool(std::filesystem::path where, std::size_t size)
    : where_(std::move(where)), size_(size == 0 ? 1 : size) {}

DatabasePool::~DatabasePool() {
  // A member that gave up on the writer it handed the group to may still be waiting to end it.
  std::lock_guard turn(writer_turn());
  if (writer_group().open_on == writer_.get()) commit_open_group();
}

namespace {

// SQLite's own ceiling, which stands for "no cap".
constexpr std::int64_t kNoPageLimit = 4294967294;
std::atomic<std::int64_t> page_limit{0};
std::atomic<bool> page_limit_used{false};

// Each connection takes the cap at its lease. Until a test sets one this is a single load.
void apply_page_limit(Database& db) {
  if (!page_limit_used.load(std::memory_order_relaxed) || db.postgres()) return;
  auto wanted = page_limit.load();
  if (wanted <= 0) wanted = kNoPageLimit;
  auto current = db.prepare("PRAGMA max_page_count");
  if (current.step() && current.i64(0) == wanted) return;
  // A number of our own, never input: a pragma's value cannot be bound.
  auto sql = "PRAGMA max_page_count=" + std::to_string(wanted);
  current.reset();
  db.exec_script(sql.c_str());
}

}  // namespace

void limit_database_pages(std::int64_t pages) {
  page_limit = pages;
  page_limit_used = true;
}

DatabasePool::Lease DatabasePool::acquire() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!idle_.empty()) {
      auto db = std::move(idle_.back());
      idle_.pop_back();
      lock.unlock();
      apply_page_limit(*db);
      return Lease(*this, std::move(db));
    }
    if (opened_ < size_) {
      ++opened_;
      lock.unlock();
      try {
        auto db = std::make_unique<Database>(where_);
        apply_page_limit(*db);
        return Lease(*this, std::move(db));
      } catch (...) {
        std::lock_guard again(mutex_);
        --opened_;
        throw;
      }
    }
    available_.wait(lock);
  }
}

DatabasePool::WriterLease DatabasePool::acquire_writer() {
  WriterGroup& g = writer_group();
  {
    std::lock_guard lock(g.mutex);
    ++g.queued;
  }
  bool got = writer_turn().try_lock_for(kWriterWait);
  {
    std::lock_guard lock(g.mutex);
    --g.queued;
  }
  if (!got) throw DbError(SQLITE_BUSY, "database is busy");
  try {
    if (!writer_) writer_ = std::make_unique<Database>(where_);
    apply_page_limit(*writer_);
    if (g.open_on && g.open_on != writer_.get()) commit_open_group();  // another pool's group
    if (!g.open_on) {
      writer_->prepare("BEGIN IMMEDIATE").run();
      writer_->transaction_depth_ = 1;
      g.open_on = writer_.get();
      g.open_id = ++g.last_id;
      g.members = 0;
    }
    ++g.members;
    return WriterLease(*writer_, g.open_id);
  } catch (...) {
    writer_turn().unlock();
    throw;
  }
}

int DatabasePool::queued_writers() {
  WriterGroup& g = writer_group();
  std::lock_guard lock(g.mutex);
  return g.queued;
}

bool DatabasePool::WriterLease::finish() {
  if (end(true)) return true;
  // A full disk is the shop's to fix before anything is sent again, so it is told as such;
  // any other end of the group is worth a retry.
  WriterGroup& g = writer_group();
  std::lock_guard lock(g.mutex);
  if (failure_of(g, group_) == SQLITE_FULL) throw DbError(SQLITE_FULL, "database or disk is full");
  return false;
}

bool DatabasePool::WriterLease::end(bool await_outcome) {
  if (finished_ || !db_) return false;
  finished_ = true;
  WriterGroup& g = writer_group();
  bool others;
  {
    std::lock_guard lock(g.mutex);
    others = g.queued > 0;
  }
  if (!others || g.members >= kMaxGroupMembers || !db_->in_transaction()) {
    commit_open_group();
    writer_turn().unlock();
    std::lock_guard lock(g.mutex);
    return failure_of(g, group_) == 0;
  }
  // Hand the open group to the writer queued next; whoever ends it tells us how it went.
  writer_turn().unlock();
  if (!await_outcome) return false;
  std::unique_lock lock(g.mutex);
  if (!g.concluded.wait_for(lock, kMemberPatience, [&] { return g.concluded_upto >= group_; })) {
    // The writer we left it to never came (it gave up waiting): end the group ourselves.
    lock.unlock();
    if (!writer_turn().try_lock_for(kWriterWait)) {
      // The group may have ended meanwhile; if not, its outcome is unknown and counts as failed.
      lock.lock();
      return g.concluded_upto >= group_ && failure_of(g, group_) == 0;
    }
    if (g.open_on && g.open_id == group_) commit_open_group();
    writer_turn().unlock();
    lock.lock();
  }
  return failure_of(g, group_) == 0;
}

DatabasePool::WriterLease::~WriterLease() {
  try {
    end(false);
  } catch (...) {
  }
}

void DatabasePool::release(std::unique_ptr<Database> db) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(db));
  }
  available_.notify_one();
}

DatabasePool::Lease::~Lease() {
  if (db_ && pool_) pool_->release(std::move(db_));
}

}  // namespace kudiro::storage
