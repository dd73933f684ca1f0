// A thousand login-like form posts through the frame loop (an engine whose HTTP client is pumped once a
// tick, the posts started from a component) against the same posts through libcurl's multi interface
// driven directly, both to one loopback server answering "ok" and both with at most kInFlight posts
// running at a time. The frame loop never sleeps, so it busy-polls; the direct baseline waits in
// curl_multi_poll whenever no transfer has ended, the way a program driving curl by itself would.
// The busy-polling direct variant is in the table too, for comparison.

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/net/form.h"
#include "platform/net/http_client.h"
#include "platform/net/request.h"
#include "platform/services/services.h"
#include "ratio.h"
#include "support/loopback_server.h"

namespace {

constexpr std::size_t kPosts = 1'000;
// The loopback server listens with cpp-httplib's default backlog of 5: more connections opening at
// once overflow its accept queue, the kernel drops their SYNs and each pays a 1 s retransmit, which
// would measure the backlog instead of the client.
constexpr std::size_t kInFlight = 5;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kPollMilliseconds = 100;
// A batch that takes longer than this has stalled; the benchmark stops with an error.
constexpr std::chrono::seconds kBatchDeadline{60};
constexpr const char* kPath = "/login";
constexpr const char* kReply = "ok";

using Clock = std::chrono::steady_clock;

std::vector<net::Form> loginForms() {
    std::vector<net::Form> forms(kPosts);
    for (std::size_t i = 0; i < kPosts; ++i) {
        const std::string n = std::to_string(i);
        forms[i].add("username", "user" + n + "@example.com");
        forms[i].add("password", "pass word #" + n);
        forms[i].add("device", "bench device");
        forms[i].add("language", "en");
        forms[i].add("remember", "1");
    }
    return forms;
}

const std::vector<net::Form>& sharedForms() {
    static const std::vector<net::Form> forms = loginForms();
    return forms;
}

// One server for every run; each run starts with an empty record.
testsupport::LoopbackServer& readyServer() {
    static testsupport::LoopbackServer server;
    server.clear();
    server.reply(kPath, {.body = kReply});
    return server;
}

// The forms of one batch, posted from the frame loop with at most kInFlight requests running.
class PostBatch {
  public:
    PostBatch(std::string url, const std::vector<net::Form>& forms) : url_(std::move(url)), forms_(forms) {}

    void restart() {
        next_ = 0;
        succeeded_ = 0;
    }
    bool finished() const { return next_ == forms_.size() && inFlight_.empty(); }
    std::size_t succeeded() const { return succeeded_; }

    // Counts the requests that ended since the last step, then starts posts up to the limit.
    void step(net::HttpClient& http) {
        std::erase_if(inFlight_, [this](const net::RequestHandle& request) {
            if (!request->done()) return false;
            if (request->result() == net::Result::Success && request->text() == kReply) ++succeeded_;
            return true;
        });
        while (inFlight_.size() < kInFlight && next_ < forms_.size())
            inFlight_.push_back(http.post(url_, forms_[next_++]));
    }

  private:
    std::string url_;
    const std::vector<net::Form>& forms_;
    std::vector<net::RequestHandle> inFlight_;
    std::size_t next_ = 0;
    std::size_t succeeded_ = 0;
};

class Poster final : public engine::Component {
  public:
    explicit Poster(PostBatch& batch) : batch_(batch) {}

  protected:
    void update() override { batch_.step(services::of(*this).http()); }

  private:
    PostBatch& batch_;
};

void BM_FrameLoopPosts(benchmark::State& state) {
    PostBatch batch(readyServer().base() + kPath, sharedForms());
    engine::Engine engine;
    auto services = std::make_unique<services::Services>();
    services->setHttp(std::make_unique<net::CurlHttpClient>(net::HttpSettings{}));
    services::install(engine, std::move(services));
    engine.registerScene(
        "Posts", [&batch](engine::Scene& scene) { scene.addObject("Poster").addComponent<Poster>(batch); });
    engine.loadSceneNow("Posts");
    for (auto _ : state) {
        batch.restart();
        const auto deadline = Clock::now() + kBatchDeadline;
        while (!batch.finished() && Clock::now() < deadline) engine.tick(kFrameSeconds);
        if (batch.succeeded() != kPosts) {
            state.SkipWithError("not every post was answered \"ok\" in time");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPosts));
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

// One direct transfer: an easy handle posting a body that outlives it, and the reply it collects.
struct DirectPost {
    EasyHandle easy{curl_easy_init()};
    std::string reply;
};

std::size_t collectReply(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<DirectPost*>(user)->reply.append(data, size * count);
    return size * count;
}

enum class Waiting { Poll, BusyPoll };

// Posts every body through one multi handle with at most kInFlight transfers running.
class DirectBatch {
  public:
    DirectBatch(CURLM* multi, std::string url, const std::vector<std::string>& bodies, Waiting waiting)
        : multi_(multi), url_(std::move(url)), bodies_(bodies), waiting_(waiting) {}
    DirectBatch(const DirectBatch&) = delete;
    DirectBatch& operator=(const DirectBatch&) = delete;
    ~DirectBatch() {
        for (const auto& post : inFlight_) curl_multi_remove_handle(multi_, post->easy.get());
    }

    // The number of posts answered "ok".
    std::size_t run() {
        next_ = 0;
        ended_ = 0;
        succeeded_ = 0;
        const auto deadline = Clock::now() + kBatchDeadline;
        while (ended_ < bodies_.size() && Clock::now() < deadline) {
            topUp();
            int running = 0;
            curl_multi_perform(multi_, &running);
            if (harvest() == 0 && waiting_ == Waiting::Poll)
                curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
        }
        return succeeded_;
    }

  private:
    void topUp() {
        while (inFlight_.size() < kInFlight && next_ < bodies_.size()) start(bodies_[next_++]);
    }

    void start(const std::string& body) {
        auto post = std::make_unique<DirectPost>();
        CURL* easy = post->easy.get();
        curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectReply);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, post.get());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_multi_add_handle(multi_, easy);
        inFlight_.push_back(std::move(post));
    }

    std::size_t harvest() {
        std::size_t harvested = 0;
        int queued = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const auto found = std::find_if(inFlight_.begin(), inFlight_.end(),
                                            [easy](const auto& post) { return post->easy.get() == easy; });
            if (found == inFlight_.end()) continue;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (message->data.result == CURLE_OK && status == 200 && (*found)->reply == kReply) ++succeeded_;
            curl_multi_remove_handle(multi_, easy);
            inFlight_.erase(found);
            ++ended_;
            ++harvested;
        }
        return harvested;
    }

    CURLM* multi_;
    std::string url_;
    const std::vector<std::string>& bodies_;
    Waiting waiting_;
    std::vector<std::unique_ptr<DirectPost>> inFlight_;
    std::size_t next_ = 0;
    std::size_t ended_ = 0;
    std::size_t succeeded_ = 0;
};

void directPosts(benchmark::State& state, Waiting waiting) {
    const std::string url = readyServer().base() + kPath;
    std::vector<std::string> bodies;
    for (const net::Form& form : sharedForms()) bodies.push_back(form.encoded());
    const MultiHandle multi(curl_multi_init());
    DirectBatch batch(multi.get(), url, bodies, waiting);
    for (auto _ : state) {
        if (batch.run() != kPosts) {
            state.SkipWithError("not every post was answered \"ok\" in time");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPosts));
}

void BM_DirectMultiPosts(benchmark::State& state) {
    directPosts(state, Waiting::Poll);
}
void BM_DirectMultiBusyPosts(benchmark::State& state) {
    directPosts(state, Waiting::BusyPoll);
}

// libcurl's process-wide state, set up before the baseline creates its first handle.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

// Each iteration is a whole batch; wall time is what counts, since the waiting differs in CPU use.
void batchTiming(benchmark::internal::Benchmark* bench) {
    bench->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_FrameLoopPosts)->Apply(batchTiming);
BENCHMARK(BM_DirectMultiPosts)->Apply(batchTiming);
BENCHMARK(BM_DirectMultiBusyPosts)->Apply(batchTiming);

int main(int argc, char** argv) {
    const CurlGlobal curl;
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "form_posts",
                                     .caseBenchmark = "BM_FrameLoopPosts",
                                     .baselineBenchmark = "BM_DirectMultiPosts",
                                     .limit = 0.8,
                                     .compare = benchratio::Compare::ThroughputRatio});
}
