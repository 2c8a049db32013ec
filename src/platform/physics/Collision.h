#pragma once
// What a contact callback receives. Pointers are valid during the callback only (components
// live until the end of the frame at least); keep a handle to the object to use it later.
#include <glm/vec3.hpp>

#include <span>

namespace tp {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from the other collider towards the receiving one
    float separation = 0.0f; // negative while penetrating
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    SceneObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
    ContactPoint contactPoints[kMaxContacts];
    int contactCount = 0;             // 0 on contact end
    glm::vec3 relativeVelocity{0.0f}; // other body's velocity minus the receiver's, before the step
    glm::vec3 impulse{0.0f};          // total impulse the step applied to the receiver

    std::span<const ContactPoint> contacts() const { return {contactPoints, size_t(contactCount)}; }
    // The first contact point, or the origin when there is none (contact end).
    glm::vec3 firstPoint() const { return contactCount > 0 ? contactPoints[0].point : glm::vec3(0.0f); }
};

} // namespace tp
