#include "platform/core/Input.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace tp {
namespace {
bool isEnd(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}
bool hasFinger(const std::vector<Touch>& list, int id) {
    return std::any_of(list.begin(), list.end(), [id](const Touch& t) { return t.id == id; });
}
} // namespace

std::optional<Key> keyFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Key> names[] = {
        {"Left", Key::Left},   {"Right", Key::Right},   {"Up", Key::Up},         {"Down", Key::Down},
        {"Space", Key::Space}, {"Return", Key::Return}, {"X", Key::X},           {"Z", Key::Z},
        {"C", Key::C},         {"R", Key::R},           {"S", Key::S},           {"W", Key::W},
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

bool Input::stepView() {
    return Time::inFixedStep();
}

bool Input::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) || !touches().empty();
}

bool Input::anyKeyDown() const {
    for (size_t k = 0; k < held_.size(); ++k)
        if (getKeyDown(Key(k))) return true;
    const std::vector<Touch>& list = touches();
    return std::any_of(list.begin(), list.end(), [](const Touch& t) { return t.began; });
}

void Input::setJoystick(float h, float v) {
    stick_ = {std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f)};
}

void Input::queueKey(Key k, bool down) { keyQueue_.push_back({k, down}); }

void Input::queueTouch(int id, TouchPhase phase, glm::vec2 position) { touchQueue_.push_back({id, phase, position}); }

void Input::releaseAll() {
    KeyFlags pressed = held_;
    for (const KeyEvent& e : keyQueue_)
        if (e.down) pressed[size_t(e.key)] = true;
    for (size_t i = 0; i < pressed.size(); ++i)
        if (pressed[i]) keyQueue_.push_back({Key(i), false, true});
    for (const Touch& t : touches_)
        if (!isEnd(t.phase)) queueTouch(t.id, TouchPhase::Canceled, t.position);
    stick_ = {0.0f, 0.0f};
}

void Input::beginFrame() {
    // Paused frames run no step: what happens in them belongs to no step reader.
    if (Time::timeScale() == 0.0f) {
        stepDown_.fill(0);
        stepUp_.fill(0);
        // Each pass brings every finger's next waiting touch forward.
        for (size_t n = laterTouches_.size() + 1; n > 0; --n) endPhysicsStep();
    }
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
        if (!e.down && held_[k] && !e.quiet) up_[k] = true;
        held_[k] = e.down;
    }
    keyQueue_.resize(keep);
}

void Input::applyTouchQueue() {
    // Touches that ended or were cancelled last frame go away; the rest become stationary.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return isEnd(t.phase); }),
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
            if (it == touches_.end())
                touches_.push_back({e.id, TouchPhase::Began, e.position, {0.0f, 0.0f}, true});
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

Touch* Input::liveStepTouch(std::vector<Touch>& list, int id) {
    for (Touch& t : list)
        if (t.id == id && !isEnd(t.phase)) return &t;
    return nullptr;
}

void Input::addFrameToStepView() {
    for (size_t k = 0; k < held_.size(); ++k) {
        stepDown_[k] = uint8_t(std::min(255, stepDown_[k] + int(down_[k])));
        stepUp_[k] = uint8_t(std::min(255, stepUp_[k] + int(up_[k])));
    }
    for (const Touch& t : touches_) {
        // The newest entry of this finger, whether the step sees it yet or not.
        Touch* s = liveStepTouch(laterTouches_, t.id);
        if (!s) s = liveStepTouch(stepTouches_, t.id);
        if (t.began || !s) {
            // A finger's new touch waits while the step has its earlier tap still to see.
            const bool busy = hasFinger(stepTouches_, t.id) || hasFinger(laterTouches_, t.id);
            (busy ? laterTouches_ : stepTouches_).push_back(t);
            continue;
        }
        s->deltaPosition += t.deltaPosition;
        s->position = t.position;
        if (isEnd(t.phase))
            s->phase = t.phase;
        else if (t.phase == TouchPhase::Moved && !s->began)
            s->phase = TouchPhase::Moved;
    }
}

void Input::endPhysicsStep() {
    for (size_t k = 0; k < held_.size(); ++k) {
        if (stepDown_[k]) --stepDown_[k];
        if (stepUp_[k]) --stepUp_[k];
    }
    stepTouches_.erase(std::remove_if(stepTouches_.begin(), stepTouches_.end(),
                                      [](const Touch& t) { return isEnd(t.phase); }),
                       stepTouches_.end());
    for (Touch& t : stepTouches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
        t.began = false;
    }
    // Each finger's next waiting touch comes forward once its earlier one is gone.
    size_t keep = 0;
    for (size_t i = 0; i < laterTouches_.size(); ++i) {
        const Touch t = laterTouches_[i];
        if (hasFinger(stepTouches_, t.id))
            laterTouches_[keep++] = t;
        else
            stepTouches_.push_back(t);
    }
    laterTouches_.resize(keep);
}

void Input::reset() { *this = Input(); }

} // namespace tp
