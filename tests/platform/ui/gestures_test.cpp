#include "platform/ui/gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/engine.h"

namespace ui {
namespace {

using engine::Quat;
using engine::Vec3;

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

// "Stage" > "Model" with a gesture set; the model starts tilted, moved and stretched.
class GesturesTest : public ::testing::Test {
  protected:
    GesturesTest() {
        engine_.registerScene("S", [](engine::Scene& scene) {
            engine::Object& model = scene.addObject("Stage").addChild("Model");
            model.transform() = {.localPosition = {1, 2, 3},
                                 .localRotation = Quat::angleAxis(90, {1, 0, 0}),
                                 .localScale = {1, 2, 1}};
            addGestureSet(model);
        });
        engine_.loadSceneNow("S");
    }
    engine::Scene& scene() { return *engine_.activeScene(); }
    engine::Object& model() { return *scene().find("Stage/Model"); }
    template <class G>
    G& gesture() {
        return *model().component<G>();
    }

    engine::Engine engine_;
};

TEST_F(GesturesTest, TwistTurnsAboutTheParentsUpAxis) {
    ASSERT_TRUE(gesture<TwistRotate>().twist(90));
    // The model's own up axis points along z after the tilt; turning about the parent's keeps the tilt's
    // axis turned to -z.
    const Quat rotation = model().transform().localRotation;
    expectNear(rotation * Vec3{1, 0, 0}, {0, 0, -1});
    expectNear(rotation * Vec3{0, 1, 0}, {1, 0, 0});
    EXPECT_FALSE(gesture<TwistRotate>().twist(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(model().transform().localRotation, rotation);
}

TEST_F(GesturesTest, DragMovesByPixelsWithScreenYDown) {
    ASSERT_TRUE(gesture<DragTranslate>().drag(100, 50));
    expectNear(model().transform().localPosition, {2, 1.5, 3});
    gesture<DragTranslate>().unitsPerPixel = 0.1f;
    gesture<DragTranslate>().drag(-10, -10);
    expectNear(model().transform().localPosition, {1, 2.5, 3});
    EXPECT_FALSE(gesture<DragTranslate>().drag(std::numeric_limits<float>::infinity(), 0));
    expectNear(model().transform().localPosition, {1, 2.5, 3});
}

TEST_F(GesturesTest, PinchScalesByAFactorAboveZeroOnly) {
    ASSERT_TRUE(gesture<PinchScale>().pinch(1.5f));
    expectNear(model().transform().localScale, {1.5, 3, 1.5});
    for (const float refused :
         {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(gesture<PinchScale>().pinch(refused)) << refused;
        expectNear(model().transform().localScale, {1.5, 3, 1.5});
    }
}

TEST_F(GesturesTest, TheLastTargetIsTheNewestLiveOneOfItsKind) {
    engine::Object& stage = *scene().find("Stage");
    engine::Object& second = stage.addChild("Second");
    addGestureSet(second);
    engine::Object& holder = stage.addChild("Holder");
    engine::Object& third = holder.addChild("Third");
    addGestureSet(third);
    engine::Object& poster = stage.addChild("Poster");
    poster.addComponent<PinchScale>();

    EXPECT_EQ(lastGestureTarget<PinchScale>(scene()), &poster);
    EXPECT_EQ(lastGestureTarget<TwistRotate>(scene()), &third);
    EXPECT_EQ(lastGestureTarget(scene()), &poster);

    holder.destroy();
    EXPECT_EQ(lastGestureTarget<TwistRotate>(scene()), &second) << "a destroy pending counts already";
    engine_.tick(1.0 / 30);
    EXPECT_EQ(lastGestureTarget<TwistRotate>(scene()), &second);
    second.destroy();
    engine_.tick(1.0 / 30);
    EXPECT_EQ(lastGestureTarget<DragTranslate>(scene()), &model());

    model().destroy();
    engine_.tick(1.0 / 30);
    EXPECT_EQ(lastGestureTarget<DragTranslate>(scene()), nullptr);
    EXPECT_EQ(lastGestureTarget<PinchScale>(scene()), &poster);
}

}  // namespace
}  // namespace ui
