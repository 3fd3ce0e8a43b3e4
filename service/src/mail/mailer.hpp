#pragma once
// The one seam for outgoing mail. The embedded deployment has no mail server, so messages go to
// an outbox folder; an SMTP sender implements the same interface.
#include <filesystem>
#include <mutex>
#include <string>

namespace kudiro::mail {

struct MailMessage {
  std::string to, subject, body;
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  virtual void send(const MailMessage& message) = 0;
};

// One JSON file per message in `dir` ({to, subject, body, createdAt}), named so that the newest
// sorts last, written to a temporary name first so a reader never sees half a message.
class OutboxMailer final : public Mailer {
 public:
  explicit OutboxMailer(std::filesystem::path dir);
  void send(const MailMessage& message) override;

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;
  unsigned counter_ = 0;
};

}  // namespace kudiro::mail
