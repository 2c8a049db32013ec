/*
 * Turns a clip's tracks into direct pointers once, then samples the tracks and writes through
 * those pointers on each apply. Bind fills one list per kind of target, and apply goes through
 * them in a fixed order: transforms, floats, colours, active flags. The stored track pointers lead
 * into the clip itself, so the binding shares ownership of it through clip_. Each write is
 * preceded by a handle lookup, because the raw target pointers say nothing about whether their
 * object still exists.
 */
#include "platform/animation/ClipBinding.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <glm/gtc/quaternion.hpp>

namespace tp {
namespace {

void reportMissing(const AnimationClip& clip, const SceneObject& root, std::string_view what) {
    Log::once("Animation: clip '" + clip.name() + "' on '" + root.name() + "' " + std::string(what));
}

// Full weight returns the target itself, free of rounding from the subtraction and addition. Below
// that it moves part of the way: from 2 toward 6 at weight 0.25 gives 3.
template <class T> T blend(const T& current, const T& target, float weight) {
    return weight >= 1.0f ? target : current + (target - current) * weight;
}

} // namespace

bool ClipBinding::alive(ObjectHandle h) const {
    return scene_ && scene_->resolve(h) != nullptr;
}

SceneObject* ClipBinding::resolveTarget(std::string_view path, SceneObject& root) const {
    if (path.empty()) return &root;
    return root.findChild(path);
}

// Binding again drops the old targets first but keeps the vectors' capacity, so room made by
// reserveFor is still there. A null clip leaves the binding unbound with empty lists, and apply
// then writes nothing.
void ClipBinding::bind(std::shared_ptr<const AnimationClip> clip, SceneObject& root) {
    clip_ = std::move(clip);
    scene_ = &root.scene();
    transforms_.clear();
    floats_.clear();
    colors_.clear();
    actives_.clear();
    if (!clip_) return;
    const AnimationClip& c = *clip_;
    if (!c.hasKeys()) reportMissing(c, root, "has no keys");

    for (const TransformTrack& t : c.transformTracks()) {
        SceneObject* o = resolveTarget(t.path, root);
        if (!o) {
            reportMissing(c, root, "finds no child '" + t.path + "'");
            continue;
        }
        // A track without keys gets no target, so apply has no empty key list to sample.
        if (!t.keys.empty()) transforms_.push_back({o->handle(), &o->transform(), &t});
    }
    for (const FloatTrack& t : c.floatTracks()) {
        SceneObject* o = resolveTarget(t.path, root);
        float* p = nullptr;
        // The first component that returns a pointer for the property wins, so component order
        // decides when two offer the same name. A missing object also leaves p null and ends in
        // the same report as a missing property.
        for (size_t i = 0; o && !p && i < o->components().size(); ++i)
            p = o->components()[i]->animatedFloat(t.property);
        if (!p) {
            reportMissing(c, root,
                          "finds no property '" + t.property + "' on '" +
                              (t.path.empty() ? root.name() : t.path) + "'");
            continue;
        }
        if (!t.keys.empty()) floats_.push_back({o->handle(), p, &t});
    }
    for (const ColorTrack& t : c.colorTracks()) {
        SceneObject* o = resolveTarget(t.path, root);
        glm::vec4* p = nullptr;
        for (size_t i = 0; o && !p && i < o->components().size(); ++i)
            p = o->components()[i]->animatedColor(t.property);
        if (!p) {
            reportMissing(c, root,
                          "finds no colour '" + t.property + "' on '" +
                              (t.path.empty() ? root.name() : t.path) + "'");
            continue;
        }
        if (!t.keys.empty()) colors_.push_back({o->handle(), p, &t});
    }
    for (const ActiveTrack& t : c.activeTracks()) {
        SceneObject* o = resolveTarget(t.path, root);
        if (!o) {
            reportMissing(c, root, "finds no child '" + t.path + "'");
            continue;
        }
        if (!t.keys.empty()) actives_.push_back({o->handle(), o, &t});
    }
}

// One entry per track is an upper bound, as bind pushes at most one target for each.
void ClipBinding::reserveFor(const AnimationClip& clip) {
    transforms_.reserve(clip.transformTracks().size());
    floats_.reserve(clip.floatTracks().size());
    colors_.reserve(clip.colorTracks().size());
    actives_.reserve(clip.activeTracks().size());
}

void ClipBinding::apply(float t, float weight) const {
    for (const TransformTarget& b : transforms_) {
        if (!alive(b.object)) continue;
        const glm::vec3 v = AnimationClip::sample(b.track->keys, t, b.track->interpolation);
        Transform& tr = *b.transform;
        switch (b.track->channel) {
        case TransformChannel::Position:
            tr.setLocalPosition(blend(tr.localPosition(), v, weight));
            break;
        case TransformChannel::Scale:
            tr.setLocalScale(blend(tr.localScale(), v, weight));
            break;
        case TransformChannel::Rotation: {
            // Rotation keys are Euler angles in degrees, so a sampled 90 becomes about 1.571
            // radians. Sampling between keys works on the angles; slerp comes in only when a
            // weight below 1 mixes the result with the rotation the transform holds.
            const glm::quat q(glm::radians(v));
            tr.setLocalRotation(weight >= 1.0f ? q : glm::slerp(tr.localRotation(), q, weight));
            break;
        }
        }
    }
    for (const FloatTarget& b : floats_)
        if (alive(b.object))
            *b.value =
                blend(*b.value, AnimationClip::sample(b.track->keys, t, b.track->interpolation), weight);
    for (const ColorTarget& b : colors_)
        if (alive(b.object))
            *b.value =
                blend(*b.value, AnimationClip::sample(b.track->keys, t, b.track->interpolation), weight);
    // An active flag cannot blend: the state fading in takes over at once.
    for (const ActiveTarget& b : actives_) {
        if (!alive(b.object)) continue;
        const bool on = AnimationClip::sample(b.track->keys, t);
        // The comparison keeps a flag that stays the same from calling setActive on every frame.
        if (b.target->activeSelf() != on) b.target->setActive(on);
    }
}

} // namespace tp
