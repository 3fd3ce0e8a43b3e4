#pragma once
// Passwords, tokens and one-time codes. Nothing here keeps a secret in the clear: passwords are
// Argon2id hashes, tokens and codes are stored as unkeyed BLAKE2b digests: a token is long and
// random, so its digest cannot be guessed back; a reset code lives ten minutes.
#include <string>
#include <string_view>

namespace kudiro::domain {

// Argon2id with 3 passes over 32 MiB: about 50–60 ms on a small shop computer, so a sign-in
// stays quick while a stolen database still costs an attacker that much per guess.
inline constexpr unsigned long long kPasswordOpsLimit = 3;
inline constexpr std::size_t kPasswordMemLimit = 32u * 1024u * 1024u;

void init_crypto();  // once per process, before any other call here
std::string hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);
// A readable temporary password: 12 characters from letters and digits that are not confused.
std::string generate_password();

std::string random_token();                 // 32 random bytes, URL-safe base64
std::string digest(std::string_view text);  // BLAKE2b-256, hex
std::string six_digit_code();

}  // namespace kudiro::domain
