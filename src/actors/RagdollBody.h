#pragma once
// The ragdoll body of a person (pedestrian or policeman): a big-headed low-poly figure of eleven
// bones, each a rigid body with its own collider tagged "enemyRagdoll" and a ragDollParent,
// joined by character joints (hips, spine, neck, shoulders, upper legs) and hinges (elbows,
// knees). Built kinematic and frozen, the way an animated body is held; the owner frees the
// bones when the body goes down. The animation state machine on the body's root keys every
// bone (rotation and position), so playing any state puts a scattered body back together.
//
//   <root>                               the caller's object (agent, owner component)
//     mixamorig_Hips                     main bone; pelvis
//       mixamorig_Spine                  chest, shirt
//         mixamorig_Head                 head, hair, face
//         mixamorig_LeftArm / RightArm   upper arms (shirt sleeves)
//           mixamorig_LeftForeArm / RightForeArm   forearms and hands (a baton in the right)
//       mixamorig_LeftUpLeg / RightUpLeg upper legs (trousers)
//         mixamorig_LeftLeg / RightLeg   lower legs and shoes
//
// Animator states: "walk", "jog", "run", "walk_drunk", "idle", "talk", "lean", "liggen",
// "sit", "zit_wip", "dance", "drunk_idle", "angry", "yoga", and for a body with a baton also the
// policeman's swing "smack" (once) and his scared "roll". More can be added with
// addRagdollState (clips are shared per size and name). Main thread only; a PhysicsWorld should
// already be on the scene.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tp {
class Animator;
class Material;
class MeshRenderer;
class Rigidbody;
class Scene;
class SceneObject;
class Texture;
} // namespace tp
class ragDollParent;

enum class BodySize { Child, Adult, Elderly };
enum class HairStyle { Short, Long, Bun, Bald };

struct RagdollBodyDef {
    BodySize size = BodySize::Adult;
    HairStyle hair = HairStyle::Short;
    glm::vec4 skin{1.0f, 0.8f, 0.64f, 1.0f};
    glm::vec4 shirt{0.3f, 0.55f, 0.95f, 1.0f};
    glm::vec4 pants{0.25f, 0.27f, 0.35f, 1.0f};
    glm::vec4 shoes{0.2f, 0.18f, 0.2f, 1.0f};
    glm::vec4 hairColor{0.35f, 0.22f, 0.12f, 1.0f};
    // A policeman: a peaked cap over the hair, a baton in the right hand and the extra states.
    bool policeCap = false;
    bool baton = false;
    // The bones' ragDollParent flags: a policeman's are human and police_human.
    bool policeHuman = false;
};

// Bone indices in RagdollBody::bones.
enum RagdollBone : int {
    kHips = 0,
    kSpine,
    kHead,
    kUpperArmL,
    kForeArmL,
    kUpperArmR,
    kForeArmR,
    kUpperLegL,
    kLowerLegL,
    kUpperLegR,
    kLowerLegR,
    kBoneCount
};

struct RagdollBody {
    tp::Animator* animator = nullptr; // on the root
    std::array<tp::Rigidbody*, kBoneCount> bones{};
    std::array<ragDollParent*, kBoneCount> parents{}; // owner fields for the caller to set
    // The chest's renderer; its material (slot 0 of `materials`) is this body's own shirt
    // material, shared by the chest and both sleeves.
    tp::MeshRenderer* shirtMesh = nullptr;
    tp::MeshRenderer* hairMesh = nullptr; // nullptr when bald
    // The body's own materials by slot: 0 shirt, 1 skin, 2 hair (absent when bald).
    std::vector<std::shared_ptr<tp::Material>> materials;
    tp::SceneObject* hand = nullptr;  // the right hand, where a baton is held
    tp::SceneObject* baton = nullptr; // nullptr without one
    float height = 0.0f;              // top of the head above the root when standing
};

// Builds the bones under root (which should be inactive until the caller has wired its own
// components) and adds the Animator to root.
RagdollBody makeRagdollBody(tp::Scene& scene, tp::SceneObject& root, const RagdollBodyDef& def);

// One pose of the body: Euler degrees per bone (index RagdollBone) and the hips' height above
// the root as a fraction of the standing hip height.
struct RagdollPose {
    std::array<glm::vec3, kBoneCount> rot{};
    float hipsHeight = 1.0f;
    glm::vec3 hipsShift{0.0f}; // metres, added to the hips' position
};

// Adds a state of keyed poses ({time, pose}) to a body built by makeRagdollBody with size.
void addRagdollState(tp::Animator& animator, BodySize size, const std::string& name,
                     const std::vector<std::pair<float, RagdollPose>>& keys, bool loop = true);

// Skin textures to choose from (light to dark); shared.
const std::vector<std::shared_ptr<tp::Texture>>& skinTextures();
