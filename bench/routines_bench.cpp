// One frame of the engine with many routines waiting for the next frame, against resuming as many bare
// C++20 coroutines in a plain loop: the scheduler's cost per routine on top of the resume itself.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "ratio.h"

namespace {

constexpr std::size_t kRoutines = 10'000;
constexpr double kFrameSeconds = 1.0 / 60.0;

engine::Routine waitForever() {
    for (;;) co_await engine::nextFrame();
}

class Waiters final : public engine::Component {
  protected:
    void awake() override {
        for (std::size_t i = 0; i < kRoutines; ++i) startRoutine(waitForever());
    }
};

void BM_EngineTickRoutines(benchmark::State& state) {
    engine::Engine engine;
    engine.registerScene("Waiters",
                         [](engine::Scene& scene) { scene.addObject("Waiters").addComponent<Waiters>(); });
    engine.loadSceneNow("Waiters");
    if (engine.scheduler().size() != kRoutines) {
        state.SkipWithError("the routines did not all start");
        return;
    }
    for (auto _ : state) engine.tick(kFrameSeconds);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRoutines));
}

// The least a coroutine needs to be resumed by hand: it suspends at every await and owns its frame.
class BareCoroutine {
  public:
    struct promise_type {
        BareCoroutine get_return_object() { return BareCoroutine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    BareCoroutine(BareCoroutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    BareCoroutine& operator=(BareCoroutine&&) = delete;
    BareCoroutine(const BareCoroutine&) = delete;
    ~BareCoroutine() {
        if (handle_) handle_.destroy();
    }

    void resume() const { handle_.resume(); }

  private:
    explicit BareCoroutine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

BareCoroutine suspendForever() {
    for (;;) co_await std::suspend_always{};
}

void BM_BareCoroutineLoop(benchmark::State& state) {
    std::vector<BareCoroutine> coroutines;
    coroutines.reserve(kRoutines);
    for (std::size_t i = 0; i < kRoutines; ++i) {
        coroutines.push_back(suspendForever());
        coroutines.back().resume();  // to its first await, as the engine runs a routine's first step at once
    }
    for (auto _ : state) {
        for (const BareCoroutine& coroutine : coroutines) coroutine.resume();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRoutines));
}

}  // namespace

BENCHMARK(BM_EngineTickRoutines)->Apply(benchratio::repeated);
BENCHMARK(BM_BareCoroutineLoop)->Apply(benchratio::repeated);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "routines",
                                     .caseBenchmark = "BM_EngineTickRoutines",
                                     .baselineBenchmark = "BM_BareCoroutineLoop",
                                     .limit = 2.0,
                                     .compare = benchratio::Compare::TimeRatio});
}
