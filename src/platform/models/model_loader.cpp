#include "platform/models/model_loader.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/models/animation.h"
#include "platform/models/model_data.h"
#include "platform/models/reader_process.h"
#include "platform/models/reply_format.h"

namespace models {

// Shared by a load's handle and the loader; main thread only.
struct ModelLoad::State {
    bool cancelled = false;
    bool done = false;
    ReaderProcess reader;
};

ModelLoad& ModelLoad::operator=(ModelLoad&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

ModelLoad::~ModelLoad() {
    cancel();
}

bool ModelLoad::done() const {
    return !state_ || state_->done || state_->cancelled;
}

void ModelLoad::cancel() {
    if (!state_) return;
    state_->cancelled = true;
    state_->reader.kill();
}

namespace {

using Clock = std::chrono::steady_clock;

// The main thread's share of a frame that reading replies and building scenes may take, all loads
// together.
constexpr auto kFrameBudget = std::chrono::microseconds(1000);
// The build's progress stops short of 1, which only a finished load reports.
constexpr float kBuildEnd = 0.99f;
// One read from a reply pipe.
constexpr std::size_t kReadChunk = 256 * 1024;
// One write of an archive's bytes into the reader's input, a fraction of the frame's budget.
constexpr std::size_t kInputPiece = 256 * 1024;

// An archive held in memory is first handed to the reader's input, a piece each frame; the reader starts
// once all of it is there.
enum class Phase { Handing, Reading, Building, Loaded, Finished };

// What every reader is told: its limits and the archive and texture caps.
std::vector<std::string> readerArguments(std::vector<std::string> head, const LoaderOptions& options) {
    const auto add = [&head](const char* flag, std::uint64_t value) {
        head.emplace_back(flag);
        head.push_back(std::to_string(value));
    };
    add("--memory", options.reader.memoryBytes);
    add("--timeout", std::max(options.reader.timeoutSeconds, 1u));
    add("--archive-entries", std::max<std::uint64_t>(options.archive.maxEntries, 1));
    add("--archive-bytes", std::max<std::uint64_t>(options.archive.maxTotalBytes, 1));
    add("--archive-ratio", std::max<std::uint64_t>(options.archive.maxCompressionRatio, 1));
    add("--texture-side", static_cast<std::uint64_t>(std::max(options.textures.maxSide, 1)));
    add("--texture-bytes", std::max<std::uint64_t>(options.textures.maxBytes, 1));
    return head;
}

// What a reader past its time limit ends its load with, whether its own limits or the loader stopped it.
std::string pastTimeText(const ReaderLimits& limits) {
    return "The model reader stopped: it passed its time limit of " + std::to_string(limits.timeoutSeconds) +
           " s";
}

// Why a reader ended without a complete reply, from its wait status.
std::string stopText(int status, const ReaderLimits& limits) {
    const std::string stopped = "The model reader stopped: ";
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGALRM) return pastTimeText(limits);
        return stopped + strsignal(signal);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kReaderOutOfMemory)
        return stopped + "it ran out of memory (limit " + std::to_string(limits.memoryBytes) + " bytes)";
    if (code != 0) return stopped + "it exited with status " + std::to_string(code);
    return stopped + "its reply ended before the model";
}

}  // namespace

class ModelLoader::Impl {
  public:
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // Kills every reader at once; the ones not gone yet are reaped later, never waited for.
    ~Impl() {
        for (const auto& job : jobs_) {
            job->state->cancelled = true;
            job->state->reader = {};
        }
    }

    // `arguments` tell the reader what to read; `input`, when there is one, is handed to it on its
    // standard input before it starts.
    ModelLoad start(const engine::Component& owner, std::string source, std::vector<std::string> arguments,
                    std::optional<std::vector<std::uint8_t>> input, LoadCallbacks callbacks,
                    engine::Object* parent, const LoaderOptions& options);
    void pump();
    std::size_t pending() const;

  private:
    struct Job {
        Job(std::shared_ptr<ModelLoad::State> loadState, const engine::Component& loadOwner,
            LoadCallbacks loadCallbacks, std::string source, engine::Object* parentObject,
            const LoaderOptions& options)
            : state(std::move(loadState)),
              owner(&loadOwner),
              ownerAlive(loadOwner.lifetime()),
              callbacks(std::move(loadCallbacks)),
              context{std::move(source), nullptr},
              hasParent(parentObject != nullptr),
              parent(parentObject),
              limits(options.reader),
              decoder(options.textures) {
            limits.timeoutSeconds = std::max(limits.timeoutSeconds, 1u);
        }

        std::shared_ptr<ModelLoad::State> state;
        const engine::Component* owner;
        std::weak_ptr<void> ownerAlive;
        LoadCallbacks callbacks;
        LoadContext context;
        bool hasParent;
        engine::ObjectRef parent;
        Phase phase = Phase::Reading;
        float reported = -1;  // the last progress delivered
        ReaderLimits limits;
        std::filesystem::path program;
        std::vector<std::string> arguments;
        std::optional<ReaderInput> input;  // while it is handed over
        Clock::time_point started = Clock::now();
        std::optional<LoadError> startError;  // delivered in the first frame
        ReplyDecoder decoder;
        bool replyEnded = false;  // the pipe is at its end
        ModelData model;
        std::size_t nextNode = 0;
        std::vector<engine::Object*> objects;  // by node index, valid while the root lives
        engine::ObjectRef root;

        bool live() const { return !state->cancelled && !ownerAlive.expired(); }
        LoadError readError(std::string inner) const {
            return {"Could not read the model \"" + context.source + "\"", std::move(inner)};
        }
    };

    static void spawn(Job& job);
    void hand(Job& job, Clock::time_point deadline);
    void read(Job& job, Clock::time_point deadline);
    void advance(Job& job, Clock::time_point deadline);
    void takeOutcome(Job& job, ReadOutcome outcome);
    void startBuild(Job& job);
    void build(Job& job, Clock::time_point deadline);
    void buildNode(Job& job, NodeInfo& node);
    void completeModel(Job& job);
    void report(Job& job, float progress);
    void fail(Job& job, const LoadError& error);
    void abandon(Job& job);
    static void finish(Job& job);

    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<std::uint8_t> chunk_ = std::vector<std::uint8_t>(kReadChunk);
};

ModelLoad ModelLoader::Impl::start(const engine::Component& owner, std::string source,
                                   std::vector<std::string> arguments,
                                   std::optional<std::vector<std::uint8_t>> input, LoadCallbacks callbacks,
                                   engine::Object* parent, const LoaderOptions& options) {
    auto state = std::make_shared<ModelLoad::State>();
    auto job = std::make_unique<Job>(state, owner, std::move(callbacks), std::move(source), parent, options);
    job->program = readerProgram(options.readerPath);
    job->arguments = std::move(arguments);
    if (input) {
        auto created = ReaderInput::create(std::move(*input));
        if (created)
            job->input = std::move(created).value();
        else
            job->startError = job->readError(created.error());
        job->phase = Phase::Handing;
    } else {
        spawn(*job);
    }
    jobs_.push_back(std::move(job));
    return ModelLoad(std::move(state));
}

void ModelLoader::Impl::spawn(Job& job) {
    auto reader = ReaderProcess::start(job.program, job.arguments, job.input ? &*job.input : nullptr,
                                       job.limits.memoryBytes);
    job.input.reset();
    if (reader)
        job.state->reader = std::move(reader).value();
    else
        job.startError = job.readError(reader.error());
}

// Writes the input within the frame's budget, at least one piece, and starts the reader once it is all
// written.
void ModelLoader::Impl::hand(Job& job, Clock::time_point deadline) {
    ReaderInput& input = *job.input;
    for (bool first = true; !input.complete() && (first || Clock::now() < deadline); first = false)
        if (auto wrote = input.write(kInputPiece); !wrote) return fail(job, job.readError(wrote.error()));
    if (input.complete()) {
        spawn(job);
        if (job.startError) return fail(job, *job.startError);
        job.phase = Phase::Reading;
    }
    report(job, 0);
}

void ModelLoader::Impl::pump() {
    reapStoppedReaders();
    const auto deadline = Clock::now() + kFrameBudget;
    // A load that a callback starts waits for the next frame.
    const std::size_t count = jobs_.size();
    for (std::size_t i = 0; i < count; ++i) advance(*jobs_[i], deadline);
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& job) { return job->phase == Phase::Finished; });
}

std::size_t ModelLoader::Impl::pending() const {
    return static_cast<std::size_t>(std::count_if(
        jobs_.begin(), jobs_.end(),
        [](const std::unique_ptr<Job>& job) { return !job->state->done && !job->state->cancelled; }));
}

// Takes what the pipe holds, within the frame's budget but at least one piece, until the reply is
// complete; a reply that is malformed, a reader that ends without one and a reader past its time end
// the load.
void ModelLoader::Impl::read(Job& job, Clock::time_point deadline) {
    ReaderProcess& reader = job.state->reader;
    for (bool first = true; !job.replyEnded && !job.decoder.complete() && (first || Clock::now() < deadline);
         first = false) {
        const long got = reader.read(chunk_);
        if (got < 0) break;
        if (got == 0) {
            job.replyEnded = true;
            break;
        }
        if (!job.decoder.feed(std::span(chunk_).first(static_cast<std::size_t>(got))))
            return fail(job,
                        job.readError("The model reader's reply is malformed: " + job.decoder.problem()));
    }
    if (job.decoder.complete()) {
        // The reader ends by itself once its reply is written; it is reaped with the others.
        job.state->reader = {};
        return takeOutcome(job, job.decoder.take());
    }
    if (job.replyEnded && reader.reaped())
        return fail(job, job.readError(stopText(reader.status(), job.limits)));
    if (Clock::now() - job.started > std::chrono::seconds(job.limits.timeoutSeconds))
        return fail(job, job.readError(pastTimeText(job.limits)));
    report(job, job.decoder.progress());
}

void ModelLoader::Impl::advance(Job& job, Clock::time_point deadline) {
    if (job.phase == Phase::Finished) return;
    if (!job.live()) return abandon(job);
    if (job.startError) return fail(job, *job.startError);
    switch (job.phase) {
        case Phase::Handing:
            return hand(job, deadline);
        case Phase::Reading:
            read(job, deadline);
            if (job.phase == Phase::Building) build(job, deadline);
            return;
        case Phase::Building:
            return build(job, deadline);
        case Phase::Loaded:
            finish(job);
            job.context.rootObject = job.root.get();
            if (job.callbacks.onMaterialsReady) job.callbacks.onMaterialsReady(job.context);
            return;
        case Phase::Finished:
            return;
    }
}

void ModelLoader::Impl::takeOutcome(Job& job, ReadOutcome outcome) {
    if (auto* error = std::get_if<LoadError>(&outcome)) return fail(job, *error);
    job.model = std::move(std::get<ModelData>(outcome));
    for (const std::string& warning : job.model.warnings) job.owner->engine().log().warning(warning);
    startBuild(job);
}

void ModelLoader::Impl::startBuild(Job& job) {
    engine::Object* place = job.hasParent ? job.parent.get() : &job.owner->scene().root();
    if (!place)
        return fail(job, {"Could not place the model \"" + job.context.source + "\"",
                          "The object to place it under is gone"});
    NodeInfo& top = job.model.nodes.front();
    engine::Object& root = place->addChild(std::move(top.name));
    // Hidden until it is complete, so no frame sees half a model and its components wake up together.
    root.setActive(false);
    job.root = engine::ObjectRef(&root);
    job.objects.reserve(job.model.nodes.size());
    job.objects.push_back(&root);
    job.phase = Phase::Building;
    buildNode(job, top);
}

void ModelLoader::Impl::build(Job& job, Clock::time_point deadline) {
    if (!job.root)
        return fail(job, {"Could not place the model \"" + job.context.source + "\"",
                          "The object it was placed under is gone"});
    std::vector<NodeInfo>& nodes = job.model.nodes;
    // At least one node a frame, so a load still moves when the others have used up the budget.
    for (bool first = true; job.nextNode < nodes.size() && (first || Clock::now() < deadline);
         first = false) {
        NodeInfo& node = nodes[job.nextNode];
        if (job.nextNode > 0)
            job.objects.push_back(&job.objects[node.parent]->addChild(std::move(node.name)));
        buildNode(job, node);
    }
    if (job.nextNode < nodes.size()) {
        const float built = static_cast<float>(job.nextNode) / static_cast<float>(nodes.size());
        return report(job, kReadDone + (kBuildEnd - kReadDone) * built);
    }
    completeModel(job);
    report(job, 1);
    job.phase = Phase::Loaded;
    job.context.rootObject = job.root.get();
    if (job.live() && job.callbacks.onLoad) job.callbacks.onLoad(job.context);
}

void ModelLoader::Impl::buildNode(Job& job, NodeInfo& node) {
    engine::Object& object = *job.objects[job.nextNode];
    object.transform() = {node.position, node.rotation, node.scale};
    object.addComponent<ModelNode>();
    if (!node.meshes.empty()) object.addComponent<NodeMeshes>(std::move(node.meshes));
    ++job.nextNode;
}

void ModelLoader::Impl::completeModel(Job& job) {
    engine::Object& root = *job.root.get();
    ModelData& model = job.model;
    root.addComponent<Model>(job.context.source, std::move(model.materials), model.vertexCount,
                             model.faceCount);
    if (!model.clips.empty()) {
        nameClips(model.clips);
        root.addComponent<Animation>(std::move(model.clips));
    }
    model = {};
    job.objects = {};
    root.setActive(true);
}

void ModelLoader::Impl::report(Job& job, float progress) {
    if (progress <= job.reported) return;
    job.reported = progress;
    if (job.live() && job.callbacks.onProgress) job.callbacks.onProgress(job.context, progress);
}

void ModelLoader::Impl::fail(Job& job, const LoadError& error) {
    abandon(job);
    if (job.live() && job.callbacks.onError) job.callbacks.onError(error);
}

void ModelLoader::Impl::abandon(Job& job) {
    job.state->reader = {};
    if (job.phase == Phase::Building)
        if (engine::Object* partial = job.root.get()) partial->destroy();
    finish(job);
}

void ModelLoader::Impl::finish(Job& job) {
    job.phase = Phase::Finished;
    job.state->done = true;
}

ModelLoader::ModelLoader() : impl_(std::make_unique<Impl>()) {}

ModelLoader::~ModelLoader() = default;

ModelLoad ModelLoader::loadFromFile(const engine::Component& owner, const std::filesystem::path& path,
                                    LoadCallbacks callbacks, engine::Object* parent,
                                    const LoaderOptions& options) {
    return impl_->start(owner, path.string(), readerArguments({"file", path.string()}, options), std::nullopt,
                        std::move(callbacks), parent, options);
}

ModelLoad ModelLoader::loadFromZipFile(const engine::Component& owner, const std::filesystem::path& path,
                                       LoadCallbacks callbacks, engine::Object* parent,
                                       const LoaderOptions& options,
                                       std::optional<std::string> modelFileName) {
    std::vector<std::string> head{"zip", path.string()};
    if (modelFileName) head.insert(head.end(), {"--entry", *modelFileName});
    return impl_->start(owner, path.string(), readerArguments(std::move(head), options), std::nullopt,
                        std::move(callbacks), parent, options);
}

ModelLoad ModelLoader::loadFromZipBytes(const engine::Component& owner, std::vector<std::uint8_t> bytes,
                                        std::string name, LoadCallbacks callbacks, engine::Object* parent,
                                        const LoaderOptions& options) {
    auto arguments = readerArguments({"zip-input", name}, options);
    return impl_->start(owner, std::move(name), std::move(arguments), std::move(bytes), std::move(callbacks),
                        parent, options);
}

void ModelLoader::pump() {
    impl_->pump();
}

std::size_t ModelLoader::pending() const {
    return impl_->pending();
}

}  // namespace models
