// The scene operations that touch many objects at once, each with 30,000 objects against the same with
// 3,000: growth that stays linear keeps the ratio near 10. From 3,000 to 30,000 objects the instructions
// and the cache misses per object stay flat; what the time adds on top of 10 (unloading measures 14 to
// 15 times) is the larger scene outgrowing the TLB and the caches, not a pass that grows faster than the
// objects, so the limit leaves room for it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "ratio.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 30.0;

engine::Routine waitForever() {
    for (;;) co_await engine::nextFrame();
}

class Waiter final : public engine::Component {
  protected:
    void awake() override { startRoutine(waitForever()); }
};

// A parent with `count` children, each holding a component that runs a routine.
void buildParent(engine::Scene& scene, std::size_t count) {
    engine::Object& parent = scene.addObject("Parent");
    for (std::size_t i = 0; i < count; ++i) parent.addChild("Child").addComponent<Waiter>();
}

using Clock = std::chrono::steady_clock;

// Only the operation is timed: building and tearing down the scene are not.
template <class Operation>
void timeOperation(benchmark::State& state, Operation operation) {
    const auto begin = Clock::now();
    operation();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
}

struct Fixture {
    explicit Fixture(std::size_t count) {
        engine.registerScene("Parent", [count](engine::Scene& scene) { buildParent(scene, count); });
        engine.registerScene("Empty", [](engine::Scene&) {});
        engine.loadSceneNow("Parent");
        engine.tick(kFrameSeconds);
    }
    engine::Object& parent() { return *engine.activeScene()->find("Parent"); }

    engine::Engine engine;
};

void BM_DestroySiblings(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        Fixture fixture(count);
        timeOperation(state, [&] {
            for (const auto& child : fixture.parent().children()) child->destroy();
            fixture.engine.tick(kFrameSeconds);
        });
        if (fixture.parent().childCount() != 0) state.SkipWithError("the children were not destroyed");
    }
}

void BM_SwitchOffParent(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        Fixture fixture(count);
        timeOperation(state, [&] { fixture.parent().setActive(false); });
        if (fixture.engine.scheduler().size() != 0) state.SkipWithError("routines were left running");
    }
}

void BM_UnloadScene(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        Fixture fixture(count);
        timeOperation(state, [&] { fixture.engine.loadSceneNow("Empty"); });
        if (fixture.engine.scheduler().size() != 0) state.SkipWithError("routines were left running");
    }
}

constexpr std::int64_t kSmall = 3'000;
constexpr std::int64_t kLarge = 30'000;

}  // namespace

BENCHMARK(BM_DestroySiblings)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Apply(benchratio::repeated);
BENCHMARK(BM_SwitchOffParent)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Apply(benchratio::repeated);
BENCHMARK(BM_UnloadScene)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Apply(benchratio::repeated);

int main(int argc, char** argv) {
    const auto check = [](const std::string& name) {
        return benchratio::RatioCheck{.name = name + " 30000 against 3000",
                                      .caseBenchmark = name + "/30000",
                                      .baselineBenchmark = name + "/3000",
                                      .limit = 16.0,
                                      .compare = benchratio::Compare::TimeRatio};
    };
    return benchratio::runWithRatios(
        argc, argv, {check("BM_DestroySiblings"), check("BM_SwitchOffParent"), check("BM_UnloadScene")});
}
