// The business profile, image upload and keeping data across a restart.
#include <gtest/gtest.h>

#include <set>

#include "support/test_server.hpp"

using namespace kudiro::test_support;

namespace {

// Tests the business profile: reading its defaults, saving branding and refusing bad fields. It
// also tests image upload, where the format is found from the bytes, the stored names are random
// hex, bad files are refused, only the owner may upload, and files are read back without a token.
// Finally, it checks that written data survives server.restart(), including a logo address that
// must follow the service to its new port. Each test runs its own TestServer. The four constants
// are built with an explicit length, so their embedded zero bytes stay part of the string.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 33);
const std::string kJpeg("\xff\xd8\xff\xe0\0\x10JFIF\0", 11);
const std::string kGif("GIF89a\x01\0\x01\0\0\0\0;", 13);
const std::string kWebp("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0", 20);

}  // namespace

TEST(BusinessProfile, ReadsAndUpdatesBranding) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto profile = server.get("/business/profile", owner.access_token);
  ASSERT_EQ(profile.status, 200);
  EXPECT_FALSE(profile.body.contains("data"));  // the profile is the body itself
  EXPECT_EQ(profile.body["name"], "Test Shop A");
  // A new business has an empty logo and three default brand colours.
  EXPECT_EQ(profile.body["logo"], "");
  EXPECT_EQ(profile.body["brandColors"], json({"#1950A0", "#1E40AF", "#3B82F6"}));

  // Every branding field is set in one PATCH and then compared key by key against a fresh read.
  json branding{{"logo", "http://127.0.0.1/uploads/logo.png"}, {"ownerSignature", ""}, {"website", "https://shop.test"},
                {"contactEmail", "desk@shop.test"}, {"contactPhone", "0809"}, {"brandColors", {"#112233", "#445566", "#778899"}}};
  auto saved = server.patch("/business/update-profile", branding, owner.access_token);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  auto after = server.get("/business/profile", owner.access_token).body;
  for (const auto& [key, value] : branding.items()) EXPECT_EQ(after[key], value) << key;

  // Removing one image leaves the rest as it was.
  ASSERT_EQ(server.patch("/business/update-profile", {{"logo", ""}}, owner.access_token).status, 200);
  // Only the logo was sent blank, so the website saved just before must remain.
  after = server.get("/business/profile", owner.access_token).body;
  EXPECT_EQ(after["logo"], "");
  EXPECT_EQ(after["website"], "https://shop.test");
}

TEST(BusinessProfile, RefusesBadFields) {
  TestServer server;
  auto owner = server.signInAsOwner();
  struct Case {
    json body;
    const char* problem;
  } cases[] = {
      {{{"brandColors", {"#112233", "#445566"}}}, "brandColors must be a list of three colours written as #RRGGBB"},
      {{{"brandColors", {"#112233", "#445566", "red"}}}, "brandColors must be a list of three colours written as #RRGGBB"},
      {{{"contactEmail", "desk"}}, "contactEmail must be a valid email address"},
      {{{"logo", "javascript:alert(1)"}}, "logo must be an http or https address"},
      {{{"name", ""}}, "name must not be empty"},
      {json::object(), "Nothing to update: send at least one profile field"},
  };
  // Each case sends one bad field, or none at all. An empty object is refused with its own message
  // rather than accepted as an update that changes nothing.
  for (const auto& c : cases) {
    auto res = server.patch("/business/update-profile", c.body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.body.dump();
    ASSERT_TRUE(res.body["message"].is_array()) << res.raw;
    EXPECT_EQ(res.body["message"][0], c.problem);
  }
}

TEST(Upload, StoresImagesByContentAndServesThemWithoutAToken) {
  TestServer server;
  auto owner = server.signInAsOwner();
  struct Case {
    const char* name;
    std::string bytes;
    std::string filename;
    std::string mime;
  } cases[] = {
      {"png", kPng, "logo.png", "image/png"},
      {"jpeg named .txt", kJpeg, "photo.txt", "image/jpeg"},
      {"gif", kGif, "a.gif", "image/gif"},
      {"webp", kWebp, "b.webp", "image/webp"},
  };
  std::set<std::string> urls;
  for (const auto& c : cases) {
    // Every upload declares application/octet-stream and one JPEG is named .txt, so the
    // Content-Type served back can only come from the bytes.
    auto res = server.upload("/upload/image", "image", c.bytes, c.filename, "application/octet-stream", owner.access_token);
    ASSERT_EQ(res.status, 201) << c.name << ": " << res.raw;
    std::string url = res.body["data"]["fileUrl"];
    // The returned URL is absolute: the server's own address followed by /uploads/.
    ASSERT_EQ(url.rfind(server.url() + "/uploads/", 0), 0u) << url;
    // The stored name is random hex, so only a whole-name comparison says it is not the sent one.
    std::string stored = url.substr(url.rfind('/') + 1);
    EXPECT_NE(stored, c.filename);
    // Expecting 32 rather than npos means the name starts with 32 hex digits and is followed by
    // something that is not hex, such as an extension.
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), 32u) << stored;
    urls.insert(url);
    // The file is fetched by its path with no token.
    auto fetched = server.get(url.substr(server.url().size()));
    EXPECT_EQ(fetched.status, 200) << c.name;
    EXPECT_EQ(fetched.raw, c.bytes) << c.name;
    EXPECT_EQ(fetched.header("Content-Type"), c.mime) << c.name;
  }
  // Four distinct URLs show that each upload was stored under its own name.
  EXPECT_EQ(urls.size(), 4u);
}

TEST(Upload, RefusesWhatIsNotAnImageOrTooLarge) {
  // The limit is lowered to 64 KiB, so the too-large case, 33 PNG bytes plus 65536 zero bytes
  // (65569 in all), is over it.
  TestServer server([](kudiro::ServiceSettings& s) { s.max_upload_bytes = 64 * 1024; });
  auto owner = server.signInAsOwner();
  struct Case {
    const char* name;
    std::string part;
    std::string bytes;
    std::string filename;
    int status;
  } cases[] = {
      {"text named .png", "image", "hello, I am not a picture", "fake.png", 415},
      {"svg (scripts)", "image", "<svg xmlns='http://www.w3.org/2000/svg'></svg>", "x.svg", 415},
      {"html", "image", "<html><script>alert(1)</script></html>", "x.png", 415},
      {"too large", "image", kPng + std::string(64 * 1024, '\0'), "big.png", 413},
      {"empty", "image", "", "empty.png", 400},
      {"wrong part name", "file", kPng, "logo.png", 400},
  };
  for (const auto& c : cases) {
    // Every case claims image/png, so each refusal rests on the content, the size or the part
    // name. Non-images get 415, too large gets 413, and an empty file or a part not named image
    // gets 400.
    auto res = server.upload("/upload/image", c.part, c.bytes, c.filename, "image/png", owner.access_token);
    EXPECT_EQ(res.status, c.status) << c.name << ": " << res.raw;
    EXPECT_TRUE(res.body["message"].is_string()) << c.name;
  }
  // A valid PNG sent with no token is refused with 401.
  EXPECT_EQ(server.upload("/upload/image", "image", kPng, "a.png", "image/png", "").status, 401);
  // Nothing was stored by the refused uploads.
  auto dir = server.data_dir() / "uploads";
  // Either no uploads directory was made or it is empty, so no refused upload left a file behind.
  EXPECT_TRUE(!std::filesystem::exists(dir) || std::filesystem::is_empty(dir));
  // Only names the service made can be read back.
  for (std::string path : {"/uploads/../kudiro.sqlite3", "/uploads/kudiro.sqlite3", "/uploads/%2e%2e%2fkudiro.sqlite3"})
    EXPECT_EQ(server.get(path).status, 404) << path;
}

TEST(Restart, KeepsEverythingThatWasWritten) {
  TestServer server;
  auto owner = server.signInAsOwner();
  ASSERT_EQ(server.post("/branches", {{"branchName", "Kept"}, {"location", "Surulere"}}, owner.access_token).status, 201);
  auto staff = server.createStaff(owner, "kept@test.kudiro", {{"view_invoices", true}});
  ASSERT_EQ(server.patch("/business/update-profile", {{"website", "https://kept.test"}}, owner.access_token).status, 200);
  auto upload = server.upload("/upload/image", "image", kPng, "a.png", "image/png", owner.access_token);
  std::string image = upload.body["data"]["fileUrl"];
  // Only the path from /uploads/ onward is kept, because the host and port change on restart.
  image = image.substr(image.find("/uploads/"));

  server.restart();

  // Tokens, records, permissions, files and the audit log all survive.
  auto branches = server.get("/branches", owner.access_token);
  ASSERT_EQ(branches.status, 200);
  // The starting branch plus Kept makes 2.
  EXPECT_EQ(branches.body["data"].size(), 2u);
  EXPECT_EQ(server.get("/business/profile", owner.access_token).body["website"], "https://kept.test");
  // The staff token issued before the restart, and its view_invoices grant, must still open
  // /invoices.
  EXPECT_EQ(server.get("/invoices", staff.access_token).status, 200);
  EXPECT_EQ(server.get(image).raw, kPng);
  // The log is expected to hold at least four entries after the writes made before the restart.
  EXPECT_GE(server.get("/audit-logs", owner.access_token).body["meta"]["total"].get<int>(), 4);
  EXPECT_EQ(server.post("/auth/login", {{"email", staff.email}, {"password", staff.password}}).status, 200);
}

TEST(Upload, OnlyTheOwnerStoresImages) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // Even a member trusted with every other setting may not store files: images are the profile's.
  auto manager = server.createStaff(owner, "manager@test.kudiro", {{"manage_inventory", true}, {"manage_customers", true}});
  auto refused = server.upload("/upload/image", "image", kPng, "logo.png", "image/png", manager.access_token);
  // The member gets 403 with a message string, and the uploads directory stays absent or empty.
  // The owner's identical upload then succeeds.
  EXPECT_EQ(refused.status, 403) << refused.raw;
  EXPECT_TRUE(refused.body["message"].is_string());
  auto dir = server.data_dir() / "uploads";
  EXPECT_TRUE(!std::filesystem::exists(dir) || std::filesystem::is_empty(dir));
  EXPECT_EQ(server.upload("/upload/image", "image", kPng, "logo.png", "image/png", owner.access_token).status, 201);
}

TEST(BusinessProfile, AnUploadedLogoStillLoadsAfterTheServiceMoves) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto upload = server.upload("/upload/image", "image", kPng, "logo.png", "image/png", owner.access_token);
  ASSERT_EQ(upload.status, 201) << upload.raw;
  std::string address = upload.body["data"]["fileUrl"];
  ASSERT_EQ(server.patch("/business/update-profile", {{"logo", address}}, owner.access_token).status, 200);
  EXPECT_EQ(server.get("/business/profile", owner.access_token).body["logo"], address);

  server.restart();  // a new port: the address handed out before no longer reaches the service

  // The stored logo is expected to carry the current server address and still serve the same PNG
  // bytes.
  std::string logo = server.get("/business/profile", owner.access_token).body["logo"];
  ASSERT_EQ(logo.rfind(server.url() + "/uploads/", 0), 0u) << logo;
  EXPECT_EQ(server.get(logo.substr(server.url().size())).raw, kPng);
}
