// The demo's documents as the owner first prints them: letterhead with logo, the way to pay and
// the owner's signature.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/seed_demo.hpp"
#include "mail/mailer.hpp"
#include "support/test_server.hpp"

using namespace kudiro::test_support;
namespace app = kudiro::app;
namespace fs = std::filesystem;

namespace {

// Runs a shell command and returns all it printed on standard output, reading 4096 bytes at a time
// until fread returns 0; the unique_ptr closes the pipe with pclose when the function returns.
std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  return out;
}

}  // namespace

TEST(DemoDocumentsSeed, InvoicesCarryLogoPaymentLineAndSignature) {
  TestServer server;
  kudiro::mail::OutboxMailer mailer(server.data_dir() / "outbox");
  {
    auto db = server.service().database().acquire();
    // The handle lives only inside this block, so it goes back to the pool before the sign-in and
    // HTTP calls below use the database.
    ASSERT_TRUE(app::seed_demo(*db, mailer, {}, server.data_dir() / "uploads").has_value());
  }
  auto owner = server.signIn(app::kDemoOwnerEmail, "demo-owner-1");

  auto profile = server.get("/business/profile", owner.access_token).body;
  // The profile may arrive wrapped in a "data" envelope or bare, and either shape is read the same
  // way from here on.
  if (profile.contains("data")) profile = profile["data"];
  const std::string signature = profile.value("ownerSignature", "");
  ASSERT_NE(signature.find("/uploads/"), std::string::npos) << profile.dump();
  // The signature must be its own upload, not the logo's address, so the two pictures counted
  // below are different files.
  EXPECT_NE(signature, profile.value("logo", ""));

  auto pdf = server.get("/invoices/INV-9132/pdf", owner.access_token);
  ASSERT_EQ(pdf.status, 200) << pdf.raw;
  auto path = server.data_dir() / "INV-9132.pdf";
  // The PDF bytes are written into the data directory so that the poppler command-line tools can
  // read them from a path.
  std::ofstream(path, std::ios::binary) << pdf.raw;
  // The -layout option keeps each printed line together, so the payment line with its separators
  // can be found as one string; "-" sends the text to standard output.
  auto text = run("pdftotext -layout " + path.string() + " - 2>/dev/null");
  EXPECT_NE(text.find("Access Bank · 0690000031 · KUDIRO DEMO STORE (NGN)"), std::string::npos) << text;
  EXPECT_NE(text.find("Authorised signature"), std::string::npos) << text;
  // Both pictures decoded and drawn: the logo and the signature (each clear ground adds a mask).
  EXPECT_EQ(run("pdfimages -list " + path.string() + " 2>/dev/null | awk 'NR > 2 && $3 == \"image\"' | wc -l"), "2\n");
}
