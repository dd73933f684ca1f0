/*
 * Makes and checks salted password hashes kept as one line of text. Hashing draws a fresh salt and
 * writes scheme, salt and digest separated by colons; verifying parses that text back, repeats the
 * digest with the stored salt and compares the results. The form check uses the same parser, so
 * the text it accepts is the text that verification can use.
 */
#include "password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace standin {
namespace {

constexpr std::string_view kScheme = "sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kDigestBytes = 32;

using Bytes = std::vector<unsigned char>;

struct MdContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

Bytes sha256(const Bytes& salt, std::string_view password) {
    std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(EVP_MD_CTX_new());
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), salt.data(), salt.size()) != 1 ||
        EVP_DigestUpdate(context.get(), password.data(), password.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    // The buffer was sized for the longest digest OpenSSL can produce; without this cut the hex
    // text would be too long for parse to accept.
    digest.resize(length);
    return digest;
}

std::string toHex(const Bytes& bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

// Uppercase digits give -1 like any other foreign character, since toHex writes lowercase.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<Bytes> fromHex(std::string_view hex, std::size_t byteCount) {
    // The exact length also makes the read of hex[i + 1] below stay in range.
    if (hex.size() != byteCount * 2) {
        return std::nullopt;
    }
    Bytes bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = hexValue(hex[i]);
        int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

struct ParsedHash {
    Bytes salt;
    Bytes digest;
};

std::optional<ParsedHash> parse(std::string_view stored) {
    auto first = stored.find(':');
    // With no first colon the search starts at npos and finds nothing, so testing `second` covers
    // both colons.
    auto second = stored.find(':', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos || stored.substr(0, first) != kScheme) {
        return std::nullopt;
    }
    // For a well-formed text the colons stand at 6 and 39, which leaves 39 - 6 - 1 = 32 hex digits
    // for the 16 salt bytes. A third colon ends up in the digest part, where fromHex refuses it.
    auto salt = fromHex(stored.substr(first + 1, second - first - 1), kSaltBytes);
    auto digest = fromHex(stored.substr(second + 1), kDigestBytes);
    if (!salt || !digest) {
        return std::nullopt;
    }
    return ParsedHash{std::move(*salt), std::move(*digest)};
}

}  // namespace

std::string hashPassword(std::string_view password) {
    Bytes salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw std::runtime_error("no random bytes for a password salt");
    }
    return std::string(kScheme) + ":" + toHex(salt) + ":" + toHex(sha256(salt, password));
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    auto parsed = parse(stored);
    if (!parsed) {
        return false;
    }
    Bytes digest = sha256(parsed->salt, password);
    // Both sides hold kDigestBytes bytes: parse has enforced it for the stored digest, and SHA-256
    // yields 32.
    return CRYPTO_memcmp(digest.data(), parsed->digest.data(), kDigestBytes) == 0;
}

bool isPasswordHash(std::string_view stored) {
    return parse(stored).has_value();
}

}  // namespace standin
