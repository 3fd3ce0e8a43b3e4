// Backups and restore: a backup taken while tills sell restores to a working shop; restore
// stays away from a served folder and from any file that is no sound backup; `serve` keeps one
// backup a day.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "app/daily_backups.hpp"
#include "domain/sales_calendar.hpp"
#include "sale_load.hpp"
#include "storage/backup_file.hpp"
#include "support/test_server.hpp"

using namespace kudiro;
using namespace kudiro::sale_load;
using test_support::CommandResult;
using test_support::run_service_command;
using test_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Every served shop in these tests gets this, so serve keeps no daily backups of its own and the
// only backup files are the ones each test takes.
const std::vector<std::string> kServeArgs{"--keep-backups", "0"};
// Used unchanged as the upload's file name and in its URL, so a restore that renamed or lost the
// upload fails the final GET.
const std::string kImageName = "0123456789abcdef0123456789abcdef.png";
const std::string kImageBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "not really drawn";

// Reads in binary mode so no byte is translated; a file that cannot be opened gives an empty
// string rather than an exception.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Makes a shop through the service's own command line. Every test signs in with this owner email
// and password, so they must stay in step. On failure the ASSERT ends only this helper; the
// calling test goes on and fails later.
void new_shop(const fs::path& data) {
  auto made = run_service_command({"create-business", "--data", data.string(), "--name", "Backup Shop", "--type", "POS",
                                   "--owner-email", "owner@backup.test", "--owner-password", "backup-owner-1"});
  ASSERT_EQ(made.status, 0) << made.err;
}

CommandResult backup(const fs::path& data, const fs::path& out) {
  return run_service_command({"backup", "--data", data.string(), "--out", out.string()});
}

CommandResult restore(const fs::path& data, const fs::path& from) {
  return run_service_command({"restore", "--data", data.string(), "--from", from.string()});
}

// Reads the digits after the first '-', so a hypothetical "X-00042" gives 42. With no '-', find
// gives npos, npos + 1 wraps to 0 and the whole text is parsed; stoll throws if no digits are
// there.
long long invoice_number(const std::string& invoice) { return std::stoll(invoice.substr(invoice.find('-') + 1)); }

// Looks only at the top of the data folder for names containing ".replaced-", where a restore sets
// aside what it replaced; subfolders are not searched.
std::vector<fs::path> replaced_files(const fs::path& data) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().filename().string().find(".replaced-") != std::string::npos) found.push_back(e.path());
  return found;
}

}  // namespace

TEST(Backup, TakenWhileSellingRestoresToAWorkingShop) {
  // The backup file goes beside the folder that will be restored into, so elsewhere/data starts
  // out with nothing to replace.
  TempDir shop("kudiro-backup-shop-"), elsewhere("kudiro-backup-restored-");
  new_shop(shop.path);
  fs::create_directories(shop.path / "uploads");
  write_file(shop.path / "uploads" / kImageName, kImageBytes);
  auto file = elsewhere.path / "shop.kudiro-backup";

  // Sales answered before the backup began; each must come back from the restored shop.
  std::vector<Sent> before;
  {
    // Served in its own scope so the service and its load have stopped before the backup file and
    // the restore are checked.
    ServedProcess served(shop.path, kServeArgs);
    ASSERT_GT(served.port(), 0);
    Till till = stock_the_till(served, served.sign_in("owner@backup.test", "backup-owner-1"));
    SaleLoad load(served, till, "b", 7);
    load.start(8);
    ASSERT_TRUE(load.wait_for_answers(20));
    before = load.booked();
    // The backup runs as a separate process on the live folder while the tills go on posting
    // sales.
    auto made = backup(shop.path, file);
    int during = load.answered();
    load.wait_for_answers(during + 5);  // still selling after the copy
    load.stop();
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("integrity check: ok"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("1 images"), std::string::npos) << made.out;
    EXPECT_EQ(served.stop(), 0);
  }
  // Checked once serving has stopped: a file named like the backup with .partial added would be
  // unfinished output left behind.
  EXPECT_FALSE(fs::exists(file.string() + ".partial"));

  auto into = elsewhere.path / "data";
  // into was never created, so the restore must make the data folder itself.
  auto restored = restore(into, file);
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_TRUE(replaced_files(into).empty()) << "a fresh folder had nothing to replace";

  ServedProcess served(into, kServeArgs);
  ASSERT_GT(served.port(), 0);
  auto token = served.sign_in("owner@backup.test", "backup-owner-1");
  for (const auto& s : before) {
    auto found = served.request("GET", "/sales/" + s.id, std::nullopt, token);
    ASSERT_EQ(found.status, 200) << s.invoice << " was answered before the backup began";
    EXPECT_EQ(data_of(found.body)["invoiceNo"], s.invoice);
  }
  // The copy is one moment of the shop: its stock is its sales' stock, to the piece.
  auto sales = all_pages(served, "/sales", token);
  // Pieces each item lost to the restored sales, a carton counting kPiecesPerCarton pieces: 2
  // cartons then 3 pieces of one item add 2 × kPiecesPerCarton + 3.
  std::map<std::string, double> pieces;
  long long highest = 0;
  for (const auto& sale : sales) {
    highest = std::max(highest, invoice_number(sale["invoiceNo"].get<std::string>()));
    for (const auto& l : sale["items"])
      pieces[l["itemId"]["_id"].get<std::string>()] +=
          l["quantity"].get<double>() * (l["packageType"] == "carton" ? kPiecesPerCarton : 1);
  }
  Till till{token, data_of(served.request("GET", "/branches", std::nullopt, token).body)[0]["_id"].get<std::string>(), {}};
  for (const auto& [item, taken] : pieces) {
    till.items.push_back(item);
    auto stock = served.request("GET", "/inventory/" + item, std::nullopt, token);
    // Stock left must equal the opening stock minus what the restored sales took, so a backup
    // holding a sale without its stock change, or the reverse, fails here.
    EXPECT_DOUBLE_EQ(data_of(stock.body)["totalQuantity"].get<double>(), kOpeningPieces - taken);
  }
  // And it sells on from there.
  std::mt19937 rng(1);
  auto next = send(served, till, ring(till, "after-restore", rng));
  ASSERT_EQ(next.status, 201) << next.raw;
  // Numbering carries on from the restored sales: the new invoice is one past the highest found
  // above.
  EXPECT_EQ(invoice_number(data_of(next.body)["invoiceNo"].get<std::string>()), highest + 1);
  auto image = served.request("GET", "/uploads/" + kImageName);
  EXPECT_EQ(image.status, 200);
  EXPECT_EQ(image.raw, kImageBytes);
}

TEST(Backup, RestoreWaitsForTheServiceToStopAndKeepsWhatItReplaced) {
  TempDir data("kudiro-restore-");
  new_shop(data.path);
  auto file = data.path / "monday.kudiro-backup";
  {
    ServedProcess served(data.path, kServeArgs);
    ASSERT_GT(served.port(), 0);
    ASSERT_EQ(backup(data.path, file).status, 0);
    // Changes after the backup: the restore takes them away, the replaced database keeps them.
    auto token = served.sign_in("owner@backup.test", "backup-owner-1");
    ASSERT_EQ(served.request("POST", "/branches", json{{"branchName", "After Backup"}, {"location", "Yaba"}}, token).status, 201);

    // Refused with status 1 while the service holds the folder, naming the folder, and leaving no
    // replaced files and no half-made .restoring database.
    auto refused = restore(data.path, file);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is using " + data.path.string()), std::string::npos) << refused.err;
    EXPECT_TRUE(replaced_files(data.path).empty());
    EXPECT_FALSE(fs::exists(data.path / "kudiro.sqlite3.restoring"));
    // Nor does a second service start on the same folder.
    auto second = run_service_command({"serve", "--listen", "127.0.0.1:0", "--data", data.path.string()});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("is using"), std::string::npos) << second.err;
    EXPECT_EQ(served.stop(), 0);
  }
  auto restored = restore(data.path, file);
  ASSERT_EQ(restored.status, 0) << restored.err;
  auto replaced = replaced_files(data.path);
  ASSERT_FALSE(replaced.empty());
  EXPECT_NE(restored.out.find("kept as"), std::string::npos) << restored.out;

  // Serves a folder just long enough to list its branch names, stopping before it returns so the
  // same folder can be served again.
  auto branches_in = [](const fs::path& data) {
    ServedProcess served(data, kServeArgs);
    auto token = served.sign_in("owner@backup.test", "backup-owner-1");
    std::set<std::string> names;
    for (const auto& b : data_of(served.request("GET", "/branches", std::nullopt, token).body))
      names.insert(b["branchName"].get<std::string>());
    served.stop();
    return names;
  };
  EXPECT_EQ(branches_in(data.path).count("After Backup"), 0u);
  // The replaced database, moved into a folder of its own, is the shop as it was before.
  TempDir old("kudiro-replaced-");
  // Only its length is used: the placeholder is as long as the stamp in a real name, so substr
  // past it leaves just the suffix.
  const std::string prefix = "kudiro.sqlite3.replaced-YYYYMMDD-HHMMSS";
  for (const auto& f : replaced) {
    auto name = f.filename().string();
    if (name.rfind("kudiro.sqlite3.replaced-", 0) != 0) continue;
    auto suffix = name.substr(prefix.size());  // "", "-wal" or "-shm"
    // The main file and its -wal are copied under the usual database name so a service opened on
    // old.path reads them as its own database; SQLite rebuilds a -shm file when needed.
    if (suffix != "-shm") fs::copy_file(f, old.path / ("kudiro.sqlite3" + suffix));
  }
  EXPECT_EQ(branches_in(old.path).count("After Backup"), 1u);
}

TEST(Backup, RestoreRefusesAFileThatIsNoSoundBackup) {
  TempDir source("kudiro-backup-source-"), files("kudiro-backup-files-");
  new_shop(source.path);
  fs::create_directories(source.path / "uploads");
  write_file(source.path / "uploads" / kImageName, kImageBytes);
  auto good = files.path / "good.kudiro-backup";
  ASSERT_EQ(backup(source.path, good).status, 0);
  auto bytes = read_file(good);
  // Bytes 4096 to 8191 are overwritten below while the start of the file stays intact, so the
  // damage must be found by a check rather than by the file failing to open.
  auto page_size = 4096u;

  struct Case {
    std::string name, says;
    std::function<void(const fs::path&)> make;
  };
  // A cut-short file keeps six tenths of the good backup's bytes, e.g. 60,000 of 100,000.
  std::vector<Case> cases{
      {"missing", "no backup file", [](const fs::path&) {}},
      {"text", "not a Kudiro backup", [](const fs::path& f) { write_file(f, "Monday's takings: 12,000\n"); }},
      {"damaged page", "is damaged",
       [&](const fs::path& f) {
         auto damaged = bytes;
         std::fill(damaged.begin() + page_size, damaged.begin() + 2 * page_size, '\x5a');
         write_file(f, damaged);
       }},
      {"cut short", "", [&](const fs::path& f) { write_file(f, bytes.substr(0, bytes.size() * 6 / 10)); }},
      {"other database", "holds no Kudiro data",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE takings (day TEXT, amount REAL)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"image named to escape", "name Kudiro never gives",
       [&](const fs::path& f) {
         // A copy of the good backup whose stored upload name climbs out: from data/uploads,
         // "../../escaped.png" lands beside data, which the loop checks stays empty.
         write_file(f, bytes);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "UPDATE kudiro_backup_uploads SET name = '../../escaped.png'", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"newer schema", "newer Kudiro",
       [&](const fs::path& f) {
         // A copy of the good backup with a migration row past those this build knows, so only the
         // schema version can refuse it.
         write_file(f, bytes);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "INSERT INTO schema_migrations (version, name) VALUES (999999, 'from the future')", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const auto& c : cases) {
    TempDir data("kudiro-restore-target-");
    new_shop(data.path);
    // Byte-for-byte snapshot: a refused restore must leave the live database untouched.
    auto database_before = read_file(data.path / "kudiro.sqlite3");
    auto file = files.path / (c.name + ".kudiro-backup");
    c.make(file);
    auto refused = restore(data.path, file);
    EXPECT_EQ(refused.status, 1) << c.name;
    EXPECT_NE(refused.err.find(c.says), std::string::npos) << c.name << ": " << refused.err;
    EXPECT_EQ(read_file(data.path / "kudiro.sqlite3"), database_before) << c.name;
    EXPECT_TRUE(replaced_files(data.path).empty()) << c.name;
    EXPECT_FALSE(fs::exists(data.path / "kudiro.sqlite3.restoring")) << c.name;
    EXPECT_FALSE(fs::exists(data.path / "uploads.restoring")) << c.name;
    EXPECT_FALSE(fs::exists(data.path.parent_path() / "escaped.png")) << c.name;
  }
  // The good one passes.
  TempDir data("kudiro-restore-target-");
  EXPECT_EQ(restore(data.path, good).status, 0);
  EXPECT_EQ(read_file(data.path / "uploads" / kImageName), kImageBytes);
}

TEST(Backup, CommandRefusesWhatCannotBeBackedUp) {
  TempDir empty("kudiro-backup-empty-"), shop("kudiro-backup-self-");
  new_shop(shop.path);
  // The empty folder has no database, so the command refuses with status 1 and must not create one
  // while looking.
  auto nothing = backup(empty.path, empty.path / "x.kudiro-backup");
  EXPECT_EQ(nothing.status, 1);
  EXPECT_NE(nothing.err.find("no Kudiro database"), std::string::npos) << nothing.err;
  EXPECT_FALSE(fs::exists(empty.path / "kudiro.sqlite3")) << "a backup created the database it looked for";
  // Writing the backup over the live database is refused with a different status, 2.
  auto onto_itself = backup(shop.path, shop.path / "kudiro.sqlite3");
  EXPECT_EQ(onto_itself.status, 2);
  EXPECT_NE(onto_itself.err.find("must not be the database itself"), std::string::npos) << onto_itself.err;
}

// Lagos is an hour ahead of UTC: 23:00 UTC is the next Lagos day.
TEST(DailyBackups, OneADayAtStartOrOnTheFirstWriteAfterLagosMidnightKeepingTheNewest) {
  test_support::TestServer server;  // a database to copy
  auto settings = server.service().settings();
  auto folder = app::DailyBackups::folder(settings);
  fs::create_directories(folder);
  // Old backups plus an unrelated file: only files named by file_name are pruned, so notes.txt
  // must survive.
  for (auto day : {"2026-01-01", "2026-01-02", "2026-01-03"}) write_file(folder / app::DailyBackups::file_name(day), "old");
  write_file(folder / "notes.txt", "the shop's own file");

  // 22:59 UTC is 23:59 in Lagos, one minute before the business day turns.
  std::int64_t now = *domain::parse_iso_utc("2026-03-10T22:59:00Z");
  // Keeps the newest 2; the clock reads now by reference, in milliseconds, so the test moves time
  // by changing now.
  app::DailyBackups backups(settings, 2, [&] { return now; });
  auto listing = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  };

  backups.note_write();  // as at start, with today's missing
  backups.wait();
  // Pruning to 2 keeps the newest old file and today's, drops the two older ones and leaves
  // notes.txt.
  EXPECT_EQ(listing(), (std::set<std::string>{"kudiro-2026-01-03.sqlite3", "kudiro-2026-03-10.sqlite3", "notes.txt"}));
  auto first = fs::last_write_time(folder / "kudiro-2026-03-10.sqlite3");

  now += 30 * 1000;  // 23:59:30 in Lagos: the same day
  backups.note_write();
  backups.wait();
  EXPECT_EQ(fs::last_write_time(folder / "kudiro-2026-03-10.sqlite3"), first);
  EXPECT_EQ(listing().size(), 3u);

  now += 60 * 1000;  // 00:00:30 in Lagos
  backups.note_write();
  backups.wait();
  // The new day adds its file, and pruning to 2 drops the oldest one left.
  EXPECT_EQ(listing(), (std::set<std::string>{"kudiro-2026-03-10.sqlite3", "kudiro-2026-03-11.sqlite3", "notes.txt"}));
  TempDir out("kudiro-daily-check-");
  // The new file is a real backup: it unpacks and yields some bytes.
  auto unpacked = storage::unpack_backup(folder / "kudiro-2026-03-11.sqlite3", out.path / "db", out.path / "uploads", 1 << 30);
  EXPECT_GT(unpacked.bytes, 0u);
}

TEST(DailyBackups, ServeTakesTodaysAtStartUnlessTurnedOff) {
  test_support::TestServer on({}, 14);
  auto today = app::DailyBackups::file_name(domain::business_date(domain::now_utc_ms()));
  auto folder = app::DailyBackups::folder(on.service().settings());
  on.stop();  // lets a backup under way finish
  EXPECT_TRUE(fs::exists(folder / today));

  test_support::TestServer off;  // the tests' default: none
  auto none = app::DailyBackups::folder(off.service().settings());
  off.stop();
  EXPECT_FALSE(fs::exists(none));
}
