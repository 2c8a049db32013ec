#include "platform/core/Input.h"

#include <algorithm>

namespace tp {

std::optional<Key> keyFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Key> names[] = {
        {"Left", Key::Left},   {"Right", Key::Right}, {"Up", Key::Up},         {"Down", Key::Down},
        {"Space", Key::Space}, {"X", Key::X},         {"Z", Key::Z},           {"C", Key::C},
        {"R", Key::R},         {"S", Key::S},         {"Escape", Key::Escape}, {"Enter", Key::Enter},
        {"F11", Key::F11},     {"Alt", Key::Alt},
    };
    for (auto& [n, k] : names)
        if (n == name) return k;
    return std::nullopt;
}

Input& Input::instance() {
    static Input input;
    return input;
}

bool Input::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) || !touches_.empty();
}

bool Input::anyKeyDown() const {
    if (std::any_of(down_.begin(), down_.end(), [](bool b) { return b; })) return true;
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

void Input::setJoystick(float h, float v) {
    stick_ = {std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f)};
}

void Input::queueKey(Key k, bool down) { keyQueue_.push_back({k, down}); }

void Input::queueTouch(int id, TouchPhase phase, glm::vec2 position) { touchQueue_.push_back({id, phase, position}); }

void Input::releaseAll() {
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) queueKey(Key(i), false);
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            queueTouch(t.id, TouchPhase::Canceled, t.position);
    stick_ = {0.0f, 0.0f};
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    // Per key, only the first queued change applies this frame; the rest waits, so a tap queued
    // as down+up shows a press in one frame and a release in the next.
    std::array<bool, size_t(Key::Count)> changed{};
    size_t keep = 0;
    for (size_t i = 0; i < keyQueue_.size(); ++i) {
        KeyEvent e = keyQueue_[i];
        size_t k = size_t(e.key);
        if (changed[k]) {
            keyQueue_[keep++] = e;
            continue;
        }
        changed[k] = true;
        if (e.down && !held_[k]) down_[k] = true;
        if (!e.down && held_[k]) up_[k] = true;
        held_[k] = e.down;
    }
    keyQueue_.resize(keep);

    // Touches that ended or were cancelled last frame go away; the rest become stationary.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
    }
    std::array<int, 32> seen{}; // ids that changed phase this frame
    size_t seenCount = 0;
    keep = 0;
    for (size_t i = 0; i < touchQueue_.size(); ++i) {
        TouchEvent e = touchQueue_[i];
        if (std::find(seen.begin(), seen.begin() + seenCount, e.id) != seen.begin() + seenCount ||
            seenCount == seen.size()) {
            touchQueue_[keep++] = e; // one phase change per touch per frame
            continue;
        }
        seen[seenCount++] = e.id;
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
        if (e.phase == TouchPhase::Began) {
            if (it == touches_.end()) touches_.push_back({e.id, TouchPhase::Began, e.position, {0.0f, 0.0f}});
            continue;
        }
        if (it == touches_.end()) continue; // moves or ends of an unknown touch are dropped
        it->deltaPosition = e.position - it->position;
        it->position = e.position;
        it->phase = e.phase == TouchPhase::Moved && it->deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary
                                                                                          : e.phase;
    }
    touchQueue_.resize(keep);
}

void Input::reset() { *this = Input(); }

} // namespace tp
