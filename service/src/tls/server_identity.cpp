/*
 * Loads a certificate and a private key from PEM files and confirms they match before the pair is
 * used for TLS. Each file is opened, read and closed inside its own block. Every failure becomes a
 * CertificateError naming the path.
 */
#include "tls/server_identity.hpp"

#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tls/server_certificate.hpp"

namespace kudiro::tls {
namespace {

using FilePtr = std::unique_ptr<FILE, FreeWith<std::fclose>>;

FilePtr open_for_reading(const std::filesystem::path& path, const char* what) {
  // The "e" flag asks glibc for close-on-exec, like O_CLOEXEC in write_new_file.
  FilePtr file(std::fopen(path.c_str(), "re"));
  if (!file) throw CertificateError("cannot read the " + std::string(what) + " " + path.string() + ": " + std::strerror(errno));
  return file;
}

}  // namespace

ServerIdentity load_server_identity(const std::filesystem::path& certificate, const std::filesystem::path& key) {
  ServerIdentity identity;
  {
    auto file = open_for_reading(certificate, "certificate");
    identity.certificate.reset(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
  }
  if (!identity.certificate)
    throw CertificateError(certificate.string() + " holds no PEM certificate: " + last_openssl_error());
  {
    auto file = open_for_reading(key, "key");
    // A key under a pass phrase is refused rather than asked for: the service starts unattended.
    pem_password_cb* no_pass_phrase = [](char*, int, int, void*) { return 0; };
    identity.key.reset(PEM_read_PrivateKey(file.get(), nullptr, no_pass_phrase, nullptr));
  }
  if (!identity.key) throw CertificateError(key.string() + " holds no PEM private key: " + last_openssl_error());
  if (X509_check_private_key(identity.certificate.get(), identity.key.get()) != 1) {
    // The result is discarded. The call only empties OpenSSL's error queue, so this failure does
    // not show up later as another call's reason.
    last_openssl_error();
    throw CertificateError("the key " + key.string() + " does not belong to the certificate " + certificate.string());
  }
  return identity;
}

}  // namespace kudiro::tls
