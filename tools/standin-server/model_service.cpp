/*
 * Answers a small OAuth2 password grant and the two requests that follow it. A granted token goes
 * into an in-memory set, the download request looks its bearer token up there, and its reply names
 * the archive's URL, size and lifetime; the archive is then given out on the uid alone. The mutex
 * guards the token set, the one member that changes after construction.
 */
#include "model_service.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace standin {
namespace {

using nlohmann::json;

constexpr const char* kJson = "application/json";
constexpr long kTokenSeconds = 36000;
constexpr long kArchiveSeconds = 300;

Reply jsonReply(int status, const json& body) {
    return {status, body.dump(), kJson};
}

Reply oauthError(int status, const std::string& error, const std::string& description) {
    return jsonReply(status, {{"error", error}, {"error_description", description}});
}

std::string field(const Form& form, const std::string& name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
}

// Compared in constant time, as a password check should be.
bool sameText(const std::string& a, const std::string& b) {
    // The size test has to come first: CRYPTO_memcmp reads a.size() bytes from both buffers and
    // would run past the end of a shorter b.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Turns 20 random bytes into 40 lowercase hex digits, two for each byte, so 7 becomes "07". When
// the random source fails it throws, and no token is stored.
std::string randomToken() {
    std::array<unsigned char, 20> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no random bytes for an access token");
    }
    std::string token;
    for (const unsigned char byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        token += hex;
    }
    return token;
}

}  // namespace

ModelService::ModelService(ModelAccount account, std::string archive)
    : account_(std::move(account)), archive_(std::move(archive)) {}

Reply ModelService::token(const Form& form) {
    if (field(form, "grant_type") != "password") {
        return oauthError(400, "unsupported_grant_type", "Only the password grant is offered.");
    }
    if (field(form, "client_id") != kModelServiceClientId) {
        return oauthError(401, "invalid_client", "Invalid client_id parameter value.");
    }
    // A wrong user name and a wrong password lead to the same reply, so the client is not told
    // which one failed.
    if (!sameText(field(form, "username"), account_.email) ||
        !sameText(field(form, "password"), account_.password)) {
        return oauthError(401, "invalid_grant", "Invalid credentials given.");
    }
    const std::string token = randomToken();
    {
        // The token is made before the lock is taken, so the mutex is held for the insertion
        // alone.
        const std::lock_guard lock(mutex_);
        tokens_.insert(token);
    }
    return jsonReply(200, {{"access_token", token},
                           {"token_type", "Bearer"},
                           {"expires_in", kTokenSeconds},
                           {"scope", "read write"}});
}

bool ModelService::granted(const std::string& authorization) const {
    constexpr std::string_view kScheme = "Bearer ";
    if (!authorization.starts_with(kScheme)) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    return tokens_.contains(authorization.substr(kScheme.size()));
}

Reply ModelService::download(const std::string& uid, const std::string& authorization,
                             const std::string& base) const {
    // The token is checked before the uid, so without a valid one the reply is 401 whether or not
    // the model exists.
    if (!granted(authorization)) {
        return jsonReply(401, {{"detail", "Invalid token."}});
    }
    if (uid != kDemoModelUid) {
        return jsonReply(404, {{"detail", "Not found."}});
    }
    return jsonReply(200, {{"gltf",
                            {{"url", base + "/model-service/archives/" + uid + ".zip"},
                             {"size", archive_.size()},
                             {"expires", kArchiveSeconds}}}});
}

Reply ModelService::archive(const std::string& uid) const {
    if (uid != kDemoModelUid) {
        return jsonReply(404, {{"detail", "Not found."}});
    }
    return {200, archive_, "application/zip"};
}

}  // namespace standin
