/*
 * Checks --smtp-url and --smtp-from together and builds an SmtpServer, or returns nothing when
 * both are absent; each rejection is a MailOptionError worded for the operator.
 */
#include "app/mail_options.hpp"

namespace kudiro::app {

namespace {

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool looks_like_address(const std::string& text) {
  auto at = text.find('@');
  // Needs text on both sides of the @ and no whitespace or angle brackets: a@b passes, @b and a@
  // fail.
  return at != std::string::npos && at > 0 && at + 1 < text.size() && text.find_first_of(" \t\r\n<>", 0) == std::string::npos;
}

}  // namespace

std::optional<mail::SmtpServer> mail_server_from(const std::optional<std::string>& url, const std::optional<std::string>& from,
                                             const char* password) {
  if (!url && !from) return std::nullopt;
  if (!url || url->empty()) throw MailOptionError("--smtp-from needs --smtp-url: the mail server to send through");
  if (!(starts_with(*url, "smtp://") || starts_with(*url, "smtps://")) || url->find_first_of(" \t\r\n") != std::string::npos)
    throw MailOptionError("--smtp-url must be smtp://HOST:PORT or smtps://HOST:PORT");
  if (url->find(':', url->find("://") + 3) != std::string::npos && url->find('@') != std::string::npos &&
      url->find(':', url->find("://") + 3) < url->find('@'))
    throw MailOptionError("--smtp-url must not carry the password: give it in KUDIRO_SMTP_PASSWORD");
  if (!from || !looks_like_address(*from))
    throw MailOptionError("--smtp-url needs --smtp-from ADDRESS: the address mail is sent from");
  // A null password becomes an empty string.
  return mail::SmtpServer{*url, *from, password ? password : ""};
}

}  // namespace kudiro::app
