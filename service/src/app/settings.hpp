#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kudiro {

// Everything an operator may tune. Defaults are the embedded deployment's; the command line and
// KUDIRO_* environment variables override them (see app/cli.cpp).
struct ServiceSettings {
  std::filesystem::path data_dir;
  std::string listen_host = "127.0.0.1";
  int listen_port = 8720;
  // Browser origins allowed to call the API besides the desktop application's own.
  std::vector<std::string> allowed_origins;
  std::size_t threads = 32;  // one per open keep-alive connection; also the database pool size

  std::int64_t access_token_ttl = 15 * 60;
  std::int64_t refresh_token_ttl = 30 * 24 * 3600;
  std::int64_t reset_code_ttl = 10 * 60;
  int reset_code_tries = 5;
  int lockout_threshold = 5;          // failed sign-ins for one address …
  std::int64_t lockout_window = 15 * 60;    // … within this many seconds …
  std::int64_t lockout_duration = 15 * 60;  // … lock it for this long
  std::size_t max_upload_bytes = 5 * 1024 * 1024;
  // Where bank-account holders are looked up after the local directory (empty: nowhere), and the
  // token it wants. The token is a secret: sent only to that address, never logged.
  std::string account_lookup_url;
  std::string account_lookup_token;

  // A postgresql:// URL (`--database`): the data lives there instead of in the SQLite file below;
  // uploads and the outbox stay under data_dir either way.
  std::string database_url;

  std::filesystem::path database_file() const { return data_dir / "kudiro.sqlite3"; }
  // What the database layer opens: the URL when there is one, else the file.
  std::filesystem::path database_location() const {
    return database_url.empty() ? database_file() : std::filesystem::path(database_url);
  }
  std::filesystem::path uploads_dir() const { return data_dir / "uploads"; }
  std::filesystem::path outbox_dir() const { return data_dir / "outbox"; }
};

inline constexpr const char* kAppOrigin = "kudiro://localhost";

}  // namespace kudiro
