/*
 * Plays one clip from a list, tracked by its index in playing_, where -1 means none. Play binds
 * the clip on first use and resets the playhead; each advance then moves the head, writes the pose
 * at full weight and hands the covered span to fireSpan. Both play and stop raise playSerial_.
 */
#include "platform/animation/LegacyAnimation.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"

namespace tp {
namespace {
const std::string kNone;
} // namespace

LegacyAnimation& LegacyAnimation::addClip(std::shared_ptr<const AnimationClip> clip, bool loop) {
    if (!clip) return *this;
    const int i = find(clip->name());
    Entry e{{}, std::move(clip), loop};
    if (i >= 0) {
        // The index would otherwise carry on into the new entry, whose binding is still empty.
        // Once stopped, the next play binds the new clip.
        if (playing_ == i) stop();
        clips_[size_t(i)] = std::move(e);
    } else {
        clips_.push_back(std::move(e));
    }
    return *this;
}

int LegacyAnimation::find(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].clip->name() == name) return int(i);
    return -1;
}

bool LegacyAnimation::play(std::string_view name) {
    const int i = find(name);
    if (i < 0) {
        Log::once("Animation on '" + gameObject().name() + "': no clip '" + std::string(name) + "'");
        return false;
    }
    Entry& e = clips_[size_t(i)];
    if (!e.binding.bound()) e.binding.bind(e.clip, gameObject());
    playing_ = i;
    head_ = Playhead{};
    ++playSerial_;
    return true;
}

void LegacyAnimation::stop() {
    playing_ = -1;
    ++playSerial_;
}

bool LegacyAnimation::isPlaying(std::string_view name) const {
    return playing_ >= 0 && clipName() == name;
}

const std::string& LegacyAnimation::clipName() const {
    return playing_ >= 0 ? clips_[size_t(playing_)].clip->name() : kNone;
}

void LegacyAnimation::start() {
    // A clip already started by a play call before this point is left running.
    if (!playAutomatically.empty() && playing_ < 0) play(playAutomatically);
}

void LegacyAnimation::advance(float dt) {
    if (playing_ < 0) return;
    Entry& e = clips_[size_t(playing_)];
    const float length = e.binding.length();
    const Span span = move(head_, length, dt * speed, e.loop);
    e.binding.apply(poseTime(head_, length, e.loop), 1.0f);
    // Read before fireSpan, since a play made during that call would reset head_.
    const bool ended = head_.finished;
    if (!fireSpan(e.binding, span, e.loop)) return;
    if (ended) playing_ = -1;
}

void LegacyAnimation::expose(FieldTable& t) {
    t.computed("clip", [this] { return Value(clipName()); });
    t.op("playClip", [this](std::string name) { play(name); });
}

} // namespace tp
