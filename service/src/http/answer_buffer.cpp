#include "http/answer_buffer.hpp"

#include <memory>

#include "storage/recycler.hpp"

namespace kudiro::http {
namespace {

// Short answers are cheap to make afresh; only long ones are worth keeping the room of.
constexpr std::size_t kKeptFrom = 1 << 20;

storage::Recycler<std::string>& kept() {
  // Two answers at once keep their room: a third, rare, takes fresh memory.
  static storage::Recycler<std::string> buffers(2);
  return buffers;
}

}  // namespace

std::string take_answer_buffer() {
  std::string buffer = kept().take();
  buffer.clear();
  return buffer;
}

void send_answer(httplib::Response& res, std::string text, const std::string& content_type) {
  res.headers.erase("Content-Type");
  if (text.empty()) {
    res.set_content(std::string(), content_type);
    return;
  }
  // A body from a provider of known length is sent as it is: the library compresses only a body
  // set as a string (or a chunked one).
  auto body = std::make_shared<std::string>(std::move(text));
  const auto size = body->size();
  res.set_content_provider(
      size, content_type,
      [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, length);
      },
      [body](bool) {
        if (body->capacity() >= kKeptFrom) kept().give_back(std::move(*body));
      });
}

bool has_answer(const httplib::Response& res) { return !res.body.empty() || res.content_length_ > 0; }

}  // namespace kudiro::http
