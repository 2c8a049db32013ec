#pragma once
// The values an animator's clips write, as they were before the animator first wrote them:
// transform channels, float and colour properties and the active flags of animated children.
// The animator records each target the first time one of its clips binds it and puts them all
// back when its object is switched off, so an element shown again starts from what the scene
// set up, not from the pose it was left in. Targets are held by handle and skipped once gone.
// Owned by an animator; main thread only.
#include "platform/animation/ClipBinding.h"

#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace tp {

class BoundDefaults {
  public:
    // Records every target of binding not recorded yet, with the value it holds now. The
    // animated object's own active flag is left out: switching it off is what restores.
    void capture(const ClipBinding& binding, const SceneObject& animated);
    // Room for the targets of clip on top of what is reserved already, so that capturing them
    // later allocates nothing.
    void reserveFor(const AnimationClip& clip);
    void restore() const;

  private:
    struct TransformValue {
        ObjectHandle object;
        Transform* transform;
        TransformChannel channel;
        glm::vec3 vector; // position or scale
        glm::quat rotation;
    };
    struct FloatValue {
        ObjectHandle object;
        float* target;
        float value;
    };
    struct ColorValue {
        ObjectHandle object;
        glm::vec4* target;
        glm::vec4 value;
    };
    struct ActiveValue {
        ObjectHandle object;
        SceneObject* target;
        bool value;
    };
    bool alive(ObjectHandle h) const;

    Scene* scene_ = nullptr;
    std::vector<TransformValue> transforms_;
    std::vector<FloatValue> floats_;
    std::vector<ColorValue> colors_;
    std::vector<ActiveValue> actives_;
};

} // namespace tp
