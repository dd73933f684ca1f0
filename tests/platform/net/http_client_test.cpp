/*
 * Checks the HTTP clients of `net` against real sockets on the loopback host. A test first
 * registers replies on a `LoopbackServer`, which answers on its own threads, then sends a request
 * and pumps the client from the test's thread until the request is done. It then compares the
 * outcome held by the request with what the server recorded. Transfers started by `get` and `post`
 * advance through `pump`, so a wait on them has to pump, while a wait on the server alone only
 * sleeps. Parameterised suites repeat one check over several ways of sending, and settings with
 * small limits make the failure cases end quickly.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <random>
#include <thread>

#include "support/loopback_server.h"
#include "support/outside_listener.h"

namespace net {
// GoogleTest finds this by argument-dependent lookup, which is why it sits in `net` beside
// `Result`. The value is used as an index, so the names must keep the order of the enumerators,
// and a new enumerator needs a name here or the read goes past the array.
void PrintTo(Result result, std::ostream* out) {
    constexpr const char* names[] = {"InProgress", "Success", "ConnectionError", "ProtocolError",
                                     "DataProcessingError"};
    *out << names[static_cast<int>(result)];
}
}  // namespace net

namespace {

using namespace std::chrono_literals;
using net::Result;
using testsupport::Reply;

// Pumping is bounded by a count, never by a clock: a hung transfer fails the test instead of hanging it.
constexpr int maxPumps = 5000;

// The condition is tested before each pump, so a request that is already done is not pumped at
// all. With 5000 rounds of at least 2 ms, an unfinished transfer gets no less than 10 s. The
// condition runs once more for the return value, so it must bear being called again after it has
// been true.
bool pumpUntil(net::HttpClient& client, const std::function<bool()>& finished) {
    for (int i = 0; i < maxPumps && !finished(); ++i) {
        client.pump();
        std::this_thread::sleep_for(2ms);
    }
    return finished();
}

bool pumpUntilDone(net::HttpClient& client, const net::Request& request) {
    return pumpUntil(client, [&request] { return request.done(); });
}

// Holds server handlers until the test opens it.
class Gate {
  public:
    // The flag is set under the mutex so that a waiter cannot miss the change between testing it
    // and going to sleep. Nothing closes the gate again, so handlers that arrive later pass
    // straight through.
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait() {
        // The predicate covers both a spurious wake-up and a gate opened before the wait began.
        // After 20 s the handler goes on even if the gate is still closed, which keeps a failed
        // test from blocking a server thread for good.
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, 20s, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// The ways of sending a request, used as a test parameter so that one check can run over several
// of them.
enum class Method { Get, Post, Blocking };

std::string methodName(Method method) {
    switch (method) {
        case Method::Get:
            return "Get";
        case Method::Post:
            return "Post";
        case Method::Blocking:
            return "Blocking";
    }
    return "";
}

// Lets GoogleTest print the parameter of a failing test by name instead of as raw bytes. The other
// `PrintTo` functions below serve their case types in the same way.
void PrintTo(Method method, std::ostream* out) {
    *out << methodName(method);
}

// Hides the way of sending from the parameterised tests. Post goes out with an empty form, so
// tests that use this helper say nothing about form bodies. A blocking request comes back already
// done, and waiting on it afterwards costs no pump.
net::RequestHandle send(net::HttpClient& client, Method method, const std::string& url) {
    switch (method) {
        case Method::Get:
            return client.get(url);
        case Method::Post:
            return client.post(url, net::Form{});
        case Method::Blocking:
            return client.getBlocking(url);
    }
    return {};
}

// Small limits so that stalls and time-outs end within a second or two.
net::HttpSettings quickSettings() {
    net::HttpSettings settings;
    settings.connectTimeoutSeconds = 5;
    settings.lowSpeedTimeSeconds = 1;
    settings.blockingTotalTimeoutSeconds = 1;
    return settings;
}

class HttpClientTest : public ::testing::Test {
  protected:
    // The gate opens before the server stops and goes only after it, so no handler waits on a
    // closed gate or on one that is gone.
    ~HttpClientTest() override { gate.open(); }

    std::string url(const std::string& path) const { return server.base() + path; }
    bool finish(const net::Request& request) { return pumpUntilDone(client, request); }
    // The handler blocks on a server thread until the gate opens, so the test can look at a
    // request that is certain to be unanswered. It captures the fixture, whose gate must therefore
    // outlive the server's handlers.
    void serveSlow(const std::string& path) {
        server.on(path, [this](const testsupport::RecordedRequest&) {
            gate.wait();
            return Reply{.body = "late"};
        });
    }

    // Members are destroyed in reverse order of declaration: client, server, gate. Moving the gate
    // below the server would destroy it while a handler could still be waiting on it.
    Gate gate;
    testsupport::LoopbackServer server;
    net::CurlHttpClient client{net::HttpSettings{}};
};

TEST_F(HttpClientTest, PostSendsFormFieldsIntactAndInOrder) {
    server.reply("/server.php", Reply{.body = "login_correcto"});
    net::RequestHandle request;
    {
        // The form is gone before the first pump, so this also checks that the request does not
        // depend on the caller keeping its form alive.
        net::Form form;
        form.add("email", "ñandú & co=1+2 ü");
        form.add("password", "");
        form.add("login_user", "login");
        form.add("lang", "es");
        request = client.post(url("/server.php"), form);
    }

    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->text(), "login_correcto");
    const auto seen = server.requestsTo("/server.php");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    // Compared as a sequence of pairs, so a changed order, a dropped empty value or a wrongly
    // decoded `&`, `=`, `+` or non-ASCII letter fails the test.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"email", "ñandú & co=1+2 ü"}, {"password", ""}, {"login_user", "login"}, {"lang", "es"}};
    EXPECT_EQ(seen[0].fields, expected);
}

TEST_F(HttpClientTest, EmptyFormStillPosts) {
    server.reply("/forgot-password.php", Reply{.body = "success"});
    // With no fields there is no body to send, yet the request must still go out as a POST and not
    // turn into a GET.
    const auto request = client.post(url("/forgot-password.php"), net::Form{});

    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), Result::Success);
    const auto seen = server.requestsTo("/forgot-password.php");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(HttpClientTest, GetDeliversBodyAsTextAndBytes) {
    // The length is given because the text holds a NUL, at which a plain literal would be cut. It
    // counts 4 letters, CR, LF, NUL, 0xff, the bar and the two UTF-8 bytes of `ñ`: 11.
    const std::string body("line\r\n\0\xff|ñ", 11);
    server.reply("/media", Reply{.body = body, .contentType = "application/octet-stream"});
    const auto request = client.get(url("/media?b=2&a=x+y"));

    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_FALSE(request->failed());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), body);
    EXPECT_EQ(std::string(request->bytes().begin(), request->bytes().end()), body);
    EXPECT_EQ(request->bytesReceived(), body.size());
    EXPECT_EQ(request->downloadProgress(), 1.0);
    const auto seen = server.requestsTo("/media");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // The server records query parameters as fields, in the order sent and decoded, so the `x+y`
    // of the URL arrives as `x y`.
    const std::vector<std::pair<std::string, std::string>> query = {{"b", "2"}, {"a", "x y"}};
    EXPECT_EQ(seen[0].fields, query);
}

TEST_F(HttpClientTest, GetBlockingReturnsDone) {
    server.reply("/uploads/idiomas/es.txt", Reply{.body = "textLoading:Cargando"});
    // There is no pump in this test: the call itself has to carry the transfer to its end and
    // leave nothing pending.
    const auto request = client.getBlocking(url("/uploads/idiomas/es.txt"));

    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->text(), "textLoading:Cargando");
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, FollowsRedirectsBetweenHttpUrls) {
    server.reply("/old", Reply{.status = 302, .headers = {{"Location", "/new"}}});
    server.reply("/new", Reply{.body = "arrived"});
    const auto request = client.get(url("/old"));

    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->text(), "arrived");
}

// The rule of the base URLs holds for every address a request reaches: a redirect to plain http off the
// loopback host ends the request before anything, not even a connection, reaches that address.
TEST_F(HttpClientTest, ARedirectToPlainHttpOffTheLoopbackIsRefused) {
    const testsupport::OutsideListener outside;
    if (!outside.available()) GTEST_SKIP() << "this machine has no address off the loopback";
    const struct {
        int status;
        std::string location;
    } cases[] = {
        {307, outside.base() + "/capture?password=s3cret"},
        {308, outside.base() + "/capture"},
        {302, "//" + outside.base().substr(7) + "/capture"},
        {301, "HTTP://" + outside.base().substr(7) + "/capture"},
    };
    for (const auto& c : cases) {
        server.reply("/login", Reply{.status = c.status, .headers = {{"Location", c.location}}});
        net::Form form;
        form.add("password", "s3cret");
        // The post and the get are in flight together, and pumping for one advances the other as
        // well. The blocking request is made after both have ended.
        const auto posted = client.post(url("/login"), form);
        const auto fetched = client.get(url("/login"));
        ASSERT_TRUE(finish(*posted));
        ASSERT_TRUE(finish(*fetched));
        const auto blocking = client.getBlocking(url("/login"));
        // Raw pointers let the three handles share one loop. The handles stay in scope around it,
        // which matters because a dropped handle cancels its request.
        for (const net::Request* request : {&*posted, &*fetched, &*blocking}) {
            EXPECT_EQ(request->result(), Result::ConnectionError) << c.location;
            // One text fits all four locations: the address is reported in resolved form with a
            // lower-case scheme, and the query of the first case is left out, so the password in
            // it does not show up in the error.
            EXPECT_EQ(request->error(), "The redirect to " + outside.base() +
                                            "/capture was refused: only https, or plain http on a loopback "
                                            "host, may be reached")
                << c.location;
        }
        EXPECT_FALSE(outside.reached()) << c.location;
    }
}

TEST_F(HttpClientTest, ARedirectWithinTheLoopbackKeepsTheFormOf307) {
    // A second server means another port, and it is addressed as `localhost`, so the redirect is
    // allowed because its host is a loopback one and not because it stays on the same server.
    // Status 307 keeps the method and body, so the form has to arrive at `/token` unchanged.
    testsupport::LoopbackServer other;
    other.reply("/token", Reply{.body = "arrived"});
    server.reply(
        "/login",
        Reply{.status = 307,
              .headers = {{"Location", "http://localhost:" + std::to_string(other.port()) + "/token"}}});
    net::Form form;
    form.add("password", "s3cret");
    const auto request = client.post(url("/login"), form);
    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_EQ(request->text(), "arrived");
    const auto seen = other.requestsTo("/token");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "password=s3cret");
}

TEST_F(HttpClientTest, SendsNoCookieBack) {
    // `Path=/` makes the cookie apply to `/check` too, so a client that stored cookies would send
    // it there. The first request is finished before the second is sent, so the cookie has been
    // received by then.
    server.reply("/set", Reply{.body = "ok", .headers = {{"Set-Cookie", "visitor=abc; Path=/"}}});
    server.reply("/check", Reply{.body = "ok"});
    const auto first = client.get(url("/set"));
    ASSERT_TRUE(finish(*first));
    const auto second = client.get(url("/check"));
    ASSERT_TRUE(finish(*second));

    const auto seen = server.requestsTo("/check");
    ASSERT_EQ(seen.size(), 1u);
    for (const auto& [name, value] : seen[0].headers) {
        EXPECT_NE(name, "Cookie") << value;
    }
}

TEST_F(HttpClientTest, ConnectionRefusedIsConnectionError) {
    // Starting a server and stopping it yields an address on which nothing listens any more. The
    // base is read while the server still runs.
    auto gone = std::make_unique<testsupport::LoopbackServer>();
    const std::string base = gone->base();
    gone->stop();
    const auto request = client.get(base + "/server.php");

    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_TRUE(request->failed());
    EXPECT_NE(request->error().find("Couldn't connect to server"), std::string::npos) << request->error();
    // No response arrived, so there is no HTTP status to report and it stays 0.
    EXPECT_EQ(request->status(), 0);
}

TEST(HttpClientSettingsTest, CaFileIsUsedForTls) {
    testsupport::LoopbackServer server;
    net::HttpSettings settings;
    // The file does not exist, so setting up TLS must fail, and the path in the error shows that
    // the setting reached the TLS layer. The server is only there so that the TCP connection
    // succeeds first.
    settings.caFile = "/nonexistent/brivanta-ca.pem";
    net::CurlHttpClient client(settings);
    const auto request = client.get("https://127.0.0.1:" + std::to_string(server.port()) + "/");

    ASSERT_TRUE(pumpUntilDone(client, *request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_NE(request->error().find(settings.caFile), std::string::npos) << request->error();
}

TEST_F(HttpClientTest, PendingCountsRequestsNotYetDone) {
    serveSlow("/slow");
    const auto first = client.get(url("/slow"));
    const auto second = client.post(url("/slow"), net::Form{});
    // Refused as soon as it is made, so it is done and must not be counted: two of the three
    // requests are pending.
    const auto refused = client.get("file:///etc/passwd");

    EXPECT_EQ(client.pending(), 2u);
    EXPECT_FALSE(first->done());
    EXPECT_EQ(first->result(), Result::InProgress);
    EXPECT_EQ(first->downloadProgress(), 0.0);
    EXPECT_TRUE(refused->done());

    gate.open();
    // Waiting for the count to reach 0 covers both requests at once, in whichever order their
    // replies come.
    ASSERT_TRUE(pumpUntil(client, [this] { return client.pending() == 0; }));
    EXPECT_EQ(first->text(), "late");
    EXPECT_EQ(second->text(), "late");
}

TEST_F(HttpClientTest, ProgressRisesToOne) {
    // `mkdtemp` writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/net_tests_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path file = std::filesystem::path(folder) / "model.bin";
    std::string content(2 * 1024 * 1024, '\0');
    // The fixed seed gives the same bytes on every run. Varied content lets the final comparison
    // notice lost or misplaced pieces, which a uniform body would hide.
    std::mt19937 random(7);
    for (char& c : content) {
        c = static_cast<char>(random());
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is served.
    std::ofstream(file, std::ios::binary) << content;
    server.serveFile("/model.bin", file.string(), "application/octet-stream");

    const auto request = client.get(url("/model.bin"));
    double last = 0.0;
    bool ordered = true;
    // The condition doubles as a probe: it samples the progress before each pump and once more at
    // the end. Equal samples are allowed, since a pump may bring no data, and `ordered` stays
    // false after a single step back or a value above 1.
    ASSERT_TRUE(pumpUntil(client, [&] {
        const double progress = request->downloadProgress();
        ordered = ordered && progress >= last && progress <= 1.0;
        last = progress;
        return request->done();
    }));
    std::filesystem::remove_all(folder);

    EXPECT_TRUE(ordered);
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->downloadProgress(), 1.0);
    EXPECT_EQ(request->bytesReceived(), content.size());
    // Compared inside `EXPECT_TRUE` so that a mismatch does not print 2 MiB of binary data.
    EXPECT_TRUE(request->text() == content);
}

TEST_F(HttpClientTest, RequestsOutliveTheClient) {
    server.reply("/fast", Reply{.body = "fast"});
    serveSlow("/slow");
    auto owner = std::make_unique<net::CurlHttpClient>(net::HttpSettings{});
    const auto finished = owner->get(url("/fast"));
    ASSERT_TRUE(pumpUntilDone(*owner, *finished));
    const auto inFlight = owner->get(url("/slow"));
    // Waits until the server has recorded the request, so that the client is destroyed with a
    // transfer really under way and not merely queued.
    ASSERT_TRUE(pumpUntil(*owner, [this] { return server.requestsTo("/slow").size() == 1; }));

    // Both handles are still alive here and are destroyed after the client, so neither reading
    // them nor dropping them may rely on it. The finished request keeps its text, while the other
    // one stays in progress, as nothing is left to advance it.
    owner.reset();

    EXPECT_EQ(finished->text(), "fast");
    EXPECT_FALSE(inFlight->done());
    EXPECT_EQ(inFlight->url(), url("/slow"));
    EXPECT_EQ(inFlight->text(), "");
}

// An HTTP error status is a protocol error on every way of sending; curl does not keep its body.
struct StatusCase {
    const char* name;
    const char* path;
    long status;
};

// Joins the shared fixture with a parameter. `Combine` pairs the three status cases with the three
// ways of sending, which makes nine tests with names such as `NotFoundGet`.
class HttpStatusTest : public HttpClientTest,
                       public ::testing::WithParamInterface<std::tuple<StatusCase, Method>> {};

TEST_P(HttpStatusTest, ErrorStatusIsProtocolError) {
    const auto& [statusCase, method] = GetParam();
    // Both replies are registered for each case, and the case's path picks one. `/nowhere` is left
    // unregistered on purpose, to get the server's own 404.
    server.reply("/missing", Reply{.status = 404, .body = "no such page"});
    server.reply("/broken", Reply{.status = 500, .body = "stack trace"});
    const auto request = send(client, method, url(statusCase.path));

    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), Result::ProtocolError);
    EXPECT_TRUE(request->failed());
    EXPECT_EQ(request->status(), statusCase.status);
    EXPECT_EQ(request->error(), "The requested URL returned error: " + std::to_string(statusCase.status));
    EXPECT_EQ(request->text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpStatusTest,
                         ::testing::Combine(::testing::Values(StatusCase{"NotFound", "/missing", 404},
                                                              StatusCase{"ServerError", "/broken", 500},
                                                              StatusCase{"UnknownPath", "/nowhere", 404}),
                                            ::testing::Values(Method::Get, Method::Post, Method::Blocking)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    methodName(std::get<1>(info.param));
                         });

void PrintTo(const StatusCase& statusCase, std::ostream* out) {
    *out << statusCase.name;
}

// URLs refused before any traffic: done as soon as the call returns, no pump needed.
struct RefusedCase {
    const char* name;
    const char* url;
    const char* errorPart;
};

void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.url;
}

class RefusedUrlTest : public HttpClientTest,
                       public ::testing::WithParamInterface<std::tuple<RefusedCase, Method>> {};

TEST_P(RefusedUrlTest, DoneAtOnceAsConnectionError) {
    // Nothing is pumped in this test, so a refusal that waited for the first pump would fail it.
    // Only a part of the error is compared, which leaves the rest of curl's wording free.
    const auto& [refused, method] = GetParam();
    const auto request = send(client, method, refused.url);

    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_NE(request->error().find(refused.errorPart), std::string::npos) << request->error();
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(client.pending(), 0u);
}

// In BadPort the scheme is allowed but 99999 is above 65535, the highest port, so the URL itself
// is rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedUrlTest,
    ::testing::Combine(::testing::Values(RefusedCase{"File", "file:///etc/passwd", "Protocol \"file\""},
                                         RefusedCase{"Ftp", "ftp://127.0.0.1/", "Protocol \"ftp\""},
                                         RefusedCase{"Gopher", "gopher://127.0.0.1/", "Protocol \"gopher\""},
                                         RefusedCase{"BadPort", "http://127.0.0.1:99999/",
                                                     "bad/illegal format"}),
                       ::testing::Values(Method::Get, Method::Post, Method::Blocking)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + methodName(std::get<1>(info.param));
    });

// Replies that go wrong on the way end as connection errors, under small limits so stalls end fast.
struct BrokenCase {
    const char* name;
    const char* path;
    Reply reply;
    const char* errorPart;
    // The number of requests the server must have recorded in all, on any path. It shows whether a
    // redirect was followed and that a failed transfer was not sent again.
    std::size_t serverHits;
};

void PrintTo(const BrokenCase& broken, std::ostream* out) {
    *out << broken.name;
}

// Has its own members instead of using `HttpClientTest`, whose client runs with the default
// settings. The client is declared last and so is destroyed before the server it talks to.
class BrokenReplyTest : public ::testing::TestWithParam<BrokenCase> {
  protected:
    testsupport::LoopbackServer server;
    net::CurlHttpClient client{quickSettings()};
};

TEST_P(BrokenReplyTest, EndsAsConnectionError) {
    const BrokenCase& broken = GetParam();
    server.reply(broken.path, broken.reply);
    const auto request = client.get(server.base() + broken.path);

    ASSERT_TRUE(pumpUntilDone(client, *request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_TRUE(request->failed());
    EXPECT_NE(request->error().find(broken.errorPart), std::string::npos) << request->error();
    EXPECT_EQ(server.requests().size(), broken.serverHits);
}

const std::string largeBody(64 * 1024, 'x');

// RedirectLoop expects 11 hits: the first request plus the 10 redirects that are followed. The
// refused redirects expect 1, as only the redirecting reply is fetched. Stalled holds its reply
// back for 30 s, far longer than the one-second low-speed time that ends it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenReplyTest,
    ::testing::Values(
        BrokenCase{"Truncated", "/data", Reply{.body = largeBody, .truncated = true}, "transfer closed", 1},
        BrokenCase{"Dropped", "/data", Reply{.body = largeBody, .dropped = true}, "transfer closed", 1},
        BrokenCase{"Stalled", "/data", Reply{.body = "late", .delay = 30s}, "Operation too slow", 1},
        BrokenCase{"RedirectLoop", "/loop", Reply{.status = 302, .headers = {{"Location", "/loop"}}},
                   "Maximum (10) redirects followed", 11},
        BrokenCase{"RedirectToFile", "/to-file",
                   Reply{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}},
                   "The redirect to file:///etc/passwd was refused", 1},
        BrokenCase{"RedirectToFtp", "/to-ftp",
                   Reply{.status = 302, .headers = {{"Location", "ftp://127.0.0.1:1/"}}},
                   "The redirect to ftp://127.0.0.1:1/ was refused", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClientBlockingTest, TotalBoundEndsASlowReply) {
    testsupport::LoopbackServer server;
    server.reply("/uploads/idiomas/es.txt", Reply{.body = "late", .delay = 30s});
    net::HttpSettings settings = quickSettings();
    // Raised from 1 to 30 so that the low-speed rule cannot end the request first. That leaves the
    // one-second total for blocking requests as the bound under test.
    settings.lowSpeedTimeSeconds = 30;
    net::CurlHttpClient client(settings);

    const auto request = client.getBlocking(server.base() + "/uploads/idiomas/es.txt");

    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

// Waits on the server's threads, bounded by a count of rounds.
bool waitFor(const std::function<bool()>& happened) {
    // The client is deliberately not pumped here: a caller waits for something the server must
    // notice by itself, such as a connection the client has already closed.
    for (int i = 0; i < maxPumps && !happened(); ++i) {
        std::this_thread::sleep_for(2ms);
    }
    return happened();
}

// A body dripped slowly enough that only a cancelled request ends before it.
const Reply dripping{.body = std::string(2000, 'x'), .dripEvery = 20ms};

// At one byte per piece, the 2000 bytes would take 2000 × 20 ms = 40 s, so an abandoned reply in
// these tests comes from the cancelling and not from the end of the body.
class CancelTest : public HttpClientTest, public ::testing::WithParamInterface<Method> {
  protected:
    // A request of the test's method to the dripping reply, once some of its body has come.
    net::RequestHandle startDripping() {
        server.reply("/drip", dripping);
        net::RequestHandle request = send(client, GetParam(), url("/drip"));
        // Once bytes have arrived the server is in the middle of its reply and has something to
        // abandon. The check is an `EXPECT` because `ASSERT` cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(pumpUntil(client, [&request] { return request->bytesReceived() > 0; }));
        return request;
    }
};

// The handle lives only inside the inner block, so its destruction is all that cancels the
// request.
TEST_P(CancelTest, ADroppedRequestClosesItsConnection) {
    { const net::RequestHandle dropped = startDripping(); }

    // Checked before any pump: the drop alone must take the request off the client. The pumps that
    // follow check that the client still runs with that transfer gone.
    EXPECT_EQ(client.pending(), 0u);
    for (int i = 0; i < 5; ++i) {
        client.pump();
    }
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
}

TEST_P(CancelTest, CancelEndsTheRequestAndKeepsTheHandle) {
    net::RequestHandle request = startDripping();

    request.cancel();

    // The handle remains usable after the cancel, and the outcome is in place at once, without a
    // pump.
    EXPECT_TRUE(request.done());
    EXPECT_TRUE(request->failed());
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "The request was cancelled");
    EXPECT_EQ(client.pending(), 0u);
    // No pump follows the cancel, so the cancel itself has to close the connection for the server
    // to see it.
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
}

TEST_P(CancelTest, AHandleGivenAnotherRequestCancelsTheFirst) {
    server.reply("/fast", Reply{.body = "fast"});
    net::RequestHandle request = startDripping();

    // The new request is sent before the assignment lets go of the old one, so both exist for a
    // moment. Exactly one abandoned reply then shows that the first was cancelled and the second
    // was not.
    request = send(client, GetParam(), url("/fast"));

    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->text(), "fast");
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
}

// Blocking is left out because such a call returns only once its request is done, when nothing is
// left to cancel.
INSTANTIATE_TEST_SUITE_P(Methods, CancelTest, ::testing::Values(Method::Get, Method::Post),
                         [](const auto& info) { return methodName(info.param); });

TEST_F(HttpClientTest, CancellingADoneRequestKeepsItsOutcome) {
    server.reply("/fast", Reply{.body = "fast"});
    net::RequestHandle request = client.get(url("/fast"));
    ASSERT_TRUE(finish(*request));

    // A cancel after the end must change nothing: the result stays a success and the text is kept.
    request.cancel();

    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->text(), "fast");
}

TEST(OfflineHttpClientTest, EveryRequestIsDoneAtOnceAsAConnectionError) {
    // The server is running and reachable, so its empty record at the end proves that the offline
    // client sent nothing.
    testsupport::LoopbackServer server;
    net::OfflineHttpClient client;
    const std::string address = server.base() + "/server.php";

    for (const Method method : {Method::Get, Method::Post, Method::Blocking}) {
        const auto request = send(client, method, address + "?key=secret");
        EXPECT_TRUE(request.done()) << methodName(method);
        EXPECT_EQ(request->result(), Result::ConnectionError) << methodName(method);
        // The expected text holds the address without `?key=secret`: the query is kept out of the
        // error.
        EXPECT_EQ(request->error(), "No network on this machine: " + address + " cannot be reached");
    }
    client.pump();
    EXPECT_EQ(client.pending(), 0u);
    EXPECT_TRUE(server.requests().empty());
}

// A server that sends 2 bytes a second is ended by the bound of the request's kind: form posts by the
// API bound, GETs by the download bound, both by the low-speed rule.
struct BoundCase {
    const char* name;
    Method method;
    net::HttpSettings settings;
    const char* errorPart;
};

void PrintTo(const BoundCase& bound, std::ostream* out) {
    *out << bound.name;
}

net::HttpSettings withTotals(long api, long download) {
    net::HttpSettings settings;
    settings.apiTotalTimeoutSeconds = api;
    settings.downloadTotalTimeoutSeconds = download;
    // The drip of 2 bytes a second stays above this limit of 1, so the low-speed rule does not
    // fire and only the totals can end the request.
    settings.lowSpeedLimitBytesPerSecond = 1;
    return settings;
}

net::HttpSettings withLowSpeedTime(long seconds) {
    net::HttpSettings settings;
    // The speed limit keeps its default, which has to lie above 2 bytes a second for the low-speed
    // cases to end this way.
    settings.lowSpeedTimeSeconds = seconds;
    return settings;
}

class DrippingServerTest : public ::testing::TestWithParam<BoundCase> {
  protected:
    testsupport::LoopbackServer server;
};

TEST_P(DrippingServerTest, IsEndedByTheBound) {
    const BoundCase& bound = GetParam();
    // The whole body would take 200 × 500 ms = 100 s, so the request cannot complete before its
    // bound of one second.
    server.reply("/drip", Reply{.body = std::string(200, 'x'), .dripEvery = 500ms});
    net::CurlHttpClient client(bound.settings);
    const auto request = send(client, bound.method, server.base() + "/drip");

    ASSERT_TRUE(pumpUntilDone(client, *request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_NE(request->error().find(bound.errorPart), std::string::npos) << request->error();
    // Shows that reaching the bound also closes the connection and does not just mark the request
    // as failed. The client is still alive at this point, so its destruction is not the cause.
    EXPECT_TRUE(waitFor([this] { return server.abandonedReplies() == 1; }));
}

// The total that should not apply is set to 600 s. If the client confused the two kinds, the
// request would still be running when the pumps are used up, and the test would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrippingServerTest,
    ::testing::Values(BoundCase{"ApiTotal", Method::Post, withTotals(1, 600), "timed out"},
                      BoundCase{"DownloadTotal", Method::Get, withTotals(600, 1), "timed out"},
                      BoundCase{"LowSpeedPost", Method::Post, withLowSpeedTime(1), "too slow"},
                      BoundCase{"LowSpeedGet", Method::Get, withLowSpeedTime(1), "too slow"}),
    [](const auto& info) { return std::string(info.param.name); });

// Replies past the cap of their kind are refused before they are held: an announced length at once, a
// body without one as soon as the bytes received pass the cap. The body drips in pieces of 400 bytes.
struct CapCase {
    const char* name;
    Method method;
    std::size_t bodySize;
    // When true the reply announces no length, so the client can only find out its size by
    // counting what arrives.
    bool chunked;
    std::uint64_t refusedAt;  // 0: accepted
};

void PrintTo(const CapCase& cap, std::ostream* out) {
    *out << cap.name;
}

class ReplyCapTest : public ::testing::TestWithParam<CapCase> {
  protected:
    static net::HttpSettings smallCaps() {
        net::HttpSettings settings;
        // The two caps differ so that a case can tell which one was applied: GetPastTheApiCap
        // receives 2000 bytes, twice the API cap, and must succeed.
        settings.apiReplyLimitBytes = 1000;
        settings.downloadLimitBytes = 2000;
        return settings;
    }

    testsupport::LoopbackServer server;
    net::CurlHttpClient client{smallCaps()};
};

TEST_P(ReplyCapTest, ABodyPastTheCapIsRefused) {
    const CapCase& cap = GetParam();
    const std::string body(cap.bodySize, 'x');
    // In pieces of 400, a body of 1001 bytes comes as 400, 400 and 201. The count is 800 after two
    // pieces, and the third would bring it to 1001, past the cap of 1000. A body of exactly 1000
    // is accepted, so the cap itself is still allowed.
    server.reply("/reply", Reply{.body = body, .chunked = cap.chunked, .dripEvery = 10ms, .dripBytes = 400});
    const auto request = send(client, cap.method, server.base() + "/reply");

    ASSERT_TRUE(pumpUntilDone(client, *request));
    if (cap.refusedAt == 0) {
        EXPECT_EQ(request->result(), Result::Success) << request->error();
        EXPECT_EQ(request->text(), body);
        return;
    }
    EXPECT_TRUE(request->failed());
    EXPECT_EQ(request->error(), "The reply is larger than " + std::to_string(cap.refusedAt) + " bytes");
    // Without a length some pieces are taken before the refusal, so only an upper bound can be
    // checked. With an announced length the refusal comes before any of the body, hence exactly 0.
    if (cap.chunked) {
        EXPECT_LE(request->bytesReceived(), cap.refusedAt);
    } else {
        EXPECT_EQ(request->bytesReceived(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyCapTest,
                         ::testing::Values(CapCase{"PostAtCap", Method::Post, 1000, false, 0},
                                           CapCase{"PostPastCap", Method::Post, 1001, false, 1000},
                                           CapCase{"ChunkedPostAtCap", Method::Post, 1000, true, 0},
                                           CapCase{"ChunkedPostPastCap", Method::Post, 1001, true, 1000},
                                           CapCase{"GetPastTheApiCap", Method::Get, 2000, false, 0},
                                           CapCase{"GetPastCap", Method::Get, 2001, false, 2000},
                                           CapCase{"ChunkedGetPastCap", Method::Get, 2001, true, 2000},
                                           CapCase{"BlockingPastCap", Method::Blocking, 2001, false, 2000},
                                           CapCase{"ChunkedBlockingPastCap", Method::Blocking, 2001, true,
                                                   2000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace net {
namespace {

// The function returns the protocols a redirect may use, as a comma-separated list. A start on
// https allows https alone, whatever the case of the scheme. A start on http allows both, so the
// list by itself does not limit plain http to loopback hosts. `EXPECT_STREQ` compares the
// characters, where `EXPECT_EQ` would compare pointers.
TEST(RedirectProtocolsTest, AnHttpsRequestIsNeverRedirectedToHttp) {
    EXPECT_STREQ(redirectProtocolsFor("https://api.brivanta.example/server.php"), "https");
    EXPECT_STREQ(redirectProtocolsFor("HTTPS://API.BRIVANTA.EXAMPLE"), "https");
    EXPECT_STREQ(redirectProtocolsFor("http://127.0.0.1:8080/server.php"), "http,https");
}

}  // namespace
}  // namespace net
