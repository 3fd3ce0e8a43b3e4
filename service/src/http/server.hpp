#pragma once
#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "http/cors.hpp"
#include "http/router.hpp"
#include "storage/database.hpp"
#include "tls/server_identity.hpp"

namespace kudiro::http {

// cpp-httplib underneath; every request goes through one dispatcher that applies CORS, finds the
// route, leases a database connection, checks the bearer token and turns failures into JSON.
class HttpServer {
 public:
  // With `tls` files it speaks HTTPS only; their problems stop the construction (tls::CertificateError).
  HttpServer(const ServiceSettings& settings, mail::Mailer& mailer, storage::DatabasePool& pool, Router& router,
             const tls::TlsFiles& tls = {});
  ~HttpServer();

  // Binds the listening socket; port 0 picks a free one. Returns the bound port.
  int bind(const std::string& host, int port);
  // Serves until stop(); in-flight requests finish before it returns.
  void serve();
  // Safe at any moment, even before serve() has started listening: the listener would otherwise
  // miss a stop that came too early and block in accept() for ever.
  void stop();
  const std::string& base_url() const { return context_.base_url; }
  // Called after every write (POST, PUT, PATCH, DELETE) answered with success. Set before serve().
  void on_write(std::function<void()> hook) { after_write_ = std::move(hook); }

 private:
  void dispatch(Method method, const httplib::Request& req, httplib::Response& res);

  const ServiceSettings& settings_;
  storage::DatabasePool& pool_;
  Router& router_;
  CorsPolicy cors_;
  ServiceContext context_;
  const char* scheme_;
  std::unique_ptr<httplib::Server> server_;
  std::function<void()> after_write_;
  std::atomic<bool> serving_{false};
  std::atomic<bool> stop_requested_{false};
};

}  // namespace kudiro::http
