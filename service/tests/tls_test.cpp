// Tills on the shop's network: the certificate make-certificate writes, and the service speaking
// HTTPS with it, checked from outside by curl as a till's TLS library would check it.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "support/service_process.hpp"

namespace {

using kudiro::test_support::run_service_command;
using kudiro::test_support::ServedProcess;
using kudiro::test_support::TempDir;

// The single host name the certificate is made for and the name curl requests, so the TLS name
// check is real even though the connection is on loopback.
constexpr const char* kHost = "till-server.lan";

struct Made {
  std::filesystem::path certificate, key;
  std::string printed;
  int status = -1;
};

// Requests kHost plus both loopback addresses, with any extra arguments appended. The returned
// paths are where the pair should be under data/tls, whether or not the command succeeded; printed
// joins stdout and stderr so a message is found in either.
Made make_certificate(const std::filesystem::path& data, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{"make-certificate", "--data", data.string(), "--host", kHost, "--ip", "127.0.0.1",
                                "--ip", "::1"};
  args.insert(args.end(), extra.begin(), extra.end());
  auto result = run_service_command(args);
  EXPECT_EQ(result.status, 0) << result.err;
  return {data / "tls" / "server.pem", data / "tls" / "server.key", result.out + result.err, result.status};
}

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;
// Returns a null pointer when the file is missing or holds no PEM certificate; the pointer frees
// the certificate with X509_free.
X509Ptr read_certificate(const std::filesystem::path& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  X509* certificate = file ? PEM_read_X509(file, nullptr, nullptr, nullptr) : nullptr;
  if (file) std::fclose(file);
  return X509Ptr(certificate, X509_free);
}

// Builds colon-separated upper-case hex of the SHA-256 digest, so 32 bytes give 95 characters such
// as "3F:A0:…". Each pair buffer holds a colon, two digits and the terminator.
std::string fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  X509_digest(certificate, EVP_sha256(), digest, &length);
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%s%02X", i ? ":" : "", digest[i]);
    text += pair;
  }
  return text;
}

struct Curl {
  int status;
  std::string out;
};

// curl as a till would call the service: by the server's name, which resolves to loopback here.
Curl curl(int port, const std::string& path, const std::string& options) {
  std::string command = "curl --silent --show-error --max-time 20 --resolve " + std::string(kHost) + ":" +
                        std::to_string(port) + ":127.0.0.1 " + options + " https://" + kHost + ":" +
                        std::to_string(port) + "/api/v1" + path + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  int status = pclose(pipe);
  // curl's own exit code, or -1 when curl did not exit normally.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Shell-quoted curl options for logging in as the owner that create_shop registers.
const std::string kSignIn =
    "-H 'Content-Type: application/json' --data '{\"email\":\"bisi@shop.test\",\"password\":\"bisi-secret-1\"}'";

void create_shop(const std::filesystem::path& data) {
  auto made = run_service_command({"create-business", "--data", data.string(), "--name", "Bisi Provisions", "--type",
                                   "POS", "--owner-email", "bisi@shop.test", "--owner-password", "bisi-secret-1"});
  ASSERT_EQ(made.status, 0) << made.err;
}

TEST(MakeCertificate, WritesAPairValidForEveryNameAndAddressGiven) {
  TempDir data;
  auto made = make_certificate(data.path);
  ASSERT_EQ(made.status, 0);

  // The key must be readable by its owner alone: its permission bits must be exactly 0600.
  struct stat key_stat{};
  ASSERT_EQ(::stat(made.key.c_str(), &key_stat), 0);
  EXPECT_EQ(key_stat.st_mode & 0777, 0600u) << "the private key is readable by others";

  auto certificate = read_certificate(made.certificate);
  ASSERT_TRUE(certificate) << "no PEM certificate in " << made.certificate;
  // The fingerprint printed by the command must match the one computed from the written file.
  EXPECT_NE(made.printed.find("SHA-256 fingerprint: " + fingerprint(certificate.get())), std::string::npos)
      << made.printed;

  struct Name {
    const char* text;
    bool address;
    bool valid;
  };
  // The exact host and both loopback addresses must match. A name that only begins with kHost must
  // not, and neither may another name or a LAN address that was not requested.
  for (const Name& name : {Name{kHost, false, true}, Name{"till-server.lan.evil.test", false, false},
                           Name{"other.lan", false, false}, Name{"127.0.0.1", true, true}, Name{"::1", true, true},
                           Name{"192.168.1.20", true, false}}) {
    int matched = name.address ? X509_check_ip_asc(certificate.get(), name.text, 0)
                               : X509_check_host(certificate.get(), name.text, 0, 0, nullptr);
    EXPECT_EQ(matched == 1, name.valid) << name.text;
  }
  EXPECT_EQ(X509_check_ca(certificate.get()), 0) << "a shop's server certificate must not vouch for others";
}

TEST(MakeCertificate, LeavesAnExistingPairAlone) {
  TempDir data;
  auto first = make_certificate(data.path);
  auto before = fingerprint(read_certificate(first.certificate).get());
  // A second run with a different host must fail with status 1 and leave the certificate's
  // fingerprint unchanged.
  auto again = run_service_command({"make-certificate", "--data", data.path.string(), "--host", "other.lan"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(fingerprint(read_certificate(first.certificate).get()), before);
}

TEST(ServeOverTls, ATillThatTrustsTheCertificateSignsInAndOneThatDoesNotIsRefused) {
  TempDir data, elsewhere;
  create_shop(data.path);
  auto made = make_certificate(data.path);
  // An unrelated certificate, used below as the wrong trust anchor.
  auto stranger = make_certificate(elsewhere.path);
  ServedProcess served(data.path, {"--tls-cert", made.certificate.string(), "--tls-key", made.key.string()});
  ASSERT_GT(served.port(), 0);
  EXPECT_EQ(served.url().rfind("https://", 0), 0u) << served.url();

  auto trusted = curl(served.port(), "/auth/login", "--cacert " + made.certificate.string() + " " + kSignIn);
  EXPECT_EQ(trusted.status, 0) << trusted.out;
  EXPECT_NE(trusted.out.find("\"accessToken\""), std::string::npos) << trusted.out;

  struct Refusal {
    const char* name;
    std::string options;
  };
  // Without --cacert, curl trusts only the system's authorities; with the stranger's certificate,
  // it trusts the wrong one. Both must end with exit 60 and no token.
  for (const auto& refusal : {Refusal{"the system's authorities alone", ""},
                              Refusal{"another shop's certificate", "--cacert " + stranger.certificate.string()}}) {
    auto refused = curl(served.port(), "/auth/login", refusal.options + " " + kSignIn);
    EXPECT_EQ(refused.status, 60) << refusal.name << ": " << refused.out;  // the peer's certificate is not trusted
    EXPECT_EQ(refused.out.find("accessToken"), std::string::npos) << refusal.name;
  }
  // Plain HTTP gets no answer on the TLS port: nothing is served in clear.
  auto plain = served.request("POST", "/auth/login", kudiro::test_support::json{{"email", "bisi@shop.test"}, {"password", "bisi-secret-1"}});
  // served.request speaks plain HTTP to the TLS port, so any answer other than 200 passes.
  EXPECT_NE(plain.status, 200);
}

TEST(ServeOverTls, AKeyOfAnotherCertificateStopsTheStartWithTheReason) {
  TempDir data, elsewhere;
  auto made = make_certificate(data.path);
  auto other = make_certificate(elsewhere.path);
  // Pairs the certificate of one pair with the key of another; serve must exit 1 and give the
  // reason.
  auto result = run_service_command({"serve", "--listen", "127.0.0.1:0", "--data", data.path.string(), "--tls-cert",
                                     made.certificate.string(), "--tls-key", other.key.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("does not belong to the certificate"), std::string::npos) << result.err;
}

TEST(ServeOnTheLan, AnAddressBeyondLoopbackIsServedWithTlsOrWhenTheRiskIsTakenOnPurpose) {
  TempDir data;
  auto made = make_certificate(data.path);
  ServedProcess with_tls(data.path, {"--tls-cert", made.certificate.string(), "--tls-key", made.key.string()}, {},
                         "0.0.0.0:0");
  EXPECT_GT(with_tls.port(), 0);
  EXPECT_EQ(with_tls.url().rfind("https://0.0.0.0:", 0), 0u) << with_tls.url();
  // Stops the first process before the second serves from the same data folder.
  with_tls.stop();
  ServedProcess insecure(data.path, {"--insecure-lan"}, {}, "0.0.0.0:0");
  EXPECT_GT(insecure.port(), 0);
  EXPECT_EQ(insecure.url().rfind("http://0.0.0.0:", 0), 0u) << insecure.url();
}

}  // namespace
