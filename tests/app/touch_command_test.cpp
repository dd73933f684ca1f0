/*
 * Checks the touch command, which sends a drag, twist or pinch to a model on the screen. The scene
 * "Models" holds two models that take different gestures, so each test can see from the transforms
 * which one was chosen. Accepted gestures run one frame each, while refused ones must leave both
 * the transforms and the frame count alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/ui/gestures.h"

namespace app::testing {
namespace {

using ::testing::HasSubstr;

// "Models": "Statue" with a gesture set, and "Poster", placed after it, that only drags.
void buildModelsScene(engine::Scene& scene) {
    engine::Object& stage = scene.addObject("Stage");
    ui::addGestureSet(stage.addChild("Statue"));
    stage.addChild("Poster").addComponent<ui::DragTranslate>();
    // The last object in the scene takes no gesture at all, so the search for the newest model has
    // to pass over it.
    scene.addObject("Empty");
}

class TouchCommandTest : public DriverTest {
  protected:
    void SetUp() override {
        app_.engine().registerScene("Models", buildModelsScene);
        app_.engine().registerScene("Bare", [](engine::Scene& scene) { scene.addObject("Canvas"); });
        app_.load("Models");
        app_.frame();
    }
    engine::Transform& transform(const char* path) { return app_.object(path).transform(); }
    std::uint64_t frameCount() { return app_.engine().time().frameCount; }
};

TEST_F(TouchCommandTest, EachGestureActsOnTheNewestModelThatTakesIt) {
    const std::uint64_t before = frameCount();
    EXPECT_EQ(run("touch drag 100 -50"), "");
    // A hundred pixels move a model by one unit, and the vertical direction is reversed: 100 gives
    // x = 1 and -50 gives y = +0.5.
    EXPECT_EQ(transform("Stage/Poster").localPosition, (engine::Vec3{1, 0.5, 0}));
    EXPECT_EQ(transform("Stage/Statue").localPosition, (engine::Vec3{}));

    // Poster is newer but only drags, so the twist and the pinch go to Statue.
    EXPECT_EQ(run("touch twist 90"), "");
    EXPECT_NEAR(transform("Stage/Statue").localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(run("touch pinch 2.5"), "");
    EXPECT_EQ(transform("Stage/Statue").localScale, (engine::Vec3{2.5, 2.5, 2.5}));
    EXPECT_EQ(frameCount(), before + 3) << "one frame after each gesture";

    // A frame passes after the removal before the next gesture. With Poster gone, the same kind of
    // drag reaches Statue, and 10 pixels give 10 / 100 = 0.1.
    app_.object("Stage/Poster").destroy();
    run("frames 1");
    EXPECT_EQ(run("touch drag 10 0"), "");
    EXPECT_FLOAT_EQ(transform("Stage/Statue").localPosition.x, 0.1f);
}

TEST_F(TouchCommandTest, RefusedGesturesChangeNothingAndRunNoFrame) {
    // Zero and -0.5 are readable numbers, so they get a message of their own about the factor
    // instead of the "bad ..." one.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"touch", "touch needs drag|twist|pinch"},
        {"touch swipe 1", "touch takes drag, twist or pinch, not \"swipe\""},
        {"touch drag 1", "touch needs DY"},
        {"touch drag 1 x", "bad DY \"x\""},
        {"touch twist nan", "bad DEGREES \"nan\""},
        {"touch twist 1 2", "unexpected \"2\" after touch"},
        {"touch pinch 0", "a pinch factor must be above 0, not 0"},
        {"touch pinch -0.5", "a pinch factor must be above 0, not -0.5"},
    };
    const std::uint64_t before = frameCount();
    for (const auto& c : cases) EXPECT_EQ(run(c.line), std::string("error: ") + c.error + "\n") << c.line;
    EXPECT_EQ(frameCount(), before);
    // Statue would have taken the twists and pinches above, so its scale and rotation are the ones
    // to check.
    EXPECT_EQ(transform("Stage/Statue").localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(transform("Stage/Statue").localRotation, engine::Quat{});
}

TEST_F(TouchCommandTest, AScreenWithoutModelsTakesNoGesture) {
    run("open Bare");
    // The error names the gesture that found no taker.
    EXPECT_EQ(run("touch twist 30"), "error: no model takes a twist gesture\n");
    EXPECT_EQ(run("touch pinch 2"), "error: no model takes a pinch gesture\n");
    EXPECT_THAT(run("help"), HasSubstr("touch drag DX DY|twist DEGREES|pinch FACTOR\n      a touch gesture"));
}

}  // namespace
}  // namespace app::testing
