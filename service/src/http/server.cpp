#include "http/server.hpp"

#include <iostream>
#include <chrono>
#include <optional>
#include <thread>

#include "domain/clock.hpp"
#include "http/answer_buffer.hpp"
#include "http/api_error.hpp"
#include "http/post_gate.hpp"
#include "http/worker_pool.hpp"
#include "tls/server_identity.hpp"

namespace kudiro::http {
namespace {

// How long a connection may stay silent: before its first request, between two requests, and
// between two reads or writes of one request.
constexpr int kIdleSeconds = 5;
// Connections served at once. Workers beyond the settings' `threads` come and go with the load;
// past this many, a new connection waits for one to close.
constexpr std::size_t kMostConnections = 1024;

// Room for an image at the upload limit plus its multipart framing.
std::size_t max_body_bytes(const ServiceSettings& s) { return s.max_upload_bytes + 1024 * 1024; }

// A path or query is not checked for UTF-8 and may be echoed in a message: such bytes are
// written as U+FFFD rather than failing the whole answer.
std::string json_text(const nlohmann::json& body) {
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void write_error(httplib::Response& res, int status, const nlohmann::json& message) {
  res.status = status;
  nlohmann::json body{{"statusCode", status}, {"message", message}, {"error", status_phrase(status)}};
  send_answer(res, json_text(body), "application/json");
}

// POST, PUT and PATCH are the methods the HTTP library reads a body for.
std::optional<Method> body_method(const std::string& name) {
  if (name == "POST") return Method::Post;
  if (name == "PUT") return Method::Put;
  if (name == "PATCH") return Method::Patch;
  return std::nullopt;
}

// HTTPS when the settings name a certificate: the identity is read (and checked) here, so a bad file
// stops the start with its reason instead of failing each till's handshake.
std::unique_ptr<httplib::Server> make_listener(const tls::TlsFiles& files) {
  if (files.empty()) return std::make_unique<httplib::Server>();
  auto identity = tls::load_server_identity(files.certificate, files.key);
  auto server = std::make_unique<httplib::SSLServer>(identity.certificate.get(), identity.key.get());
  if (!server->is_valid()) throw std::runtime_error("cannot serve HTTPS with " + files.certificate.string());
  SSL_CTX_set_min_proto_version(server->ssl_context(), TLS1_2_VERSION);
  return server;
}

std::vector<std::string> origins(const ServiceSettings& s) {
  std::vector<std::string> all{kAppOrigin};
  all.insert(all.end(), s.allowed_origins.begin(), s.allowed_origins.end());
  return all;
}

}  // namespace

HttpServer::HttpServer(const ServiceSettings& settings, mail::Mailer& mailer, storage::DatabasePool& pool,
                       Router& router, const tls::TlsFiles& tls)
    : settings_(settings),
      pool_(pool),
      router_(router),
      cors_(origins(settings)),
      context_{settings, mailer, {}},
      scheme_(tls.empty() ? "http" : "https"),
      server_(make_listener(tls)) {
  auto& s = *server_;
  auto threads = settings.threads;
  s.new_task_queue = [threads] { return new WorkerPool(threads, kMostConnections); };
  s.set_keep_alive_timeout(kIdleSeconds);
  s.set_read_timeout(kIdleSeconds, 0);
  s.set_write_timeout(kIdleSeconds, 0);
  s.set_keep_alive_max_count(100000);
  s.set_tcp_nodelay(true);
  // Room for an image at the upload limit plus its multipart framing; the upload route checks
  // the image's own size and says so clearly.
  s.set_payload_max_length(max_body_bytes(settings));
  // A request that states neither a length nor chunked framing has no body (HTTP/1.1), which is
  // what a browser may send for a PATCH without one. The HTTP library would refuse it with a
  // bare 400 instead, so it is dispatched here, before the library tries to read a body.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Two statements of where a body ends (two lengths, or a length beside chunked framing) let a
    // proxy in front and this service disagree on where the next request begins: refused unread.
    if (req.get_header_value_count("Content-Length") > 1 ||
        (req.has_header("Content-Length") && req.has_header("Transfer-Encoding"))) {
      cors_.decorate(req, res);
      write_error(res, 400, "The request states the length of its body more than once.");
      res.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    auto method = body_method(req.method);
    if (!method || req.has_header("Content-Length") || req.has_header("Transfer-Encoding"))
      return httplib::Server::HandlerResponse::Unhandled;
    dispatch(*method, req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  // Answers the HTTP library makes itself (unreadable framing, too large) reach the page too:
  // the same JSON shape, and the CORS headers without which the browser hides the message.
  s.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    cors_.decorate(req, res);
    if (!has_answer(res)) {
      nlohmann::json message = res.status == 413 ? "The request is too large." : status_phrase(res.status);
      write_error(res, res.status, message);
    }
  });

  auto bind_method = [this](Method m) {
    return [this, m](const httplib::Request& req, httplib::Response& res) { dispatch(m, req, res); };
  };
  s.Get(".*", bind_method(Method::Get));
  s.Post(".*", bind_method(Method::Post));
  s.Put(".*", bind_method(Method::Put));
  s.Patch(".*", bind_method(Method::Patch));
  s.Delete(".*", bind_method(Method::Delete));
  s.Options(".*", [this](const httplib::Request& req, httplib::Response& res) { cors_.preflight(req, res); });
}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
  int bound = port;
  if (port == 0) {
    bound = server_->bind_to_any_port(host);
    if (bound < 0) bound = 0;
  } else if (!server_->bind_to_port(host, port)) {
    bound = 0;
  }
  if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  context_.base_url = std::string(scheme_) + "://" + shown + ":" + std::to_string(bound);
  return bound;
}

void HttpServer::serve() {
  serving_ = true;
  if (!stop_requested_) server_->listen_after_bind();
  serving_ = false;
}

void HttpServer::stop() {
  stop_requested_ = true;
  // httplib ignores a stop that comes before its loop has begun; wait for the loop, or for serve()
  // to have seen the request and given up.
  while (serving_ && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_->stop();
}

void HttpServer::dispatch(Method method, const httplib::Request& req, httplib::Response& res) {
  cors_.decorate(req, res);
  // The HTTP library holds a stated length to the limit, but not a chunked body: held here.
  if (req.body.size() > max_body_bytes(settings_)) {
    write_error(res, 413, "The request is too large.");
    return;
  }
  auto match = router_.match(method, req.path);
  if (!match.route) {
    if (match.path_exists)
      write_error(res, 405, std::string(method_name(method)) + " is not allowed on " + req.path);
    else
      write_error(res, 404, "Cannot " + std::string(method_name(method)) + " " + req.path);
    return;
  }
  try {
    auto run = [&](storage::Database& db, std::optional<ParsedBody> ahead = std::nullopt) {
      Request request(req, context_, db, std::move(match.params));
      if (ahead) request.take_body(std::move(*ahead));
      if (match.route->access == Access::Signed)
        request.set_auth(resolve_bearer(db, req.get_header_value("Authorization"), domain::now_seconds()));
      return method == Method::Post ? run_post(request, match.route->handler) : match.route->handler(request);
    };
    Reply reply;
    if (match.route->lane == Lane::Writer) {
      // Parsed before queueing: every writer waits for the one ahead of it, never for its parsing.
      auto ahead = parse_body(req.body);
      auto lease = pool_.acquire_writer();
      reply = run(*lease, std::move(ahead));
      // The answer may only leave once the writes it reports are committed.
      // A group that did not commit (or whose end is unknown) may have failed for another member's
      // sake: the request is worth sending again, under its Idempotency-Key when it has one, and
      // once there is room again when the disk was full.
      if (!lease.finish()) throw ApiError(503, "The service is busy. Please try again.");
    } else {
      auto lease = pool_.acquire();
      reply = run(*lease);
    }
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    if (!reply.content_type.empty()) {
      send_answer(res, std::move(reply.bytes), reply.content_type);
    } else if (reply.status != 204) {
      send_answer(res, json_text(reply.body), "application/json");
    }
    if (method != Method::Get && reply.status < 400 && after_write_) after_write_();
  } catch (const ApiError& e) {
    write_error(res, e.status, e.message);
  } catch (const storage::ConstraintError& e) {
    write_error(res, 409, "This change conflicts with an existing record.");
  } catch (const storage::DbError& e) {
    int primary = e.code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      write_error(res, 503, "The service is busy. Please try again.");
    } else if (primary == SQLITE_FULL) {
      // Nothing of this request was kept; what was answered before is safe. The till keeps
      // the work queued and sends it again once the disk has room.
      std::cerr << "[service] disk full on " << method_name(method) << " " << req.path << ": " << e.what() << std::endl;
      write_error(res, 503, "The service's disk is full, so nothing more can be saved. Free some space on the "
                            "computer that runs it; your work is kept and will be sent again.");
    } else {
      std::cerr << "[service] database error on " << method_name(method) << " " << req.path << ": " << e.what()
                << std::endl;
      write_error(res, 500, "Internal server error.");
    }
  } catch (const std::exception& e) {
    std::cerr << "[service] error on " << method_name(method) << " " << req.path << ": " << e.what() << std::endl;
    write_error(res, 500, "Internal server error.");
  }
}

}  // namespace kudiro::http
