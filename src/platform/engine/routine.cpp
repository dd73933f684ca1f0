#include "platform/engine/routine.h"

#include <algorithm>
#include <string>

#include "platform/engine/component.h"

namespace engine {

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& promise = h.promise();
    promise.wait = WaitKind::Seconds;
    promise.wakeAt = (promise.scheduler ? promise.scheduler->time() : 0) + seconds;
}

Scheduler::~Scheduler() {
    endAll();
}

void Scheduler::start(Routine routine, Component* owner) {
    const Routine::Handle handle = routine.release();
    if (!handle) return;
    auto& promise = handle.promise();
    promise.scheduler = this;
    promise.owner = owner;
    if (owner) owner->routineCount_++;
    ++live_;
    starting_.push_back(handle);
    resume(handle);
    starting_.pop_back();
}

void Scheduler::beginFrame(std::uint64_t frame, double time) {
    frame_ = frame;
    time_ = time;
    nextFrame_.insert(nextFrame_.end(), arrivals_.begin(), arrivals_.end());
    arrivals_.clear();
}

inline void Scheduler::resume(Routine::Handle handle) {
    handle.resume();
    file(handle);
}

inline void Scheduler::file(Routine::Handle handle) {
    auto& promise = handle.promise();
    if (promise.ended || promise.exception || handle.done()) {
        finish(handle);
        return;
    }
    switch (promise.wait) {
        case WaitKind::Seconds:
            promise.suspendedInFrame = frame_;
            timed_.push_back(handle);
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(handle);
            break;
        case WaitKind::NextFrame:
        case WaitKind::None:
            // Outside a pass the frame's pass is still to come: the routine waits for the next frame.
            (passIndex_ == kNoPass ? arrivals_ : nextFrame_).push_back(handle);
            break;
    }
}

[[gnu::noinline]] void Scheduler::finish(Routine::Handle handle) {
    auto& promise = handle.promise();
    if (promise.exception) reportException(handle);
    if (!promise.ended && promise.owner) promise.owner->routineCount_--;
    --live_;
    handle.destroy();
}

void Scheduler::reportException(Routine::Handle handle) {
    auto& promise = handle.promise();
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(promise.exception);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    promise.exception = nullptr;
    if (promise.owner && !promise.ended) promise.owner->reportRoutineException(what);
}

template <class Due>
void Scheduler::runPass(Queue& queue, Due due) {
    pass_.clear();
    pass_.swap(queue);
    for (passIndex_ = 0; passIndex_ < pass_.size(); ++passIndex_) {
        const Routine::Handle handle = pass_[passIndex_];
        if (!handle) continue;
        if (due(handle.promise()))
            resume(handle);
        else
            queue.push_back(handle);
    }
    passIndex_ = kNoPass;
    pass_.clear();
}

void Scheduler::resumeFrame() {
    runPass(nextFrame_, [](const Routine::promise_type&) { return true; });
    runPass(timed_, [this](const Routine::promise_type& p) {
        return p.suspendedInFrame < frame_ && p.wakeAt <= time_;
    });
}

void Scheduler::resumeEndOfFrame() {
    runPass(endOfFrame_, [](const Routine::promise_type&) { return true; });
}

// Takes the owner's routines out of the queue's slots into `ending`; a routine executing now ends when it
// next suspends.
bool Scheduler::endIn(Queue& queue, const Component* owner, std::size_t from, std::size_t executingBefore,
                      Queue& ending) {
    bool emptied = false;
    for (std::size_t i = from; i < queue.size(); ++i) {
        Routine::Handle& handle = queue[i];
        if (!handle) continue;
        auto& promise = handle.promise();
        if (promise.owner != owner || promise.ended) continue;
        promise.owner->routineCount_--;
        promise.ended = true;
        if (i < executingBefore) continue;
        ending.push_back(handle);
        handle = {};
        emptied = true;
    }
    return emptied;
}

// Destroying a routine runs the destructors of its locals, which may start or end routines: the queues
// are settled before any is destroyed.
void Scheduler::destroyAll(const Queue& ending) {
    for (Routine::Handle handle : ending) {
        --live_;
        handle.destroy();
    }
}

void Scheduler::endRoutinesOf(const Component* owner) {
    Queue ending;
    for (Queue* queue : {&nextFrame_, &arrivals_, &timed_, &endOfFrame_})
        if (endIn(*queue, owner, 0, 0, ending)) std::erase(*queue, Routine::Handle{});
    // In the pass, the slots before the current one are done with and the current one is executing;
    // every routine running its first step is executing too.
    if (passIndex_ != kNoPass) endIn(pass_, owner, passIndex_, passIndex_ + 1, ending);
    endIn(starting_, owner, 0, SIZE_MAX, ending);
    destroyAll(ending);
}

void Scheduler::endAll() {
    Queue ending;
    for (Queue* queue : {&nextFrame_, &arrivals_, &timed_, &endOfFrame_, &pass_}) {
        for (Routine::Handle handle : *queue) {
            if (!handle) continue;
            auto& promise = handle.promise();
            if (!promise.ended && promise.owner) promise.owner->routineCount_--;
            promise.ended = true;
            ending.push_back(handle);
        }
        queue->clear();
    }
    destroyAll(ending);
}

}  // namespace engine
