/*
 * Builds a tree of box bodies and lets a test switch the whole figure between posed and simulated.
 * build() creates the bones and keeps their local rest pose, which a test can write back later.
 * recordPivots() has to run while the bones still sit correctly, before setFree(true), because
 * worstJointGap() measures drift against what it stored.
 */
#pragma once
// An 11-bone ragdoll of kinematic box bones held by joints, as the park's people have.
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace tp::test {

// An 11-bone body; every bone's origin is its joint pivot and its collider hangs off it.
struct Ragdoll {
    struct Bone {
        SceneObject* object;
        Rigidbody* body;
        // Null for the root, like parent.
        Joint* joint;
        SceneObject* parent;
        // In the parent's local space, and zero until recordPivots() fills it.
        glm::vec3 pivotInParent{0.0f};
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1, 0, 0, 0};
    };
    // Parents come before their children: 0 is the hips, 1 the spine, 2 the head.
    std::vector<Bone> bones;

    // The reference returned points into bones, and the next add() may move that storage, so
    // build() takes the object out of it at once.
    Bone& add(Scene& s, const char* name, SceneObject* parent, glm::vec3 at, glm::vec3 size, glm::vec3 centre,
              bool hinge, glm::vec3 axis) {
        SceneObject& o = s.createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setCenter(centre);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setKinematic(true);
        rb.setConstraints(FreezeAll);
        Joint* j = nullptr;
        if (parent) {
            if (hinge) {
                auto& h = o.addComponent<HingeJoint>();
                h.setLimits(-5.0f, 120.0f);
                j = &h;
            } else {
                auto& cj = o.addComponent<CharacterJoint>();
                cj.setLimits(40.0f, 40.0f, 20.0f);
                j = &cj;
            }
            j->setAxis(axis);
            j->setConnectedBody(parent->getComponent<Rigidbody>());
        }
        bones.push_back({&o, &rb, j, parent});
        return bones.back();
    }

    void build(Scene& s, glm::vec3 at) {
        const glm::vec3 up(0, 1, 0), x(1, 0, 0), z(0, 0, 1);
        SceneObject* hips = add(s, "mixamorig_Hips", nullptr, at, {0.3f, 0.2f, 0.2f}, {}, false, up).object;
        SceneObject* spine =
            add(s, "Spine", hips, {0, 0.1f, 0}, {0.3f, 0.3f, 0.2f}, {0, 0.15f, 0}, false, up).object;
        add(s, "Head", spine, {0, 0.32f, 0}, {0.2f, 0.2f, 0.2f}, {0, 0.11f, 0}, false, up);
        // Two passes of four bones join the three above: 3 + 8 = 11. With the hips at y = 1 a
        // shin's pivot is at 1 - 0.1 - 0.41 = 0.49 and its box ends at 0.49 - 0.2 - 0.19 = 0.1.
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* arm = add(s, side < 0 ? "ArmL" : "ArmR", spine, {0.2f * side, 0.25f, 0},
                                   {0.28f, 0.08f, 0.08f}, {0.15f * side, 0, 0}, false, x * side)
                                   .object;
            add(s, side < 0 ? "ForearmL" : "ForearmR", arm, {0.31f * side, 0, 0}, {0.28f, 0.07f, 0.07f},
                {0.15f * side, 0, 0}, true, z);
            SceneObject* thigh = add(s, side < 0 ? "ThighL" : "ThighR", hips, {0.1f * side, -0.1f, 0},
                                     {0.12f, 0.38f, 0.12f}, {0, -0.2f, 0}, false, -up)
                                     .object;
            add(s, side < 0 ? "ShinL" : "ShinR", thigh, {0, -0.41f, 0}, {0.1f, 0.38f, 0.1f}, {0, -0.2f, 0},
                true, x);
        }
        for (Bone& b : bones) {
            b.restPosition = b.object->transform().localPosition();
            b.restRotation = b.object->transform().localRotation();
        }
    }
    void recordPivots() {
        for (Bone& b : bones)
            if (b.parent)
                b.pivotInParent =
                    b.parent->transform().inverseTransformPoint(b.object->transform().position());
    }
    // Returns the largest distance between a bone's origin and the place its parent now expects
    // it. Without recordPivots() a freshly built doll would report 0.41, the shin's own offset.
    float worstJointGap() const {
        float worst = 0.0f;
        for (const Bone& b : bones) {
            if (!b.parent) continue;
            const glm::vec3 fromParent = b.parent->transform().transformPoint(b.pivotInParent);
            worst = std::max(worst, glm::length(fromParent - b.object->transform().position()));
        }
        return worst;
    }
    // Both switches are needed: a dynamic body that is still frozen would not fall.
    void setFree(bool free) {
        for (Bone& b : bones) {
            b.body->setConstraints(free ? ConstraintsNone : FreezeAll);
            b.body->setKinematic(!free);
        }
    }
};

} // namespace tp::test
