/*
 * Runs coroutines frame by frame from one list kept in start order. A new routine is enlisted and
 * stepped at once; after beginFrame sets the frame and time, resumeFrame steps whatever is due,
 * and resumeEndOfFrame serves those waiting for the frame's end. A step resets the wait to the
 * next frame, which an awaiter may overwrite. Routines are also linked to their owner, which can
 * end them, and a later frame pass closes the slots they leave.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <string>

#include "platform/engine/component.h"

namespace engine {

void RoutineState::waitForEndOfFrame() {
    scheduler->endOfFrame_.push_back(this);
}

void WaitSeconds::suspend(RoutineState& state) const noexcept {
    state.suspendFor(WaitKind::Seconds);
    // Counts from the time given to beginFrame: at time 10 with 0.5 seconds, wakeAt is 10.5, so a
    // frame at 10.4 keeps waiting and one at 10.6 resumes.
    state.wakeAt = state.scheduler->time() + seconds;
}

void suspendUntil(RoutineState& state, bool (*ready)(const void*), const void* arg) noexcept {
    state.suspendFor(WaitKind::Until);
    state.ready = ready;
    state.readyArg = arg;
}

Scheduler::~Scheduler() {
    endAll();
}

void Scheduler::enlist(RoutineState& state, Component* owner) {
    state.scheduler = this;
    state.owner = owner;
    state.listed = true;
    state.serial = ++serials_;
    state.slot = routines_.size();
    routines_.push_back(&state);
    if (owner) {
        state.ownerNext = owner->routines_;
        if (owner->routines_) owner->routines_->ownerPrev = &state;
        owner->routines_ = &state;
        ++owner->routineCount_;
    }
    ++live_;
}

std::uint64_t Scheduler::start(Routine routine, Component* owner) {
    auto handle = routine.release();
    if (!handle) return 0;
    enlist(handle.promise(), owner);
    // Copied before the step, because a routine that finishes in its first step has this state
    // destroyed with its frame.
    const std::uint64_t serial = handle.promise().serial;
    step(handle.promise());
    return serial;
}

void Scheduler::startChild(RoutineState& child, Component* owner) {
    // Set before the first step: a child finishing there must keep its frame, as the parent still
    // reads its result or exception.
    child.keptByParent = true;
    enlist(child, owner);
    step(child);
}

void Scheduler::dropChild(RoutineState& child) {
    child.keptByParent = false;
    // A frame can't be destroyed while it executes. Marked ended, it goes to leave when its step
    // returns, and leave destroys it now that keptByParent is false.
    if (child.running) {
        child.ended = true;
        return;
    }
    if (child.listed) unlist(child);
    child.self.destroy();
}

void Scheduler::beginFrame(std::uint64_t frame, double time) {
    frame_ = frame;
    time_ = time;
}

inline bool Scheduler::due(const RoutineState& state) const {
    if (state.dueFrame > frame_) return false;
    switch (state.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return state.wakeAt <= time_;
        case WaitKind::Until:
            return state.ready(state.readyArg);
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

inline bool Scheduler::step(RoutineState& state) {
    // Set before resuming, because awaiters write their own wait during the resume and a later
    // reset would wipe it out.
    state.dueFrame = frame_ + 1;
    state.wait = WaitKind::NextFrame;
    state.running = true;
    state.self.resume();
    state.running = false;
    if (!state.leaving()) return true;
    leave(state);
    return false;
}

void Scheduler::resumeFrame() {
    // Fixed here so that routines started by a step aren't resumed in the same pass.
    const std::size_t count = routines_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState* state = routines_[i];
        if (!state) continue;
        if (due(*state) && !step(*state)) continue;
        // Closes gaps in order: with [A, empty, B, C], B moves to slot 1, C to slot 2 and the size
        // becomes 3. unlist clears by slot, so it must follow.
        if (kept != i) {
            routines_[kept] = state;
            state->slot = kept;
        }
        ++kept;
    }
    // Routines started during the pass wait behind the others, in the order they were started.
    for (std::size_t i = count; i < routines_.size(); ++i) {
        RoutineState* state = routines_[i];
        if (!state) continue;
        routines_[kept] = state;
        state->slot = kept;
        ++kept;
    }
    routines_.resize(kept);
}

// Waits for the end of the frame taken during this pass belong to the next frame's end.
void Scheduler::resumeEndOfFrame() {
    std::vector<RoutineState*> waiting;
    waiting.swap(endOfFrame_);
    std::sort(waiting.begin(), waiting.end(),
              [](const RoutineState* a, const RoutineState* b) { return a->slot < b->slot; });
    endOfFramePass_ = &waiting;
    // A routine may end another one of the list, which empties its entry.
    for (std::size_t i = 0; i < waiting.size(); ++i)
        if (RoutineState* state = waiting[i]) step(*state);
    endOfFramePass_ = nullptr;
}

void Scheduler::unlist(RoutineState& state) {
    state.listed = false;
    // Emptied, not erased: erasing would shift the routines behind it and make their slots and a
    // running pass's index wrong.
    routines_[state.slot] = nullptr;
    if (state.wait == WaitKind::EndOfFrame) {
        for (auto* list : {&endOfFrame_, endOfFramePass_})
            if (list) std::replace(list->begin(), list->end(), &state, static_cast<RoutineState*>(nullptr));
    }
    detachFromOwner(state);
    --live_;
}

void Scheduler::detachFromOwner(RoutineState& state) {
    Component* owner = std::exchange(state.owner, nullptr);
    if (!owner) return;
    if (state.ownerPrev)
        state.ownerPrev->ownerNext = state.ownerNext;
    else
        owner->routines_ = state.ownerNext;
    if (state.ownerNext) state.ownerNext->ownerPrev = state.ownerPrev;
    state.ownerNext = state.ownerPrev = nullptr;
    --owner->routineCount_;
}

void Scheduler::leave(RoutineState& state) {
    Component* owner = state.owner;
    if (state.listed) unlist(state);
    // A child's exception is left for its parent to rethrow; that of an ended or ownerless routine
    // goes unreported.
    if (state.exception && !state.keptByParent && !state.ended && owner) reportException(state, *owner);
    if (!state.keptByParent) state.self.destroy();
}

void Scheduler::reportException(RoutineState& state, Component& owner) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(state.exception);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    state.exception = nullptr;
    owner.reportRoutineException(what);
}

// Destroying a routine runs the destructors of its locals, which may start or end routines: the lists
// are settled before any frame is destroyed. A routine executing now is destroyed when its step returns,
// and a child's frame goes with the routine that awaits it. Frames are destroyed in the chain's order.
void Scheduler::end(RoutineState* chain) {
    RoutineState* frames = nullptr;
    RoutineState** lastFrame = &frames;
    while (RoutineState* state = chain) {
        chain = std::exchange(state->ownerNext, nullptr);
        state->ownerPrev = nullptr;
        state->owner = nullptr;
        state->ended = true;
        unlist(*state);
        if (state->running || state->keptByParent) continue;
        *lastFrame = state;
        lastFrame = &state->ownerNext;
    }
    while (RoutineState* state = frames) {
        frames = state->ownerNext;
        state->self.destroy();
    }
}

// The owner's list holds the newest first; its routines end in the order they were started.
void Scheduler::endRoutinesOf(Component& owner) {
    RoutineState* chain = nullptr;
    // Reverses the links in place: for A, B, C started in that order, the owner holds C, B, A and
    // the chain becomes A, B, C.
    for (RoutineState* state = std::exchange(owner.routines_, nullptr); state;) {
        RoutineState* older = state->ownerNext;
        state->ownerNext = chain;
        chain = state;
        state = older;
    }
    // Zeroed here because end clears each owner pointer before unlist, so detachFromOwner returns
    // early without lowering the count.
    owner.routineCount_ = 0;
    end(chain);
}

bool Scheduler::endRoutine(Component& owner, std::uint64_t serial) {
    for (RoutineState* state = owner.routines_; state; state = state->ownerNext)
        if (state->serial == serial) {
            // Detaching also clears ownerNext, so the chain holds this routine alone; otherwise
            // the owner's older routines would end with it.
            detachFromOwner(*state);
            end(state);
            return true;
        }
    return false;
}

void Scheduler::endAll() {
    RoutineState* chain = nullptr;
    RoutineState** last = &chain;
    for (RoutineState* state : routines_) {
        if (!state) continue;
        // Must come before the linking below, since both use ownerNext and detaching clears it.
        detachFromOwner(*state);
        *last = state;
        last = &state->ownerNext;
    }
    end(chain);
}

}  // namespace engine
