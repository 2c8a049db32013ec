#pragma once
// The input state game code reads during a frame: keys held, pressed and released this frame,
// touches with their phases, and the on-screen joystick's axes. Devices (the window's events,
// a gamepad) and the automation console feed it through the queue* calls; the scene applies the
// queue at the start of each frame, so a press and a release always land in separate frames.
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace tp {

enum class Key : uint8_t {
    Left, Right, Up, Down, Space, X, Z, C, R, S, Escape, Enter, F11, Alt, Count
};
std::optional<Key> keyFromName(std::string_view name);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};      // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f}; // since the previous frame
};

class Input {
public:
    static Input& instance();

    bool getKey(Key k) const { return held_[size_t(k)]; }
    bool getKeyDown(Key k) const { return down_[size_t(k)]; }
    bool getKeyUp(Key k) const { return up_[size_t(k)]; }
    bool anyKey() const;
    bool anyKeyDown() const;

    int touchCount() const { return int(touches_.size()); }
    const Touch& touch(int i) const { return touches_[size_t(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }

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
    void releaseAll();

    // Scene side: turn the queue into this frame's state.
    void beginFrame();
    void reset();

private:
    struct KeyEvent {
        Key key;
        bool down;
    };
    struct TouchEvent {
        int id;
        TouchPhase phase;
        glm::vec2 position;
    };
    std::array<bool, size_t(Key::Count)> held_{};
    std::array<bool, size_t(Key::Count)> down_{};
    std::array<bool, size_t(Key::Count)> up_{};
    std::vector<KeyEvent> keyQueue_;
    std::vector<TouchEvent> touchQueue_;
    std::vector<Touch> touches_;
    glm::vec2 stick_{0.0f};
    glm::ivec2 screen_{1080, 1920};
};

} // namespace tp
