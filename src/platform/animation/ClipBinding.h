#pragma once
// One clip resolved against one animated object: every track's target (a transform, a float or
// colour property pointer, an object's active flag) found once, so sampling writes straight
// through. Targets are held with their object's handle and skipped once that object is gone.
// Owned by an animation player; main thread only.
#include "platform/animation/AnimationClip.h"
#include "platform/core/SceneObject.h"

#include <memory>
#include <string_view>

namespace tp {

class ClipBinding {
  public:
    // Resolves the clip's tracks under root; unresolved tracks are reported once and skipped.
    void bind(std::shared_ptr<const AnimationClip> clip, SceneObject& root);
    // Room for every track of clip, so that binding it later allocates nothing.
    void reserveFor(const AnimationClip& clip);
    bool bound() const { return clip_ != nullptr; }
    const AnimationClip* clip() const { return clip_.get(); }
    float length() const { return clip_ ? clip_->length() : 0.0f; }

    // Writes the pose at clip time t. With weight < 1 each value moves from what the target holds
    // now toward the clip's value by weight (cross-fades apply the old state first, then the new).
    void apply(float t, float weight) const;

  private:
    friend class BoundDefaults;
    struct TransformTarget {
        ObjectHandle object;
        Transform* transform;
        const TransformTrack* track;
    };
    struct FloatTarget {
        ObjectHandle object;
        float* value;
        const FloatTrack* track;
    };
    struct ColorTarget {
        ObjectHandle object;
        glm::vec4* value;
        const ColorTrack* track;
    };
    struct ActiveTarget {
        ObjectHandle object;
        SceneObject* target;
        const ActiveTrack* track;
    };
    SceneObject* resolveTarget(std::string_view path, SceneObject& root) const;
    bool alive(ObjectHandle h) const;

    std::shared_ptr<const AnimationClip> clip_;
    Scene* scene_ = nullptr;
    std::vector<TransformTarget> transforms_;
    std::vector<FloatTarget> floats_;
    std::vector<ColorTarget> colors_;
    std::vector<ActiveTarget> actives_;
};

} // namespace tp
