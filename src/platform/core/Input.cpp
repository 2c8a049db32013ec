#include "platform/core/Input.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace tp {
namespace {
bool isEnd(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
} // namespace

std::optional<Key> keyFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Key> names[] = {
        {"Left", Key::Left},   {"Right", Key::Right},   {"Up", Key::Up}, {"Down", Key::Down},
        {"Space", Key::Space}, {"Return", Key::Return}, {"X", Key::X},   {"Z", Key::Z},
        {"C", Key::C},         {"R", Key::R},           {"S", Key::S},   {"W", Key::W},
        {"A", Key::A},         {"D", Key::D},           {"Escape", Key::Escape},
    };
    for (auto& [n, k] : names)
        if (n == name) return k;
    return std::nullopt;
}

Input& Input::instance() {
    static Input input;
    return input;
}

bool Input::stepView() { return Time::inFixedStep(); }

bool Input::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) || !touches().empty();
}

bool Input::anyKeyDown() const {
    const KeyFlags& down = stepView() ? stepDown_ : down_;
    if (std::any_of(down.begin(), down.end(), [](bool b) { return b; })) return true;
    const std::vector<Touch>& list = touches();
    return std::any_of(list.begin(), list.end(), [](const Touch& t) { return t.began; });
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
        if (!isEnd(t.phase)) queueTouch(t.id, TouchPhase::Canceled, t.position);
    stick_ = {0.0f, 0.0f};
}

void Input::beginFrame() {
    // Paused frames run no step: what happens in them belongs to no step reader.
    if (Time::timeScale() == 0.0f) endPhysicsStep();
    applyKeyQueue();
    applyTouchQueue();
    addFrameToStepView();
}

void Input::applyKeyQueue() {
    down_.fill(false);
    up_.fill(false);
    // Per key, only the first queued change applies this frame; the rest waits, so a tap queued
    // as down+up shows a press in one frame and a release in the next.
    KeyFlags changed{};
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
}

void Input::applyTouchQueue() {
    // Touches that ended or were cancelled last frame go away; the rest become stationary.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return isEnd(t.phase); }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
        t.began = false;
    }
    std::array<int, 32> seen{}; // ids that changed phase this frame
    size_t seenCount = 0;
    size_t keep = 0;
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
            if (it == touches_.end()) touches_.push_back({e.id, TouchPhase::Began, e.position, {0.0f, 0.0f}, true});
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

void Input::addFrameToStepView() {
    for (size_t k = 0; k < held_.size(); ++k) {
        stepDown_[k] = stepDown_[k] || down_[k];
        stepUp_[k] = stepUp_[k] || up_[k];
    }
    for (const Touch& t : touches_) {
        // The step view's live entry of this touch; an ended one stays until a step has seen it,
        // and a touch with its id that begins meanwhile gets an entry of its own.
        auto it = std::find_if(stepTouches_.begin(), stepTouches_.end(),
                               [&](const Touch& s) { return s.id == t.id && !isEnd(s.phase); });
        if (t.began || it == stepTouches_.end()) {
            stepTouches_.push_back(t);
            continue;
        }
        Touch& s = *it;
        s.deltaPosition += t.deltaPosition;
        s.position = t.position;
        if (isEnd(t.phase))
            s.phase = t.phase;
        else if (t.phase == TouchPhase::Moved && !s.began)
            s.phase = TouchPhase::Moved;
    }
}

void Input::endPhysicsStep() {
    stepDown_.fill(false);
    stepUp_.fill(false);
    stepTouches_.erase(
        std::remove_if(stepTouches_.begin(), stepTouches_.end(), [](const Touch& t) { return isEnd(t.phase); }),
        stepTouches_.end());
    for (Touch& t : stepTouches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
        t.began = false;
    }
}

void Input::reset() { *this = Input(); }

} // namespace tp
