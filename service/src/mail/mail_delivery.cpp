/*
 * With no SMTP server, messages only land in the outbox. With one, an OutboxSender keeps the
 * outbox and sends each message by SMTP through a lambda holding a copy of the server settings.
 */
#include "mail/mail_delivery.hpp"

#include "mail/outbox_sender.hpp"

namespace kudiro::mail {

std::unique_ptr<Mailer> make_mailer(const std::filesystem::path& outbox, const std::optional<SmtpServer>& server,
                                    RetryTimes retry) {
  if (!server) return std::make_unique<OutboxMailer>(outbox);
  return std::make_unique<OutboxSender>(
      outbox, [s = *server](const MailMessage& m, const std::string& id) { send_by_smtp(s, m, id); }, retry.first,
      retry.last);
}

// Decided by the concrete type alone.
bool mail_leaves_this_computer(const Mailer& mailer) { return dynamic_cast<const OutboxSender*>(&mailer) != nullptr; }

}  // namespace kudiro::mail
