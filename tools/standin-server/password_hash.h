#pragma once

#include <string>
#include <string_view>

namespace standin {

// Salted SHA-256 password hashes, stored as "sha256:<salt hex>:<digest hex>" where the digest is taken over
// the salt bytes followed by the password's bytes.
std::string hashPassword(std::string_view password);

// True when `password` matches `stored`; a malformed `stored` never matches.
bool verifyPassword(std::string_view password, std::string_view stored);

// True when `stored` has the form that hashPassword writes.
bool isPasswordHash(std::string_view stored);

}  // namespace standin
