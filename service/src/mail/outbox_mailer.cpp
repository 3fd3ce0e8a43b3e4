/*
 * Writes each outgoing message as one JSON file in the outbox folder. The mutex serialises sends
 * so the counter and file names stay unique within the process.
 */
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "domain/clock.hpp"
#include "mail/mailer.hpp"

namespace kudiro::mail {

OutboxMailer::OutboxMailer(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::filesystem::create_directories(dir_);
}

void OutboxMailer::send(const MailMessage& m) {
  std::lock_guard lock(mutex_);
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  char name[64];
  // The zero-padded 15-digit milliseconds make names sort by time as text, so 1234 ms gives
  // "000000000001234-000001.json". The counter wraps at a million and separates messages written
  // in the same millisecond.
  std::snprintf(name, sizeof name, "%015lld-%06u.json", static_cast<long long>(ms), ++counter_ % 1000000);
  nlohmann::json doc{{"to", m.to}, {"subject", m.subject}, {"body", m.body}, {"createdAt", domain::now_iso()}};
  auto final_path = dir_ / name;
  auto temp_path = dir_ / (std::string(".") + name + ".tmp");
  {
    std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << '\n';
    if (!out.flush()) throw std::runtime_error("cannot write mail to " + temp_path.string());
  }
  // The rename puts the complete file in place in one step. The dot-prefixed temporary name keeps
  // half-written files out of readers that skip such names.
  std::filesystem::rename(temp_path, final_path);
  // The log names the message, never its content: it may hold a password or a code.
  std::cerr << "[mail] to " << m.to << ": " << m.subject << " (outbox/" << name << ")" << std::endl;
}

}  // namespace kudiro::mail
