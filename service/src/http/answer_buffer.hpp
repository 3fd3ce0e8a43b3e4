#pragma once
// The text of an answer and the buffer it is written in. A list of every item a shop sold in a
// year runs to megabytes: it is written into a buffer kept from an earlier answer, and sent from
// it as written, neither copied into the HTTP library's body nor compressed.
#include <string>

#include <httplib.h>

namespace kudiro::http {

// Empty, with the room of an earlier long answer when one was given back.
std::string take_answer_buffer();

// Sends `text` as the body, as it is. Its buffer is kept for a later answer once sent.
//
// Never compressed, though the caller may accept it: the service is mostly asked from the same
// machine, where a gzip of a long list costs more than it saves, and a brotli one (which the HTTP
// library picks first, at its slowest setting) takes a minute for a month of a big shop's sales.
void send_answer(httplib::Response& res, std::string text, const std::string& content_type);

// Whether a body was set, as a string or by send_answer.
bool has_answer(const httplib::Response& res);

}  // namespace kudiro::http
