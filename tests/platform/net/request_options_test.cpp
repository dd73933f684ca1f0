// Request headers and error bodies kept for web APIs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/http_client.h"
#include "support/loopback_server.h"

namespace {

using namespace std::chrono_literals;
using testsupport::RecordedRequest;
using testsupport::Reply;

enum class Method { Get, Post };

class RequestOptionsTest : public ::testing::TestWithParam<Method> {
  protected:
    net::RequestHandle send(const std::string& path, const net::RequestOptions& options) {
        const std::string url = server.base() + path;
        return GetParam() == Method::Get ? client.get(url, options) : client.post(url, net::Form{}, options);
    }

    bool finish(const net::Request& request) {
        for (int i = 0; i < 5000 && !request.done(); ++i) {
            client.pump();
            std::this_thread::sleep_for(2ms);
        }
        return request.done();
    }

    testsupport::LoopbackServer server;
    net::CurlHttpClient client{net::HttpSettings{}};
};

std::optional<std::string> headerOf(const RecordedRequest& request, const std::string& name) {
    const auto found = std::find_if(request.headers.begin(), request.headers.end(),
                                    [&name](const auto& header) { return header.first == name; });
    return found == request.headers.end() ? std::nullopt : std::optional(found->second);
}

TEST_P(RequestOptionsTest, HeadersAreSentAsGiven) {
    server.reply("/api", Reply{.body = "ok"});
    const auto request = send("/api", {.headers = {{"Authorization", "Bearer abc.DEF-123"}}});

    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), net::Result::Success);
    const RecordedRequest seen = server.requestsTo("/api").at(0);
    EXPECT_EQ(headerOf(seen, "Authorization"), "Bearer abc.DEF-123");
}

TEST_P(RequestOptionsTest, ErrorBodyIsKeptOnlyWhenAsked) {
    server.reply("/api", Reply{.status = 401, .body = R"({"detail": "Invalid token."})"});
    for (const bool keep : {false, true}) {
        const auto request = send("/api", {.keepErrorBody = keep});

        ASSERT_TRUE(finish(*request));
        EXPECT_EQ(request->result(), net::Result::ProtocolError) << keep;
        EXPECT_EQ(request->status(), 401) << keep;
        EXPECT_EQ(request->error(), "The requested URL returned error: 401") << keep;
        EXPECT_EQ(request->text(), keep ? R"({"detail": "Invalid token."})" : "") << keep;
    }
}

// A line break in a header would let a value (a token from a reply) write headers of its own.
TEST_P(RequestOptionsTest, HeaderWithLineBreakFailsBeforeAnyTraffic) {
    const auto request = send("/api", {.headers = {{"Authorization", "Bearer secret\r\nX-Forged: 1"}}});

    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->result(), net::Result::ConnectionError);
    EXPECT_EQ(request->error(), "A request header is malformed: \"Authorization\"");
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, RequestOptionsTest, ::testing::Values(Method::Get, Method::Post),
                         [](const auto& info) { return info.param == Method::Get ? "Get" : "Post"; });

TEST(OfflineRequestOptionsTest, RequestsWithOptionsFailAtOnce) {
    net::OfflineHttpClient client;
    const net::RequestOptions options{.headers = {{"Authorization", "Bearer t"}}};
    for (const auto& request : {client.get("http://127.0.0.1:1/a", options),
                                client.post("http://127.0.0.1:1/a", net::Form{}, options)}) {
        EXPECT_EQ(request->result(), net::Result::ConnectionError);
        EXPECT_EQ(request->error(), "No network on this machine: http://127.0.0.1:1/a cannot be reached");
    }
}

}  // namespace
