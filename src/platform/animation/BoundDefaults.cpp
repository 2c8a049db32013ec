/*
 * Keeps a snapshot of the properties that clips write and puts it back on request. Capture walks
 * the targets a ClipBinding has resolved and adds those its lists lack; restore writes the saved
 * values back through the saved pointers. Both look up the object's handle, in the scene that
 * capture stored, before following a pointer. Capture has to run before the binding's first apply,
 * or the snapshot would hold an animated value.
 */
#include "platform/animation/BoundDefaults.h"

#include "platform/core/Scene.h"

#include <algorithm>

namespace tp {

bool BoundDefaults::alive(ObjectHandle h) const {
    return scene_ && scene_->resolve(h) != nullptr;
}

void BoundDefaults::capture(const ClipBinding& binding, const SceneObject& animated) {
    if (!binding.scene_) return;
    scene_ = binding.scene_;
    for (const ClipBinding::TransformTarget& t : binding.transforms_) {
        const TransformChannel channel = t.track->channel;
        // An entry is identified by transform and channel together, so a clip that moves and
        // scales one object yields two. A second clip binding the same position adds none, and the
        // first recorded value stays.
        const bool known = std::any_of(transforms_.begin(), transforms_.end(), [&](const TransformValue& v) {
            return v.transform == t.transform && v.channel == channel;
        });
        if (known || !alive(t.object)) continue;
        // A rotation track gets the position here too, but restore uses only the quaternion for
        // that channel.
        const glm::vec3 vector =
            channel == TransformChannel::Scale ? t.transform->localScale() : t.transform->localPosition();
        transforms_.push_back({t.object, t.transform, channel, vector, t.transform->localRotation()});
    }
    for (const ClipBinding::FloatTarget& t : binding.floats_)
        if (alive(t.object) && std::none_of(floats_.begin(), floats_.end(),
                                            [&](const FloatValue& v) { return v.target == t.value; }))
            floats_.push_back({t.object, t.value, *t.value});
    for (const ClipBinding::ColorTarget& t : binding.colors_)
        if (alive(t.object) && std::none_of(colors_.begin(), colors_.end(),
                                            [&](const ColorValue& v) { return v.target == t.value; }))
            colors_.push_back({t.object, t.value, *t.value});
    for (const ClipBinding::ActiveTarget& t : binding.actives_)
        if (t.target != &animated && alive(t.object) &&
            std::none_of(actives_.begin(), actives_.end(),
                         [&](const ActiveValue& v) { return v.target == t.target; }))
            actives_.push_back({t.object, t.target, t.target->activeSelf()});
}

void BoundDefaults::reserveFor(const AnimationClip& clip) {
    // Counting from capacity makes successive calls add up: before any capture, clips with 3 and 2
    // transform tracks ask for 3, then at least 5. Counting from size would ask for only 2 the
    // second time.
    transforms_.reserve(transforms_.capacity() + clip.transformTracks().size());
    floats_.reserve(floats_.capacity() + clip.floatTracks().size());
    colors_.reserve(colors_.capacity() + clip.colorTracks().size());
    actives_.reserve(actives_.capacity() + clip.activeTracks().size());
}

void BoundDefaults::restore() const {
    for (const TransformValue& v : transforms_) {
        if (!alive(v.object)) continue;
        switch (v.channel) {
        case TransformChannel::Position:
            v.transform->setLocalPosition(v.vector);
            break;
        case TransformChannel::Rotation:
            v.transform->setLocalRotation(v.rotation);
            break;
        case TransformChannel::Scale:
            v.transform->setLocalScale(v.vector);
            break;
        }
    }
    for (const FloatValue& v : floats_)
        if (alive(v.object)) *v.target = v.value;
    for (const ColorValue& v : colors_)
        if (alive(v.object)) *v.target = v.value;
    // Active flags go last, so a child switched on here already has its other values back.
    for (const ActiveValue& v : actives_)
        if (alive(v.object)) v.target->setActive(v.value);
}

} // namespace tp
