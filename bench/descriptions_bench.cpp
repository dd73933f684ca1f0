// A description reply of 10,000 "|"-separated entries, from the frame its reply is seen to the item
// dropdown filled, against splitting the same text alone at "|" into a std::vector<std::string>.
//
// The reply is handled inside the query's routine, so the case is measured through the app's own path:
// the type button of a screen holding the recognition screen's controller and the player's UI is tapped,
// and frames run until the dropdown holds the header and every entry. A tap's clock starts before the
// dropdown lets go of what the previous tap filled, so each tap pays the teardown a repeated tap pays.
// That path also pays the loopback round trip and the frames spent waiting for it, so each iteration
// times a 1-entry tap after a 1-entry tap (a), a 10,000-entry tap after a 1-entry tap (b) and a 1-entry
// tap after the 10,000-entry one (c), and counts b + c - 2a: what 9,999 more entries cost, filled and
// let go. The difference still holds moving the larger body through the loopback server and libcurl.
//
// The baseline takes the same round trip and counts it the same way: the same query is posted through
// the app's HTTP client to the same server, pumped until its reply is in, and the reply is split at "|"
// into a std::vector<std::string> that the next fetch lets go of; b + c - 2a again.
//
// For comparison the table also has the same tap on a client that hands over a reply already in hand,
// so the routine fills the dropdown at once: the reply handling with no network at all, beside splitting
// the text alone.
//
// Both engines log into the sink the console attaches, bounded as the console bounds it, so the line
// the app logs for each entry is paid as on the console.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/app_settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/net/form.h"
#include "platform/net/http_client.h"
#include "platform/net/request.h"
#include "platform/services/services.h"
#include "platform/text/strings.h"
#include "platform/ui/builders.h"
#include "platform/ui/widgets.h"
#include "player/scene.h"
#include "ratio.h"
#include "recognition/cloud_content_manager.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace {

constexpr std::size_t kEntries = 10'000;
constexpr std::size_t kAudioButton = 0;  // the menu's first type button: "audio"
constexpr const char* kSceneName = "PlayerHost";
constexpr const char* kQueryPath = "/RidezSQL.php";
constexpr const char* kPoiName = "Casa Batlló1";
constexpr const char* kNoAccount = "no existe";
constexpr double kFrameSeconds = 1.0 / 30.0;
// A tap whose dropdown has not filled by then has stalled; the benchmark stops with an error.
constexpr std::chrono::seconds kTapDeadline{10};

using Clock = std::chrono::steady_clock;

std::string padded(std::size_t number) {
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

// "Guía de audio 00001|Guía de audio 00002|...": 20 bytes an entry.
std::string descriptionsReply(std::size_t entries) {
    std::string reply;
    reply.reserve(entries * 21);
    for (std::size_t i = 1; i <= entries; ++i) {
        if (i > 1) reply += '|';
        reply += "Guía de audio " + padded(i);
    }
    return reply;
}

const std::string& fullReply() {
    static const std::string reply = descriptionsReply(kEntries);
    return reply;
}

const std::string& oneEntryReply() {
    static const std::string reply = descriptionsReply(1);
    return reply;
}

player::ItemLists audioItems() {
    player::ItemLists lists;
    for (std::size_t i = 1; i <= kEntries; ++i)
        lists.audios.push_back("http://media.brivanta.test/audio/" + padded(i) + ".mp3");
    return lists;
}

// The loopback server of every run: the account request is answered "no existe", a description query
// with the reply chosen last.
class DescriptionsServer {
  public:
    DescriptionsServer() {
        server_.on(kQueryPath, [this](const testsupport::RecordedRequest& request) {
            const bool account =
                !request.fields.empty() && request.fields[0].first == "obtenerCredencialesSketchfab";
            const std::lock_guard lock(mutex_);
            return testsupport::Reply{.body = account || !reply_ ? kNoAccount : *reply_};
        });
    }

    std::string base() const { return server_.base(); }
    void answerWith(const std::string& reply) {
        const std::lock_guard lock(mutex_);
        reply_ = &reply;
    }
    // Drops the record of the requests so far, so that it does not grow over a run.
    void forgetRequests() { server_.clear(); }

  private:
    std::mutex mutex_;
    const std::string* reply_ = nullptr;
    testsupport::LoopbackServer server_;  // declared last: stops before the state its handler reads
};

DescriptionsServer& descriptionsServer() {
    static DescriptionsServer server;
    return server;
}

// Answers every request with a finished reply armed beforehand, so a routine that sends a request finds
// it done at once; nothing armed answers as a refused connection.
class InHandHttpClient final : public net::HttpClient {
  public:
    void arm(const std::string& reply) {
        armed_ = std::make_unique<net::Request>(kQueryPath);
        armed_->receive(reply);
        armed_->finish(net::Result::Success, 200, {});
    }

    net::RequestHandle get(const std::string& url) override { return answer(url); }
    net::RequestHandle get(const std::string& url, const net::RequestOptions&) override {
        return answer(url);
    }
    net::RequestHandle post(const std::string& url, const net::Form&) override { return answer(url); }
    net::RequestHandle post(const std::string& url, const net::Form&, const net::RequestOptions&) override {
        return answer(url);
    }
    net::RequestHandle getBlocking(const std::string& url) override { return answer(url); }
    void pump() override {}
    std::size_t pending() const override { return 0; }

  private:
    net::RequestHandle answer(const std::string& url) {
        if (armed_) return net::RequestHandle(std::move(armed_));
        auto refused = std::make_unique<net::Request>(url);
        refused->finish(net::Result::ConnectionError, 0, "nothing armed");
        return net::RequestHandle(std::move(refused));
    }

    std::unique_ptr<net::Request> armed_;
};

// A screen holding only the recognition screen's controller and the player's UI, on an engine made as
// the app makes it, with 10,000 audio items handed over and the menu built.
class PlayerHost {
  public:
    // `http`, when given, replaces the engine's own client before the screen starts.
    PlayerHost(const std::string& apiBase, std::unique_ptr<net::HttpClient> http) {
        app::AppSettings settings;
        settings.apiBase = apiBase;
        settings.assetBase = apiBase + "/uploads";
        settings.webSite = apiBase + "/";
        settings.appDataFolder = data_.path();
        settings.privateDataFolder = data_.path() / "private";
        engine_ = app::createEngine(settings);
        engine_->log().addSink(std::make_shared<engine::MemorySink>(settings.logLines, settings.logBytes));
        if (http) services().setHttp(std::move(http));
        engine_->registerScene(kSceneName, [this](engine::Scene& scene) { build(scene); });
        engine_->loadSceneNow(kSceneName);
        ready_ = player_ && settle();
        if (!ready_) return;
        static_cast<player::ItemLists&>(*player_) = audioItems();
        player_->contents = true;
        player_->cargarContenidos(kPoiName);
    }

    // The account request was answered and the menu shows the audio button.
    bool ready() const { return ready_; }

    // From the tap on the audio button to the dropdown holding `options` entries (the header and the
    // reply's entries); nothing when the tap did not count or the dropdown did not fill in time.
    std::optional<Clock::duration> timeTap(std::size_t options) {
        ui::Dropdown& dropdown = *player_->DropdownElementos;
        ui::Button& button = *player_->MenuOptions->child(0).child(kAudioButton).component<ui::Button>();
        const auto begin = Clock::now();
        if (!button.press()) return std::nullopt;
        const auto deadline = begin + kTapDeadline;
        while (dropdown.options().size() != options) {
            if (Clock::now() > deadline) return std::nullopt;
            engine_->tick(kFrameSeconds);
        }
        return Clock::now() - begin;
    }

    const std::vector<std::string>& shownOptions() const { return player_->DropdownElementos->options(); }

  private:
    void build(engine::Scene& scene) {
        engine::Object& canvas = scene.addObject("Canvas");
        auto& manager = scene.addObject("ContentManager").addComponent<recognition::CloudContentManager>();
        engine::Object& label = canvas.addChild("namePoi");
        ui::addText(label, "Text");
        manager.namePoi = &label;
        player::buildPlayerUi(scene, canvas, manager);
        player_ = &manager;
    }

    services::Services& services() { return services::of(*engine_); }

    // Runs the first frames until the account request is answered and seen.
    bool settle() {
        const auto deadline = Clock::now() + kTapDeadline;
        engine_->tick(kFrameSeconds);
        while (services().http().pending() > 0) {
            if (Clock::now() > deadline) return false;
            engine_->tick(kFrameSeconds);
        }
        engine_->tick(kFrameSeconds);
        return true;
    }

    testsupport::TempFolder data_;
    std::unique_ptr<engine::Engine> engine_;
    recognition::CloudContentManager* player_ = nullptr;
    bool ready_ = false;
};

// The baseline's client: the description query of the audio items posted to the server, and the split
// entries of the latest reply, let go of within the next fetch.
class FetchAndSplit {
  public:
    explicit FetchAndSplit(const std::string& apiBase) : url_(apiBase + kQueryPath) {
        form_.add("obtenerDescripcionContenidosNombre", "consulta");
        form_.add("name", kPoiName);
        form_.add("tipo", "audio");
    }

    // From the post to the reply split into `entries` entries; nothing when the reply did not come in
    // time or holds another count.
    std::optional<Clock::duration> timeFetch(std::size_t entries) {
        const auto begin = Clock::now();
        const auto deadline = begin + kTapDeadline;
        const net::RequestHandle request = http_.post(url_, form_);
        while (!request->done()) {
            if (Clock::now() > deadline) return std::nullopt;
            http_.pump();
        }
        if (request->failed()) return std::nullopt;
        entries_ = text::split(request->text(), '|');
        const auto end = Clock::now();
        if (entries_.size() != entries) return std::nullopt;
        return end - begin;
    }

  private:
    std::string url_;
    net::Form form_;
    net::CurlHttpClient http_{net::HttpSettings{}};
    std::vector<std::string> entries_;
};

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

bool holdsEveryEntry(const PlayerHost& host) {
    const auto& options = host.shownOptions();
    return options.size() == kEntries + 1 && options[1] == "Guía de audio 00001" &&
           options.back() == "Guía de audio " + padded(kEntries);
}

// The 10,000-entry tap and the teardown it leaves, less the same for a 1-entry tap, all over loopback.
void BM_DescriptionsReply(benchmark::State& state) {
    DescriptionsServer& server = descriptionsServer();
    PlayerHost host(server.base(), nullptr);
    if (!host.ready()) {
        state.SkipWithError("the screen did not start");
        return;
    }
    server.answerWith(oneEntryReply());
    if (!host.timeTap(2)) {
        state.SkipWithError("the dropdown did not fill in time");
        return;
    }
    for (auto _ : state) {
        server.answerWith(oneEntryReply());
        const auto afterOne = host.timeTap(2);
        server.answerWith(fullReply());
        const auto full = host.timeTap(kEntries + 1);
        const bool filled = holdsEveryEntry(host);
        server.answerWith(oneEntryReply());
        const auto afterFull = host.timeTap(2);
        server.forgetRequests();
        if (!afterOne || !full || !afterFull || !filled) {
            state.SkipWithError("the dropdown did not fill in time");
            break;
        }
        state.SetIterationTime(seconds(*full + *afterFull - 2 * *afterOne));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntries));
}

// The 10,000-entry tap with the reply in hand: the routine fills the dropdown within the tap.
void BM_DescriptionsReplyInHand(benchmark::State& state) {
    auto client = std::make_unique<InHandHttpClient>();
    InHandHttpClient& http = *client;
    http.arm(kNoAccount);
    PlayerHost host("http://127.0.0.1:9", std::move(client));
    if (!host.ready()) {
        state.SkipWithError("the screen did not start");
        return;
    }
    for (auto _ : state) {
        http.arm(fullReply());
        const auto full = host.timeTap(kEntries + 1);
        if (!full || !holdsEveryEntry(host)) {
            state.SkipWithError("the dropdown did not fill");
            break;
        }
        state.SetIterationTime(seconds(*full));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntries));
}

// The same round trip and the same difference, with the reply only split.
void BM_FetchAndSplitDescriptions(benchmark::State& state) {
    DescriptionsServer& server = descriptionsServer();
    FetchAndSplit client(server.base());
    server.answerWith(oneEntryReply());
    if (!client.timeFetch(1)) {
        state.SkipWithError("the reply did not come in time");
        return;
    }
    for (auto _ : state) {
        server.answerWith(oneEntryReply());
        const auto afterOne = client.timeFetch(1);
        server.answerWith(fullReply());
        const auto full = client.timeFetch(kEntries);
        server.answerWith(oneEntryReply());
        const auto afterFull = client.timeFetch(1);
        server.forgetRequests();
        if (!afterOne || !full || !afterFull) {
            state.SkipWithError("the reply did not come in time");
            break;
        }
        state.SetIterationTime(seconds(*full + *afterFull - 2 * *afterOne));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntries));
}

void BM_SplitDescriptions(benchmark::State& state) {
    const std::string& reply = fullReply();
    if (text::split(reply, '|').size() != kEntries) {
        state.SkipWithError("the reply does not hold every entry");
        return;
    }
    for (auto _ : state) {
        std::vector<std::string> entries = text::split(reply, '|');
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntries));
}

void manualTiming(benchmark::internal::Benchmark* bench) {
    bench->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchratio::repeated(bench);
}

void automaticTiming(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMicrosecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_DescriptionsReply)->Apply(manualTiming);
BENCHMARK(BM_FetchAndSplitDescriptions)->Apply(manualTiming);
BENCHMARK(BM_DescriptionsReplyInHand)->Apply(manualTiming);
BENCHMARK(BM_SplitDescriptions)->Apply(automaticTiming);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "descriptions",
                                     .caseBenchmark = "BM_DescriptionsReply",
                                     .baselineBenchmark = "BM_FetchAndSplitDescriptions",
                                     .limit = 1.5,
                                     .compare = benchratio::Compare::TimeRatio});
}
