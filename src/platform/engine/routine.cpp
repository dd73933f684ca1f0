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

Scheduler::~Scheduler() { endAll(); }

void Scheduler::start(Routine routine, Component* owner) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    handle.promise().scheduler = this;
    entries_.push_back(Entry{handle, owner, frame_, false});
    if (owner) owner->routineCount_++;
    resume(entries_.size() - 1);
}

void Scheduler::resume(std::size_t index) {
    running_.push_back(index);
    entries_[index].handle.resume();
    running_.pop_back();
    Entry& entry = entries_[index];
    entry.suspendedInFrame = frame_;
    if (entry.handle.promise().exception) reportException(entry);
    if (entry.ended || entry.handle.done()) {
        if (!entry.ended && entry.owner) entry.owner->routineCount_--;
        entry.handle.destroy();
        entry.handle = {};
        entry.ended = true;
        compactNeeded_ = true;
    }
}

void Scheduler::reportException(Entry& entry) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(entry.handle.promise().exception);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    entry.handle.promise().exception = nullptr;
    if (entry.owner) entry.owner->reportRoutineException(what);
}

void Scheduler::beginFrame(std::uint64_t frame, double time) {
    frame_ = frame;
    time_ = time;
}

void Scheduler::resumeFrame() {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries_[i];
        if (entry.ended || entry.suspendedInFrame >= frame_) continue;
        const auto& promise = entry.handle.promise();
        const bool due = promise.wait == WaitKind::NextFrame ||
                         (promise.wait == WaitKind::Seconds && promise.wakeAt <= time_);
        if (due) resume(i);
    }
    compact();
}

void Scheduler::resumeEndOfFrame() {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries_[i];
        if (!entry.ended && entry.handle.promise().wait == WaitKind::EndOfFrame) resume(i);
    }
    compact();
}

void Scheduler::endRoutinesOf(const Component* owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (entry.ended || entry.owner != owner) continue;
        entry.owner->routineCount_--;
        entry.ended = true;
        compactNeeded_ = true;
        // A routine that switches its own owner off ends when it next suspends.
        if (std::find(running_.begin(), running_.end(), i) != running_.end()) continue;
        entry.handle.destroy();
        entry.handle = {};
    }
    compact();
}

void Scheduler::endAll() {
    for (Entry& entry : entries_) {
        if (entry.ended) continue;
        if (entry.owner) entry.owner->routineCount_--;
        entry.handle.destroy();
        entry.ended = true;
    }
    entries_.clear();
}

std::size_t Scheduler::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended; }));
}

void Scheduler::compact() {
    if (!compactNeeded_ || !running_.empty()) return;
    std::erase_if(entries_, [](const Entry& e) { return e.ended; });
    compactNeeded_ = false;
}

}  // namespace engine
