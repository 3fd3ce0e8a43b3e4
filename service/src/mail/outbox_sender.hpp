#pragma once
// Mail through a mail server without ever losing a message: each one is first written to the
// outbox (as without a server), then a background thread sends it from there. A message the
// server refused or could not be reached for stays and is tried again later, waiting
// `first_retry`, then twice as long each time, up to `last_retry`; a sent one moves to
// outbox/sent/. Messages left over from an earlier run are sent too, unless written more than a day
// ago: those go to outbox/expired/ unsent (each holds a password or a code).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "mail/mailer.hpp"

namespace kudiro::mail {

class OutboxSender final : public Mailer {
 public:
  // Delivers one message or throws with the reason; the second argument is its message id.
  using Transport = std::function<void(const MailMessage&, const std::string&)>;
  OutboxSender(std::filesystem::path dir, Transport transport, std::chrono::milliseconds first_retry,
               std::chrono::milliseconds last_retry);
  ~OutboxSender() override;
  OutboxSender(const OutboxSender&) = delete;
  OutboxSender& operator=(const OutboxSender&) = delete;

  void send(const MailMessage& message) override;
  // How many tries have failed so far (tests wait on it).
  int failed_tries() const { return failed_tries_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    int failures = 0;
    Clock::time_point next_try;
  };
  void run();
  Clock::time_point send_due();  // returns when the next waiting message is due
  void try_one(const std::filesystem::path& file);

  std::filesystem::path dir_;
  OutboxMailer outbox_;
  Transport transport_;
  std::chrono::milliseconds first_retry_, last_retry_;
  std::map<std::string, Waiting> waiting_;  // by file name; only the sending thread touches it
  std::atomic<int> failed_tries_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false, woken_ = true;
  std::thread thread_;
};

}  // namespace kudiro::mail
