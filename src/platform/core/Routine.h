#pragma once
// Timed routines: C++20 coroutines that return Routine and co_await one of the waits below (or
// another Routine, which then runs to its end first). Start one with Component::startRoutine;
// it runs at once up to its first wait. Main thread only; a routine dies with its component's
// object when that is deactivated or destroyed, and a stopped routine runs none of its remaining
// steps.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tp {

class RoutineScheduler;

// Refers to a started routine; stays safe after the routine ended (generation check).
struct RoutineHandle {
    uint32_t slot = 0; // 0 means none
    uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> parent;   // the routine awaiting this one, if any
        uint32_t slot = 0;                // scheduler slot of the outermost routine
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a pool of reused blocks, so starting a routine in a running game
        // allocates nothing once the pool has grown to the game's peak.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return bool(h_); }

    // co_await child: runs the child (in the same slot) until it ends, then resumes the parent.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.h_ || child.h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

enum class WaitKind : uint8_t { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, PhysicsStep };

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

// Waits seconds of scaled game time (frozen at time scale 0); at least until the next frame.
inline WaitAwaiter waitSeconds(double s) { return {WaitKind::ScaledSeconds, s}; }
// Waits seconds of unscaled time (goes on at time scale 0); at least until the next frame.
inline WaitAwaiter waitRealSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0.0}; }
// Resumes after this frame's rendering.
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0.0}; }
// Resumes after the next physics step (and its contact callbacks).
inline WaitAwaiter nextPhysicsStep() { return {WaitKind::PhysicsStep, 0.0}; }

} // namespace tp
