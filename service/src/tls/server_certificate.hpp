#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kudiro::tls {

// A wrong name, address or file: the sentence says which and why.
struct CertificateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CertificateRequest {
  std::string host;                    // the name tills use for the shop's server
  std::vector<std::string> addresses;  // IPv4 or IPv6 addresses tills may use instead
};

struct MadeCertificate {
  std::filesystem::path certificate;  // PEM, for the tills
  std::filesystem::path key;          // PEM, readable by its owner only
  std::string fingerprint;            // SHA-256, to compare on a till by eye
};

// The shop's server certificate lives here, under the data folder.
std::filesystem::path certificate_dir(const std::filesystem::path& data_dir);

// True for a host name a certificate can carry (letters, digits, '-' and '.' labels).
bool is_host_name(const std::string& name);
// True for an IPv4 or IPv6 address in its usual text form.
bool is_ip_address(const std::string& text);

// Makes a self-signed certificate valid for `request`'s name and addresses, and its key, under
// `certificate_dir(data_dir)`. An existing pair is left alone (tills already trust it): refused.
MadeCertificate make_server_certificate(const std::filesystem::path& data_dir, const CertificateRequest& request);

}  // namespace kudiro::tls
