/*
 * Drives an Engine frame by frame with tick() and checks when components awake, start, update and
 * are destroyed, and when their routines resume or end. The fixture registers two scenes and loads
 * the first, so its tests begin with Canvas awake but not yet started and the frame count at zero.
 * Probes write to a shared journal and routines to shared counters, which stay readable after
 * their owners are gone. Many requests, such as destroy and loadScene, are made between ticks and
 * take effect at the end of the next one. The last tests build engines of their own for
 * transforms, reparenting and immediate removal.
 */
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// Records its lifecycle calls into a shared journal, so the journal outlives the component.
class Probe : public Component {
  public:
    explicit Probe(std::shared_ptr<std::vector<std::string>> journal) : journal_(std::move(journal)) {}

    void awake() override { journal_->push_back(object().name() + ":awake"); }
    void start() override { journal_->push_back(object().name() + ":start"); }
    void update() override { journal_->push_back(object().name() + ":update"); }
    void onDestroy() override { journal_->push_back(object().name() + ":destroy"); }

    // Counts before it waits, so the counter is 1 as soon as the routine is started and then rises
    // by one in each frame that resumes it. The loop has no exit: the routine goes on until
    // something outside ends it.
    Routine countFrames(std::shared_ptr<int> counter) {
        for (;;) {
            ++*counter;
            co_await nextFrame();
        }
    }
    // Stores the engine time of the frame that resumed it, which tells the test exactly which
    // frame that was.
    Routine waitThenMark(double s, std::shared_ptr<double> markedAt) {
        co_await seconds(s);
        *markedAt = engine().time().time;
    }
    Routine endOfFrameThenNext(std::shared_ptr<std::vector<std::string>> order) {
        order->push_back("first step");
        co_await endOfFrame();
        order->push_back("end of frame " + std::to_string(engine().time().frameCount));
        co_await nextFrame();
        order->push_back("next frame " + std::to_string(engine().time().frameCount));
    }
    // A final count of 1 means the step that switched the owner off ran on to its wait; 2 would
    // mean the routine was resumed after that.
    Routine switchOwnerOff(std::shared_ptr<int> after) {
        co_await nextFrame();
        object().setActive(false);
        ++*after;  // the step that switched the owner off finishes; the routine ends at its next wait
        co_await nextFrame();
        ++*after;
    }
    // Holds a bare pointer across a wait, so the other object must still exist when the next frame
    // resumes the routine.
    Routine switchOffOnSecondFrame(Object* other) {
        co_await nextFrame();
        other->setActive(false);
    }
    // The inner routine takes its first step inside startRoutine, so the counter rises while the
    // scheduler is in the middle of resuming this one.
    Routine startAnotherOnSecondFrame(std::shared_ptr<int> counter) {
        co_await nextFrame();
        startRoutine(countFrames(counter));
    }
    // Runs its action when the routine holding it is destroyed.
    struct OnExit {
        std::function<void()> action;
        // The action may be empty, as in waitWithExit({}). Calling an empty std::function throws,
        // and an exception leaving a destructor ends the program, hence the check.
        ~OnExit() {
            if (action) action();
        }
    };
    Routine waitWithExit(std::function<void()> onExit) {
        // The guard is a local of the coroutine, so it exists from the first step on and dies with
        // the coroutine frame. As the loop below never finishes, its action runs only when the
        // routine is ended from outside.
        OnExit exit{std::move(onExit)};
        for (;;) co_await nextFrame();
    }
    // With ticks of 1/30 s the 0.01 s wait is over by the next frame, and the end-of-frame wait
    // resumes within that same frame. Each tick therefore adds 2 and leaves the routine waiting
    // for seconds again.
    Routine waitSecondsAndEndOfFrame(std::shared_ptr<int> counter) {
        for (;;) {
            co_await seconds(0.01);
            ++*counter;
            co_await endOfFrame();
            ++*counter;
        }
    }
    Routine failOnSecondFrame() {
        co_await nextFrame();
        throw std::runtime_error("boom");
    }

  private:
    std::shared_ptr<std::vector<std::string>> journal_;
};

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : journal_(std::make_shared<std::vector<std::string>>()) {
        engine_.log().addSink(sink_);
        // The builder reads journal_ through this when the scene is loaded, not when it is
        // registered. Tests rely on the order in which children are added: Background is child 0
        // and Hidden is child 1.
        engine_.registerScene("First", [this](Scene& scene) {
            Object& canvas = scene.addObject("Canvas");
            canvas.addChild("Background").addChild("Login");
            canvas.addComponent<Probe>(journal_);
            Object& hidden = canvas.addChild("Hidden");
            // Hidden is inactive when the build ends, so its Probe is not awakened along with
            // Canvas's. Tests switch it on later to see a late awake.
            hidden.setActive(false);
            hidden.addComponent<Probe>(journal_);
        });
        engine_.registerScene(
            "Second", [this](Scene& scene) { scene.addObject("Other").addComponent<Probe>(journal_); });
        engine_.loadSceneNow("First");
    }

    // Looks Canvas up anew on each call and does not check for null, so it may be used only while
    // the first scene is active and Canvas still exists.
    Probe& probe() { return *engine_.activeScene()->find("Canvas")->component<Probe>(); }

    // Declared first and so destroyed last, after the fixture's own journal_ pointer. Probes
    // destroyed with the engine can still write, because each holds its own share of the journal.
    Engine engine_;
    std::shared_ptr<MemorySink> sink_ = std::make_shared<MemorySink>();
    std::shared_ptr<std::vector<std::string>> journal_;
};

TEST_F(EngineTest, FindsObjectsByPathAndByPosition) {
    Scene& scene = *engine_.activeScene();
    ASSERT_NE(scene.find("Canvas/Background/Login"), nullptr);
    EXPECT_EQ(scene.find("Canvas/Background/Missing"), nullptr);
    EXPECT_EQ(scene.find(""), nullptr);
    // Position and path lead to the same objects, but they fail differently: childAt answers null
    // for an index out of range, while child throws.
    EXPECT_EQ(scene.find("Canvas")->child(1).name(), "Hidden");
    EXPECT_EQ(scene.find("Canvas")->childAt(1), &scene.find("Canvas")->child(1));
    EXPECT_EQ(scene.find("Canvas")->childAt(2), nullptr);  // the index equal to the child count
    EXPECT_EQ(scene.find("Canvas")->childAt(5), nullptr);
    EXPECT_THROW(scene.find("Canvas")->child(5), std::out_of_range);
    // findActive takes a bare name: it finds Login two levels down, and passes over Hidden because
    // that object is switched off.
    EXPECT_EQ(scene.findActive("Hidden"), nullptr);
    EXPECT_EQ(scene.findActive("Login"), scene.find("Canvas/Background/Login"));
}

TEST_F(EngineTest, AwakesAfterBuildStartsOnceAndUpdatesOnlyActiveComponents) {
    EXPECT_EQ(*journal_, (std::vector<std::string>{"Canvas:awake"}));
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    EXPECT_EQ(*journal_,
              (std::vector<std::string>{"Canvas:awake", "Canvas:start", "Canvas:update", "Canvas:update"}));

    journal_->clear();
    engine_.activeScene()->find("Canvas/Hidden")->setActive(true);
    engine_.tick(kFrame);
    // Hidden starts before Canvas updates, although Canvas comes first in the tree: pending starts
    // run ahead of the frame's updates.
    EXPECT_EQ(*journal_,
              (std::vector<std::string>{"Hidden:awake", "Hidden:start", "Canvas:update", "Hidden:update"}));
}

TEST_F(EngineTest, ADisabledComponentNeitherStartsNorUpdatesUntilEnabled) {
    Object& hidden = *engine_.activeScene()->find("Canvas/Hidden");
    hidden.component<Probe>()->setEnabled(false);
    hidden.setActive(true);
    // Switching the object on has already awakened its disabled Probe. Clearing the journal here
    // drops that entry, which is why enabling the Probe later yields a start but no awake.
    journal_->clear();
    engine_.tick(kFrame);
    EXPECT_EQ(*journal_, (std::vector<std::string>{"Canvas:start", "Canvas:update"}));
    journal_->clear();
    hidden.component<Probe>()->setEnabled(true);
    engine_.tick(kFrame);
    EXPECT_EQ(*journal_, (std::vector<std::string>{"Hidden:start", "Canvas:update", "Hidden:update"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Object& canvas = *engine_.activeScene()->find("Canvas");
    canvas.destroy();
    // The child is queued after its parent, so by the time its turn comes it may already have gone
    // with Canvas. The tick has to cope with both requests.
    canvas.child(0).destroy();
    EXPECT_NE(engine_.activeScene()->find("Canvas"), nullptr);
    engine_.tick(kFrame);
    EXPECT_EQ(engine_.activeScene()->find("Canvas"), nullptr);
    EXPECT_EQ(journal_->back(), "Canvas:destroy");
}

TEST_F(EngineTest, LoadsAnotherSceneAtTheEndOfTheFrame) {
    // An unknown name is refused at once with false, and the active scene stays as it is.
    EXPECT_FALSE(engine_.loadScene("Nowhere"));
    ASSERT_TRUE(engine_.loadScene("Second"));
    EXPECT_EQ(engine_.activeScene()->name(), "First");
    engine_.tick(kFrame);
    EXPECT_EQ(engine_.activeScene()->name(), "Second");
    EXPECT_EQ(engine_.sceneNames(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_NE(std::find(journal_->begin(), journal_->end(), "Canvas:destroy"), journal_->end());
    // The new scene's awake is the last entry, so the old scene's components were destroyed before
    // the new ones awoke.
    EXPECT_EQ(journal_->back(), "Other:awake");
}

TEST_F(EngineTest, RoutineRunsItsFirstStepAtOnceAndThenOncePerFrame) {
    auto counter = std::make_shared<int>(0);
    probe().startRoutine(probe().countFrames(counter));
    EXPECT_EQ(*counter, 1);
    for (int i = 0; i < 3; ++i) engine_.tick(kFrame);
    // One step inside startRoutine plus one for each of the three ticks.
    EXPECT_EQ(*counter, 4);
}

TEST_F(EngineTest, SecondsWaitResumesOnTheFirstFrameAtOrPastTheTime) {
    // -1 stands for not resumed yet, since engine time does not go below zero here.
    auto markedAt = std::make_shared<double>(-1);
    probe().startRoutine(probe().waitThenMark(0.1, markedAt));
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    EXPECT_EQ(*markedAt, -1);
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    // After two ticks the time is about 0.067, short of 0.1; the third reaches it. The fourth tick
    // leaves the mark alone, as the routine has finished.
    EXPECT_NEAR(*markedAt, 3 * kFrame, 1e-9);
}

TEST_F(EngineTest, EndOfFrameWaitResumesInTheSameFrameAfterTheOthers) {
    auto order = std::make_shared<std::vector<std::string>>();
    probe().startRoutine(probe().endOfFrameThenNext(order));
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    // The wait for the next frame begins at the end of frame 1 and is not met by that same frame,
    // so the last entry carries 2.
    EXPECT_EQ(*order, (std::vector<std::string>{"first step", "end of frame 1", "next frame 2"}));
}

TEST_F(EngineTest, SwitchingTheOwnerOffEndsItsRoutines) {
    auto counter = std::make_shared<int>(0);
    probe().startRoutine(probe().countFrames(counter));
    engine_.tick(kFrame);
    engine_.activeScene()->find("Canvas")->setActive(false);
    // Switching the object back on before the next tick does not revive the routine: it ended when
    // the object went off. The count stays at 2, from the first step and one tick.
    engine_.activeScene()->find("Canvas")->setActive(true);
    engine_.tick(kFrame);
    EXPECT_EQ(*counter, 2);
    EXPECT_EQ(probe().routineCount(), 0u);
}

TEST_F(EngineTest, RoutineThatSwitchesItsOwnerOffEndsAtItsNextWait) {
    auto after = std::make_shared<int>(0);
    probe().startRoutine(probe().switchOwnerOff(after));
    // The first tick switches the owner off and the routine ends at its wait; the two further
    // ticks show that nothing resumes it.
    for (int i = 0; i < 3; ++i) engine_.tick(kFrame);
    EXPECT_EQ(*after, 1);
    EXPECT_EQ(engine_.scheduler().size(), 0u);
}

TEST_F(EngineTest, ARoutineEndedByAnEarlierOneInTheSameFrameDoesNotRun) {
    Object& hidden = *engine_.activeScene()->find("Canvas/Hidden");
    hidden.setActive(true);
    Probe& other = *hidden.component<Probe>();
    auto counter = std::make_shared<int>(0);
    // Started first, so it is resumed first. Both routines are due in the same tick, and the
    // second must be skipped even though its turn was already coming.
    probe().startRoutine(probe().switchOffOnSecondFrame(&hidden));
    other.startRoutine(other.countFrames(counter));
    engine_.tick(kFrame);
    EXPECT_EQ(*counter, 1);
    EXPECT_EQ(other.routineCount(), 0u);
    EXPECT_EQ(engine_.scheduler().size(), 0u);
}

TEST_F(EngineTest, ARoutineStartedByAnotherWaitsForTheNextFrame) {
    auto counter = std::make_shared<int>(0);
    probe().startRoutine(probe().startAnotherOnSecondFrame(counter));
    engine_.tick(kFrame);
    // The 1 comes from the new routine's first step. Had the scheduler also resumed it in the
    // frame it was started in, this would read 2.
    EXPECT_EQ(*counter, 1);
    engine_.tick(kFrame);
    EXPECT_EQ(*counter, 2);
    // The routine that started the other has finished, so only the counting one is left.
    EXPECT_EQ(probe().routineCount(), 1u);
}

TEST_F(EngineTest, AnEndingRoutineMayStartAndEndOthersFromItsDestructors) {
    Scene& scene = *engine_.activeScene();
    Probe& outside = scene.addObject("Outside").addComponent<Probe>(journal_);
    Object& waitingObject = scene.addObject("Waiting");
    Probe& waiting = waitingObject.addComponent<Probe>(journal_);
    // These fill the scheduler with entries that must be removed while it is already busy ending
    // another routine.
    for (int i = 0; i < 8; ++i) waiting.startRoutine(waiting.waitWithExit({}));
    auto counter = std::make_shared<int>(0);
    // Ending this routine starts one elsewhere and switches off an object whose routines wait in the queue.
    probe().startRoutine(probe().waitWithExit([&] {
        outside.startRoutine(outside.countFrames(counter));
        waitingObject.setActive(false);
    }));
    // Destroying Canvas's routine runs its action inside this call: the counter becomes 1 and all
    // eight waiting routines end. The action refers to locals of this test, so it has to run
    // before they go out of scope.
    scene.find("Canvas")->setActive(false);
    EXPECT_EQ(waiting.routineCount(), 0u);
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    EXPECT_EQ(*counter, 3);
    // Two ticks bring the counter from 1 to 3, and the counting routine on Outside is the only one
    // left of ten.
    EXPECT_EQ(engine_.scheduler().size(), 1u);
}

TEST_F(EngineTest, SceneUnloadEndsRoutinesWaitingForSecondsAndTheEndOfTheFrame) {
    auto counter = std::make_shared<int>(0);
    probe().startRoutine(probe().waitSecondsAndEndOfFrame(counter));
    engine_.tick(kFrame);
    EXPECT_EQ(*counter, 2);
    engine_.loadScene("Second");
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    // The scene changes after the end-of-frame waits have resumed, so the second tick still adds
    // 2. The third adds nothing, because the routine went with its scene.
    EXPECT_EQ(*counter, 4);
    EXPECT_EQ(engine_.scheduler().size(), 0u);
}

TEST_F(EngineTest, LoadingASceneAtOnceFromInsideAFrameWaitsForTheFrameToEnd) {
    // The posted callback runs inside tick, where replacing the scene would destroy objects the
    // frame is still using. The call therefore accepts the request with true and the change
    // follows when the frame ends.
    engine_.post([this] { EXPECT_TRUE(engine_.loadSceneNow("Second")); });
    engine_.tick(kFrame);
    EXPECT_EQ(engine_.activeScene()->name(), "Second");
    EXPECT_NE(std::find(journal_->begin(), journal_->end(), "Canvas:update"), journal_->end());
}

TEST_F(EngineTest, MovingAnObjectUnderAnInactiveParentEndsItsRoutines) {
    Object& hidden = *engine_.activeScene()->find("Canvas/Hidden");
    Object& moved = engine_.activeScene()->addObject("Moved");
    // The local name hides the fixture's probe() function, so the calls below go to the component
    // on Moved.
    Probe& probe = moved.addComponent<Probe>(journal_);
    auto counter = std::make_shared<int>(0);
    probe.startRoutine(probe.countFrames(counter));
    // Moved itself stays switched on; having an inactive ancestor is enough to end its routines.
    // The count remains at the 1 from the first step.
    moved.setParent(hidden);
    engine_.tick(kFrame);
    EXPECT_EQ(*counter, 1);
    EXPECT_EQ(probe.routineCount(), 0u);
}

TEST_F(EngineTest, DestroyAndSceneUnloadEndRoutinesBeforeTheirOwnerGoes) {
    auto counter = std::make_shared<int>(0);
    probe().startRoutine(probe().countFrames(counter));
    Object& hidden = *engine_.activeScene()->find("Canvas/Hidden");
    hidden.setActive(true);
    auto second = std::make_shared<int>(0);
    hidden.component<Probe>()->startRoutine(hidden.component<Probe>()->countFrames(second));
    hidden.destroy();
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    EXPECT_EQ(*second, 2);  // resumed in the frame of the destroy, which takes effect at its end
    engine_.loadScene("Second");
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    // One first step and three ticks make 4: the third tick still resumes the routine before its
    // scene is unloaded, and the fourth finds it gone.
    EXPECT_EQ(*counter, 4);
    EXPECT_EQ(engine_.scheduler().size(), 0u);
}

TEST_F(EngineTest, RoutineOnAnInactiveObjectIsRefusedAndAnExceptionEndsOnlyItsRoutine) {
    Probe& hidden = *engine_.activeScene()->find("Canvas/Hidden")->component<Probe>();
    auto counter = std::make_shared<int>(0);
    hidden.startRoutine(hidden.countFrames(counter));
    // The body has not run at all, so a coroutine does nothing until startRoutine accepts it.
    EXPECT_EQ(*counter, 0);
    EXPECT_TRUE(sink_->contains(LogLevel::Error, "Routine not started"));

    // Started before the counting routine, so in the first tick it throws while the other still
    // waits its turn. The count of 3 shows that the other missed no frame.
    probe().startRoutine(probe().failOnSecondFrame());
    probe().startRoutine(probe().countFrames(counter));
    engine_.tick(kFrame);
    engine_.tick(kFrame);
    EXPECT_TRUE(sink_->contains(LogLevel::Error, "boom"));
    EXPECT_EQ(*counter, 3);
}

TEST_F(EngineTest, CallbacksWhoseOwnerIsGoneAreDropped) {
    int delivered = 0;
    engine_.post(probe().lifetime(), [&] { ++delivered; });
    engine_.post([&] { ++delivered; });
    engine_.tick(kFrame);
    EXPECT_EQ(delivered, 2);
    // Taken while the component still exists, since probe() cannot be used once Canvas is gone.
    // Holding the token does not keep the owner's callbacks alive: the last post is dropped and
    // the count stays at 2.
    const auto lifetime = probe().lifetime();
    engine_.activeScene()->find("Canvas")->destroy();
    engine_.tick(kFrame);
    engine_.post(lifetime, [&] { ++delivered; });
    engine_.tick(kFrame);
    EXPECT_EQ(delivered, 2);
}

TEST(TransformTest, WorldPositionFollowsParentsAndEulerAnglesRoundTrip) {
    Engine engine;
    engine.registerScene("S", [](Scene& scene) {
        Object& parent = scene.addObject("Parent");
        parent.transform().localPosition = {1, 0, 0};
        parent.transform().setLocalEulerAngles({0, 0, 90});
        parent.transform().localScale = {2, 2, 2};
        parent.addChild("Child").transform().localPosition = {1, 0, 0};
    });
    engine.loadSceneNow("S");
    Object& child = *engine.activeScene()->find("Parent/Child");
    // Scale comes first, then rotation, then the parent's position: (1, 0, 0) doubles to (2, 0,
    // 0), turns 90 degrees about z to (0, 2, 0) and moves to (1, 2, 0).
    const Vec3 world = child.worldPosition();
    EXPECT_NEAR(world.x, 1, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);
    // Has to undo the parent's transform in reverse order: (3, 3, 0) less (1, 0, 0) is (2, 3, 0),
    // turned back (3, -2, 0), halved (1.5, -1, 0) as the local position.
    child.setWorldPosition({3, 3, 0});
    EXPECT_NEAR(child.worldPosition().x, 3, 1e-5);
    EXPECT_NEAR(child.worldPosition().y, 3, 1e-5);

    // Angles of 270 and 300 must come back as such and not as the equal turns -90 and -60.
    for (Vec3 angles : {Vec3{10, 20, 30}, Vec3{0, 0, 270}, Vec3{45, 300, 0}}) {
        const Vec3 back = Quat::fromEuler(angles).toEuler();
        EXPECT_NEAR(back.x, angles.x, 1e-3);
        EXPECT_NEAR(back.y, angles.y, 1e-3);
        EXPECT_NEAR(back.z, angles.z, 1e-3);
    }
}

TEST(TransformTest, ReparentingKeepsTheWorldTransformOnlyWhenAsked) {
    Engine engine;
    engine.registerScene("S", [](Scene&) {});
    engine.loadSceneNow("S");
    Scene& scene = *engine.activeScene();
    Object& camera = scene.addObject("Camera");
    camera.transform().localPosition = {10, 0, 0};
    camera.transform().setLocalEulerAngles({0, 90, 0});
    Object& holder = scene.addObject("Holder");
    holder.transform().localScale = {2, 2, 2};
    Object& model = camera.addChild("Model");
    model.transform().localPosition = {0, 0, 1200};

    // A turn of 90 degrees about y takes the camera's z axis to world x, so 1200 ahead of a camera
    // at x = 10 is x = 1210.
    const Vec3 world = model.worldPosition();
    EXPECT_NEAR(world.x, 1210, 1e-2);
    EXPECT_NEAR(world.z, 0, 1e-2);
    // With true the world transform is kept and the local one is worked out anew: under a holder
    // scaled by 2, position 1210 becomes 605 and scale 1 becomes 0.5.
    model.setParent(holder, true);
    const Vec3 kept = model.worldPosition();
    EXPECT_NEAR(kept.x, world.x, 1e-2);
    EXPECT_NEAR(kept.z, world.z, 1e-2);
    EXPECT_NEAR(model.transform().localPosition.x, 605, 1e-2);
    EXPECT_NEAR(model.transform().localScale.x, 0.5f, 1e-5);
    EXPECT_NEAR(model.transform().localEulerAngles().y, 90, 1e-3);

    // Without the flag the local values stay as they are, so the 605 remains and the model moves
    // in the world.
    model.setParent(camera);
    EXPECT_NEAR(model.transform().localPosition.x, 605, 1e-2);
}

TEST(DestroyNowTest, TheObjectLeavesAtOnceAndItsMemoryAtTheEndOfTheFrame) {
    Engine engine;
    engine.registerScene("S", [](Scene&) {});
    engine.loadSceneNow("S");
    Scene& scene = *engine.activeScene();
    Object& list = scene.addObject("List");
    list.addChild("First");
    Object& second = list.addChild("Second");
    Object& inner = second.addChild("Inner");
    // Watches a grandchild, to show that removing an object also ends the lifetime of everything
    // below it.
    const std::weak_ptr<void> alive = inner.lifetime();
    second.destroyNow();
    EXPECT_EQ(list.childCount(), 1u);
    EXPECT_EQ(list.child(0).name(), "First");
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(inner.name(), "Inner");  // still in memory until the frame ends
    // A destroy request for an object already removed must not upset the tick. After that tick the
    // references second and inner no longer point to live memory.
    inner.destroy();
    engine.tick(1.0 / 30);
    EXPECT_EQ(list.childCount(), 1u);
}

}  // namespace
}  // namespace engine
