#pragma once
// The input state game code reads: keys held, pressed and released, touches with their phases,
// and the on-screen joystick's axes. Devices (the window's events, a gamepad) and the automation
// console feed it through the queue* calls; the scene applies the queue at the start of each
// frame, so a press and a release always land in separate frames.
//
// Two views of the same input, chosen by the clock (Time::inFixedStep):
// - in a frame's updates (update, lateUpdate, UI), key edges and touch phases are this frame's;
// - inside a physics step (fixedUpdate, contact and trigger callbacks, routines waiting for a
//   step), they are everything that happened since the previous physics step. Frames without a
//   step (above 50 fps) keep their edges for the next step, and a frame with several steps
//   gives its edges to the first one, so a tap that begins and ends between two steps is seen
//   by every step reader exactly once, at any frame rate. Faster than the steps, a second
//   release of a key, or a second tap of the same finger, waits for the step after.
// While the time scale is 0 no step runs; edges of paused frames are dropped, not saved for the
// first step after the pause.
// Main thread only.
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace tp {

// clang-format off
enum class Key : uint8_t {
    Left, Right, Up, Down, Space, Return, X, Z, C, R, S, W, A, D, Escape, F11, Alt, Count
};
// clang-format on
// The console's key names (Left Right Up Down Space Return X Z C R S W A D Escape); nothing for
// any other name.
std::optional<Key> keyFromName(std::string_view name);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};      // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f}; // since the previous frame (in a physics step: previous step)
    // Began in this frame (in a physics step: since the previous step). Read it rather than
    // phase == Began: a quick tap seen by a step has both this and the phase Ended.
    bool began = true;
};

class Input {
public:
    static Input& instance();

    bool getKey(Key k) const { return held_[size_t(k)]; }
    bool getKeyDown(Key k) const { return stepView() ? stepDown_[size_t(k)] > 0 : down_[size_t(k)]; }
    bool getKeyUp(Key k) const { return stepView() ? stepUp_[size_t(k)] > 0 : up_[size_t(k)]; }
    bool anyKey() const;
    bool anyKeyDown() const;

    int touchCount() const { return int(touches().size()); }
    const Touch& touch(int i) const { return touches()[size_t(i)]; }
    const std::vector<Touch>& touches() const { return stepView() ? stepTouches_ : touches_; }

    // On-screen joystick (or gamepad left stick) axes in [-1, 1].
    float joystickHorizontal() const { return stick_.x; }
    float joystickVertical() const { return stick_.y; }
    void setJoystick(float h, float v);

    // Screen size in pixels, set by the window (or the headless default 1080 x 1920).
    glm::ivec2 screenSize() const { return screen_; }
    void setScreenSize(glm::ivec2 size) { screen_ = size; }

    // Device side: queue events for the next frame.
    void queueKey(Key k, bool down);
    // phase Began / Moved / Ended / Canceled for touch id at position (pixels, origin bottom-left).
    void queueTouch(int id, TouchPhase phase, glm::vec2 position);
    // Lets go of every key and cancels every touch, e.g. when the window loses focus. The keys
    // go up without a release: an action on release (R restarts, X charges) is not done by
    // switching windows.
    void releaseAll();

    // Scene side: turn the queue into this frame's state (and add it to the step view) at the
    // start of a frame; forget the step view's edges at the end of each physics step.
    void beginFrame();
    void endPhysicsStep();
    void reset();

private:
    struct KeyEvent {
        Key key;
        bool down;
        bool quiet = false; // up without a release edge
    };
    struct TouchEvent {
        int id;
        TouchPhase phase;
        glm::vec2 position;
    };
    using KeyFlags = std::array<bool, size_t(Key::Count)>;
    using KeyCounts = std::array<uint8_t, size_t(Key::Count)>; // edges still to give to steps
    static bool stepView();
    void applyKeyQueue();
    void applyTouchQueue();
    void addFrameToStepView();
    Touch* liveStepTouch(std::vector<Touch>& list, int id);
    KeyFlags held_{};
    KeyFlags down_{};
    KeyFlags up_{};
    KeyCounts stepDown_{};
    KeyCounts stepUp_{};
    std::vector<KeyEvent> keyQueue_;
    std::vector<TouchEvent> touchQueue_;
    std::vector<Touch> touches_;
    std::vector<Touch> stepTouches_;  // what this step sees
    std::vector<Touch> laterTouches_; // touches of a finger whose earlier tap the step has not seen yet
    glm::vec2 stick_{0.0f};
    glm::ivec2 screen_{1080, 1920};
};

} // namespace tp
