#pragma once
// One message to the shop's mail server over SMTP (libcurl). smtp:// upgrades to TLS when the
// server offers STARTTLS; smtps:// is TLS from the first byte.
#include <stdexcept>
#include <string>

#include "mail/mailer.hpp"

namespace kudiro::mail {

// The shop's mail server. The password is a secret: sent only to that server, never logged.
struct SmtpServer {
  std::string url;  // smtp://host:port (STARTTLS when offered) or smtps://host:port
  std::string from;
  std::string password;  // signs in as `from`, or as the user the url names; empty: no sign-in
};

struct SmtpError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The message as it goes on the wire: headers, a blank line, the body, with CRLF line ends.
// `message_id` stays the same on every try, so a server that saw a message twice can tell.
std::string compose_message(const std::string& from, const MailMessage& message, const std::string& message_id);

// Sends it or throws SmtpError with the server's or the network's reason (never the content).
void send_by_smtp(const SmtpServer& server, const MailMessage& message, const std::string& message_id);

}  // namespace kudiro::mail
