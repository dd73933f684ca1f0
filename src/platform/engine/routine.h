#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scheduler;

enum class WaitKind : std::uint8_t { NextFrame, Seconds, EndOfFrame, Until };

// What the scheduler keeps of every routine, at the start of its promise. The fields a resumption reads
// and writes come first.
struct RoutineState {
    std::coroutine_handle<> self;
    // The first frame it may resume in and what it waits for: the scheduler sets them to the next frame
    // before each step, and an awaiter that waits for something else says so when the routine suspends.
    std::uint64_t dueFrame = 0;
    WaitKind wait = WaitKind::NextFrame;
    bool running = false;       // executing a step now: it is destroyed when the step returns
    bool ended = false;         // its owner went, or the routine awaiting it did
    bool finished = false;      // returned, or ended by an exception
    bool keptByParent = false;  // its frame belongs to the routine that awaits it
    bool listed = false;        // in the scheduler's and its owner's lists
    Scheduler* scheduler = nullptr;
    Component* owner = nullptr;
    double wakeAt = 0;                     // for a wait of seconds
    bool (*ready)(const void*) = nullptr;  // for a wait until an operation or a predicate
    const void* readyArg = nullptr;
    std::uint64_t serial = 0;  // unique in its scheduler
    std::size_t slot = 0;      // its place in the scheduler's list
    // Its owner's routines; while routines are ended together, the chain of them and then of the frames
    // to destroy.
    RoutineState* ownerNext = nullptr;
    RoutineState* ownerPrev = nullptr;
    std::exception_ptr exception;

    void suspendFor(WaitKind kind) {
        wait = kind;
        if (kind == WaitKind::EndOfFrame) waitForEndOfFrame();
    }
    void waitForEndOfFrame();
    // Ended, returned or thrown: it leaves when its step returns.
    bool leaving() const { return ended || finished; }
};

// Anything whose completion a routine can wait for: an HTTP request, a model load, a service call.
template <class T>
concept Operation = requires(const std::remove_reference_t<T>& op) {
    { op.done() } -> std::convertible_to<bool>;
};

template <class T>
class Task;

// Awaiters a routine may use as they are.
struct RoutineAwaiter {};

// The wait every step starts with: suspending changes nothing.
struct NextFrame : RoutineAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

struct EndOfFrame : RoutineAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        h.promise().suspendFor(WaitKind::EndOfFrame);
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds : RoutineAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        suspend(h.promise());
    }
    void await_resume() const noexcept {}

  private:
    void suspend(RoutineState& state) const noexcept;
};

// Resumes in the first frame in which `ready(arg)` holds.
void suspendUntil(RoutineState& state, bool (*ready)(const void*), const void* arg) noexcept;

template <class Predicate>
struct WaitUntil : RoutineAwaiter {
    Predicate predicate;
    bool await_ready() { return predicate(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        suspendUntil(h.promise(), &check, this);
    }
    void await_resume() const noexcept {}

  private:
    static bool check(const void* self) { return static_cast<const WaitUntil*>(self)->predicate(); }
};

// Waits for an operation; awaiting a temporary hands the operation back when it is done.
template <class Op>
struct WaitOperation : RoutineAwaiter {
    Op&& op;
    bool await_ready() const { return op.done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        suspendUntil(h.promise(), &check, &op);
    }
    decltype(auto) await_resume() const {
        if constexpr (std::is_lvalue_reference_v<Op>)
            return (op);
        else
            return std::remove_cvref_t<Op>(std::move(op));
    }

  private:
    static bool check(const void* op) { return static_cast<const std::remove_reference_t<Op>*>(op)->done(); }
};

inline NextFrame nextFrame() {
    return {};
}
inline EndOfFrame endOfFrame() {
    return {};
}
inline WaitSeconds seconds(double s) {
    return {{}, s};
}
// The predicate captures only what is trivially destroyed (pointers, references, `this`): g++ 12
// destroys the captures of an awaited temporary twice.
template <class Predicate>
WaitUntil<std::decay_t<Predicate>> until(Predicate&& predicate) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<Predicate>>,
                  "capture pointers or references, not owning objects");
    return {{}, std::forward<Predicate>(predicate)};
}

// Waits for an operation, running `eachFrame` in every frame in which it is still not done.
template <Operation Op, class EachFrame>
auto waitFor(const Op& op, EachFrame eachFrame) {
    return until([&op, eachFrame] {
        if (op.done()) return true;
        eachFrame();
        return false;
    });
}

template <class A>
concept EngineAwaiter = std::derived_from<std::remove_cvref_t<A>, RoutineAwaiter>;
template <class Op>
concept PlatformOperation = Operation<Op> && !EngineAwaiter<Op>;

namespace detail {

struct PromiseCommon : RoutineState {
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
        bool await_ready() const noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) const noexcept {
            h.promise().finished = true;
        }
        void await_resume() const noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept {
        exception = std::current_exception();
        finished = true;
    }

    // Taken by value: the awaiter then lives in the routine's frame for as long as the routine waits.
    template <EngineAwaiter A>
    std::remove_cvref_t<A> await_transform(A&& awaiter) {
        return std::forward<A>(awaiter);
    }
    template <class T>
    auto await_transform(Task<T>&& child);
    template <PlatformOperation Op>
    WaitOperation<Op&&> await_transform(Op&& op) noexcept {
        return {{}, std::forward<Op>(op)};
    }
};

template <class T>
struct Promise : PromiseCommon {
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct Promise<void> : PromiseCommon {
    Task<void> get_return_object();
    void return_void() noexcept {}
};

}  // namespace detail

// A unit of work that the engine resumes at most once per frame: a C++20 coroutine owned by the
// component that started it, or by the routine that awaits it for its result. A routine takes its inputs
// by value; it ends when it returns, when its owner's object is switched off or destroyed, when its scene
// unloads, or when the routine awaiting it ends. A routine that ends drops what it awaited.
template <class T>
class [[nodiscard]] Task {
  public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&&) = delete;
    Task(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

  private:
    friend struct detail::Promise<T>;
    friend class Scheduler;
    template <class U>
    friend class ChildAwaiter;

    explicit Task(Handle handle) : handle_(handle) { handle_.promise().self = handle_; }
    Handle release() { return std::exchange(handle_, {}); }

    Handle handle_;
};

using Routine = Task<void>;

// Runs the routines of one engine. Every routine waits in one list in the order it was started, and a
// frame's pass resumes those that are due in that order.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the routine's first step now; it stays scheduled when it suspends. Returns its serial.
    std::uint64_t start(Routine routine, Component* owner);
    void beginFrame(std::uint64_t frame, double time);
    void resumeFrame();
    void resumeEndOfFrame();
    void endRoutinesOf(Component& owner);
    // False when the owner runs no routine of that serial.
    bool endRoutine(Component& owner, std::uint64_t serial);
    void endAll();

    double time() const { return time_; }
    std::uint64_t frame() const { return frame_; }
    std::size_t size() const { return live_; }

    // Child routines: run by the scheduler, their frames kept by the routine that awaits them.
    void startChild(RoutineState& child, Component* owner);
    void dropChild(RoutineState& child);

  private:
    friend struct RoutineState;

    void enlist(RoutineState& state, Component* owner);
    bool due(const RoutineState& state) const;
    // Resumes the routine, due again in the next frame unless it waits for something else; false when it
    // left.
    bool step(RoutineState& state);
    // Ends the chain of routines linked by ownerNext, already taken from their owners.
    void end(RoutineState* chain);
    // Takes a routine that ended, finished or threw out of the lists; destroys its frame unless a parent
    // keeps it.
    void leave(RoutineState& state);
    void unlist(RoutineState& state);
    void detachFromOwner(RoutineState& state);
    void reportException(RoutineState& state, Component& owner);

    std::vector<RoutineState*> routines_;    // in start order; empty slots are routines that left
    std::vector<RoutineState*> endOfFrame_;  // those waiting for the end of this frame
    std::vector<RoutineState*>* endOfFramePass_ = nullptr;  // the end-of-frame waits being run
    std::uint64_t frame_ = 0;
    double time_ = 0;
    std::size_t live_ = 0;
    std::uint64_t serials_ = 0;
};

// Awaiting a child routine: it starts at once, runs as its own routine of the same owner, and hands its
// result back to the parent; an exception in it ends the parent too.
template <class T>
class ChildAwaiter {
  public:
    explicit ChildAwaiter(Task<T>&& child) : child_(child.release()) {}
    ChildAwaiter(ChildAwaiter&& other) noexcept : child_(std::exchange(other.child_, {})) {}
    ChildAwaiter(const ChildAwaiter&) = delete;
    ChildAwaiter& operator=(const ChildAwaiter&) = delete;
    ChildAwaiter& operator=(ChildAwaiter&&) = delete;
    ~ChildAwaiter() {
        if (child_) child_.promise().scheduler->dropChild(child_.promise());
    }

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> parent) {
        RoutineState& state = parent.promise();
        state.scheduler->startChild(child_.promise(), state.owner);
        if (child_.promise().finished) return false;
        suspendUntil(state, &check, &child_.promise());
        return true;
    }
    T await_resume() {
        auto& promise = child_.promise();
        if (promise.exception) std::rethrow_exception(promise.exception);
        if constexpr (!std::is_void_v<T>) return std::move(*promise.value);
    }

  private:
    static bool check(const void* child) { return static_cast<const RoutineState*>(child)->finished; }

    typename Task<T>::Handle child_;
};

namespace detail {

template <class T>
auto PromiseCommon::await_transform(Task<T>&& child) {
    return ChildAwaiter<T>(std::move(child));
}

template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>{Task<T>::Handle::from_promise(*this)};
}

inline Task<void> Promise<void>::get_return_object() {
    return Task<void>{Task<void>::Handle::from_promise(*this)};
}

}  // namespace detail

}  // namespace engine
