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
}

void Scheduler::resume(Routine::Handle handle) {
    auto& promise = handle.promise();
    promise.running = true;
    ++running_;
    handle.resume();
    --running_;
    promise.running = false;
    promise.suspendedInFrame = frame_;
    file(handle);
}

void Scheduler::file(Routine::Handle handle) {
    const auto& promise = handle.promise();
    if (promise.ended || promise.exception || handle.done()) {
        finish(handle);
        return;
    }
    switch (promise.wait) {
        case WaitKind::Seconds:
            timed_.push_back(handle);
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(handle);
            break;
        case WaitKind::NextFrame:
        case WaitKind::None:
            nextFrame_.push_back(handle);
            break;
    }
}

void Scheduler::finish(Routine::Handle handle) {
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
    for (std::size_t i = 0; i < pass_.size(); ++i) {
        const Routine::Handle handle = pass_[i];
        if (!handle) continue;
        // The slot keeps the routine while it executes, so that ending its owner finds it.
        if (due(handle.promise()))
            resume(handle);
        else
            queue.push_back(handle);
        pass_[i] = {};
    }
    pass_.clear();
}

void Scheduler::resumeFrame() {
    // A routine that suspended during this frame, before the pass, waits for the next one.
    runPass(nextFrame_, [this](const Routine::promise_type& p) { return p.suspendedInFrame < frame_; });
    runPass(timed_, [this](const Routine::promise_type& p) {
        return p.suspendedInFrame < frame_ && p.wakeAt <= time_;
    });
}

void Scheduler::resumeEndOfFrame() {
    runPass(endOfFrame_, [](const Routine::promise_type&) { return true; });
}

// Empties the slots of the owner's routines; a routine executing now ends when it next suspends.
bool Scheduler::endIn(Queue& queue, const Component* owner) {
    bool emptied = false;
    for (Routine::Handle& handle : queue) {
        if (!handle) continue;
        auto& promise = handle.promise();
        if (promise.owner != owner || promise.ended) continue;
        promise.owner->routineCount_--;
        promise.ended = true;
        if (promise.running) continue;
        --live_;
        handle.destroy();
        handle = {};
        emptied = true;
    }
    return emptied;
}

void Scheduler::endRoutinesOf(const Component* owner) {
    for (Queue* queue : {&nextFrame_, &timed_, &endOfFrame_})
        if (endIn(*queue, owner)) std::erase(*queue, Routine::Handle{});
    endIn(pass_, owner);
    endIn(starting_, owner);
}

void Scheduler::endAll() {
    for (Queue* queue : {&nextFrame_, &timed_, &endOfFrame_, &pass_}) {
        for (Routine::Handle handle : *queue) {
            if (!handle) continue;
            auto& promise = handle.promise();
            if (!promise.ended && promise.owner) promise.owner->routineCount_--;
            handle.destroy();
        }
        queue->clear();
    }
    live_ = 0;
}

}  // namespace engine
