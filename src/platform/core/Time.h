#pragma once
// The game clock. The scene advances it once per frame; game code reads it through these static
// accessors (single thread). During fixed steps deltaTime() reports the physics step.
#include <cstdint>

namespace tp {

namespace detail {
struct TimeState {
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float fixedDelta = 0.02f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    uint64_t frame = 0;
    bool inFixedStep = false;
};
} // namespace detail

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;

    static float deltaTime() { return s.inFixedStep ? s.fixedDelta : s.delta; }
    static float unscaledDeltaTime() { return s.unscaledDelta; }
    static float fixedDeltaTime() { return s.fixedDelta; }
    // Scaled game clock in seconds (freezes at time scale 0).
    static double time() { return s.time; }
    // Unscaled clock since start (goes on at time scale 0); real-time waits use it.
    static double unscaledTime() { return s.unscaledTime; }
    static double realtimeSinceStartup() { return s.unscaledTime; }
    static float timeScale() { return s.timeScale; }
    static void setTimeScale(float scale) { s.timeScale = scale < 0.0f ? 0.0f : scale; }
    static uint64_t frameCount() { return s.frame; }
    static bool inFixedStep() { return s.inFixedStep; }

    // Scene-only: advance the clocks by one frame of the given unscaled length.
    static void beginFrame(float unscaledDt);
    static void setInFixedStep(bool on) { s.inFixedStep = on; }
    static void reset();

private:
    using State = detail::TimeState;
    static inline State s{};
};

} // namespace tp
