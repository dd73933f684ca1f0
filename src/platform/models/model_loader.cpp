#include "platform/models/model_loader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/models/animation.h"
#include "platform/models/model_data.h"
#include "platform/models/model_reader.h"

namespace models {

// Shared by a load's handle, its worker and the loader.
struct ModelLoad::State {
    std::atomic<bool> cancelled{false};
    std::atomic<float> progress{0};  // the worker's, only ever raised
    std::atomic<bool> finished{false};
    ReadOutcome outcome;  // written by the worker before it sets `finished`
    bool done = false;    // main thread only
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
    if (state_) state_->cancelled = true;
}

namespace {

using Clock = std::chrono::steady_clock;

// The main thread's share of a frame that the scene builds may take, all loads together.
constexpr auto kFrameBudget = std::chrono::microseconds(1000);
// The build's progress stops short of 1, which only a finished load reports.
constexpr float kBuildEnd = 0.99f;

enum class Phase { Reading, Building, Loaded, Finished };

using Reader = std::function<ReadOutcome(const ReadProgress&)>;

void runWorker(const std::shared_ptr<ModelLoad::State>& state, const Reader& read) {
    const ReadProgress progress = [&state](float fraction) {
        if (fraction > state->progress.load()) state->progress.store(fraction);
        return !state->cancelled.load();
    };
    try {
        state->outcome = read(progress);
    } catch (const std::exception& e) {
        state->outcome = LoadError{"Could not read the model", e.what()};
    }
    state->finished.store(true, std::memory_order_release);
}

}  // namespace

class ModelLoader::Impl {
  public:
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        for (const auto& job : jobs_) job->state->cancelled = true;
    }

    ModelLoad start(const engine::Component& owner, std::string source, Reader read, LoadCallbacks callbacks,
                    engine::Object* parent);
    void pump();
    std::size_t pending() const;

  private:
    struct Job {
        Job(std::shared_ptr<ModelLoad::State> loadState, const engine::Component& loadOwner,
            LoadCallbacks loadCallbacks, std::string source, engine::Object* parentObject)
            : state(std::move(loadState)),
              owner(&loadOwner),
              ownerAlive(loadOwner.lifetime()),
              callbacks(std::move(loadCallbacks)),
              context{std::move(source), nullptr},
              hasParent(parentObject != nullptr),
              parent(parentObject) {}

        std::shared_ptr<ModelLoad::State> state;
        const engine::Component* owner;
        std::weak_ptr<void> ownerAlive;
        LoadCallbacks callbacks;
        LoadContext context;
        bool hasParent;
        engine::ObjectRef parent;
        Phase phase = Phase::Reading;
        float reported = -1;  // the last progress delivered
        ModelData model;
        std::size_t nextNode = 0;
        std::vector<engine::Object*> objects;  // by node index, valid while the root lives
        engine::ObjectRef root;
        std::jthread worker;  // last: joined before the rest goes

        bool live() const { return !state->cancelled && !ownerAlive.expired(); }
    };

    void advance(Job& job, Clock::time_point deadline);
    void takeOutcome(Job& job);
    void startBuild(Job& job);
    void build(Job& job, Clock::time_point deadline);
    void buildNode(Job& job, NodeInfo& node);
    void completeModel(Job& job);
    void report(Job& job, float progress);
    void fail(Job& job, const LoadError& error);
    void abandon(Job& job);
    static void finish(Job& job);

    std::vector<std::unique_ptr<Job>> jobs_;
};

ModelLoad ModelLoader::Impl::start(const engine::Component& owner, std::string source, Reader read,
                                   LoadCallbacks callbacks, engine::Object* parent) {
    auto state = std::make_shared<ModelLoad::State>();
    auto job = std::make_unique<Job>(state, owner, std::move(callbacks), std::move(source), parent);
    job->worker = std::jthread([state, read = std::move(read)] { runWorker(state, read); });
    jobs_.push_back(std::move(job));
    return ModelLoad(std::move(state));
}

void ModelLoader::Impl::pump() {
    const auto deadline = Clock::now() + kFrameBudget;
    // A load that a callback starts waits for the next frame.
    const std::size_t count = jobs_.size();
    for (std::size_t i = 0; i < count; ++i) advance(*jobs_[i], deadline);
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& job) {
        return job->phase == Phase::Finished && job->state->finished.load(std::memory_order_acquire);
    });
}

std::size_t ModelLoader::Impl::pending() const {
    return static_cast<std::size_t>(std::count_if(
        jobs_.begin(), jobs_.end(),
        [](const std::unique_ptr<Job>& job) { return !job->state->done && !job->state->cancelled; }));
}

void ModelLoader::Impl::advance(Job& job, Clock::time_point deadline) {
    if (job.phase == Phase::Finished) return;
    if (!job.live()) return abandon(job);
    switch (job.phase) {
        case Phase::Reading:
            if (!job.state->finished.load(std::memory_order_acquire))
                return report(job, job.state->progress.load());
            takeOutcome(job);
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

void ModelLoader::Impl::takeOutcome(Job& job) {
    if (auto* error = std::get_if<LoadError>(&job.state->outcome)) return fail(job, *error);
    job.model = std::move(std::get<ModelData>(job.state->outcome));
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

LoaderOptions ModelLoader::defaultOptions() {
    return {};
}

ModelLoad ModelLoader::loadFromFile(const engine::Component& owner, const std::filesystem::path& path,
                                    LoadCallbacks callbacks, engine::Object* parent, const LoaderOptions&) {
    Reader read = [path](const ReadProgress& progress) { return readModelFile(path, progress); };
    return impl_->start(owner, path.string(), std::move(read), std::move(callbacks), parent);
}

ModelLoad ModelLoader::loadFromZipFile(const engine::Component& owner, const std::filesystem::path& path,
                                       LoadCallbacks callbacks, engine::Object* parent,
                                       const LoaderOptions& options,
                                       std::optional<std::string> modelFileName) {
    Reader read = [path, limits = options.archive, modelFileName](const ReadProgress& progress) {
        return readZipFile(path, limits, modelFileName, progress);
    };
    return impl_->start(owner, path.string(), std::move(read), std::move(callbacks), parent);
}

ModelLoad ModelLoader::loadFromZipBytes(const engine::Component& owner, std::vector<std::uint8_t> bytes,
                                        std::string name, LoadCallbacks callbacks, engine::Object* parent,
                                        const LoaderOptions& options) {
    // Called once, so it hands its bytes on.
    Reader read = [bytes = std::move(bytes), name,
                   limits = options.archive](const ReadProgress& progress) mutable {
        return readZipBytes(std::move(bytes), name, limits, std::nullopt, progress);
    };
    return impl_->start(owner, std::move(name), std::move(read), std::move(callbacks), parent);
}

void ModelLoader::pump() {
    impl_->pump();
}

std::size_t ModelLoader::pending() const {
    return impl_->pending();
}

}  // namespace models
