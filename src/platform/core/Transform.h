#pragma once
// Position, rotation and scale of a scene object, local to its parent. World values are
// computed through the parent chain. Forward is +z, up +y, right +x.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tp {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    SceneObject& object() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    // Turns so forward points at target.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Rotates by Euler degrees about the local axes.
    void rotate(const glm::vec3& eulerDegrees);

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

    // Bumped on every change of this transform or an ancestor's; systems use it to skip
    // unchanged objects.
    uint64_t version() const {
        if (stale_) refreshVersion();
        return chainVersion_;
    }
    // The newest version handed out to any transform: unchanged, nothing anywhere has moved.
    static uint64_t clock();

private:
    friend class SceneObject; // a re-parent changes the world values as well
    void touched();
    void markStale();
    void refreshVersion() const;

    SceneObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t version_ = 0; // of this transform's own last change
    // version() as of the last read. A change marks the transform and everything below it stale
    // (stopping at a subtree already stale), so a read walks up only past stale ancestors.
    // Whenever a transform is stale, so are all its descendants.
    mutable uint64_t chainVersion_ = 0;
    mutable bool stale_ = true; // a new transform may already sit under a moved parent
    // The world matrix as of the chain's version worldKey_ (the same version means nothing on
    // the chain has changed since).
    mutable glm::mat4 world_{1.0f};
    mutable uint64_t worldKey_ = ~uint64_t(0);
    // The world rotation and scale the same way: bones and bodies read them many times a step.
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable uint64_t rotationKey_ = ~uint64_t(0);
    mutable glm::vec3 worldScale_{1.0f};
    mutable uint64_t scaleKey_ = ~uint64_t(0);
};

} // namespace tp
