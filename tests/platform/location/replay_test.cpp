#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/location/location_source.h"
#include "platform/services/services.h"

namespace location {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// The frame in which each fix was heard, and its latitude.
class Listener : public engine::Component {
  public:
    std::vector<std::pair<std::uint64_t, double>> heard;

  protected:
    void awake() override {
        services::of(*this).location().onLocation.addListener(
            *this, [this](const Fix& fix) { heard.emplace_back(engine().time().frameCount, fix.latitude); });
    }
};

class ReplayTest : public ::testing::Test {
  protected:
    ReplayTest() {
        services::install(engine_, std::make_unique<services::Services>());
        engine_.registerScene(
            "Walk", [](engine::Scene& scene) { scene.addObject("Listener").addComponent<Listener>(); });
        engine_.loadSceneNow("Walk");
    }
    LocationSource& source() { return services::of(engine_).location(); }
    Listener& listener() { return *engine_.activeScene()->find("Listener")->component<Listener>(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine_.tick(kFrame);
    }

    engine::Engine engine_;
};

// The replay starts at 0.1 s (frame 3): offset 0 is heard at once, 0.25 and 0.26 are due at 0.35 and
// 0.36 s (both in frame 11, at 0.367 s), 1.01 at 1.11 s (frame 34). No offset falls on a frame's time.
TEST_F(ReplayTest, EachPointIsReportedInTheFrameItsOffsetIsReached) {
    frames(3);
    source().replay({{{{1, 0, 0}, 0}, {{2, 0, 0}, 0.25}, {{3, 0, 0}, 0.26}, {{4, 0, 0}, 1.01}}});
    EXPECT_TRUE(source().replaying());
    frames(40);
    const std::vector<std::pair<std::uint64_t, double>> expected{{3, 1}, {11, 2}, {11, 3}, {34, 4}};
    EXPECT_EQ(listener().heard, expected);
    EXPECT_FALSE(source().replaying());
    ASSERT_TRUE(source().last().has_value());
    EXPECT_EQ(source().last()->latitude, 4);
}

}  // namespace
}  // namespace location
