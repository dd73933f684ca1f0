/*
 * Plays small hand-made clips on a three-object tree and compares the resulting transforms with
 * values worked out by hand. Each test adds an Animation to "Model" and picks a clip by name with
 * play(); an engine tick then moves the time forward and writes the pose to the objects that the
 * channels name. The length of a tick therefore chooses the moment that is sampled. The naming of
 * clips is checked on its own, without an engine.
 */
#include "platform/models/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace models {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr double kFrame = 1.0 / 30.0;

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

// The same rotation: q and -q turn alike.
void expectSameRotation(Quat actual, Quat expected) {
    // The dot product of two unit quaternions is 1 for the same one and -1 for its negative, so
    // its absolute value is compared. Both must have unit length.
    const float dot =
        actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-6);
}

// A model "Model" > "Body" > "Arm" in a loaded scene; the tests put an Animation on "Model".
class AnimationTest : public ::testing::Test {
  protected:
    AnimationTest() {
        engine_.registerScene(
            "S", [](engine::Scene& scene) { scene.addObject("Model").addChild("Body").addChild("Arm"); });
        engine_.loadSceneNow("S");
    }
    // The path must name a living object, so arm() cannot be used once "Body" has been destroyed.
    engine::Object& node(const char* path) { return *engine_.activeScene()->find(path); }
    engine::Object& model() { return node("Model"); }
    engine::Object& arm() { return node("Model/Body/Arm"); }
    Animation& animate(std::vector<AnimationClip> clips) {
        return model().addComponent<Animation>(std::move(clips));
    }

    engine::Engine engine_;
};

// A track left empty has no keys, and the animation must then leave that part of the transform as
// it is.
NodeChannel channel(std::string nodeName, std::vector<VectorKey> positions,
                    std::vector<RotationKey> rotations = {}, std::vector<VectorKey> scales = {}) {
    NodeChannel made;
    made.nodeName = std::move(nodeName);
    made.positions = std::move(positions);
    made.rotations = std::move(rotations);
    made.scales = std::move(scales);
    return made;
}

AnimationClip clip(std::string name, double durationSeconds, std::vector<NodeChannel> channels = {}) {
    AnimationClip made;
    made.name = std::move(name);
    made.durationSeconds = durationSeconds;
    made.channels = std::move(channels);
    return made;
}

// "Walk", 2 s: the arm moves and grows between 0 s and 1 s; the model itself moves between 0.5 s and 1 s;
// a channel names a node the model lacks.
AnimationClip walk() {
    return clip("Walk", 2,
                {channel("Arm", {{0, {0, 0, 0}}, {1, {2, 4, 0}}}, {}, {{0, {1, 1, 1}}, {1, {3, 1, 1}}}),
                 channel("Model", {{0.5, {1, 0, 0}}, {1, {2, 0, 0}}}), channel("Tail", {{0, {9, 9, 9}}})});
}

TEST_F(AnimationTest, KeysAreInterpolatedAndHeldBeforeTheFirstAndAfterTheLast) {
    const Quat tilted = Quat::angleAxis(30, {1, 0, 0});
    arm().transform().localRotation = tilted;
    Animation& animation = animate({walk()});
    struct Case {
        double time;
        Vec3 armPosition, armScale, modelPosition;
    };
    // At 0.25 s the arm is a quarter of the way to (2, 4, 0), at (0.5, 1, 0), while the model is
    // held at its first key, which comes at 0.5 s. At 0.75 s the model is halfway between its two
    // keys, at 1.5. At 1.5 s all the last keys are held; the clip lasts 2 s, so it has not looped.
    const Case cases[] = {
        {0.25, {0.5, 1, 0}, {1.5, 1, 1}, {1, 0, 0}},
        {0.75, {1.5, 3, 0}, {2.5, 1, 1}, {1.5, 0, 0}},
        {1.5, {2, 4, 0}, {3, 1, 1}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Playing again starts from zero, so a single tick of c.time lands on that time. Without
        // the restart the times of the cases would add up.
        ASSERT_TRUE(animation.play("Walk"));
        engine_.tick(c.time);
        EXPECT_DOUBLE_EQ(animation.time(), c.time);
        expectNear(arm().transform().localPosition, c.armPosition);
        expectNear(arm().transform().localScale, c.armScale);
        expectNear(model().transform().localPosition, c.modelPosition);
        EXPECT_EQ(arm().transform().localRotation, tilted) << "a track without keys leaves its part alone";
    }
}

TEST_F(AnimationTest, RotationFollowsTheArcBetweenTwoKeys) {
    // Halfway, both ways of blending give 60 degrees by symmetry, so only the quarter tells them
    // apart.
    const NodeChannel turn =
        channel("Arm", {}, {{0, Quat::angleAxis(0, {0, 1, 0})}, {1, Quat::angleAxis(120, {0, 1, 0})}});
    Animation& animation = animate({clip("Turn", 1, {turn})});
    // At a quarter, a straight blend of the two quaternions would give about 27.8 degrees.
    for (const auto& [time, degrees] : {std::pair{0.5, 60.0f}, std::pair{0.25, 30.0f}}) {
        SCOPED_TRACE(time);
        animation.play("Turn");
        engine_.tick(time);
        expectSameRotation(arm().transform().localRotation, Quat::angleAxis(degrees, {0, 1, 0}));
    }
}

TEST_F(AnimationTest, TimeLoopsPastTheDurationAndAnEmptyClipStaysAtZero) {
    Animation& animation =
        animate({clip("Slide", 1, {channel("Arm", {{0, {0, 0, 0}}, {1, {10, 0, 0}}})}), clip("Still", 0)});
    animation.play("Slide");
    // 0.75 s and 0.5 s make 1.25 s, which wraps at the duration of 1 s to 0.25 s; a quarter of the
    // slide to 10 is 2.5.
    engine_.tick(0.75);
    engine_.tick(0.5);
    EXPECT_DOUBLE_EQ(animation.time(), 0.25);
    expectNear(arm().transform().localPosition, {2.5, 0, 0});
    EXPECT_EQ(animation.describeState(), "animation \"Slide\" 0.250 s");

    // A duration of zero leaves nothing to wrap around, and the time must stay 0.
    animation.play("Still");
    engine_.tick(kFrame);
    EXPECT_EQ(animation.time(), 0);
    EXPECT_EQ(animation.describeState(), "animation \"Still\" 0.000 s");
}

TEST_F(AnimationTest, AnUnknownNameChangesNothing) {
    Animation& animation = animate({walk()});
    EXPECT_EQ(animation.playing(), nullptr);
    EXPECT_EQ(animation.describeState(), "animation stopped");
    ASSERT_TRUE(animation.play("Walk"));
    // 16 frames of 1/30 s come to 0.533 s. The failed play("Run") must neither stop the walk nor
    // reset that time.
    for (int i = 0; i < 16; ++i) engine_.tick(kFrame);
    EXPECT_FALSE(animation.play("Run"));
    ASSERT_NE(animation.playing(), nullptr);
    EXPECT_EQ(animation.playing()->name, "Walk");
    EXPECT_EQ(animation.describeState(), "animation \"Walk\" 0.533 s");

    animation.stop();
    // Stopping keeps the last pose: the arm does not return to its start, and later ticks do not
    // move it.
    const Vec3 held = arm().transform().localPosition;
    engine_.tick(kFrame);
    EXPECT_EQ(animation.describeState(), "animation stopped");
    EXPECT_EQ(arm().transform().localPosition, held);
}

TEST_F(AnimationTest, ANodeDestroyedWhilePlayingIsSkipped) {
    Animation& animation = animate({walk()});
    animation.play("Walk");
    engine_.tick(kFrame);
    // Takes "Arm" away with its parent, so a channel of the playing clip loses its target while
    // the model's own channel must go on.
    node("Model/Body").destroy();
    engine_.tick(kFrame);
    engine_.tick(0.5);
    EXPECT_EQ(node("Model").childCount(), 0u);
    // The time is 1/30 + 1/30 + 0.5, about 0.567 s, so x is 1 + 0.067 * 2, about 1.133.
    expectNear(model().transform().localPosition,
               {static_cast<float>(1 + (animation.time() - 0.5) * 2), 0, 0});
}

TEST(NameClipsTest, EmptyAndRepeatedNamesGetTakesThatAreFree) {
    struct Case {
        std::vector<std::string> names, expected;
    };
    // The first clip with a name keeps it. The others get rising take numbers that skip names
    // found anywhere in the list, even further on: in the third row the first clip becomes "Take
    // 002" because the second one already holds "Take 001". In the last row the empty names get
    // 001 and 003, and the repeated "Take 002" becomes 004.
    const Case cases[] = {
        {{"Run"}, {"Run"}},
        {{"Walk", "", "Walk", ""}, {"Walk", "Take 001", "Take 002", "Take 003"}},
        {{"", "Take 001", ""}, {"Take 002", "Take 001", "Take 003"}},
        {{"Take 002", "", "", "Take 002"}, {"Take 002", "Take 001", "Take 003", "Take 004"}},
    };
    for (const Case& c : cases) {
        std::vector<AnimationClip> clips;
        for (const std::string& name : c.names) clips.push_back(clip(name, 1));
        nameClips(clips);
        std::vector<std::string> names;
        for (const AnimationClip& clip : clips) names.push_back(clip.name);
        EXPECT_EQ(names, c.expected) << ::testing::PrintToString(c.names);
    }
}

}  // namespace
}  // namespace models
