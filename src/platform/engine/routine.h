#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

namespace engine {

class Component;
class Scheduler;

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame };

// A unit of work that the engine resumes once per frame: a C++20 coroutine owned by the component that
// started it. A routine takes its inputs by value; it ends when it returns, when its owner's object is
// switched off or destroyed, or when its scene unloads.
class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;
        Scheduler* scheduler = nullptr;
        Component* owner = nullptr;
        std::uint64_t suspendedInFrame = 0;  // for a wait of seconds
        bool ended = false;                  // its owner went; it is destroyed as soon as it is not executing
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine();

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    Handle handle_;
    friend class Scheduler;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline NextFrame nextFrame() {
    return {};
}
inline EndOfFrame endOfFrame() {
    return {};
}
inline WaitSeconds seconds(double s) {
    return {s};
}

// Runs the routines of one engine: each is resumed at most once per frame. A routine that suspends is
// filed in the queue of what it waits for, so a frame's pass touches only the routines that are due.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the routine's first step now; it stays scheduled when it suspends.
    void start(Routine routine, Component* owner);
    void beginFrame(std::uint64_t frame, double time);
    void resumeFrame();
    void resumeEndOfFrame();
    void endRoutinesOf(const Component* owner);
    void endAll();

    double time() const { return time_; }
    std::size_t size() const { return live_; }

  private:
    using Queue = std::vector<Routine::Handle>;

    void resume(Routine::Handle handle);
    void file(Routine::Handle handle);
    void finish(Routine::Handle handle);
    void reportException(Routine::Handle handle);
    // Runs the routines of `queue` that are due; the others go back to it.
    template <class Due>
    void runPass(Queue& queue, Due due);
    // Ends the owner's routines of `queue` from position `from` on; those before `executingBefore` are
    // executing and end when they next suspend.
    bool endIn(Queue& queue, const Component* owner, std::size_t from, std::size_t executingBefore,
               Queue& ending);
    void destroyAll(const Queue& ending);

    static constexpr std::size_t kNoPass = SIZE_MAX;

    Queue nextFrame_;
    Queue arrivals_;  // waiting for the next frame since before this frame's pass
    Queue timed_;
    Queue endOfFrame_;
    Queue pass_;      // the queue being run; slots of routines ended ahead of the pass are emptied
    Queue starting_;  // routines running their first step, innermost last
    std::uint64_t frame_ = 0;
    double time_ = 0;
    std::size_t live_ = 0;
    std::size_t passIndex_ = kNoPass;  // the slot of the pass executing now
};

}  // namespace engine
