/*
 * Checks a host name and addresses, then makes a P-256 key and a self-signed server certificate
 * for them and writes both as PEM files under the data folder's tls directory.
 * make_server_certificate validates input and refuses existing files before any key is made.
 * self_signed fills in the fields and extensions, then signs. write_new_file creates each file
 * exclusively and records it in a shared list, so a failure can remove whatever was already
 * written. OpenSSL failures pass through check, which throws CertificateError carrying OpenSSL's
 * queued reason.
 */
#include "tls/server_certificate.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "tls/openssl_handles.hpp"

namespace kudiro::tls {
namespace {

// Long enough that a shop never meets an expired certificate; short enough for clients that
// refuse dates past 2049 in their UTC form.
constexpr long kValidSeconds = 20L * 365 * 24 * 3600;
// A till whose clock runs behind still accepts a certificate made today.
constexpr long kBackdateSeconds = 2L * 24 * 3600;

void check(bool ok, const std::string& what) {
  if (!ok) throw CertificateError("could not " + what + ": " + last_openssl_error());
}

void add_extension(X509* certificate, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is passed as both issuer and subject because it signs itself. The "hash" key
  // identifier reads the public key from it, so X509_set_pubkey must come before these extensions.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  check(extension != nullptr, "describe the certificate (" + value + ")");
  // -1 appends the extension. X509_add_ext stores a copy, so the extension is freed before the
  // result is checked, and freeing it cannot leak on the throw.
  int added = X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
  check(added == 1, "describe the certificate (" + value + ")");
}

std::string alternative_names(const CertificateRequest& request) {
  std::string names = "DNS:" + request.host;
  for (const auto& address : request.addresses) names += ",IP:" + address;
  return names;
}

X509Ptr self_signed(EVP_PKEY* key, const CertificateRequest& request) {
  X509Ptr certificate(X509_new());
  check(certificate != nullptr, "create a certificate");
  X509* x = certificate.get();
  // The version field is zero-based, so 2 means X.509 v3, which the extensions below require.
  check(X509_set_version(x, 2) == 1, "set the certificate's version");

  unsigned char serial_bytes[16];
  check(RAND_bytes(serial_bytes, sizeof serial_bytes) == 1, "draw a serial number");
  // Clearing the top bit keeps the 128-bit value non-negative when it is read as a DER integer.
  serial_bytes[0] &= 0x7f;  // a serial number is positive
  std::unique_ptr<BIGNUM, FreeWith<BN_free>> serial(BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr));
  check(serial && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x)) != nullptr, "set the serial number");

  check(X509_gmtime_adj(X509_getm_notBefore(x), -kBackdateSeconds) != nullptr, "set the start date");
  check(X509_gmtime_adj(X509_getm_notAfter(x), kValidSeconds) != nullptr, "set the end date");

  X509_NAME* name = X509_get_subject_name(x);
  auto text = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.c_str()); };
  // A length of -1 means the text is NUL-terminated. A location of -1 appends, and set 0 starts a
  // new RDN.
  check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, text("Kudiro shop server"), -1, -1, 0) == 1 &&
            X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, text(request.host), -1, -1, 0) == 1,
        "name the certificate");
  check(X509_set_issuer_name(x, name) == 1, "name the certificate's issuer");
  check(X509_set_pubkey(x, key) == 1, "put the key in the certificate");

  // A server's certificate, not an authority: clients that pin it or take it as their only trust
  // anchor accept it; none may use it to vouch for another.
  add_extension(x, NID_basic_constraints, "critical,CA:FALSE");
  add_extension(x, NID_ext_key_usage, "serverAuth");
  add_extension(x, NID_subject_key_identifier, "hash");
  add_extension(x, NID_subject_alt_name, alternative_names(request));

  // Signing comes last: any field changed after this would no longer match the signature.
  check(X509_sign(x, key, EVP_sha256()) > 0, "sign the certificate");
  return certificate;
}

// Created here and only here: never over an existing file, and with `mode` from its first byte.
// `created` gets the path as soon as the file exists.
void write_new_file(const std::filesystem::path& path, mode_t mode, const std::function<bool(FILE*)>& write,
                    std::vector<std::filesystem::path>& created) {
  // O_EXCL fails if the path exists, even if it appeared after the exists() check in
  // make_server_certificate.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw CertificateError("could not create " + path.string() + ": " + std::strerror(errno));
  // Recorded before anything is written, so the caller's cleanup removes the file even when
  // writing fails.
  created.push_back(path);
  ::fchmod(fd, mode);  // the umask may have taken bits the mode asked for
  // Once fdopen succeeds, the FILE owns fd and fclose closes it. Only on failure is fd closed by
  // hand.
  FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) {
    ::close(fd);
    throw CertificateError("could not write " + path.string() + ": " + std::strerror(errno));
  }
  bool written = write(file);
  // fclose flushes buffered bytes, so a failure there can leave the file short and counts like a
  // failed write.
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw CertificateError("could not write " + path.string() + ": " + last_openssl_error());
}

}  // namespace

std::filesystem::path certificate_dir(const std::filesystem::path& data_dir) { return data_dir / "tls"; }

// Requires 1–253 characters, no dot at either end, and labels of letters, digits and '-' that are
// non-empty, at most 63 long and neither start nor end with '-'. previous starts as '.', so a
// leading '-' is caught. Example: "a-b.lan" passes; "a..b" and "a-.b" fail at their second dot.
bool is_host_name(const std::string& name) {
  if (name.empty() || name.size() > 253 || name.front() == '.' || name.back() == '.') return false;
  std::size_t label = 0;
  char previous = '.';
  for (char c : name) {
    bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (c == '.') {
      if (previous == '.' || previous == '-') return false;
      label = 0;
    } else if (c == '-') {
      if (previous == '.') return false;
      ++label;
    } else if (letter_or_digit) {
      ++label;
    } else {
      return false;
    }
    if (label > 63) return false;
    previous = c;
  }
  // A final label ending in '-' is caught here, since no dot follows it.
  return previous != '-';
}

bool is_ip_address(const std::string& text) {
  unsigned char bytes[16];
  // inet_pton returns 1 only for complete, valid text. bytes holds 16 so an IPv6 result fits, and
  // it is then discarded.
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

MadeCertificate make_server_certificate(const std::filesystem::path& data_dir, const CertificateRequest& request) {
  if (!is_host_name(request.host))
    throw CertificateError("--host must be a host name such as till-server.lan (letters, digits, '-' and '.'), not \"" +
                           request.host + "\"");
  for (const auto& address : request.addresses)
    if (!is_ip_address(address))
      throw CertificateError("--ip must be an IPv4 or IPv6 address such as 192.168.1.20, not \"" + address + "\"");

  MadeCertificate made;
  auto dir = certificate_dir(data_dir);
  made.certificate = dir / "server.pem";
  made.key = dir / "server.key";
  // Checked before any key is made, so an existing pair is never touched.
  for (const auto& path : {made.certificate, made.key})
    if (std::filesystem::exists(path))
      throw CertificateError(path.string() + " already exists, and the tills may trust it. To make a new one, move " +
                             dir.string() + " away first, then give every till the new certificate.");
  std::filesystem::create_directories(dir);

  PKeyPtr key(EVP_EC_gen("P-256"));
  check(key != nullptr, "make a key");
  X509Ptr certificate = self_signed(key.get(), request);
  // Taken from the in-memory certificate, which is the one written below.
  made.fingerprint = sha256_fingerprint(certificate.get());

  std::vector<std::filesystem::path> created;
  try {
    // The key file gets 0600 from creation, so it is never readable by others, even briefly.
    write_new_file(
        made.key, 0600,
        [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1; },
        created);
    write_new_file(
        made.certificate, 0644, [&](FILE* f) { return PEM_write_X509(f, certificate.get()) == 1; }, created);
  } catch (...) {
    // Half a pair is worse than none: the next try would be refused for it.
    std::error_code ignored;
    // created lists only files this call made, so a pre-existing file is never removed. Removal
    // errors are ignored so the original exception is rethrown.
    for (const auto& path : created) std::filesystem::remove(path, ignored);
    throw;
  }
  return made;
}

}  // namespace kudiro::tls
