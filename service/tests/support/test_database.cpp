#include "support/test_database.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "storage/database.hpp"
#include "storage/migrations.hpp"

namespace kudiro::test_support {
namespace {

constexpr const char* kTemplate = "kudiro_test_template";

std::string cluster_url() {
  const char* url = std::getenv("KUDIRO_TEST_POSTGRES_URL");
  return url ? url : "";
}

// One administrative connection to the cluster's own database, for CREATE and DROP DATABASE.
struct Admin {
  PGconn* conn;
  Admin() : conn(PQconnectdb((cluster_url() + "/postgres").c_str())) {
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(std::string("test cluster: ") + PQerrorMessage(conn));
  }
  ~Admin() { PQfinish(conn); }
  // The SQLSTATE of a failure, "" on success. Names here are the tests' own, never input.
  std::string run(const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    std::string state;
    auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
      state = s ? s : "?";
      if (state != "55006" && state != "42P04")
        ADD_FAILURE() << "test cluster: " << sql << ": " << PQresultErrorMessage(r);
    }
    PQclear(r);
    return state;
  }
  bool exists(const std::string& name) {
    const char* values[] = {name.c_str()};
    PGresult* r = PQexecParams(conn, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, values, nullptr, nullptr, 0);
    bool found = PQntuples(r) > 0;
    PQclear(r);
    return found;
  }
};

// The template is migrated once per test run; test programs running side by side take turns.
void ensure_template(Admin& admin) {
  static bool ready = false;
  if (ready) return;
  admin.run("SELECT pg_advisory_lock(4711)");
  if (!admin.exists(kTemplate)) {
    admin.run(std::string("CREATE DATABASE ") + kTemplate);
    storage::Database db(cluster_url() + "/" + kTemplate);
    storage::apply_migrations(db);
  }
  admin.run("SELECT pg_advisory_unlock(4711)");
  ready = true;
}

// Tests of the PostgreSQL run without a cluster to run on are skipped, not failed.
class NeedsCluster : public ::testing::Environment {
 public:
  void SetUp() override {
    if (testing_on_postgres() && cluster_url().empty())
      GTEST_SKIP() << "KUDIRO_TEST_POSTGRES_URL is not set (./kudiro test starts a cluster)";
  }
};
[[maybe_unused]] auto* const needs_cluster = ::testing::AddGlobalTestEnvironment(new NeedsCluster);

}  // namespace

bool testing_on_postgres() {
  const char* which = std::getenv("KUDIRO_TEST_DATABASE");
  return which && std::string(which) == "postgres";
}

TestDatabase::TestDatabase() {
  if (!testing_on_postgres() || cluster_url().empty()) return;
  static std::atomic<int> counter{0};
  name_ = "kudiro_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  Admin admin;
  ensure_template(admin);
  // Copying a template fails while another copy of it is being made: try again shortly.
  for (int attempt = 0; attempt < 200; ++attempt) {
    auto state = admin.run("CREATE DATABASE " + name_ + " TEMPLATE " + kTemplate);
    if (state.empty()) break;
    if (state == "42P04") admin.run("DROP DATABASE " + name_ + " WITH (FORCE)");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  url_ = cluster_url() + "/" + name_;
}

TestDatabase::~TestDatabase() {
  if (name_.empty()) return;
  try {
    Admin admin;
    admin.run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (...) {
  }
}

}  // namespace kudiro::test_support
