/*
 * Builds a plain-text mail message and hands it to libcurl's SMTP support. compose_message writes
 * the headers, flattening line breaks in every header value and encoding a non-ASCII subject. It
 * then appends the body with CRLF line ends. send_by_smtp uploads that text through read_upload,
 * asks for TLS when the server offers it, and logs in only when a password is set. A curl failure
 * is thrown as SmtpError carrying curl's message.
 */
#include "mail/smtp_client.hpp"

#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

namespace kudiro::mail {

namespace {

// A header value never carries a line break: one would start a header of its own.
std::string one_line(std::string text) {
  // Each CR and LF becomes a space, so "Hi\r\nBcc: x" stays a single header line.
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

bool is_ascii(const std::string& text) {
  // The unsigned cast matters: where char is signed, UTF-8 bytes would be negative and would pass
  // as ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Subjects such as "Welcome to Kudiro — …" hold non-ASCII text, which a header may only carry encoded.
std::string header_text(const std::string& text) {
  if (is_ascii(text)) return text;
  // The length libsodium reports includes the terminating zero, and the strlen resize below trims
  // it off.
  std::string out(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  // A base64 encoded word, so "é" (bytes C3 A9) becomes "=?UTF-8?B?w6k=?=".
  return "=?UTF-8?B?" + out + "?=";
}

// Uses fixed English day and month names and a +0000 zone because the time comes from gmtime_r in
// UTC. The locale plays no part.
std::string rfc5322_now() {
  std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char out[64];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday], utc.tm_mday,
                months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return out;
}

// Drops every CR and turns each LF into CRLF, so "a\r\nb" and "a\nb" both give "a\r\nb\r\n". A
// missing final CRLF is added, so an empty body becomes "\r\n".
std::string crlf_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 40);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') out += "\r\n";
    else out += text[i];
  }
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

struct Upload {
  const std::string& data;
  std::size_t sent = 0;
};

// libcurl read callback that copies at most size*count bytes from where the last call stopped.
// Returning 0 once everything is sent ends the upload.
std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  std::size_t n = std::min(size * count, up->data.size() - up->sent);
  std::memcpy(buffer, up->data.data() + up->sent, n);
  up->sent += n;
  return n;
}

bool url_names_a_user(const std::string& url) {
  auto start = url.find("://");
  if (start == std::string::npos) return false;
  auto authority = url.substr(start + 3, url.find('/', start + 3) - (start + 3));
  return authority.find('@') != std::string::npos;
}

}  // namespace

// The headers declare UTF-8 text sent as 8bit, so the body is passed on unencoded apart from its
// line ends.
std::string compose_message(const std::string& from, const MailMessage& m, const std::string& message_id) {
  std::string out;
  out += "Date: " + rfc5322_now() + "\r\n";
  out += "From: <" + one_line(from) + ">\r\n";
  out += "To: <" + one_line(m.to) + ">\r\n";
  out += "Subject: " + header_text(one_line(m.subject)) + "\r\n";
  out += "Message-ID: <" + one_line(message_id) + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: 8bit\r\n";
  out += "\r\n";
  out += crlf_lines(m.body);
  return out;
}

void send_by_smtp(const SmtpServer& server, const MailMessage& m, const std::string& message_id) {
  static std::once_flag once;
  // curl_global_init is not thread-safe, so it runs once per process before any handle is created.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw SmtpError("cannot start a mail transfer");
  auto text = compose_message(server.from, m, message_id);
  Upload upload{text};
  std::string from = "<" + one_line(server.from) + ">";
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcpt(
      curl_slist_append(nullptr, ("<" + one_line(m.to) + ">").c_str()), curl_slist_free_all);
  char error[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, server.url.c_str());
  // CURLUSESSL_TRY upgrades with STARTTLS when the server offers it and otherwise continues
  // unencrypted.
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  if (!server.password.empty()) {
    // With no user named in the URL, the sender address doubles as the login name.
    if (!url_names_a_user(server.url)) curl_easy_setopt(c, CURLOPT_USERNAME, server.from.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.c_str());
  }
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 120L);
  // Stops curl from using signals for its timeouts, since this runs on a background thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  CURLcode rc = curl_easy_perform(c);
  // The error buffer holds curl's detailed message when curl wrote one. Otherwise the generic text
  // for the code is used.
  if (rc != CURLE_OK) throw SmtpError(error[0] ? error : curl_easy_strerror(rc));
}

}  // namespace kudiro::mail
