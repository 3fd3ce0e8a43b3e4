// Mail through a real SMTP server on loopback: what arrives, what stays in the outbox when the
// server is away, and what the owner is shown when there is no server at all.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "mail/mail_delivery.hpp"
#include "mail/outbox_sender.hpp"
#include "mail/smtp_client.hpp"
#include "support/smtp_capture.hpp"
#include "support/test_server.hpp"

using namespace kudiro;
using namespace kudiro::test_support;

namespace {

// The sender address given to every mailer here; `expect_envelope` checks that the envelope sender
// matches it.
constexpr const char* kShopAddress = "till@shop.test";

// Counts only top-level `.json` files. The `sent/` subfolder has no extension and is not counted,
// and a missing folder counts as 0.
std::size_t json_files(const std::filesystem::path& dir) {
  std::size_t n = 0;
  if (std::filesystem::exists(dir))
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".json";
  return n;
}

// `rcptTo` is the envelope recipient list and `to` the header value; both must name the one
// recipient.
void expect_envelope(const json& mail, const std::string& to, const std::string& subject) {
  EXPECT_EQ(mail["rcptTo"], json::array({to}));
  EXPECT_EQ(mail["mailFrom"], kShopAddress);
  EXPECT_EQ(mail["to"], to);
  EXPECT_EQ(mail["subject"], subject);
}

// The down-server test casts the result to `OutboxSender`, so with these arguments `make_mailer`
// yields that type.
std::unique_ptr<mail::Mailer> sender_to(int port, const std::filesystem::path& outbox) {
  return mail::make_mailer(outbox, mail::SmtpServer{"smtp://127.0.0.1:" + std::to_string(port), kShopAddress, ""},
                           {std::chrono::milliseconds(100), std::chrono::milliseconds(400)});
}

// The service as `serve --smtp-url` runs it, on a fresh data folder, answering on `port`.
struct MailingService {
  TempDir data;
  std::unique_ptr<app::Service> service;
  int port = 0;
  // Port 0 lets the system choose; `start()` returns the port actually bound. The mailer's outbox
  // is the settings' `outbox_dir()`, which is where `outbox()` looks.
  explicit MailingService(const SmtpCapture& smtp) {
    ServiceSettings s;
    s.data_dir = data.path;
    s.listen_port = 0;
    s.threads = 4;
    service = std::make_unique<app::Service>(s, sender_to(smtp.port(), s.outbox_dir()));
    service->keep_backups(0);
    port = service->start();
  }
  // `stop()` runs before the members are destroyed, and `data` is declared first, so the folder
  // outlives the service.
  ~MailingService() { service->stop(); }
  Response call(const std::string& method, const std::string& path, const json& body, const std::string& token = "") {
    return send_request(port, method, path, body, token);
  }
  // Returns an empty token on failure so callers can assert on it. The `EXPECT` has already
  // recorded the failure.
  std::string sign_in(const std::string& email, const std::string& password) {
    auto res = call("POST", "/auth/login", {{"email", email}, {"password", password}});
    EXPECT_EQ(res.status, 200) << res.raw;
    return res.status == 200 ? res.body["data"]["accessToken"].get<std::string>() : std::string();
  }
  std::filesystem::path outbox() const { return data.path / "outbox"; }
};

// Sent mail leaves the outbox's top level (where unsent mail waits) for outbox/sent/.
void expect_moved_to_sent(const std::filesystem::path& outbox, std::size_t sent) {
  // Polls for up to 100×50 ms for `sent/` to reach the count, then requires the top level empty,
  // so nothing is left waiting.
  for (int i = 0; i < 100 && json_files(outbox / "sent") < sent; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(json_files(outbox / "sent"), sent);
  EXPECT_EQ(json_files(outbox), 0u);
}

}  // namespace

// Registration mails the owner's password; the staff and reset mails follow from that owner.
TEST(MailServer, RegistrationStaffAndResetMailsArriveAndWork) {
  SmtpCapture smtp;
  MailingService shop(smtp);
  json form{{"businessName", "Ada Couture"}, {"businessEmail", "hello@ada.test"}, {"businessPhone", "+234 800 1"},
            {"businessType", "FASHION"},     {"ownerName", "Ada Obi"},          {"ownerEmail", "ada@ada.test"}};
  ASSERT_EQ(shop.call("POST", "/business/register", form).status, 201);
  // `wait_for(n)` returns what has arrived, so the size check catches a timeout.
  auto got = smtp.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  // The subject's dash is not ASCII: it must arrive encoded and decode back to the same text.
  expect_envelope(got[0], "ada@ada.test", "Welcome to Kudiro — your temporary password");
  std::string body = got[0]["body"];
  EXPECT_NE(body.find("Hello Ada Obi,"), std::string::npos) << body;
  EXPECT_NE(body.find("Your business Ada Couture is ready"), std::string::npos) << body;
  // Signing in with the password pulled from the body proves the mailed password works.
  auto owner = shop.sign_in("ada@ada.test", mailed_password(body));
  ASSERT_FALSE(owner.empty());

  auto made = shop.call("POST", "/users", {{"name", "Ngozi Nwosu"}, {"email", "ngozi@test.kudiro"}}, owner);
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_FALSE(made.body.contains("temporaryPassword")) << "with a mail server the password travels by mail alone";
  got = smtp.wait_for(2);
  ASSERT_EQ(got.size(), 2u);
  expect_envelope(got[1], "ngozi@test.kudiro", "Your Kudiro account");
  EXPECT_NE(got[1]["body"].get<std::string>().find("Hello Ngozi Nwosu,"), std::string::npos);
  // The returned token is not needed; `sign_in`'s own `EXPECT` checks that the login succeeded.
  shop.sign_in("ngozi@test.kudiro", mailed_password(got[1]["body"]));

  auto id = made.body["data"]["_id"].get<std::string>();
  // An empty `newPassword` makes the server choose one, which goes out by mail and not in the
  // reply.
  auto reset = shop.call("PATCH", "/users/" + id + "/reset-password", {{"newPassword", ""}}, owner);
  ASSERT_EQ(reset.status, 200) << reset.raw;
  EXPECT_FALSE(reset.body.contains("temporaryPassword"));
  got = smtp.wait_for(3);
  ASSERT_EQ(got.size(), 3u);
  expect_envelope(got[2], "ngozi@test.kudiro", "Your new Kudiro password");
  shop.sign_in("ngozi@test.kudiro", mailed_password(got[2]["body"]));

  ASSERT_EQ(shop.call("POST", "/auth/forgot-password", {{"email", "ada@ada.test"}}).status, 200);
  got = smtp.wait_for(4);
  ASSERT_EQ(got.size(), 4u);
  expect_envelope(got[3], "ada@ada.test", "Your Kudiro verification code");
  std::string code_mail = got[3]["body"];
  EXPECT_NE(code_mail.find("It expires in 10 minutes."), std::string::npos) << code_mail;
  auto done = shop.call("POST", "/auth/reset-password",
                        {{"email", "ada@ada.test"}, {"otp", first_code(code_mail)}, {"password", "brand-new-pass"}});
  EXPECT_EQ(done.status, 200) << done.raw;
  shop.sign_in("ada@ada.test", "brand-new-pass");
  // All four messages must have left the top level for `sent/`.
  expect_moved_to_sent(shop.outbox(), 4);
  // Each was sent once, each with its own message id.
  std::set<std::string> ids;
  for (const auto& m : smtp.messages()) ids.insert(m["messageId"].get<std::string>());
  EXPECT_EQ(ids.size(), 4u);
}

TEST(MailServer, AMessageForAServerThatIsDownArrivesOnceWhenItComesUp) {
  TempDir outbox;
  // Nothing listens on this port yet, so every send fails until the capture opens it.
  int port = SmtpCapture::free_port();
  auto mailer = sender_to(port, outbox.path);
  // A failed reference `dynamic_cast` throws, so the test stops if the mailer is another type.
  auto& sender = dynamic_cast<mail::OutboxSender&>(*mailer);
  sender.send({"ngozi@test.kudiro", "Your Kudiro account", "Sign in with the temporary password: kept-safe-1\n.\nend\n"});

  // Up to 400×25 ms for two failed attempts, which shows the message is tried again.
  for (int i = 0; i < 400 && sender.failed_tries() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_GE(sender.failed_tries(), 2) << "the send was not tried again";
  EXPECT_EQ(json_files(outbox.path), 1u) << "a failed message must stay in the outbox";
  EXPECT_EQ(json_files(outbox.path / "sent"), 0u);

  // The capture now opens on the same port, and a later retry should reach it.
  SmtpCapture smtp(port);
  auto got = smtp.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  expect_envelope(got[0], "ngozi@test.kudiro", "Your Kudiro account");
  // A line of a single dot is the end of data on the wire; it must arrive as text, the rest with it.
  EXPECT_EQ(got[0]["body"], "Sign in with the temporary password: kept-safe-1\n.\nend\n");
  for (int i = 0; i < 100 && json_files(outbox.path / "sent") == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(json_files(outbox.path / "sent"), 1u);
  EXPECT_EQ(json_files(outbox.path), 0u);
  // Several retry intervals later it has still arrived only once.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(smtp.messages().size(), 1u);
}

TEST(MailServer, MessagesLeftInTheOutboxAreSentAtStart) {
  SmtpCapture smtp;
  TempDir outbox;
  // The message is only written into the outbox. The sender made on the next line must find it
  // there and deliver it.
  mail::OutboxMailer(outbox.path).send({"left@test.kudiro", "Your Kudiro verification code", "Your code is 123456.\n"});
  auto sender = sender_to(smtp.port(), outbox.path);
  auto got = smtp.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  expect_envelope(got[0], "left@test.kudiro", "Your Kudiro verification code");
}

TEST(MailMessageText, HeaderValuesNeverStartAHeaderOfTheirOwn) {
  // Both the recipient and the subject carry a line break followed by a `Bcc:` line.
  auto text = mail::compose_message(kShopAddress, {"a@b.test\r\nBcc: x@evil.test", "Hi\nBcc: y@evil.test", "body\n"}, "1@k");
  EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos) << text;
  EXPECT_EQ(text.find("\nBcc:"), std::string::npos) << text;
}

// Without a mail server the password would sit in a file on this computer: the owner is shown it.
TEST(NoMailServer, OwnerIsShownTheTemporaryPasswordOnce) {
  // A server with no SMTP server configured. `latestMailTo` reads the mail it kept, so the
  // password shown can be compared with it.
  TestServer server;
  auto owner = server.signInAsOwner();
  auto made = server.post("/users", {{"name", "Ngozi Nwosu"}, {"email", "ngozi@test.kudiro"}}, owner.access_token);
  ASSERT_EQ(made.status, 201) << made.raw;
  ASSERT_TRUE(made.body["temporaryPassword"].is_string()) << made.raw;
  auto password = made.body["temporaryPassword"].get<std::string>();
  EXPECT_EQ(password, mailed_password((*server.latestMailTo("ngozi@test.kudiro"))["body"]));
  server.signIn("ngozi@test.kudiro", password);
  // Fetching the user afterwards must not echo the password.
  EXPECT_EQ(server.get("/users/" + made.body["data"]["_id"].get<std::string>(), owner.access_token).raw.find(password),
            std::string::npos);

  auto id = made.body["data"]["_id"].get<std::string>();
  auto reset = server.patch("/users/" + id + "/reset-password", {{"newPassword", ""}}, owner.access_token);
  ASSERT_EQ(reset.status, 200) << reset.raw;
  auto fresh = reset.body["temporaryPassword"].get<std::string>();
  EXPECT_NE(fresh, password);
  // After the reset the old password is refused with 401.
  EXPECT_EQ(server.post("/auth/login", {{"email", "ngozi@test.kudiro"}, {"password", password}}).status, 401);
  server.signIn("ngozi@test.kudiro", fresh);

  // A password the owner chose is not repeated back.
  auto chosen_at_start = server.post(
      "/users", {{"name", "Chosen"}, {"email", "chosen@test.kudiro"}, {"password", "chosen-pass-1"}}, owner.access_token);
  ASSERT_EQ(chosen_at_start.status, 201);
  EXPECT_FALSE(chosen_at_start.body.contains("temporaryPassword"));
  auto chosen = server.patch("/users/" + id + "/reset-password", {{"newPassword", "chosen-pass-2"}}, owner.access_token);
  ASSERT_EQ(chosen.status, 200);
  EXPECT_FALSE(chosen.body.contains("temporaryPassword"));
}
