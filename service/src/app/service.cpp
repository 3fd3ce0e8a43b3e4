#include "app/service.hpp"

#include <iostream>

#include "domain/clock.hpp"
#include "domain/secrets.hpp"
#include "routes/route_table.hpp"
#include "storage/auth_store.hpp"
#include "storage/debts_store.hpp"
#include "storage/expenses_store.hpp"
#include "storage/item_search_order.hpp"
#include "storage/migrations.hpp"

namespace kudiro::app {

std::unique_ptr<storage::DatabasePool> open_data(const ServiceSettings& settings) {
  domain::init_crypto();
  std::filesystem::create_directories(settings.data_dir);
  auto pool = std::make_unique<storage::DatabasePool>(settings.database_location(), settings.threads + 2);
  auto db = pool->acquire();
  storage::apply_migrations(*db);
  storage::Transaction tx(*db);
  storage::delete_expired_tokens(*db, domain::now_seconds());
  tx.commit();
  return pool;
}

Service::Service(ServiceSettings settings, std::unique_ptr<mail::Mailer> mailer, const tls::TlsFiles& tls)
    : settings_(std::move(settings)),
      // The lock keeps a second process's writers off this SQLite file; processes that share a
      // PostgreSQL database are each correct on their own.
      lock_(settings_.database_url.empty() ? std::make_unique<DataLock>(settings_.data_dir, "starting another service on it")
                                           : nullptr),
      mailer_(std::move(mailer)) {
  if (!mailer_) mailer_ = std::make_unique<mail::OutboxMailer>(settings_.outbox_dir());
  pool_ = open_data(settings_);
  routes::register_all_routes(router_);
  server_ = std::make_unique<http::HttpServer>(settings_, *mailer_, *pool_, router_, tls);
  server_->on_write([this] {
    if (backups_) backups_->note_write();
  });
}

Service::~Service() { stop(); }

int Service::start() {
  int port = server_->bind(settings_.listen_host, settings_.listen_port);
  // Daily backups copy the SQLite file; PostgreSQL is backed up with its own tools.
  backups_ = std::make_unique<DailyBackups>(settings_, settings_.database_url.empty() ? keep_backups_ : 0);
  backups_->note_write();
  thread_ = std::thread([this] { server_->serve(); });
  // A shop's first search after opening should not wait for its items, expenses or debts to be read.
  warm_up_ = std::thread([this] {
    try {
      auto db = pool_->acquire();
      storage::prepare_item_searches(*db);
      storage::prepare_expense_searches(*db);
      storage::prepare_debt_searches(*db);
    } catch (const std::exception& e) {
      std::cerr << "[service] could not prepare searches: " << e.what() << std::endl;
    }
  });
  return port;
}

void Service::stop() {
  if (warm_up_.joinable()) warm_up_.join();
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
  if (backups_) backups_->wait();
}

}  // namespace kudiro::app
