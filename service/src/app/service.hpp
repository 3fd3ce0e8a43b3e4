#pragma once
#include <memory>
#include <string>
#include <thread>

#include "app/daily_backups.hpp"
#include "app/data_lock.hpp"
#include "app/settings.hpp"
#include "http/router.hpp"
#include "http/server.hpp"
#include "mail/mailer.hpp"
#include "storage/database.hpp"

namespace kudiro::app {

// Creates the data directory, opens the database and brings its schema up to date.
std::unique_ptr<storage::DatabasePool> open_data(const ServiceSettings& settings);

// One running service: database, mail sink, routes and HTTP server. Used by `serve` and by the
// tests, which start it on port 0 with a fresh data directory.
class Service {
 public:
  // With `tls` files it serves HTTPS only (see http::HttpServer).
  explicit Service(ServiceSettings settings, std::unique_ptr<mail::Mailer> mailer = nullptr,
                   const tls::TlsFiles& tls = {});
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // How many daily backups to keep (DailyBackups::kKeptByDefault; 0: none). Before start().
  void keep_backups(int count) { keep_backups_ = count; }
  // Holds the data folder's lock from here on: a second service or a restore on the same
  // folder is refused (DataFolderBusy).
  // Binds and serves on a background thread; returns the bound port. Takes today's backup in
  // the background when it is missing.
  int start();
  // Stops accepting, lets in-flight requests finish, closes the database.
  void stop();
  const std::string& base_url() const { return server_->base_url(); }
  const ServiceSettings& settings() const { return settings_; }
  storage::DatabasePool& database() { return *pool_; }

 private:
  ServiceSettings settings_;
  std::unique_ptr<DataLock> lock_;  // first taken, last let go
  std::unique_ptr<mail::Mailer> mailer_;
  std::unique_ptr<storage::DatabasePool> pool_;
  http::Router router_;
  std::unique_ptr<http::HttpServer> server_;
  int keep_backups_ = DailyBackups::kKeptByDefault;
  std::unique_ptr<DailyBackups> backups_;
  std::thread thread_;
  std::thread warm_up_;
};

}  // namespace kudiro::app
