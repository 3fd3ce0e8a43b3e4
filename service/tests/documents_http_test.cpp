// Invoices and estimates over HTTP: numbers two tills drew alike, the rules a document must
// keep, pages of a whole register, and the PDF of each document, the demo's among them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "app/seed_demo.hpp"
#include "mail/mailer.hpp"
#include "support/test_server.hpp"

using namespace kudiro::test_support;
namespace fs = std::filesystem;

namespace {

// Builds an invoice body that passes validation. The tests pass a different createdAt when the
// same number should stand for another till's document; a body identical to an earlier one counts
// as that same create sent again.
json invoice(const std::string& id, const std::string& client, const std::string& created = "2026-12-01T09:00:00.000Z") {
  return {{"id", id},           {"client", client},         {"amount", 15000},   {"date", "2026-12-01"},
          {"due", "2026-12-31"}, {"status", "Pending"},      {"createdAt", created}};
}

// Same pipe reader as in the seed test: it returns the command's standard output, read in
// 4096-byte chunks until fread returns 0.
std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  return out;
}

// Writes the PDF bytes to a uniquely named temporary file that the destructor removes. Each query
// shells out to a poppler tool on that path.
struct PdfFile {
  fs::path path = fs::temp_directory_path() / ("kudiro-doc-" + std::to_string(std::random_device{}()) + ".pdf");
  explicit PdfFile(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  ~PdfFile() { fs::remove(path); }
  std::string text() const { return run("pdftotext -layout " + path.string() + " - 2>/dev/null"); }
  // If pdfinfo prints no Pages line, std::stoi gets an empty string and throws, and the test then
  // fails with that exception.
  int pages() const { return std::stoi(run("pdfinfo " + path.string() + " | awk '/^Pages:/{print $2}'")); }
  // pdfinfo prints a line like "Page size: 595.276 x 841.89 pts", so fields 3 and 5 are the width
  // and height in points.
  std::string page_size() const { return run("pdfinfo " + path.string() + " | awk '/^Page size:/{print $3, $5}'"); }
  int images() const {
    // tail -n +3 drops the two header lines of the listing, so every image row is counted,
    // including mask rows.
    auto listing = run("pdfimages -list " + path.string() + " 2>/dev/null | tail -n +3 | wc -l");
    return std::stoi(listing);
  }
  // Pictures without their masks: a clear ground is stored as a second, mask image.
  int pictures() const {
    // Column 3 of the listing is the image type, so smask rows are left out and only drawn
    // pictures are counted.
    return std::stoi(run("pdfimages -list " + path.string() + " 2>/dev/null | awk 'NR > 2 && $3 == \"image\"' | wc -l"));
  }
};

// cairo's PNG stream callback: it appends each chunk to the std::string passed in as the closure
// and reports success.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Encodes an opaque red PNG of the given size in memory, so it can be uploaded without a file on
// disk.
std::string png(int w, int h) {
  auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string bytes;
  cairo_surface_write_to_png_stream(surface, append, &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

// Uploads the bytes and returns the stored fileUrl. A non-201 answer records a failure, but the
// body is still read.
std::string upload(TestServer& server, const Account& owner, const std::string& bytes) {
  auto res = server.upload("/upload/image", "image", bytes, "image.png", "image/png", owner.access_token);
  EXPECT_EQ(res.status, 201) << res.raw;
  return res.body["data"]["fileUrl"];
}

}  // namespace

TEST(DocumentNumbers, AnotherTillsDocumentUnderAUsedNumberGetsTheNextFreeOne) {
  TestServer server;
  auto owner = server.signInAsOwner();
  ASSERT_EQ(server.post("/invoices", invoice("INV-42", "Mama Put"), owner.access_token).status, 201);
  ASSERT_EQ(server.post("/invoices", invoice("INV-43", "Bode"), owner.access_token).status, 201);

  // Same number with a different client and createdAt counts as another till's document, so it is
  // renumbered past every taken number: 42 and 43 are used, giving INV-44.
  auto other = server.post("/invoices", invoice("INV-42", "Chidi", "2026-12-01T09:05:00.000Z"), owner.access_token);
  ASSERT_EQ(other.status, 201) << other.raw;
  EXPECT_EQ(other.body["data"]["id"], "INV-44");  // 43 is taken as well
  EXPECT_EQ(other.body["data"]["client"], "Chidi");

  // The first till sending its create again (its key forgotten) lands once, under its own number.
  auto replay = server.post("/invoices", invoice("INV-42", "Mama Put"), owner.access_token);
  EXPECT_EQ(replay.status, 201);
  EXPECT_EQ(replay.body["data"]["id"], "INV-42");
  EXPECT_EQ(server.get("/invoices/INV-42", owner.access_token).body["data"]["client"], "Mama Put");
  EXPECT_EQ(server.get("/invoices", owner.access_token).body["meta"]["total"], 3);

  // Under one key a collision is answered once, and its repeat answers the same new number.
  auto keyed = invoice("INV-43", "Ngozi", "2026-12-01T10:00:00.000Z");
  // INV-43 collides, and 44 is taken, so the document becomes INV-45. The second call under the
  // same key repeats that answer, so the total is 4, not 5.
  auto first = server.request("POST", "/invoices", keyed, owner.access_token, {{"Idempotency-Key", "k-ngozi"}});
  auto again = server.request("POST", "/invoices", keyed, owner.access_token, {{"Idempotency-Key", "k-ngozi"}});
  EXPECT_EQ(first.body["data"]["id"], "INV-45");
  EXPECT_EQ(again.body["data"]["id"], "INV-45");
  EXPECT_EQ(server.get("/invoices", owner.access_token).body["meta"]["total"], 4);

  // Estimates draw from their own register.
  json estimate{{"id", "EST-42"}, {"client", "Ada"}, {"amount", 1}, {"date", "2026-12-01"}, {"validity", "30 days"},
                {"createdAt", "2026-12-01T09:00:00.000Z"}};
  // EST-42 is free even though INV-42 exists, because estimate numbers are counted apart from
  // invoice numbers.
  EXPECT_EQ(server.post("/estimates", estimate, owner.access_token).body["data"]["id"], "EST-42");
}

TEST(DocumentNumbers, EachBusinessHasItsOwnNumbers) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto other = server.createBusiness("Shop B");
  ASSERT_EQ(server.post("/invoices", invoice("INV-7", "Mama Put"), owner.access_token).status, 201);
  auto theirs = server.post("/invoices", invoice("INV-7", "Chidi", "2026-12-02T00:00:00.000Z"), other.access_token);
  EXPECT_EQ(theirs.body["data"]["id"], "INV-7");
  EXPECT_EQ(server.get("/invoices/INV-7", owner.access_token).body["data"]["client"], "Mama Put");
  // The second business can fetch the PDF of its own INV-7, so a number is looked up within the
  // caller's business.
  EXPECT_EQ(server.get("/invoices/INV-7/pdf", other.access_token).status, 200);
  EXPECT_EQ(server.get("/invoices", other.access_token).body["meta"]["total"], 1);
}

TEST(DocumentRules, TheServiceRefusesWhatTheFormRefuses) {
  TestServer server;
  auto owner = server.signInAsOwner();
  json good_estimate{{"id", "EST-1"}, {"client", "C"}, {"amount", 10}, {"date", "2026-01-01"}, {"validity", "14 days"}};
  // Each case takes a valid body, changes one field in one collection, and names the first
  // validation message expected back.
  struct Case {
    const char* label;
    const char* collection;
    const char* field;
    json value;  // null: left out
    const char* problem;
  } cases[] = {
      {"blank client", "invoices", "client", "  ", "client must not be empty"},
      {"negative amount", "invoices", "amount", -0.5, "amount must not be less than 0"},
      {"amount as text", "invoices", "amount", "5", "amount must be a number"},
      {"impossible day", "invoices", "date", "2026-02-30", "date must be a date written YYYY-MM-DD"},
      {"day in another form", "invoices", "date", "01/02/2026", "date must be a date written YYYY-MM-DD"},
      {"no due date", "invoices", "due", nullptr, "due is required"},
      {"empty due date", "invoices", "due", "", "due must not be empty"},
      {"no validity", "estimates", "validity", nullptr, "validity is required"},
      {"blank validity", "estimates", "validity", " ", "validity must not be empty"},
  };
  for (const auto& c : cases) {
    json body = std::string(c.collection) == "invoices" ? invoice("INV-1", "C") : good_estimate;
    // A null value stands for leaving the field out, so it is erased rather than sent as JSON
    // null.
    if (c.value.is_null()) body.erase(c.field);
    else body[c.field] = c.value;
    auto res = server.post(std::string("/") + c.collection, body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.label;
    // Validation messages come back as an array, and only the first entry is compared, since each
    // case breaks exactly one rule.
    ASSERT_TRUE(res.body["message"].is_array()) << c.label << " " << res.raw;
    EXPECT_EQ(res.body["message"][0], c.problem) << c.label;
  }
  // An update keeps to the same rules for what it sends.
  ASSERT_EQ(server.post("/invoices", invoice("INV-1", "C"), owner.access_token).status, 201);
  // An update checks only the fields it sends: an empty client and month 13 are refused, while a
  // status alone is accepted.
  EXPECT_EQ(server.put("/invoices/INV-1", {{"client", ""}}, owner.access_token).status, 400);
  EXPECT_EQ(server.put("/invoices/INV-1", {{"due", "2026-13-01"}}, owner.access_token).status, 400);
  EXPECT_EQ(server.put("/invoices/INV-1", {{"status", "Paid"}}, owner.access_token).status, 200);
}

TEST(DocumentRules, ARegisterComesInPagesOfUpToAThousand) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // The invoices get createdAt on days 01, 02 and 03 from i + 1, and their clients are C0 to C2.
  for (int i = 0; i < 3; ++i)
    server.post("/invoices", invoice("INV-" + std::to_string(i), "C" + std::to_string(i), "2026-12-0" + std::to_string(i + 1) + "T00:00:00Z"),
                owner.access_token);
  auto page = server.get("/invoices?page=1&limit=1000", owner.access_token);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body["data"].size(), 3u);
  EXPECT_EQ(page.body["meta"]["limit"], 1000);
  // 1000 is the largest page size accepted; 1001 is refused with 400.
  EXPECT_EQ(server.get("/invoices?limit=1001", owner.access_token).status, 400);
  // With two per page, page 2 holds only C2, so the register lists oldest first, with C0 and C1
  // filling page 1.
  EXPECT_EQ(server.get("/invoices?page=2&limit=2", owner.access_token).body["data"][0]["client"], "C2");
}

TEST(DocumentPdf, HoldsThePreviewAsTextOnOneA4Page) {
  TestServer server;
  auto owner = server.signInAsOwner();
  server.patch("/business/update-profile",
               {{"contactPhone", "0803 555 0101"}, {"contactEmail", "desk@shop.test"}, {"website", "shop.test"},
                {"brandColors", {"#aa2200", "#113355", "#445566"}}},
               owner.access_token);
  auto doc = invoice("INV-42", "Mama Put Foods");
  // A large fractional amount checks the currency format: 1234567.5 must print with thousands
  // separators and two decimals, as ₦1,234,567.50.
  doc["amount"] = 1234567.5;
  ASSERT_EQ(server.post("/invoices", doc, owner.access_token).status, 201);
  json estimate{{"id", "EST-9"}, {"client", "Bode Ltd"}, {"amount", 5000}, {"date", "2026-12-02"}, {"validity", "14 days"},
                {"status", "Approved"}};
  ASSERT_EQ(server.post("/estimates", estimate, owner.access_token).status, 201);

  auto res = server.get("/invoices/INV-42/pdf", owner.access_token);
  ASSERT_EQ(res.status, 200);
  EXPECT_EQ(res.header("Content-Type"), "application/pdf");
  EXPECT_NE(res.header("Content-Disposition").find("INV-42.pdf"), std::string::npos);
  PdfFile pdf(res.raw);
  EXPECT_EQ(pdf.pages(), 1);
  // 595.276 by 841.89 points is the A4 page size.
  EXPECT_EQ(pdf.page_size(), "595.276 841.89\n");
  auto text = pdf.text();
  auto profile = server.get("/business/profile", owner.access_token).body;
  const std::vector<std::string> expected_texts{"INVOICE", "INV-42", "Bill to", "Mama Put Foods", "₦1,234,567.50",
                                                "2026-12-01", "Due date", "2026-12-31", "Pending", "0803 555 0101",
                                                "desk@shop.test", "shop.test", profile["businessName"].get<std::string>()};
  for (const auto& expected : expected_texts)
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from:\n" << text;
  // Without a logo or signature on the profile, the PDF has no signature line and no images at
  // all.
  EXPECT_EQ(text.find("Authorised signature"), std::string::npos);
  EXPECT_EQ(pdf.images(), 0);

  auto est = PdfFile(server.get("/estimates/EST-9/pdf", owner.access_token).raw).text();
  for (std::string expected : {"ESTIMATE", "EST-9", "Bode Ltd", "Validity", "14 days", "Approved", "₦5,000"})
    EXPECT_NE(est.find(expected), std::string::npos) << expected << " missing from:\n" << est;
  // Estimates show a validity in place of a due date, so no Due date label may appear.
  EXPECT_EQ(est.find("Due date"), std::string::npos);
}

TEST(DocumentPdf, DrawsLogoAndSignatureAndLeavesOutWhatCannotBeRead) {
  TestServer server;
  auto owner = server.signInAsOwner();
  ASSERT_EQ(server.post("/invoices", invoice("INV-1", "Ada"), owner.access_token).status, 201);
  struct Case {
    const char* label;
    // Values starting with http are saved to the profile as they are; any other non-empty value is
    // uploaded first and replaced by its fileUrl.
    std::string logo, signature;  // bytes to upload, or an address as it is when starting with http
    int images;
    bool signed_line;
  } cases[] = {
      {"both images", png(300, 120), png(400, 100), 2, true},
      {"logo only", png(64, 64), "", 1, false},
      // Sniffed as PNG on upload, but nothing readable follows the header.
      {"broken signature", png(64, 64), png(200, 80).substr(0, 33) + std::string(64, 'x'), 1, false},
      {"an address elsewhere is never fetched", "http://203.0.113.5/uploads/logo.png", png(200, 80), 1, true},
  };
  for (const auto& c : cases) {
    auto address = [&](const std::string& v) {
      // An empty value is passed through unchanged, which clears that field. rfind with position 0
      // tests whether the string starts with "http".
      if (v.empty() || v.rfind("http", 0) == 0) return v;
      return upload(server, owner, v);
    };
    // Each case sets both fields, so no picture from an earlier case carries over into the next
    // one.
    auto saved = server.patch("/business/update-profile", {{"logo", address(c.logo)}, {"ownerSignature", address(c.signature)}},
                              owner.access_token);
    ASSERT_EQ(saved.status, 200) << c.label << saved.raw;
    auto res = server.get("/invoices/INV-1/pdf", owner.access_token);
    ASSERT_EQ(res.status, 200) << c.label;
    PdfFile pdf(res.raw);
    // The uploaded PNGs are painted opaque, so the expected count is one per drawn picture, with
    // no mask rows.
    EXPECT_EQ(pdf.images(), c.images) << c.label;
    EXPECT_EQ(pdf.text().find("Authorised signature") != std::string::npos, c.signed_line) << c.label;
    EXPECT_EQ(pdf.pages(), 1) << c.label;
  }
}

TEST(DocumentPdf, FollowsTheViewKeys) {
  TestServer server;
  auto owner = server.signInAsOwner();
  ASSERT_EQ(server.post("/invoices", invoice("INV-1", "Ada"), owner.access_token).status, 201);
  json estimate{{"id", "EST-1"}, {"client", "C"}, {"amount", 10}, {"date", "2026-01-01"}, {"validity", "14 days"}};
  ASSERT_EQ(server.post("/estimates", estimate, owner.access_token).status, 201);
  auto invoices_only = server.createStaff(owner, "inv@shop.test", {{"view_invoices", true}});
  auto estimates_only = server.createStaff(owner, "est@shop.test", {{"view_estimates", true}});
  EXPECT_EQ(server.get("/invoices/INV-1/pdf", invoices_only.access_token).status, 200);
  EXPECT_EQ(server.get("/estimates/EST-1/pdf", invoices_only.access_token).status, 403);
  EXPECT_EQ(server.get("/estimates/EST-1/pdf", estimates_only.access_token).status, 200);
  EXPECT_EQ(server.get("/invoices/INV-1/pdf", estimates_only.access_token).status, 403);
  // An unknown number gives 404 even for the owner, and a request with no token is refused with
  // 401 before any lookup.
  EXPECT_EQ(server.get("/invoices/INV-404/pdf", owner.access_token).status, 404);
  EXPECT_EQ(server.get("/invoices/INV-1/pdf", "").status, 401);
  // Writing needs the manage keys.
  EXPECT_EQ(server.post("/invoices", invoice("INV-2", "B"), invoices_only.access_token).status, 403);
}

TEST(DocumentPdf, InvoicesNameTheDefaultPaymentMethodAndEstimatesNone) {
  TestServer server;
  auto owner = server.signInAsOwner();
  ASSERT_EQ(server.post("/invoices", invoice("INV-1", "Ada"), owner.access_token).status, 201);
  json estimate{{"id", "EST-1"}, {"client", "C"}, {"amount", 10}, {"date", "2026-01-01"}, {"validity", "14 days"}};
  ASSERT_EQ(server.post("/estimates", estimate, owner.access_token).status, 201);
  // Builds a tag payment method in NGN whose printed line takes the form "app · @tag (currency)".
  auto method = [](const char* app, const char* tag, bool is_default) {
    return json{{"type", "tag_payment"}, {"currency", "NGN"}, {"isDefault", is_default},
                {"fields", {{"appName", app}, {"tagName", tag}}}};
  };
  auto invoice_text = [&] { return PdfFile(server.get("/invoices/INV-1/pdf", owner.access_token).raw).text(); };

  EXPECT_EQ(invoice_text().find("Payment details"), std::string::npos) << "no method yet";
  auto plain = server.post("/business-payment-methods", method("Opay", "notdefault", false), owner.access_token);
  ASSERT_EQ(plain.status, 201) << plain.raw;
  // A method that is not the default adds nothing to the invoice, so the Payment details section
  // stays out.
  EXPECT_EQ(invoice_text().find("Payment details"), std::string::npos) << "only a method that is not the default";

  auto chosen = server.post("/business-payment-methods", method("Moniepoint", "shopa", true), owner.access_token);
  ASSERT_EQ(chosen.status, 201) << chosen.raw;
  auto text = invoice_text();
  EXPECT_NE(text.find("Payment details"), std::string::npos) << text;
  EXPECT_NE(text.find("Moniepoint · @shopa (NGN)"), std::string::npos) << text;
  // Only the default method is printed; the other method's tag must not appear anywhere in the
  // text.
  EXPECT_EQ(text.find("notdefault"), std::string::npos) << text;
  auto est = PdfFile(server.get("/estimates/EST-1/pdf", owner.access_token).raw).text();
  EXPECT_EQ(est.find("Payment details"), std::string::npos) << est;

  // Moving the default moves the line; removing it removes the line.
  std::string plain_id = plain.body["data"]["_id"];
  ASSERT_EQ(server.patch("/business-payment-methods/" + plain_id, {{"isDefault", true}}, owner.access_token).status, 200);
  // After the patch, the invoice prints the line of the method that was just made the default.
  EXPECT_NE(invoice_text().find("Opay · @notdefault (NGN)"), std::string::npos);
  ASSERT_EQ(server.del("/business-payment-methods/" + plain_id, owner.access_token).status, 200);
  // Deleting the default removes the section even though another method remains, so a method that
  // is not the default is not used in its place.
  EXPECT_EQ(invoice_text().find("Payment details"), std::string::npos);
}

TEST(DocumentPdf, TheDemoInvoiceCarriesLogoPaymentLineAndSignature) {
  TestServer server;
  kudiro::mail::OutboxMailer mailer(server.data_dir() / "outbox");
  {
    auto db = server.service().database().acquire();
    // The handle is released at the end of this block, before any request reaches the server.
    ASSERT_TRUE(kudiro::app::seed_demo(*db, mailer, {}, server.data_dir() / "uploads").has_value());
  }
  auto owner = server.signIn(kudiro::app::kDemoOwnerEmail, "demo-owner-1");

  auto profile = server.get("/business/profile", owner.access_token).body;
  // The profile is read whether or not it comes inside a "data" envelope.
  if (profile.contains("data")) profile = profile["data"];
  const std::string signature = profile.value("ownerSignature", "");
  ASSERT_NE(signature.find("/uploads/"), std::string::npos) << profile.dump();
  EXPECT_NE(signature, profile.value("logo", ""));

  auto res = server.get("/invoices/INV-9132/pdf", owner.access_token);
  ASSERT_EQ(res.status, 200) << res.raw;
  PdfFile pdf(res.raw);
  auto text = pdf.text();
  EXPECT_NE(text.find("Access Bank · 0690000031 · KUDIRO DEMO STORE (NGN)"), std::string::npos) << text;
  EXPECT_NE(text.find("Authorised signature"), std::string::npos) << text;
  // pictures() leaves out mask images, so the count stays 2 even when the demo's pictures have a
  // clear ground.
  EXPECT_EQ(pdf.pictures(), 2) << "the logo and the signature";
}
