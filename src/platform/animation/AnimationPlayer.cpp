/*
 * Keeps the list of enabled players, moves playheads and fires the clip events they pass. A
 * subclass calls move() to get the span covered this frame, samples its pose at poseTime() and
 * then hands the span to fireSpan(), which cuts it into passes for fire(). Disabling leaves a null
 * in the list until compactRegistry() runs.
 */
#include "platform/animation/AnimationPlayer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace tp {
namespace {
// A frame never fires more loops of one clip than this; a longer jump skips the rest.
constexpr int kMaxPassesPerStep = 8;
bool g_dirty = false;
} // namespace

std::vector<AnimationPlayer*>& AnimationPlayer::registry() {
    static std::vector<AnimationPlayer*> players;
    return players;
}

void AnimationPlayer::compactRegistry() {
    if (!g_dirty) return;
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), nullptr), r.end());
    g_dirty = false;
}

// Virtual calls in a destructor stop at this class, so this only leaves the registry; a subclass's
// onDisable() does not run.
AnimationPlayer::~AnimationPlayer() {
    if (registered_) onDisable();
}

void AnimationPlayer::onEnable() {
    if (registered_) return;
    registry().push_back(this);
    registered_ = true;
}

void AnimationPlayer::onDisable() {
    if (!registered_) return;
    auto& r = registry();
    auto it = std::find(r.begin(), r.end(), this);
    // Nulled rather than erased, because the animation step walks the list by index while events
    // may disable players; erasing would shift the rest and skip one.
    if (it != r.end()) *it = nullptr;
    g_dirty = true;
    registered_ = false;
}

float AnimationPlayer::poseTime(const Playhead& head, float length, bool loop) {
    if (length <= 0.0f) return 0.0f;
    if (!loop) return std::min(head.time, length);
    return std::fmod(head.time, length);
}

// The span keeps the finished flag from before the move, so fireSpan() can tell the frame that
// reaches the end, which still fires, from later ones, which do not.
AnimationPlayer::Span AnimationPlayer::move(Playhead& head, float length, float delta, bool loop) {
    Span span{head.time, head.time + std::max(delta, 0.0f), head.finished};
    head.time = span.to;
    if (length <= 0.0f || !loop) head.finished = head.finished || span.to >= length;
    return span;
}

bool AnimationPlayer::fireSpan(const ClipBinding& binding, const Span& span, bool loop) {
    const float length = binding.length();
    if (length <= 0.0f || !loop) {
        if (span.wasFinished) return true;
        const bool complete = span.to >= length;
        return fire(binding, span.from, std::min(span.to, length), complete);
    }
    // With length 2, a span from 1.5 to 4.5 gives k0 = 0 and k1 = 2, and so three passes: 1.5 to
    // 2, 0 to 2, and 0 to 0.5.
    const double k0 = std::floor(span.from / length);
    const double k1 = std::floor(span.to / length);
    const int passes = int(std::min(k1 - k0, double(kMaxPassesPerStep)));
    for (int i = 0; i <= passes; ++i) {
        const float base = float((k0 + i) * length);
        const float a = std::max(span.from - base, 0.0f);
        const float b = span.to - base;
        if (a >= length) continue; // rounding put the start on the end of an already finished pass
        const bool complete = b >= length;
        if (!fire(binding, a, complete ? length : b, complete)) return false;
    }
    return true;
}

// The start is included and the end left out unless closed, so an event lying exactly where two
// frames meet fires once, in the later one. The end of a pass is closed, since no later span would
// pick up an event there.
bool AnimationPlayer::fire(const ClipBinding& binding, float from, float to, bool closed) {
    const AnimationClip* clip = binding.clip();
    if (!clip) return true;
    const auto& events = clip->events();
    auto it = std::lower_bound(events.begin(), events.end(), from,
                               [](const AnimationEvent& e, float t) { return e.time < t; });
    const uint64_t serial = playSerial_;
    for (; it != events.end(); ++it) {
        if (it->time > to || (!closed && it->time == to)) break;
        if (gameObject().sendMessage(it->operation, it->args) == 0)
            Log::once("Animation: event '" + it->operation + "' of clip '" + clip->name() + "' on '" +
                      gameObject().name() + "' reaches no operation of that name");
        if (playSerial_ != serial || !isActiveAndEnabled()) return false;
    }
    return true;
}

} // namespace tp
