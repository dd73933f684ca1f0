/*
 * Checks what routines can wait for besides frames and seconds: an outside operation, a predicate,
 * and a child Task that hands a result or an exception to its parent. Worker's coroutines write
 * into a shared journal, often with the number of the frame that resumed them, so that the tests
 * can compare exact frames. The scheduler's size shows whether anything is still waiting after a
 * routine finishes or is stopped. The last test mixes kinds of wait to check the order of
 * resumption.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// An operation as the platform hands them out: done once the test says so; dropping it is recorded.
struct FakeOperation {
    // Both values are shared, so the copies a test takes beforehand still reach them after the
    // operation has moved into a coroutine.
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);
    std::shared_ptr<int> dropped = std::make_shared<int>(0);
    // True for just one object in a chain of moves, so a drop is counted once however often the
    // operation is moved.
    bool owner = true;

    FakeOperation() = default;
    FakeOperation(FakeOperation&& other) noexcept
        : finished(other.finished), dropped(other.dropped), owner(std::exchange(other.owner, false)) {}
    ~FakeOperation() {
        if (owner) ++*dropped;
    }
    bool done() const { return *finished; }
};

using Journal = std::shared_ptr<std::vector<std::string>>;

class Worker : public Component {
  public:
    // The operation is a by-value parameter and lives in the coroutine frame, so ending the
    // routine in any way also destroys it.
    Routine awaitOperation(FakeOperation operation, Journal journal) {
        co_await operation;
        journal->push_back("operation done in frame " + std::to_string(engine().time().frameCount));
    }
    Routine awaitPredicate(std::shared_ptr<int> counter, Journal journal) {
        // The bare pointer stays valid because the counter parameter is held by this same
        // coroutine for as long as the wait lasts.
        co_await until([count = counter.get()] { return *count >= 3; });
        journal->push_back("predicate held in frame " + std::to_string(engine().time().frameCount));
    }
    // With frames at 0 it never waits and gives its result in the step that started it.
    Task<int> addAfterFrames(int a, int b, int frames) {
        for (int i = 0; i < frames; ++i) co_await nextFrame();
        co_return a + b;
    }
    Routine awaitChild(int frames, Journal journal) {
        const int sum = co_await addAfterFrames(2, 3, frames);
        journal->push_back("child gave " + std::to_string(sum) + " in frame " +
                           std::to_string(engine().time().frameCount));
    }
    Task<int> failingChild() {
        co_await nextFrame();
        throw std::runtime_error("child failed");
    }
    Routine awaitFailingChild(Journal journal) {
        // The child's exception comes out of this co_await, so the line after it is skipped and
        // the routine ends with the same exception.
        co_await failingChild();
        journal->push_back("not reached");
    }
    Routine record(std::string name, Journal journal, int waitKind) {
        for (int i = 0; i < 3; ++i) {
            if (waitKind == 0) co_await nextFrame();
            // Half a frame is over by the next tick, so this kind of wait also resumes once per
            // frame, like the other two.
            if (waitKind == 1) co_await seconds(kFrame / 2);
            const std::uint64_t frame = engine().time().frameCount;
            // The lambda keeps its own copy of the frame number read before the wait, and so first
            // holds in the following frame.
            if (waitKind == 2) co_await until([this, frame] { return engine().time().frameCount > frame; });
            journal->push_back(name);
        }
    }
};

class RoutinesTest : public ::testing::Test {
  protected:
    RoutinesTest() {
        engine_.log().addSink(sink_);
        engine_.registerScene("S", [](Scene& scene) { scene.addObject("Worker").addComponent<Worker>(); });
        engine_.loadSceneNow("S");
    }
    Worker& worker() { return *engine_.activeScene()->find("Worker")->component<Worker>(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine_.tick(kFrame);
    }

    Engine engine_;
    std::shared_ptr<MemorySink> sink_ = std::make_shared<MemorySink>();
    Journal journal_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(RoutinesTest, AnOperationResumesItsRoutineInTheFirstFrameItIsSeenDone) {
    FakeOperation operation;
    const auto finished = operation.finished;
    const auto dropped = operation.dropped;
    worker().startRoutine(worker().awaitOperation(std::move(operation), journal_));
    frames(2);
    EXPECT_TRUE(journal_->empty());
    *finished = true;
    frames(1);
    EXPECT_EQ(*journal_, std::vector<std::string>{"operation done in frame 3"});
    // Exactly one drop, although the operation was moved into the coroutine and the test's emptied
    // object still exists.
    EXPECT_EQ(*dropped, 1);
    EXPECT_EQ(engine_.scheduler().size(), 0u);
}

TEST_F(RoutinesTest, ARoutineThatEndsDropsTheOperationItAwaited) {
    FakeOperation operation;
    const auto dropped = operation.dropped;
    worker().startRoutine(worker().awaitOperation(std::move(operation), journal_));
    frames(1);
    EXPECT_EQ(*dropped, 0);
    engine_.activeScene()->find("Worker")->setActive(false);
    // The operation is dropped inside setActive, with no further tick needed.
    EXPECT_EQ(*dropped, 1);
    EXPECT_EQ(engine_.scheduler().size(), 0u);
}

TEST_F(RoutinesTest, APredicateIsCheckedOncePerFrame) {
    auto counter = std::make_shared<int>(0);
    worker().startRoutine(worker().awaitPredicate(counter, journal_));
    for (int frame = 1; frame <= 4; ++frame) {
        // The counter equals the frame number in each tick, so the predicate first holds in frame
        // 3. The fourth round shows that the entry is written only once.
        ++*counter;
        frames(1);
    }
    EXPECT_EQ(*journal_, std::vector<std::string>{"predicate held in frame 3"});
}

TEST_F(RoutinesTest, AChildRoutineHandsItsResultToItsParent) {
    worker().startRoutine(worker().awaitChild(0, journal_));
    EXPECT_EQ(*journal_, std::vector<std::string>{"child gave 5 in frame 0"});
    journal_->clear();
    worker().startRoutine(worker().awaitChild(2, journal_));
    frames(2);
    EXPECT_TRUE(journal_->empty());
    frames(1);
    // The child finishes in frame 2, and its parent is resumed in the frame after that.
    EXPECT_EQ(*journal_, std::vector<std::string>{"child gave 5 in frame 3"});
    EXPECT_EQ(engine_.scheduler().size(), 0u);
}

TEST_F(RoutinesTest, EndingTheParentEndsItsChildAndAChildsExceptionEndsItsParent) {
    worker().startRoutine(worker().awaitChild(10, journal_));
    // Parent and child each take a place in the scheduler, and stopping the parent has to free
    // both.
    EXPECT_EQ(engine_.scheduler().size(), 2u);
    worker().stopAllRoutines();
    EXPECT_EQ(engine_.scheduler().size(), 0u);

    worker().startRoutine(worker().awaitFailingChild(journal_));
    frames(3);
    EXPECT_TRUE(journal_->empty());
    EXPECT_EQ(engine_.scheduler().size(), 0u);
    // The failure passes through two coroutines but is logged only once.
    EXPECT_EQ(sink_->count(LogLevel::Error), 1u);
    EXPECT_TRUE(sink_->contains(LogLevel::Error, "child failed"));
}

TEST_F(RoutinesTest, RoutinesResumeInTheOrderTheyWereStartedWhateverTheyWaitFor) {
    worker().startRoutine(worker().record("seconds", journal_, 1));
    worker().startRoutine(worker().record("frame", journal_, 0));
    worker().startRoutine(worker().record("until", journal_, 2));
    frames(3);
    // Each of the three frames gives one entry per routine in the order they were started;
    // grouping by kind of wait would change it.
    EXPECT_EQ(*journal_, (std::vector<std::string>{"seconds", "frame", "until", "seconds", "frame", "until",
                                                   "seconds", "frame", "until"}));
}

}  // namespace
}  // namespace engine
