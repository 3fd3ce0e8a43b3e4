#pragma once
#include <filesystem>

#include "tls/openssl_handles.hpp"

namespace kudiro::tls {

// Where the service's certificate and key are (PEM); both empty: plain HTTP.
struct TlsFiles {
  std::filesystem::path certificate;
  std::filesystem::path key;
  bool empty() const { return certificate.empty(); }
};

// What the service shows a till over TLS: its certificate and the key that proves it.
struct ServerIdentity {
  X509Ptr certificate;
  PKeyPtr key;
};

// Reads both PEM files; a missing or unreadable file, or a key of another certificate, is a
// CertificateError whose sentence names the file.
ServerIdentity load_server_identity(const std::filesystem::path& certificate, const std::filesystem::path& key);

}  // namespace kudiro::tls
