#include "platform/net/web_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace net {
namespace {

struct AddressCase {
    const char* url;
    bool web;
    bool secure;
    const char* host;
};

TEST(WebAddressTest, OnlyHttpAndHttpsWithAHost) {
    const AddressCase cases[] = {
        {"http://127.0.0.1:8080/server.php", true, false, "127.0.0.1"},
        {"HTTPS://API.BRIVANTA.EXAMPLE", true, true, "API.BRIVANTA.EXAMPLE"},
        {"https://user:secret@cdn.example/a?b#c", true, true, "cdn.example"},
        {"http://user@localhost.evil.example", true, false, "localhost.evil.example"},
        {"http://[::1]:9000/x", true, false, "[::1]"},
        {"hTTp://example.org?q=1", true, false, "example.org"},
        {"http://", false, false, ""},
        {"https:///path", false, false, ""},
        {"http://:80/", false, false, ""},
        {"http://?x", false, false, ""},
        {"http:/example.org", false, false, ""},
        {"httpx://example.org", false, false, ""},
        {"ftp://127.0.0.1/", false, false, ""},
        {"file:///etc/passwd", false, false, ""},
        {"/etc/passwd", false, false, ""},
        {" http://example.org", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        const std::optional<WebAddress> address = webAddress(c.url);
        EXPECT_EQ(address.has_value(), c.web) << c.url;
        EXPECT_EQ(isWebAddress(c.url), c.web) << c.url;
        if (address) {
            EXPECT_EQ(address->secure, c.secure) << c.url;
            EXPECT_EQ(address->host, c.host) << c.url;
        }
    }
}

TEST(WebAddressTest, TheRefusalNamesTheActionAndTheAddress) {
    EXPECT_TRUE(checkWebAddress("https://example.org/a.mp3", "downloaded").ok());
    const auto refused = checkWebAddress("file:///etc/passwd", "opened");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Only http and https addresses can be opened: file:///etc/passwd");
}

TEST(WebAddressTest, OnlyHttpsOrPlainHttpOnALoopbackHostIsSafeToReach) {
    const struct {
        const char* url;
        bool safe;
    } cases[] = {
        {"https://models.example/token", true},
        {"http://127.0.0.1:8080/server.php", true},
        {"http://127.255.0.9/", true},
        {"http://LocalHost:1/", true},
        {"http://[::1]:9000/x", true},
        {"http://192.0.2.2:8080/capture", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://localhost.evil.example/", false},
        {"http://127.0.0.256/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeToReach(c.url), c.safe) << c.url;
}

}  // namespace
}  // namespace net
