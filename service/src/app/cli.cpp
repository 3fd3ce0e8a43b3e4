/*
 * Runs the kudiro-service command line. run_cli hands money commands straight to their own
 * handler. Otherwise parse turns argv into a command name and a multimap of --options, and the
 * matching function reads its options through Args, calls refuse_unknown and then acts. Each
 * command builds ServiceSettings with settings_from, where some environment variables supply
 * values that options override or add to. Usage mistakes are thrown as UsageError and end with
 * exit code 2 and the usage text; other failures print their message and exit with 1.
 */
#include "app/cli.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <arpa/inet.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/money_commands.hpp"
#include "app/restore.hpp"
#include "app/seed_demo.hpp"
#include "app/service.hpp"
#include "domain/accounts.hpp"
#include "http/api_error.hpp"
#include "http/validation.hpp"
#include "storage/backup_file.hpp"
#include "app/mail_options.hpp"
#include "mail/mail_delivery.hpp"
#include "tls/server_certificate.hpp"
#include "tls/server_identity.hpp"

namespace kudiro::app {
namespace {

// Printed after every usage error and for help.
constexpr const char* kUsage =
    "usage:\n"
    "  kudiro-service serve [--listen HOST:PORT] [--data DIR] [--allow-origin ORIGIN ...]\n"
    "                       [--database postgresql://…]   (also for seed-demo and create-business: the data\n"
    "                       lives in that PostgreSQL database; uploads and mail stay under DIR)\n"
    "                       [--tls-cert FILE --tls-key FILE] [--insecure-lan]\n"
    "                       (an address other than loopback needs TLS, or --insecure-lan)\n"
    "                       [--access-token-ttl SECONDS] [--threads N] [--account-lookup-url URL]\n"
    "                       [--keep-backups N]   (daily backups kept under DIR/backups; 0: none)\n"
    "                       [--smtp-url smtp://HOST:PORT|smtps://HOST:PORT --smtp-from ADDRESS]\n"
    "                       (mail through that server, password in KUDIRO_SMTP_PASSWORD; else DIR/outbox)\n"
    "  kudiro-service make-certificate [--data DIR] --host NAME [--ip ADDR ...]\n"
    "                       (the shop server's certificate for tills on the LAN, under DIR/tls)\n"
    "  kudiro-service backup [--data DIR] --out FILE      (while serving too; one file with the images)\n"
    "  kudiro-service restore [--data DIR] --from FILE    (with the service stopped)\n"
    "  kudiro-service seed-demo [--data DIR] [--owner-password P] [--cashier-password P] [--clerk-password P]\n"
    "                       [--tailor-password P] [--stitcher-password P]\n"
    "  kudiro-service create-business --name NAME --type POS|CORPORATE|FASHION --owner-email EMAIL\n"
    "                       [--owner-password P] [--owner-name NAME] [--email E] [--phone P] [--address A]\n"
    "                       [--referral-code CODE] [--data DIR]\n"
    "  kudiro-service withdrawals|commissions|bank-directory …   (run one without arguments for its usage)\n"
    "  kudiro-service --version | --help\n"
    "The owner's password may come from KUDIRO_OWNER_PASSWORD, or be typed when asked on a terminal.\n"
    "Environment: KUDIRO_SERVICE_DATA, KUDIRO_ACCESS_TOKEN_TTL, KUDIRO_ALLOW_ORIGIN, KUDIRO_OWNER_PASSWORD,\n"
    "KUDIRO_ACCOUNT_LOOKUP_TOKEN, KUDIRO_SMTP_PASSWORD.\n";

// A separate type, so run_cli can tell a user's mistake (exit 2 with usage) from a failure while
// working (exit 1).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The parsed command line. Each lookup records the option name in `asked`, so refuse_unknown can
// find options no command asked about; get and has are const but still record, which is why
// `asked` is mutable.
struct Args {
  std::string command;
  std::multimap<std::string, std::string> options;
  // For a repeated option, get returns one of its values; a present but empty value is returned as
  // it is, not the fallback.
  std::string get(const std::string& name, const std::string& fallback = "") const {
    asked.insert(name);
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
  }
  bool has(const std::string& name) const {
    asked.insert(name);
    return options.count(name) > 0;
  }
  // Every value of a repeatable option, in the order given.
  std::vector<std::string> all(const std::string& name) const {
    asked.insert(name);
    std::vector<std::string> values;
    auto [begin, end] = options.equal_range(name);
    for (auto it = begin; it != end; ++it) values.push_back(it->second);
    return values;
  }
  // Called once a command has read every option it knows, before it changes
  // anything: a mistyped option is refused rather than quietly ignored.
  void refuse_unknown() const {
    for (const auto& [name, value] : options)
      if (!asked.count(name)) throw UsageError("unknown option --" + name + " for " + command);
  }

 private:
  mutable std::set<std::string> asked;
};

// Options that take no value: present or not.
const std::set<std::string> kFlags = {"insecure-lan"};

Args parse(int argc, char** argv) {
  if (argc < 2) throw UsageError("no command given");
  Args a;
  a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string key = argv[i];
    // Positional arguments are refused; only options may follow the command.
    if (key.rfind("--", 0) != 0) throw UsageError("unexpected argument " + key);
    key = key.substr(2);
    auto eq = key.find('=');
    // A flag is recognised by the name before any '='; giving it a value is a usage error rather
    // than being ignored.
    if (kFlags.count(key.substr(0, eq))) {
      if (eq != std::string::npos) throw UsageError("--" + key.substr(0, eq) + " takes no value");
      a.options.emplace(key, "");
    } else if (eq != std::string::npos) {
      a.options.emplace(key.substr(0, eq), key.substr(eq + 1));
    } else {
      // A value is never taken from an argument that starts with "--", so a value beginning with
      // dashes needs the --name=value form.
      if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) throw UsageError("--" + key + " needs a value");
      a.options.emplace(key, argv[++i]);
    }
  }
  return a;
}

// Accepts only text that stoll reads completely and that is above zero: "12" passes, while "12x",
// "0" and "-3" do not. Out-of-range text throws inside stoll and ends in the same UsageError.
std::int64_t number(const std::string& text, const std::string& what) {
  try {
    std::size_t used = 0;
    auto v = std::stoll(text, &used);
    if (used == text.size() && v > 0) return v;
  } catch (...) {
  }
  throw UsageError(what + " must be a positive whole number");
}

// The data folder is KUDIRO_SERVICE_DATA, else $XDG_DATA_HOME/kudiro-service, else
// $HOME/.local/share/kudiro-service, with the current folder standing in for an unset HOME; empty
// variables count as unset.
std::filesystem::path default_data_dir() {
  if (const char* d = std::getenv("KUDIRO_SERVICE_DATA"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "kudiro-service";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local/share/kudiro-service";
}

// Asks for every option the settings use, so these options are accepted by every command that
// calls this, even one that ignores them.
ServiceSettings settings_from(const Args& a) {
  ServiceSettings s;
  s.data_dir = a.has("data") ? std::filesystem::path(a.get("data")) : default_data_dir();
  if (a.has("database")) {
    s.database_url = a.get("database");
    if (!storage::is_postgres_url(s.database_url)) throw UsageError("--database must be a postgresql:// URL");
  }
  if (a.has("listen")) {
    auto listen = a.get("listen");
    // rfind takes the last colon, so "[::1]:8720" splits just before the port.
    auto colon = listen.rfind(':');
    if (colon == std::string::npos) throw UsageError("--listen must be HOST:PORT");
    s.listen_host = listen.substr(0, colon);
    // Strips the brackets of an IPv6 host: "[::1]" becomes "::1".
    if (s.listen_host.size() > 2 && s.listen_host.front() == '[') s.listen_host = s.listen_host.substr(1, s.listen_host.size() - 2);
    auto port = listen.substr(colon + 1);
    // Port "0" is let through although number refuses zero; values above 65535 are refused next.
    s.listen_port = port == "0" ? 0 : static_cast<int>(number(port, "the port"));
    if (s.listen_port > 65535) throw UsageError("the port must be at most 65535");
  }
  // The environment TTL is read before the option, so --access-token-ttl wins when both are set.
  if (const char* ttl = std::getenv("KUDIRO_ACCESS_TOKEN_TTL"); ttl && *ttl)
    s.access_token_ttl = number(ttl, "KUDIRO_ACCESS_TOKEN_TTL");
  if (a.has("access-token-ttl")) s.access_token_ttl = number(a.get("access-token-ttl"), "--access-token-ttl");
  if (a.has("threads")) s.threads = static_cast<std::size_t>(number(a.get("threads"), "--threads"));
  if (const char* origin = std::getenv("KUDIRO_ALLOW_ORIGIN"); origin && *origin) s.allowed_origins.push_back(origin);
  if (a.has("account-lookup-url")) s.account_lookup_url = a.get("account-lookup-url");
  if (const char* token = std::getenv("KUDIRO_ACCOUNT_LOOKUP_TOKEN"); token && *token) s.account_lookup_token = token;
  // Origins accumulate: the one from KUDIRO_ALLOW_ORIGIN comes first, then each --allow-origin in
  // the order given.
  for (auto& origin : a.all("allow-origin")) s.allowed_origins.push_back(origin);
  return s;
}

// Like number, but also accepts exactly "0", which --keep-backups uses for none.
int whole_number_or_zero(const std::string& text, const std::string& what) {
  return text == "0" ? 0 : static_cast<int>(number(text, what));
}

std::string megabytes(std::uintmax_t bytes) {
  char text[32];
  // Binary megabytes with one decimal, e.g. 1572864 bytes prints "1.5 MB".
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// Writes the SQLite database file and the uploads folder to --out, then prints the size and image
// count.
int backup(const Args& a) {
  auto settings = settings_from(a);
  if (!settings.database_url.empty())
    throw UsageError("backup works on the SQLite file; a PostgreSQL database is backed up with its own tools (pg_dump)");
  if (!a.has("out") || a.get("out").empty()) throw UsageError("--out FILE is required");
  std::filesystem::path out = a.get("out");
  a.refuse_unknown();
  std::error_code ignored;
  // Both paths are made canonical as far as they exist and errors are ignored, so a differently
  // spelt path to the database file is refused too.
  if (std::filesystem::weakly_canonical(out, ignored) == std::filesystem::weakly_canonical(settings.database_file(), ignored))
    throw UsageError("--out must not be the database itself");
  auto summary = storage::write_backup(settings.database_file(), settings.uploads_dir(), out);
  std::cout << "Backed up " << settings.data_dir.string() << " to " << out.string() << " (" << megabytes(summary.bytes)
            << ", " << summary.uploads << " images); integrity check: ok." << std::endl;
  return 0;
}

// Runs only on SQLite data; restore_data reports what it restored and where any replaced database
// was kept, which is printed when present.
int restore(const Args& a) {
  auto settings = settings_from(a);
  if (!settings.database_url.empty())
    throw UsageError("restore works on the SQLite file; a PostgreSQL database is backed up with its own tools (pg_dump)");
  if (!a.has("from") || a.get("from").empty()) throw UsageError("--from FILE is required");
  std::filesystem::path from = a.get("from");
  a.refuse_unknown();
  auto report = restore_data(settings, from);
  std::cout << "Restored " << from.string() << " into " << settings.data_dir.string() << " ("
            << megabytes(report.restored.bytes) << ", " << report.restored.uploads << " images)." << std::endl;
  if (!report.replaced.empty())
    std::cout << "The database it replaced is kept as " << report.replaced.string() << "." << std::endl;
  return 0;
}

// True for "localhost", any 127.x.x.x address and ::1; any other name counts as not loopback,
// since nothing is resolved here.
bool is_loopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Reads all its options and refuses unknown ones before touching signals or starting the service,
// so a bad command line fails before anything starts.
int serve(const Args& a) {
  auto settings = settings_from(a);
  // Without --keep-backups the count is DailyBackups::kKeptByDefault; "0" is accepted.
  int keep_backups = a.has("keep-backups") ? whole_number_or_zero(a.get("keep-backups"), "--keep-backups")
                                           : DailyBackups::kKeptByDefault;
  if (a.has("tls-cert") != a.has("tls-key"))
    throw UsageError("--tls-cert and --tls-key go together: the certificate and its key");
  // Read even when absent, which gives empty paths; present but empty values are refused next.
  tls::TlsFiles tls{a.get("tls-cert"), a.get("tls-key")};
  if (a.has("tls-cert") && (tls.certificate.empty() || tls.key.empty()))
    throw UsageError("--tls-cert and --tls-key need a file");
  bool insecure_lan = a.has("insecure-lan");
  std::optional<mail::SmtpServer> mail_server;
  try {
    auto option = [&](const char* name) { return a.has(name) ? std::optional(a.get(name)) : std::nullopt; };
    // A MailOptionError from the SMTP options becomes a UsageError, so it ends with the usage text
    // like other option mistakes.
    mail_server = mail_server_from(option("smtp-url"), option("smtp-from"), std::getenv("KUDIRO_SMTP_PASSWORD"));
  } catch (const MailOptionError& e) {
    throw UsageError(e.what());
  }
  a.refuse_unknown();
  if (tls.empty() && !is_loopback(settings.listen_host) && !insecure_lan)
    throw UsageError("refusing to listen on " + settings.listen_host +
                     " without TLS: passwords and sign-in tokens would cross the network in clear, readable by "
                     "any device on it. Give --tls-cert FILE --tls-key FILE (make them with make-certificate), "
                     "or --insecure-lan to take that risk on a network that is yours alone");
  // Signals are taken by one waiting thread, so the server threads never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocking before start() means threads created afterwards inherit the mask, so only the sigwait
  // below receives SIGINT and SIGTERM.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // With SIGPIPE ignored, a write to a closed connection returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  Service service(settings, mail::make_mailer(settings.outbox_dir(), mail_server), tls);
  service.keep_backups(keep_backups);
  service.start();
  std::cout << "kudiro-service listening on " << service.base_url() << std::endl;
  int received = 0;
  // The main thread sleeps here until SIGINT or SIGTERM, then stops the service and returns 0.
  sigwait(&signals, &received);
  std::cerr << "[service] " << (received == SIGINT ? "SIGINT" : "SIGTERM")
            << ": finishing open requests and closing the database" << std::endl;
  service.stop();
  return 0;
}

int make_certificate(const Args& a) {
  auto settings = settings_from(a);
  tls::CertificateRequest request{a.get("host"), a.all("ip")};
  a.refuse_unknown();
  // Checked after refuse_unknown, so a mistyped option such as --hots is reported as unknown
  // rather than as a missing --host.
  if (!a.has("host")) throw UsageError("--host NAME is required: the name the tills use for this computer");
  if (!tls::is_host_name(request.host))
    throw UsageError("--host must be a host name such as till-server.lan, not \"" + request.host + "\"");
  for (const auto& address : request.addresses)
    if (!tls::is_ip_address(address))
      throw UsageError("--ip must be an IPv4 or IPv6 address such as 192.168.1.20, not \"" + address + "\"");
  // The printed serve line reuses the paths of the certificate and key this returns.
  auto made = tls::make_server_certificate(settings.data_dir, request);
  std::string names = request.host;
  for (const auto& address : request.addresses) names += ", " + address;
  std::cout << "Made the shop server's certificate for " << names << ".\n"
            << "  certificate (copy it to every till): " << made.certificate.string() << "\n"
            << "  key (stays on this computer only):  " << made.key.string() << "\n"
            << "SHA-256 fingerprint: " << made.fingerprint << "\n"
            << "Serve with: kudiro-service serve --listen 0.0.0.0:8720 --data " << settings.data_dir.string()
            << " --tls-cert " << made.certificate.string() << " --tls-key " << made.key.string() << std::endl;
  return 0;
}

// Defaults come from DemoPasswords and DemoTailorPasswords; each password given replaces its
// default.
int seed(const Args& a) {
  auto settings = settings_from(a);
  DemoPasswords passwords;
  passwords.owner = a.get("owner-password", passwords.owner);
  passwords.cashier = a.get("cashier-password", passwords.cashier);
  passwords.clerk = a.get("clerk-password", passwords.clerk);
  DemoTailorPasswords tailors;
  tailors.tailor = a.get("tailor-password", tailors.tailor);
  tailors.stitcher = a.get("stitcher-password", tailors.stitcher);
  a.refuse_unknown();
  auto pool = open_data(settings);
  mail::OutboxMailer mailer(settings.outbox_dir());
  auto db = pool->acquire();
  // A false result means the demo business was already there; the sign-in lines print either way.
  auto demo = seed_demo(*db, mailer, passwords, settings.uploads_dir());
  if (!demo) {
    std::cout << "The demo business is already in " << settings.data_dir.string() << ".\n";
  } else {
    std::cout << "Seeded the demo business \"Kudiro Demo Store\" in " << settings.data_dir.string() << ".\n";
  }
  std::cout << "Sign in as the owner:  " << kDemoOwnerEmail << " / " << passwords.owner << "\n"
            << "  cashier (sales only): " << kDemoCashierEmail << " / " << passwords.cashier << "\n"
            << "  clerk (no rights):    " << kDemoClerkEmail << " / " << passwords.clerk << std::endl;
  // The tailoring house is seeded separately, and its sign-in lines also print whether or not it
  // was new.
  if (seed_demo_tailors(*db, mailer, tailors))
    std::cout << "Seeded the demo tailoring house \"Kudiro Demo Tailors\".\n";
  std::cout << "Tailoring house owner: " << kDemoTailorEmail << " / " << tailors.tailor << "\n"
            << "  stitcher (till, stock, orders, clients): " << kDemoStitcherEmail << " / " << tailors.stitcher
            << std::endl;
  return 0;
}

// A password on the command line is readable by every user of the computer
// (the process list), so it may also come from the environment or, on a
// terminal, be typed without echo.
std::string owner_password_from_elsewhere() {
  // KUDIRO_OWNER_PASSWORD wins when it is not empty; without it and without a terminal the result
  // is empty, which create_business then refuses as too short.
  if (const char* p = std::getenv("KUDIRO_OWNER_PASSWORD"); p && *p) return p;
  if (!isatty(STDIN_FILENO)) return "";
  std::cerr << "Owner's password: " << std::flush;
  termios before{};
  // If the terminal settings cannot be read, the password is still read, only with echo on.
  bool hidden = tcgetattr(STDIN_FILENO, &before) == 0;
  if (hidden) {
    termios quiet = before;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH drops input typed before echo went off.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string password;
  std::getline(std::cin, password);
  if (hidden) tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
  // The Enter key was not echoed, so a newline ends the prompt line.
  std::cerr << "\n";
  return password;
}

int create_business(const Args& a) {
  auto settings = settings_from(a);
  domain::NewBusiness in;
  in.business_name = a.get("name");
  in.business_type = a.get("type");
  in.owner_email = a.get("owner-email");
  // A given --owner-password is used even when empty; the environment and the terminal are tried
  // only when it is absent.
  in.owner_password = a.has("owner-password") ? a.get("owner-password") : owner_password_from_elsewhere();
  in.owner_name = a.get("owner-name", "Business Owner");
  in.business_email = a.get("email", in.owner_email);
  in.business_phone = a.get("phone", "");
  in.business_address = a.get("address", "");
  in.referral_code = a.get("referral-code", "");
  if (in.business_name.empty()) throw UsageError("--name is required");
  if (in.business_type != "POS" && in.business_type != "CORPORATE" && in.business_type != "FASHION")
    throw UsageError("--type must be POS, CORPORATE or FASHION");
  if (!http::looks_like_email(in.owner_email)) throw UsageError("--owner-email must be an email address");
  if (in.owner_password.size() < domain::kMinPasswordLength)
    throw UsageError("--owner-password must be at least 8 characters");
  // The checks above run before refuse_unknown, and nothing is opened until both pass.
  a.refuse_unknown();
  auto pool = open_data(settings);
  mail::OutboxMailer mailer(settings.outbox_dir());
  auto db = pool->acquire();
  auto made = domain::register_business(*db, mailer, in);
  std::cout << "Created the business \"" << in.business_name << "\" (" << made.business_id << ").\n"
            << "Sign in as " << made.owner.email << " with the password you chose." << std::endl;
  return 0;
}

}  // namespace

// Money commands are dispatched before parse and its UsageError handling, so they read their own
// arguments.
int run_cli(int argc, char** argv) {
  if (argc >= 2 && is_money_command(argv[1])) return run_money_command(argc, argv, default_data_dir());
  try {
    auto args = parse(argc, argv);
    if (args.command == "serve") return serve(args);
    if (args.command == "seed-demo") return seed(args);
    if (args.command == "create-business") return create_business(args);
    if (args.command == "backup") return backup(args);
    if (args.command == "make-certificate") return make_certificate(args);
    if (args.command == "restore") return restore(args);
    // "--version" works because parse keeps argv[1] as the command and never reads it as an
    // option.
    if (args.command == "--version" || args.command == "version") {
      std::cout << "kudiro-service " << KUDIRO_VERSION << "\n";
      return 0;
    }
    if (args.command == "--help" || args.command == "help") {
      std::cout << kUsage;
      return 0;
    }
    throw UsageError("unknown command " + args.command);
  } catch (const UsageError& e) {
    std::cerr << "kudiro-service: " << e.what() << "\n" << kUsage;
    return 2;
  } catch (const http::ApiError& e) {
    // ApiError is caught before std::exception, and both print the message alone, without the
    // usage text.
    std::cerr << "kudiro-service: " << e.what() << std::endl;
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kudiro-service: " << e.what() << std::endl;
    return 1;
  }
}

}  // namespace kudiro::app
