#pragma once
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

namespace kudiro::tls {

// OpenSSL objects owned once, freed on every path out.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
using X509Ptr = std::unique_ptr<X509, FreeWith<X509_free>>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, FreeWith<EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, FreeWith<BIO_free_all>>;
using NamesPtr = std::unique_ptr<GENERAL_NAMES, FreeWith<GENERAL_NAMES_free>>;

// The newest reason OpenSSL gave on this thread, as text ("" when it gave none); clears the queue.
std::string last_openssl_error();

// "AB:CD:…": the SHA-256 of the certificate's DER form, as browsers and `openssl x509 -fingerprint` show it.
std::string sha256_fingerprint(X509* certificate);

}  // namespace kudiro::tls
