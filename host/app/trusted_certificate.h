#pragma once

#include "app/gobject_ptr.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace kudiro {

// What the shop's server showed when the till asked it.
enum class ServerCertificateVerdict {
  Trusted,      // the very certificate this till was given
  Other,        // another one: a stranger on the network, or a server whose certificate was made anew
  Unreachable,  // no TLS answer at all
};

// Its name in the bridge's answer: "trusted", "other", "unreachable".
const char* verdict_name(ServerCertificateVerdict verdict);

// The one certificate a till trusts for the shop's server (KUDIRO_API_CERT), instead of the
// system's authorities, which never vouch for a certificate a shop made itself.
class TrustedCertificate {
 public:
  // Reads the PEM file for the host and port of `api_url`, which must be https. nullopt, with
  // the reason in `problem`, when it cannot be used.
  static std::optional<TrustedCertificate> load(const std::string& pem_file, const std::string& api_url,
                                                std::string& problem);

  // The web views of `context` accept this certificate from this host, and no other certificate
  // the system would not accept anyway.
  void allow_in(WebKitWebContext* context) const;

  // Connects to the server and calls `done` once, on the main thread, with what it presents.
  void check_server(std::function<void(ServerCertificateVerdict)> done) const;

  const std::string& host() const { return host_; }

 private:
  TrustedCertificate(GObjectPtr<GTlsCertificate> certificate, std::string host, int port)
      : certificate_(std::move(certificate)), host_(std::move(host)), port_(port) {}

  GObjectPtr<GTlsCertificate> certificate_;
  std::string host_;
  int port_;
};

}  // namespace kudiro
