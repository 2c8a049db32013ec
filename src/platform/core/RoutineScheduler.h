#pragma once
// Owns the frames of every running routine and resumes them at their phase of the frame.
// Slots are reused with a generation check; waiting lists keep their capacity, so a steady
// state of waiting routines allocates nothing.
#include "platform/core/Routine.h"

#include <cstddef>
#include <vector>

namespace tp {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes ownership of the routine and runs it up to its first wait.
    RoutineHandle start(Routine routine, Component* owner);
    void stop(RoutineHandle handle);
    void stopAll(const Component* owner);
    bool isRunning(RoutineHandle handle) const;
    size_t runningCount() const { return live_; }

    // Phase entry points, called by the scene.
    void resumeFrameWaits();   // scaled seconds, real seconds, next frame
    void resumeEndOfFrame();
    void resumePhysicsStep();

    // Used by the awaiters of the routine currently running.
    static RoutineScheduler* active() { return active_; }
    void suspendCurrent(uint32_t slot, WaitKind kind, double seconds);
    void setCurrentFrame(uint32_t slot, std::coroutine_handle<> h);
    void finished(uint32_t slot);

private:
    struct Slot {
        std::coroutine_handle<> root;
        std::coroutine_handle<> current; // innermost routine of the chain
        Component* owner = nullptr;
        double wakeTime = 0.0;
        uint64_t waitFrame = 0;
        uint32_t generation = 1;
        WaitKind kind = WaitKind::None;
        bool inUse = false;
        bool running = false;
        bool stopRequested = false;
        bool done = false;
    };
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };
    enum List { kFrame, kEndOfFrame, kPhysics, kListCount };

    void resume(uint32_t slot);
    void release(uint32_t slot);
    void resumeList(List list);
    static List listFor(WaitKind kind);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Entry> waiting_[kListCount];
    std::vector<Entry> scratch_;
    size_t live_ = 0;
    static inline RoutineScheduler* active_ = nullptr;
};

} // namespace tp
