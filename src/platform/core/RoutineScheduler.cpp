/*
 * Runs routines and decides when each waiting one goes on. start() gives a routine a slot and
 * resumes it; at a wait, the awaiter calls the active scheduler, which files the slot in the
 * frame, end-of-frame or physics list, and the matching resume call later walks that list.
 * resume() makes this scheduler the active one while a routine runs, which is how the awaiters
 * find it. Slots are reused, and their generation tells old handles and list entries from the
 * present routine.
 */
#include "platform/core/RoutineScheduler.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <cstdlib>

namespace tp {

// ---- coroutine plumbing ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    RoutineScheduler* sched = RoutineScheduler::active();
    // An ended child hands control straight to its parent. The slot must point at the parent by
    // then, or the next resume would enter the ended child.
    if (p.parent) {
        if (sched) sched->setCurrentFrame(p.slot, p.parent);
        return p.parent;
    }
    if (sched) sched->finished(p.slot);
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Log flushes an open file after each line, so the message is written before abort ends the
    // process.
    Log::line("routine threw an exception; stopping");
    std::abort();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    auto& cp = child.h_.promise();
    cp.parent = parent;
    // The child shares its parent's slot, so its waits and any stop act on the whole chain, and
    // later resumes enter the child directly.
    cp.slot = parent.promise().slot;
    if (RoutineScheduler* sched = RoutineScheduler::active()) sched->setCurrentFrame(cp.slot, child.h_);
    return child.h_;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    if (RoutineScheduler* sched = RoutineScheduler::active()) sched->suspendCurrent(h.promise().slot, kind, seconds);
}

// ---- scheduler ----

RoutineScheduler::RoutineScheduler() {
    slots_.emplace_back(); // slot 0 is "none"
    for (auto& w : waiting_) w.reserve(64);
    scratch_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].inUse && slots_[i].root) slots_[i].root.destroy();
}

RoutineScheduler::List RoutineScheduler::listFor(WaitKind kind) {
    switch (kind) {
    case WaitKind::EndOfFrame: return kEndOfFrame;
    case WaitKind::PhysicsStep: return kPhysics;
    default: return kFrame;
    }
}

RoutineHandle RoutineScheduler::start(Routine routine, Component* owner) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint32_t idx;
    if (!free_.empty()) {
        idx = free_.back();
        free_.pop_back();
    } else {
        idx = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[idx];
    s.root = h;
    s.current = h;
    s.owner = owner;
    s.inUse = true;
    s.done = false;
    s.stopRequested = false;
    s.kind = WaitKind::None;
    h.promise().slot = idx;
    ++live_;
    // Taken before resume(), which may end the routine and raise the generation, or grow slots_
    // and leave s dangling.
    RoutineHandle handle{idx, s.generation};
    resume(idx);
    return handle;
}

void RoutineScheduler::resume(uint32_t idx) {
    // Calls nest when a routine starts another, so the previous scheduler is put back afterwards.
    RoutineScheduler* prevActive = active_;
    active_ = this;
    slots_[idx].running = true;
    slots_[idx].kind = WaitKind::None;
    std::coroutine_handle<> h = slots_[idx].current;
    h.resume(); // may start routines (slots_ may grow: re-index after)
    active_ = prevActive;
    Slot& s = slots_[idx];
    s.running = false;
    if (s.done || s.stopRequested) release(idx);
}

void RoutineScheduler::release(uint32_t idx) {
    Slot& s = slots_[idx];
    if (!s.inUse) return;
    std::coroutine_handle<> root = s.root;
    // The slot is cleared and its generation raised before the frame is destroyed, since
    // destructors there may call the scheduler again. A waiting entry for slot 3, generation 5 no
    // longer matches once the slot has generation 6.
    Slot fresh;
    fresh.generation = s.generation + 1;
    s = fresh;
    free_.push_back(idx);
    --live_;
    // Destroying the root frame destroys any child routine it was awaiting.
    if (root) root.destroy();
}

void RoutineScheduler::suspendCurrent(uint32_t idx, WaitKind kind, double seconds) {
    Slot& s = slots_[idx];
    s.kind = kind;
    // Even a wait of 0 seconds made in frame 10 is due in frame 11 at the earliest.
    s.waitFrame = Time::frameCount();
    if (kind == WaitKind::ScaledSeconds) s.wakeTime = Time::time() + seconds;
    if (kind == WaitKind::RealSeconds) s.wakeTime = Time::unscaledTime() + seconds;
    waiting_[listFor(kind)].push_back({idx, s.generation});
}

void RoutineScheduler::setCurrentFrame(uint32_t idx, std::coroutine_handle<> h) { slots_[idx].current = h; }

// Only marks the slot: the routine is still on the stack here, and resume() releases it once
// control is back.
void RoutineScheduler::finished(uint32_t idx) { slots_[idx].done = true; }

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!isRunning(handle)) return;
    Slot& s = slots_[handle.slot];
    if (s.running) {
        s.stopRequested = true; // it is on the stack: released when it next suspends
        return;
    }
    release(handle.slot);
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (uint32_t i = 1; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.inUse || s.owner != owner) continue;
        // Covers the routine making this call and any that started it: their frames cannot be
        // destroyed while on the stack.
        if (s.running)
            s.stopRequested = true;
        else
            release(i);
    }
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    if (handle.slot == 0 || handle.slot >= slots_.size()) return false;
    const Slot& s = slots_[handle.slot];
    // False from the moment a stop is requested, even while the routine still runs towards its
    // next suspension.
    return s.inUse && s.generation == handle.generation && !s.stopRequested;
}

void RoutineScheduler::resumeList(List list) {
    // Swap out the list so routines that wait again land in a fresh list and are not resumed
    // twice in one pass; both vectors keep their capacity.
    scratch_.swap(waiting_[list]);
    const uint64_t frame = Time::frameCount();
    const double now = Time::time();
    const double realNow = Time::unscaledTime();
    for (size_t i = 0; i < scratch_.size(); ++i) {
        const Entry e = scratch_[i];
        Slot& s = slots_[e.slot];
        // Stopping a routine leaves its entry in the list; it is dropped here.
        if (!s.inUse || s.generation != e.generation || s.stopRequested) continue;
        bool due = true;
        // The other lists have no time condition, so a pass resumes every live entry. Here,
        // waitSeconds(0.5) made at time 2.0 is kept at 2.4 and resumed at 2.5.
        if (list == kFrame) {
            due = frame > s.waitFrame;
            if (due && s.kind == WaitKind::ScaledSeconds) due = now >= s.wakeTime;
            if (due && s.kind == WaitKind::RealSeconds) due = realNow >= s.wakeTime;
        }
        if (due)
            resume(e.slot);
        else
            waiting_[list].push_back(e);
    }
    scratch_.clear();
}

void RoutineScheduler::resumeFrameWaits() { resumeList(kFrame); }
void RoutineScheduler::resumeEndOfFrame() { resumeList(kEndOfFrame); }
void RoutineScheduler::resumePhysicsStep() { resumeList(kPhysics); }

} // namespace tp
