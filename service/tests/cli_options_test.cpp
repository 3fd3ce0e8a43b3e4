// The command line refuses what it does not know, for every command, before it
// changes anything; --help and --version answer; the owner's password need not
// sit on the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("kudiro-cli-options-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the real program with no terminal on its input, as a script would.
Outcome run(const std::string& args, const std::string& env = "") {
  TempDir scratch;
  auto err_file = scratch.path / "stderr";
  std::string cmd = "env " + env + " " + std::string(KUDIRO_SERVICE_EXE) + " " + args + " </dev/null 2>" + err_file.string();
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  int status = pclose(pipe);
  std::ifstream err_in(err_file);
  std::stringstream err;
  err << err_in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err.str()};
}

struct Refused {
  const char* name;
  std::string args;
  const char* says;
};

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, ExitsTwoWithTheUsageAndWritesNothing) {
  TempDir data;
  std::string d = " --data " + data.path.string();
  const Refused& c = GetParam();
  std::string args = c.args;
  for (std::string::size_type at; (at = args.find("@DATA")) != std::string::npos;) args.replace(at, 5, d);
  auto outcome = run(args);
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("usage:"), std::string::npos) << outcome.err;
  EXPECT_FALSE(std::filesystem::exists(data.path / "kudiro.sqlite3")) << "a refused command opened the data";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(
        Refused{"MistypedServeOption", "serve --lisen 127.0.0.1:9999 @DATA", "unknown option --lisen"},
        Refused{"ServeOptionWithoutValue", "serve @DATA --listen", "--listen needs a value"},
        Refused{"ServeOptionFollowedByAnother", "serve --listen @DATA", "--listen needs a value"},
        Refused{"StrayArgument", "serve @DATA 127.0.0.1:9999", "unexpected argument 127.0.0.1:9999"},
        Refused{"SeedDemoUnknownOption", "seed-demo @DATA --owner-pasword x", "unknown option --owner-pasword"},
        Refused{"CreateBusinessUnknownOption",
                "create-business @DATA --name Shop --type POS --owner-email a@b.test --owner-password long-enough "
                "--bogus 1",
                "unknown option --bogus"},
        Refused{"BackupWithoutOut", "backup @DATA", "--out FILE is required"},
        Refused{"RestoreWithoutFrom", "restore @DATA", "--from FILE is required"},
        Refused{"RestoreUnknownOption", "restore @DATA --from x.kudiro-backup --force yes", "unknown option --force"},
        Refused{"KeepBackupsNotANumber", "serve @DATA --keep-backups many",
                "--keep-backups must be a positive whole number"},
        Refused{"LanAddressWithoutTls", "serve --listen 0.0.0.0:0 @DATA",
                "refusing to listen on 0.0.0.0 without TLS: passwords and sign-in tokens would cross the network"},
        Refused{"LanIpv6AddressWithoutTls", "serve --listen [::]:0 @DATA", "refusing to listen on :: without TLS"},
        Refused{"CertificateWithoutKey", "serve @DATA --tls-cert server.pem", "--tls-cert and --tls-key go together"},
        Refused{"InsecureLanWithAValue", "serve @DATA --insecure-lan=yes", "--insecure-lan takes no value"},
        Refused{"CertificateWithoutHost", "make-certificate @DATA --ip 10.0.0.2", "--host NAME is required"},
        Refused{"CertificateForABadHost", "make-certificate @DATA --host 'till server'", "--host must be a host name"},
        Refused{"CertificateForABadAddress", "make-certificate @DATA --host till --ip 10.0.0.256",
                "--ip must be an IPv4 or IPv6 address"},
        Refused{"MailServerWithoutSender", "serve @DATA --smtp-url smtp://127.0.0.1:2525",
                "--smtp-url needs --smtp-from ADDRESS"},
        Refused{"SenderWithoutMailServer", "serve @DATA --smtp-from till@shop.test", "--smtp-from needs --smtp-url"},
        Refused{"MailServerNotSmtp", "serve @DATA --smtp-url http://mail.shop.test --smtp-from till@shop.test",
                "--smtp-url must be smtp://HOST:PORT or smtps://HOST:PORT"},
        Refused{"MailPasswordInTheUrl", "serve @DATA --smtp-url smtp://till:secret@mail.shop.test:25 --smtp-from till@shop.test",
                "--smtp-url must not carry the password"},
        Refused{"UnknownCommand", "frobnicate @DATA", "unknown command frobnicate"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// Every option a command documents is taken, repeatable ones as often as given.
TEST(CommandLine, ServeTakesEachOfItsOptions) {
  TempDir data;
  std::string cmd = std::string(KUDIRO_SERVICE_EXE) + " serve --listen 127.0.0.1:0 --data " + data.path.string() +
                    " --allow-origin http://127.0.0.1:1 --allow-origin=http://127.0.0.1:2 --access-token-ttl 60"
                    " --threads 2 --keep-backups 3 --smtp-url smtp://127.0.0.1:1 --smtp-from till@shop.test </dev/null 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::array<char, 256> line{};
  std::string first = fgets(line.data(), line.size(), pipe) ? line.data() : "";
  EXPECT_EQ(first.rfind("kudiro-service listening on http://127.0.0.1:", 0), 0u) << first;
  std::system(("pkill -TERM -f 'serve --listen 127.0.0.1:0 --data " + data.path.string() + "'").c_str());
  pclose(pipe);
}

TEST(CommandLine, HelpAndVersionAnswer) {
  auto help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage:"), std::string::npos);
  auto version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.rfind("kudiro-service ", 0) == 0) << version.out;
  EXPECT_NE(version.out.find('.'), std::string::npos) << version.out;
}

TEST(CommandLine, CreateBusinessTakesTheOwnersPasswordFromTheEnvironment) {
  TempDir data;
  std::string args = "create-business --data " + data.path.string() +
                     " --name 'Bisi Provisions' --type POS --owner-email bisi@shop.test";
  // Neither on the command line nor in the environment, with no terminal to ask on.
  auto without = run(args);
  EXPECT_EQ(without.status, 2);
  EXPECT_NE(without.err.find("--owner-password must be at least 8 characters"), std::string::npos) << without.err;

  auto with_env = run(args, "KUDIRO_OWNER_PASSWORD=bisi-secret-1");
  EXPECT_EQ(with_env.status, 0) << with_env.err;
  EXPECT_NE(with_env.out.find("Created the business \"Bisi Provisions\""), std::string::npos) << with_env.out;
  EXPECT_EQ(with_env.out.find("bisi-secret-1"), std::string::npos) << "the password was printed";
}

}  // namespace
