#include "mail/outbox_sender.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <vector>

namespace kudiro::mail {

namespace fs = std::filesystem;

namespace {

// Every message holds a temporary password or a code. One that waited longer than this (the
// service ran without a mail server, or the server was away for days) was handed over another way
// or has lapsed; mailing it now would only spread a password that may still work.
constexpr std::chrono::hours kExpireAfter(24);

std::vector<fs::path> outbox_files(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& p = it->path();
    // Names starting with a dot are messages still being written.
    if (it->is_regular_file() && p.extension() == ".json" && p.filename().string()[0] != '.') files.push_back(p);
  }
  std::sort(files.begin(), files.end());  // oldest first: names start with the time
  return files;
}

void move_into(const fs::path& file, const fs::path& folder) {
  fs::create_directories(folder);
  fs::rename(file, folder / file.filename());
}

// When the message was written: the outbox names each file after the milliseconds since 1970
// (OutboxMailer); a file named otherwise, put there by hand, counts from its last change.
std::chrono::system_clock::time_point written_at(const fs::path& file) {
  const auto name = file.filename().string();
  long long ms = 0;
  std::size_t digits = 0;
  while (digits < name.size() && digits < 15 && name[digits] >= '0' && name[digits] <= '9')
    ms = ms * 10 + (name[digits++] - '0');
  if (digits == 15 && name.size() > 15 && name[15] == '-')
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
  std::error_code ec;
  auto changed = fs::last_write_time(file, ec);
  if (ec) return std::chrono::system_clock::now();
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(changed));
}

}  // namespace

OutboxSender::OutboxSender(fs::path dir, Transport transport, std::chrono::milliseconds first_retry,
                           std::chrono::milliseconds last_retry)
    : dir_(dir),
      outbox_(dir),
      transport_(std::move(transport)),
      first_retry_(std::max(first_retry, std::chrono::milliseconds(1))),
      last_retry_(std::max(last_retry, first_retry_)) {
  thread_ = std::thread([this] { run(); });
}

OutboxSender::~OutboxSender() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void OutboxSender::send(const MailMessage& message) {
  outbox_.send(message);  // on disk before anything is tried: a crash or a stop loses nothing
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void OutboxSender::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    woken_ = false;
    lock.unlock();
    auto next = send_due();
    lock.lock();
    if (next == Clock::time_point::max())
      wake_.wait(lock, [this] { return stopping_ || woken_; });
    else
      wake_.wait_until(lock, next, [this] { return stopping_ || woken_; });
  }
}

OutboxSender::Clock::time_point OutboxSender::send_due() {
  auto next = Clock::time_point::max();
  auto files = outbox_files(dir_);
  // Forget messages that are gone (sent, or taken away by hand).
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    bool present = std::any_of(files.begin(), files.end(), [&](const fs::path& f) { return f.filename() == it->first; });
    it = present ? std::next(it) : waiting_.erase(it);
  }
  for (const auto& file : files) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return next;
    }
    auto found = waiting_.find(file.filename().string());
    if (found != waiting_.end() && found->second.next_try > Clock::now()) {
      next = std::min(next, found->second.next_try);
      continue;
    }
    try_one(file);
    found = waiting_.find(file.filename().string());
    if (found != waiting_.end()) next = std::min(next, found->second.next_try);
  }
  return next;
}

void OutboxSender::try_one(const fs::path& file) {
  auto name = file.filename().string();
  MailMessage message;
  try {
    std::ifstream in(file, std::ios::binary);
    auto doc = nlohmann::json::parse(in);
    message = {doc.at("to").get<std::string>(), doc.at("subject").get<std::string>(), doc.at("body").get<std::string>()};
  } catch (const std::exception&) {
    // Trying again would fail the same way; set it aside where someone can look at it.
    std::cerr << "[mail] outbox/" << name << " is not a readable message; moved to outbox/unreadable/" << std::endl;
    std::error_code ec;
    fs::create_directories(dir_ / "unreadable", ec);
    fs::rename(file, dir_ / "unreadable" / name, ec);
    return;
  }
  if (std::chrono::system_clock::now() - written_at(file) > kExpireAfter) {
    waiting_.erase(name);
    std::error_code ec;
    fs::create_directories(dir_ / "expired", ec);
    fs::rename(file, dir_ / "expired" / name, ec);
    std::cerr << "[mail] not sent to " << message.to << ": outbox/" << name << " is older than "
              << kExpireAfter.count() << " h; moved to outbox/expired/" << std::endl;
    return;
  }
  try {
    transport_(message, file.stem().string() + "@kudiro.local");
  } catch (const std::exception& e) {
    auto& w = waiting_[name];
    ++w.failures;
    ++failed_tries_;
    auto delay = first_retry_;
    for (int i = 1; i < w.failures && delay < last_retry_; ++i) delay *= 2;
    delay = std::min(delay, last_retry_);
    w.next_try = Clock::now() + delay;
    // The recipient and the reason only: the body may hold a password or a code.
    std::cerr << "[mail] could not send to " << message.to << ": " << e.what() << "; trying again in "
              << std::chrono::duration_cast<std::chrono::seconds>(delay).count() << " s" << std::endl;
    return;
  }
  waiting_.erase(name);
  try {
    move_into(file, dir_ / "sent");
    std::cerr << "[mail] sent to " << message.to << " (outbox/sent/" << name << ")" << std::endl;
  } catch (const std::exception& e) {
    waiting_[name].next_try = Clock::time_point::max();  // never send it twice
    std::cerr << "[mail] sent to " << message.to << " but could not move outbox/" << name << ": " << e.what()
              << std::endl;
  }
}

}  // namespace kudiro::mail
