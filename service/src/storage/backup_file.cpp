/*
 * Writes and unpacks single-file SQLite backups that hold both the service database and its
 * uploaded images. write_backup copies the live database page by page into "<out>.partial". It
 * then switches that copy to a rollback journal, stores each upload as a row of
 * kudiro_backup_uploads and checks integrity. Only after fsync is the file renamed over out.
 * unpack_backup copies a backup to database_out, refuses it without schema_migrations, when
 * damaged or when its schema is newer, writes the images back out and drops the uploads table. On
 * any failure both functions delete what they had written and throw BackupError, using Connection,
 * a minimal RAII wrapper over one sqlite3 handle.
 */
#include "storage/backup_file.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "storage/upload_files.hpp"

namespace kudiro::storage {
namespace {

namespace fs = std::filesystem;

// A bare connection: the backup files are no service databases (no WAL, no pool, no cache).
class Connection {
 public:
  // sqlite3_open_v2 can hand back a handle even when it fails. The message is taken from that
  // handle when there is one, otherwise from the result code. The handle is closed here because a
  // throwing constructor never runs the destructor.
  Connection(const fs::path& file, int flags) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw BackupError("Cannot open " + file.string() + ": " + message + ".");
    }
    sqlite3_extended_result_codes(db_, 1);
    // A lock held elsewhere is waited on for up to 10000 ms before a call reports busy.
    sqlite3_busy_timeout(db_, 10000);
  }
  ~Connection() { sqlite3_close(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* handle() const { return db_; }

  // Runs one or more statements with no result rows. The error text from sqlite3_exec is copied
  // into the exception before being freed.
  void exec(const char* sql, const std::string& doing) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw BackupError(doing + ": " + message + ".");
    }
  }

  // Every row's first column as text.
  std::vector<std::string> column(const char* sql, const std::string& doing) {
    // A NULL value comes back as an empty string. A prepare error or a step ending in anything but
    // SQLITE_DONE throws with the connection's message.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) fail(doing);
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      auto text = sqlite3_column_text(stmt, 0);
      rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail(doing);
    return rows;
  }

  [[noreturn]] void fail(const std::string& doing) const {
    throw BackupError(doing + ": " + sqlite3_errmsg(db_) + ".");
  }

 private:
  sqlite3* db_ = nullptr;
};

// unpack_backup looks for this table by name and drops it after extracting the images.
constexpr const char* kUploadsTable =
    "CREATE TABLE kudiro_backup_uploads (name TEXT PRIMARY KEY, bytes BLOB NOT NULL)";

void remove_database_files(const fs::path& file) {
  std::error_code ignored;
  // Besides the file itself, the journal, WAL and shared-memory companions are removed. Files that
  // do not exist and removal errors are ignored.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(fs::path(file.string() + suffix), ignored);
}

// The rename that publishes a file must not reach the disk before the file's own bytes do.
void sync_path(const fs::path& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  // A path that cannot be opened is skipped without syncing.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void check_integrity(Connection& db, const std::string& what) {
  auto problems = db.column("PRAGMA integrity_check", what + " is damaged");
  // A sound database answers with exactly one row, "ok". Anything else is reported by its first
  // row, or as "no answer" when there are no rows.
  if (problems.size() != 1 || problems.front() != "ok")
    throw BackupError(what + " is damaged: " + (problems.empty() ? std::string("no answer") : problems.front()) + ".");
}

int add_uploads(Connection& db, const fs::path& uploads) {
  // The table is made even when there is no uploads directory, so an unpacked backup always finds
  // it, possibly empty, and the count is 0.
  db.exec(kUploadsTable, "Could not write the backup");
  std::error_code missing;
  if (!fs::is_directory(uploads, missing)) return 0;
  // All images go in under one transaction rather than one commit per row.
  db.exec("BEGIN", "Could not write the backup");
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "INSERT INTO kudiro_backup_uploads (name, bytes) VALUES (?1, ?2)", -1, &insert,
                         nullptr) != SQLITE_OK)
    db.fail("Could not write the backup");
  int count = 0;
  for (const auto& entry : fs::directory_iterator(uploads)) {
    auto name = entry.path().filename().string();
    if (!entry.is_regular_file() || !is_upload_name(name)) continue;  // half-written uploads start with a dot
    auto bytes = read_upload(uploads, name);
    if (!bytes) continue;  // gone since the listing
    // SQLITE_TRANSIENT makes SQLite copy the name and bytes, because both buffers change on the
    // next entry. The sizes are narrowed to int.
    sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, bytes->data(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (rc != SQLITE_DONE) {
      // The statement is finalized before throwing, since nothing else would release it. The open
      // transaction goes with the partial file, which the caller deletes.
      sqlite3_finalize(insert);
      db.fail("Could not write the image " + name + " into the backup");
    }
    ++count;
  }
  sqlite3_finalize(insert);
  db.exec("COMMIT", "Could not write the backup");
  return count;
}

// Page for page in one step, so the copy is one moment of the database: in WAL mode the read
// it holds meanwhile does not stop the service's writers.
void copy_pages(Connection& from, Connection& to) {
  // On failure the error is recorded on the destination handle, which is why the destination is
  // used to throw.
  sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
  if (!backup) to.fail("Could not start the backup");
  int rc;
  // A step of -1 copies every page at once. On busy or locked it retries every 50 ms, up to 200
  // retries, which is about 10 seconds beyond the busy timeout, and then reports the last result.
  for (int tries = 0;; ++tries) {
    rc = sqlite3_backup_step(backup, -1);
    bool busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    if (!busy || tries == 200) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE)
    throw BackupError(std::string("Could not copy the database: ") + sqlite3_errstr(rc) + ".");
}

}  // namespace

BackupSummary write_backup(const fs::path& database, const fs::path& uploads, const fs::path& out) {
  std::error_code missing;
  if (!fs::is_regular_file(database, missing)) throw BackupError("There is no Kudiro database at " + database.string() + ".");
  // Everything is written under the .partial name, so out itself is only ever a finished, checked
  // backup.
  fs::path partial = out.string() + ".partial";
  // This clears any leftovers of an earlier run that failed.
  remove_database_files(partial);
  BackupSummary summary;
  try {
    {
      Connection to(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      {
        // The source connection closes at the end of this block, so the service database is
        // released before the backup is finished.
        Connection from(database, SQLITE_OPEN_READWRITE);
        copy_pages(from, to);
      }
      // The pages carry the service's WAL mark; a backup is a single file.
      to.exec("PRAGMA journal_mode=DELETE", "Could not write the backup");
      summary.uploads = add_uploads(to, uploads);
      check_integrity(to, "The backup just written");
    }
    // The file is synced before the rename and the directory after it, so that the new name
    // reaches the disk. An empty parent means the current directory.
    sync_path(partial, O_RDONLY);
    fs::rename(partial, out);
    sync_path(out.parent_path().empty() ? fs::path(".") : out.parent_path(), O_RDONLY | O_DIRECTORY);
  } catch (const fs::filesystem_error& e) {
    remove_database_files(partial);
    throw BackupError("Could not write " + out.string() + ": " + e.code().message() + ".");
  } catch (...) {
    remove_database_files(partial);
    throw;
  }
  // The size is read from out after the rename.
  summary.bytes = fs::file_size(out);
  return summary;
}

BackupSummary unpack_backup(const fs::path& from, const fs::path& database_out, const fs::path& uploads_out,
                            int newest_schema) {
  std::error_code missing;
  if (!fs::is_regular_file(from, missing)) throw BackupError("There is no backup file " + from.string() + ".");
  const std::string what = from.string();
  // Old output is cleared first, so a failure never leaves old and new files mixed.
  remove_database_files(database_out);
  fs::remove_all(uploads_out, missing);
  BackupSummary summary;
  try {
    // The checks run on our own copy: the backup itself is never written to, even by a
    // recovery, and may sit on a read-only stick.
    fs::copy_file(from, database_out, fs::copy_options::overwrite_existing);
    {
      Connection db(database_out, SQLITE_OPEN_READWRITE);
      auto tables = db.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                              "('schema_migrations', 'kudiro_backup_uploads') ORDER BY name",
                              what + " is not a Kudiro backup");
      // Names are sorted, and "kudiro_backup_uploads" sorts before "schema_migrations". With both
      // tables present the list is {uploads, schema}. With only schema_migrations the single row
      // is both front and back, so has_uploads is false. With only the uploads table, has_schema
      // is false.
      bool has_schema = !tables.empty() && tables.back() == "schema_migrations";
      bool has_uploads = !tables.empty() && tables.front() == "kudiro_backup_uploads";
      if (!has_schema) throw BackupError(what + " is not a Kudiro backup: it holds no Kudiro data.");
      check_integrity(db, what);
      // An empty schema_migrations table counts as version 0 through COALESCE.
      auto version = db.column("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", what + " could not be read");
      if (std::stoi(version.at(0)) > newest_schema)
        throw BackupError(what + " was made by a newer Kudiro; install that version to restore it.");

      // The directory is made even when the backup holds no images, so uploads_out always exists
      // after a successful unpack.
      fs::create_directories(uploads_out);
      if (has_uploads) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db.handle(), "SELECT name, bytes FROM kudiro_backup_uploads", -1, &rows, nullptr) != SQLITE_OK)
          db.fail(what + " could not be read");
        int rc;
        while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
          auto text = sqlite3_column_text(rows, 0);
          std::string name = text ? reinterpret_cast<const char*>(text) : "";
          // A name from the file becomes a path: only the names the service itself gives pass.
          if (!is_upload_name(name)) {
            sqlite3_finalize(rows);
            throw BackupError(what + " is not a Kudiro backup: it holds an image under a name Kudiro never gives.");
          }
          // An image of the same name is overwritten. The bytes come straight from the blob
          // column.
          std::ofstream file(uploads_out / name, std::ios::binary | std::ios::trunc);
          file.write(static_cast<const char*>(sqlite3_column_blob(rows, 1)), sqlite3_column_bytes(rows, 1));
          if (!file.flush()) {
            sqlite3_finalize(rows);
            throw BackupError("Could not write the image " + name + " into " + uploads_out.string() + ".");
          }
          ++summary.uploads;
        }
        sqlite3_finalize(rows);
        if (rc != SQLITE_DONE) db.fail(what + " could not be read");
        // Dropping the table leaves the restored file with only the service's own tables.
        db.exec("DROP TABLE kudiro_backup_uploads", "Could not prepare the restored database");
      }
    }
    // Only the database file is synced here. The image files are flushed but not synced.
    sync_path(database_out, O_RDONLY);
  } catch (const fs::filesystem_error& e) {
    remove_database_files(database_out);
    fs::remove_all(uploads_out, missing);
    throw BackupError("Could not unpack " + what + ": " + e.code().message() + ".");
  } catch (...) {
    remove_database_files(database_out);
    fs::remove_all(uploads_out, missing);
    throw;
  }
  summary.bytes = fs::file_size(database_out);
  return summary;
}

}  // namespace kudiro::storage
