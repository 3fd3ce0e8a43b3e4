#pragma once
// Which mailer a running service uses: the outbox alone, or the outbox sent on to a mail server.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "mail/mailer.hpp"
#include "mail/smtp_client.hpp"

namespace kudiro::mail {

// How long a failed send waits before the next try: `first`, doubling each time, up to `last`.
struct RetryTimes {
  std::chrono::milliseconds first{60'000};
  std::chrono::milliseconds last{3'600'000};
};

std::unique_ptr<Mailer> make_mailer(const std::filesystem::path& outbox, const std::optional<SmtpServer>& server,
                                    RetryTimes retry = {});

// True when messages reach their recipients; false when they only wait in this computer's outbox
// (then a password made for someone has to be handed over another way).
bool mail_leaves_this_computer(const Mailer& mailer);

}  // namespace kudiro::mail
