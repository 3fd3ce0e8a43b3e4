/*
 * Renders OpenSSL results as text: the newest queued error reason, and a certificate's SHA-256
 * digest.
 */
#include "tls/openssl_handles.hpp"

#include <openssl/err.h>

#include <cstdio>

namespace kudiro::tls {

std::string last_openssl_error() {
  unsigned long code = 0, newest = 0;
  while ((code = ERR_get_error()) != 0) newest = code;
  if (newest == 0) return "";
  char text[256];
  ERR_error_string_n(newest, text, sizeof text);
  return text;
}

std::string sha256_fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return "";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    char pair[4];
    // ":AB" plus its terminator fills pair's four bytes.
    std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
    text += pair;
  }
  return text;
}

}  // namespace kudiro::tls
