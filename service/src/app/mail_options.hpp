#pragma once
// `serve --smtp-url URL --smtp-from ADDR` (password from KUDIRO_SMTP_PASSWORD) read into settings.
#include <optional>
#include <stdexcept>
#include <string>

#include "mail/smtp_client.hpp"

namespace kudiro::app {

struct MailOptionError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Absent url and from: no mail server. Throws MailOptionError with a sentence for the operator.
std::optional<mail::SmtpServer> mail_server_from(const std::optional<std::string>& url, const std::optional<std::string>& from,
                                             const char* password);

}  // namespace kudiro::app
