/*
 * Makes a toy person out of simple shapes: eleven bones with colliders, bodies, joints and visible
 * parts, and an Animator with clips generated from poses. One set of lengths per body size feeds
 * both the bones and the clips, so a clip puts each bone where the builder put it. Poses are plain
 * angles per bone that turn into keyframes addressed by the bone's path under the root, which
 * makes the bone names and the hierarchy part of the animation. Meshes, common materials and clips
 * live in static caches that have no lock, so all building belongs on one thread.
 */
#include "actors/RagdollBody.h"

#include "actors/ragDollParent.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <map>

using namespace tp;

namespace {

// Lengths of one body size, in metres.
struct Dims {
    float upperLeg, lowerLeg, pelvis, chest, shoulder, upperArm, foreArm, head;
    float legRadius, armRadius, chestWidth, chestDepth;
    // Height of the hips above the root when standing. The extra 0.06 m keeps the ankles off the
    // ground and shrinks with the leg: 0.9 m for an adult, 0.558 m for a child.
    float hipY() const { return upperLeg + lowerLeg + 0.06f * upperLeg / 0.42f; }
};

// Scales the adult lengths by one factor and the head by another. A child's body is 0.62 of an
// adult's but its head 0.72, so 0.576 m instead of 0.8, which gives the larger-headed look.
Dims dimsOf(BodySize size) {
    const Dims adult{0.42f, 0.42f, 0.18f, 0.44f, 0.2f, 0.28f, 0.26f, 0.8f, 0.085f, 0.06f, 0.38f, 0.24f};
    auto scaled = [&](float body, float head) {
        Dims d = adult;
        // The head is left out because it has its own factor below. A length added to Dims must
        // join this list, or it stays adult-sized for everyone.
        for (float* f : {&d.upperLeg, &d.lowerLeg, &d.pelvis, &d.chest, &d.shoulder, &d.upperArm, &d.foreArm,
                         &d.legRadius, &d.armRadius, &d.chestWidth, &d.chestDepth})
            *f *= body;
        d.head = adult.head * head;
        return d;
    };
    switch (size) {
    case BodySize::Child:
        return scaled(0.62f, 0.72f);
    case BodySize::Elderly:
        return scaled(0.95f, 0.95f);
    case BodySize::Adult:
        break;
    }
    return adult;
}

// In the order of the bone indices. The names become both object names and clip paths, so a change
// here reaches both together.
constexpr const char* kBoneNames[kBoneCount] = {
    "mixamorig_Hips",        "mixamorig_Spine",      "mixamorig_Head",         "mixamorig_LeftArm",
    "mixamorig_LeftForeArm", "mixamorig_RightArm",   "mixamorig_RightForeArm", "mixamorig_LeftUpLeg",
    "mixamorig_LeftLeg",     "mixamorig_RightUpLeg", "mixamorig_RightLeg"};
// Index of each bone's parent, -1 for the hips, which hang from the root. A parent must come
// before its children, since makeRagdollBody looks up the parent's object and body while it walks
// the list once.
constexpr int kParentOf[kBoneCount] = {-1,         kHips, kSpine,     kSpine, kUpperArmL, kSpine,
                                       kUpperArmR, kHips, kUpperLegL, kHips,  kUpperLegR};
// Same order as the names; the body weighs 11 in all, with the most in the hips and spine.
constexpr float kMass[kBoneCount] = {2.0f, 2.0f, 1.2f, 0.6f, 0.5f, 0.6f, 0.5f, 1.0f, 0.8f, 1.0f, 0.8f};

// Rest position of each bone in its parent's frame (the hips in the root's).
glm::vec3 restPosition(const Dims& d, int bone) {
    // Left is +x. The value matters only for upper arms and upper legs; the other bones sit on
    // their parent's middle line.
    const float side = (bone == kUpperArmL || bone == kUpperLegL) ? 1.0f : -1.0f;
    switch (bone) {
    case kHips:
        return {0.0f, d.hipY(), 0.0f};
    case kSpine:
        return {0.0f, d.pelvis * 0.6f, 0.0f};
    case kHead:
        return {0.0f, d.chest + 0.02f, 0.0f};
    case kUpperArmL:
    case kUpperArmR:
        // For an adult the shoulder is 0.19 + 0.06 = 0.25 m out and 0.39 m above the spine bone,
        // so the arm hangs just beside the chest.
        return {side * (d.chestWidth * 0.5f + d.armRadius), d.chest - 0.05f, 0.0f};
    case kForeArmL:
    case kForeArmR:
        return {0.0f, -d.upperArm, 0.0f};
    case kUpperLegL:
    case kUpperLegR:
        return {side * d.chestWidth * 0.27f, -d.pelvis * 0.2f, 0.0f};
    // The lower legs: the knee is at the far end of the thigh.
    default:
        return {0.0f, -d.upperLeg, 0.0f};
    }
}

// Climbs the parents and puts each name in front, so the left forearm gives
// Hips/Spine/LeftArm/LeftForeArm, each with its prefix. The root is not part of the path, because
// the Animator sits on the root itself.
std::string pathOf(int bone) {
    std::string path = kBoneNames[bone];
    for (int p = kParentOf[bone]; p >= 0; p = kParentOf[p]) path = std::string(kBoneNames[p]) + "/" + path;
    return path;
}

std::shared_ptr<Material> flat(const std::string& name, glm::vec4 c) {
    auto m = std::make_shared<Material>(name);
    m->setColor("_BaseColor", c);
    return m;
}

// Colours every body shares (trousers, shoes, eyes); the per-body ones are made per body.
std::shared_ptr<Material> shared(glm::vec4 c) {
    // Keyed by the colour cut down to whole steps of 255, so colours within one step share the
    // material made first. The dark ink 0.12, 0.1, 0.14 becomes 30, 25, 35. Changing a material
    // from here recolours every body that uses it.
    static std::map<std::array<int, 4>, std::shared_ptr<Material>> cache;
    const std::array<int, 4> key = {int(c.x * 255), int(c.y * 255), int(c.z * 255), int(c.w * 255)};
    auto& m = cache[key];
    if (!m)
        m = flat("person_" + std::to_string(key[0]) + "_" + std::to_string(key[1]) + "_" +
                     std::to_string(key[2]),
                 c);
    return m;
}

// One metre across, so the scale given to visual() is directly the size in metres; the box below
// works the same way.
const std::shared_ptr<Mesh>& unitSphere() {
    static const std::shared_ptr<Mesh> m = MeshFactory::sphere(0.5f, 12, 8);
    return m;
}
const std::shared_ptr<Mesh>& unitBox() {
    static const std::shared_ptr<Mesh> m = MeshFactory::box(glm::vec3(1.0f));
    return m;
}
// Capsules are made per size rather than scaled from one, since stretching would deform the round
// ends. Sizes are keyed in whole millimetres. The returned reference stays valid because a
// std::map does not move its entries.
const std::shared_ptr<Mesh>& capsuleMesh(float radius, float length) {
    static std::map<std::pair<int, int>, std::shared_ptr<Mesh>> cache;
    auto& m = cache[{int(radius * 1000), int(length * 1000)}];
    if (!m) m = MeshFactory::capsule(radius, length, 8);
    return m;
}

// Makes a child that only draws. The scale sits on this child and not on the bone, so it changes
// neither the bone's collider nor the bones further down.
SceneObject& visual(Scene& scene, SceneObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                    std::shared_ptr<Material> mat, glm::vec3 at, glm::vec3 scale = glm::vec3(1.0f),
                    glm::vec3 euler = glm::vec3(0.0f)) {
    SceneObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(euler);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(mesh, std::move(mat));
    return o;
}

// Shirt, skin and hair belong to one body; the others come from the shared cache. A null hair
// means bald.
struct Palette {
    std::shared_ptr<Material> shirt, skin, hair, pants, shoes, white, ink, cheek, cap, badge, baton;
};

// Puts the collider on the bone itself. The chest box and the head sphere reach up from their
// joint, limbs hang down from theirs, and the pelvis is centred on it.
void addCollider(SceneObject& bone, const Dims& d, int index) {
    switch (index) {
    case kHips: {
        auto& b = bone.addComponent<BoxCollider>();
        b.setSize({d.chestWidth * 0.9f, d.pelvis, d.chestDepth});
        b.setCenter({0.0f, 0.0f, 0.0f});
        return;
    }
    case kSpine: {
        auto& b = bone.addComponent<BoxCollider>();
        b.setSize({d.chestWidth, d.chest * 0.9f, d.chestDepth});
        b.setCenter({0.0f, d.chest * 0.5f, 0.0f});
        return;
    }
    case kHead: {
        auto& s = bone.addComponent<SphereCollider>();
        s.setRadius(d.head * 0.45f);
        s.setCenter({0.0f, d.head * 0.5f, 0.0f});
        return;
    }
    default:
        break;
    }
    // Relies on the four arm bones having consecutive indices.
    const bool arm = index >= kUpperArmL && index <= kForeArmR;
    const float len = index == kForeArmL || index == kForeArmR     ? d.foreArm
                      : arm                                        ? d.upperArm
                      : index == kUpperLegL || index == kUpperLegR ? d.upperLeg
                                                                   : d.lowerLeg;
    const float r = arm ? d.armRadius : d.legRadius;
    auto& c = bone.addComponent<CapsuleCollider>();
    c.setRadius(r);
    c.setHeight(len);
    // The joint is at the top of the limb, so the capsule's centre lies half a length below it:
    // 0.13 m for an adult forearm of 0.26 m.
    c.setCenter({0.0f, -len * 0.5f, 0.0f});
}

// Ties a bone to its parent's body: elbows and knees as hinges about x, the rest as
// CharacterJoints. The parent must already have its Rigidbody, and the hips never come here.
void addJoint(SceneObject& bone, Rigidbody& parentBody, int index) {
    const bool hinge = index == kForeArmL || index == kForeArmR || index == kLowerLegL || index == kLowerLegR;
    if (hinge) {
        auto& h = bone.addComponent<HingeJoint>();
        h.setAxis({1.0f, 0.0f, 0.0f});
        // Knees and elbows bend opposite ways: a positive angle takes the shin back, a negative
        // one brings the forearm forward. The clips use the same signs, such as 90 for a sitting
        // knee and -120 for the arms of someone lying down.
        const bool knee = index == kLowerLegL || index == kLowerLegR;
        if (knee)
            h.setLimits(-5.0f, 130.0f);
        else
            h.setLimits(-130.0f, 5.0f);
        h.setConnectedBody(&parentBody);
        return;
    }
    auto& j = bone.addComponent<CharacterJoint>();
    j.setAxis({0.0f, 1.0f, 0.0f});
    // The shoulders get the widest limits and the spine the narrowest.
    if (index == kHead)
        j.setLimits(35.0f, 35.0f, 40.0f);
    else if (index == kSpine)
        j.setLimits(25.0f, 25.0f, 20.0f);
    else if (index == kUpperArmL || index == kUpperArmR)
        j.setLimits(80.0f, 80.0f, 40.0f);
    else
        j.setLimits(70.0f, 30.0f, 20.0f);
    j.setConnectedBody(&parentBody);
}

// Places everything as fractions of the head's height h around the skull's middle, so the same
// face fits each body size. The face looks along +z.
void addHead(Scene& scene, SceneObject& head, const Dims& d, const RagdollBodyDef& def, const Palette& c,
             RagdollBody& out) {
    const float h = d.head;
    const glm::vec3 mid(0.0f, h * 0.5f, 0.0f);
    visual(scene, head, "Skull", unitSphere(), c.skin, mid, glm::vec3(h));
    // Each part is made twice, mirrored in x. With h = 0.8 the eyes sit at x = -0.136 and 0.136, y
    // = 0.424, z = 0.328.
    for (float side : {-1.0f, 1.0f}) {
        visual(scene, head, "Eye", unitSphere(), c.white, mid + glm::vec3(0.17f * side, 0.03f, 0.41f) * h,
               glm::vec3(0.2f, 0.24f, 0.14f) * h);
        // The pupil's front reaches 0.47 + 0.03 = 0.5 h and the eye's 0.41 + 0.07 = 0.48 h, so the
        // pupil stands out instead of vanishing inside the white.
        visual(scene, head, "Pupil", unitSphere(), c.ink, mid + glm::vec3(0.16f * side, 0.02f, 0.47f) * h,
               glm::vec3(0.1f, 0.13f, 0.06f) * h);
        visual(scene, head, "Cheek", unitSphere(), c.cheek, mid + glm::vec3(0.3f * side, -0.14f, 0.37f) * h,
               glm::vec3(0.12f, 0.07f, 0.05f) * h);
    }
    visual(scene, head, "Nose", unitSphere(), c.skin, mid + glm::vec3(0.0f, -0.06f, 0.5f) * h,
           glm::vec3(0.11f, 0.1f, 0.1f) * h);
    visual(scene, head, "Mouth", unitBox(), c.ink, mid + glm::vec3(0.0f, -0.22f, 0.45f) * h,
           glm::vec3(0.16f, 0.03f, 0.03f) * h);
    if (c.hair) {
        // The hair is one shell over the back and top of the skull, shaped per style.
        glm::vec3 at = mid + glm::vec3(0.0f, 0.13f, -0.1f) * h, scale = glm::vec3(1.05f, 0.9f, 0.98f) * h;
        // Long hair reaches 0.53 h below the middle, just past the bottom of the skull; the
        // ordinary shell stops at 0.32 h.
        if (def.hair == HairStyle::Long) {
            at = mid + glm::vec3(0.0f, 0.02f, -0.14f) * h;
            scale = glm::vec3(1.1f, 1.1f, 0.92f) * h;
        }
        // Set only for a person with hair. The bun is not recorded separately but uses the same
        // material, so a change to that material colours both.
        out.hairMesh =
            visual(scene, head, "Hair", unitSphere(), c.hair, at, scale).getComponent<MeshRenderer>();
        if (def.hair == HairStyle::Bun)
            visual(scene, head, "Bun", unitSphere(), c.hair, mid + glm::vec3(0.0f, 0.5f, -0.22f) * h,
                   glm::vec3(0.36f) * h);
    }
    if (def.policeCap) {
        // One mesh for all caps, one metre wide and high, so the scale below makes it slightly
        // wider than the skull.
        static const std::shared_ptr<Mesh> cap = MeshFactory::cylinder(0.5f, 1.0f, 12);
        visual(scene, head, "Cap", cap, c.cap, mid + glm::vec3(0.0f, 0.45f, 0.0f) * h,
               glm::vec3(1.02f, 0.22f, 1.02f) * h);
        visual(scene, head, "Peak", unitBox(), c.ink, mid + glm::vec3(0.0f, 0.37f, 0.5f) * h,
               glm::vec3(0.6f, 0.04f, 0.25f) * h);
        visual(scene, head, "Badge", unitSphere(), c.badge, mid + glm::vec3(0.0f, 0.47f, 0.51f) * h,
               glm::vec3(0.14f, 0.14f, 0.04f) * h);
    }
}

// Draws the parts of one bone and notes the ones others need in out. Thighs, sleeves and the chest
// are a little longer than their bones, so that they overlap their neighbours and no gap opens
// when a joint bends.
void addLimbVisual(Scene& scene, SceneObject& bone, const Dims& d, int index, const Palette& c,
                   RagdollBody& out) {
    switch (index) {
    case kHips:
        visual(scene, bone, "Pelvis", unitBox(), c.pants, glm::vec3(0.0f),
               {d.chestWidth * 0.92f, d.pelvis, d.chestDepth * 0.95f});
        return;
    case kSpine: {
        // The capsule is round, so z is squeezed by depth over width: 0.24 / 0.38 turns an adult's
        // 0.38 m wide chest into one 0.24 m deep.
        SceneObject& chest =
            visual(scene, bone, "Chest", capsuleMesh(d.chestWidth * 0.5f, d.chest + 0.1f), c.shirt,
                   {0.0f, d.chest * 0.5f, 0.0f}, {1.0f, 1.0f, d.chestDepth / d.chestWidth});
        out.shirtMesh = chest.getComponent<MeshRenderer>();
        return;
    }
    case kUpperArmL:
    case kUpperArmR:
        visual(scene, bone, "Sleeve", capsuleMesh(d.armRadius, d.upperArm + 0.04f), c.shirt,
               {0.0f, -d.upperArm * 0.5f, 0.0f});
        return;
    case kForeArmL:
    case kForeArmR: {
        visual(scene, bone, "Arm", capsuleMesh(d.armRadius * 0.85f, d.foreArm), c.skin,
               {0.0f, -d.foreArm * 0.5f, 0.0f});
        SceneObject& hand = visual(scene, bone, "Hand", unitSphere(), c.skin, {0.0f, -d.foreArm, 0.0f},
                                   glm::vec3(d.armRadius * 2.4f));
        // Only the right hand is handed out.
        if (index == kForeArmR) out.hand = &hand;
        return;
    }
    case kUpperLegL:
    case kUpperLegR:
        visual(scene, bone, "Thigh", capsuleMesh(d.legRadius, d.upperLeg + 0.04f), c.pants,
               {0.0f, -d.upperLeg * 0.5f, 0.0f});
        return;
    case kLowerLegL:
    case kLowerLegR:
        visual(scene, bone, "Shin", capsuleMesh(d.legRadius * 0.9f, d.lowerLeg), c.pants,
               {0.0f, -d.lowerLeg * 0.5f, 0.0f});
        // Shifted forward so the toes show: an adult shoe is 0.306 m long and runs from 0.102 m
        // behind the ankle to 0.204 m in front.
        visual(scene, bone, "Shoe", unitBox(), c.shoes, {0.0f, -d.lowerLeg, d.legRadius * 0.6f},
               {d.legRadius * 2.2f, d.legRadius * 1.2f, d.legRadius * 3.6f});
        return;
    default:
        return;
    }
}

// Shirt, skin and hair get new materials for each body, so one person can be recoloured without
// touching another. What comes from shared() must keep its colour.
Palette paletteOf(const RagdollBodyDef& def) {
    Palette c;
    c.shirt = flat("shirt", def.shirt);
    c.skin = flat("skin", glm::vec4(1.0f));
    c.skin->setColor("_BaseColor", def.skin);
    // Leaving hair null is what makes addHead and the material list skip it.
    if (def.hair != HairStyle::Bald) c.hair = flat("hair", def.hairColor);
    c.pants = shared(def.pants);
    c.shoes = shared(def.shoes);
    c.white = shared({1.0f, 1.0f, 1.0f, 1.0f});
    c.ink = shared({0.12f, 0.1f, 0.14f, 1.0f});
    c.cheek = shared({1.0f, 0.55f, 0.55f, 1.0f});
    c.cap = shared({0.12f, 0.18f, 0.42f, 1.0f});
    c.badge = shared({1.0f, 0.84f, 0.2f, 1.0f});
    c.baton = shared({0.1f, 0.1f, 0.12f, 1.0f});
    return c;
}

// --- clips ---

void keyed(AnimationClip& c, const std::string& path, bool rotation,
           const std::vector<Keyframe<glm::vec3>>& k) {
    // The clip is fed initializer lists, whose length is fixed when the code is compiled, hence
    // one case per number of keys. Callers pass one to six; the longest here is a gait with five.
    auto add = [&](std::initializer_list<Keyframe<glm::vec3>> keys) {
        if (rotation)
            c.rotation(path, keys, Interpolation::Smooth);
        else
            c.position(path, keys, Interpolation::Smooth);
    };
    switch (k.size()) {
    case 1:
        add({k[0]});
        break;
    case 2:
        add({k[0], k[1]});
        break;
    case 3:
        add({k[0], k[1], k[2]});
        break;
    case 4:
        add({k[0], k[1], k[2], k[3]});
        break;
    case 5:
        add({k[0], k[1], k[2], k[3], k[4]});
        break;
    default:
        add({k[0], k[1], k[2], k[3], k[4], k[5]});
        break;
    }
}

// Turns poses into a rotation and a position track per bone. The size must be that of the body
// which plays the clip, because the positions are in metres.
std::shared_ptr<AnimationClip> buildClip(BodySize size, const std::string& name,
                                         const std::vector<std::pair<float, RagdollPose>>& keys) {
    const Dims d = dimsOf(size);
    auto clip = std::make_shared<AnimationClip>(name);
    // Elderly people stoop a little in everything they do.
    const float stoop = size == BodySize::Elderly ? 12.0f : 0.0f;
    for (int b = 0; b < kBoneCount; ++b) {
        std::vector<Keyframe<glm::vec3>> rot, pos;
        for (const auto& [t, p] : keys) {
            glm::vec3 r = p.rot[size_t(b)];
            // The head turns back by 0.6 of the stoop, 7.2 of 12 degrees, so an elderly person
            // still looks ahead more than at the ground.
            if (b == kSpine) r.x += stoop;
            if (b == kHead) r.x -= stoop * 0.6f;
            rot.push_back({t, r});
            // Only the hips travel. Their height is a fraction of the standing height, so one pose
            // suits all sizes: 0.97 means 0.873 m for an adult and about 0.541 m for a child.
            if (b == kHips) pos.push_back({t, glm::vec3(0.0f, d.hipY() * p.hipsHeight, 0.0f) + p.hipsShift});
        }
        // The other bones get a single key that holds them at the rest position the builder uses.
        if (b != kHips) pos.push_back({0.0f, restPosition(d, b)});
        keyed(*clip, pathOf(b), true, rot);
        keyed(*clip, pathOf(b), false, pos);
    }
    return clip;
}

using Keys = std::vector<std::pair<float, RagdollPose>>;

// The base most poses start from, so each needs to set only the joints that differ.
RagdollPose standing() {
    RagdollPose p;
    p.rot[kUpperArmL] = {0.0f, 0.0f, 6.0f};
    p.rot[kUpperArmR] = {0.0f, 0.0f, -6.0f};
    p.rot[kForeArmL] = p.rot[kForeArmR] = {-10.0f, 0.0f, 0.0f};
    return p;
}

// One step of a gait: the left leg forward by swing (negative x lifts a leg forwards).
RagdollPose contact(float swing, float arm, float lean, float roll) {
    // The arms swing against the legs: the left leg goes forward while the left arm goes back. For
    // the run, swing and arm are both 45, so the trailing knee bends 27 degrees and the forearms
    // come to -33.5.
    RagdollPose p = standing();
    p.rot[kUpperLegL].x = -swing;
    p.rot[kUpperLegR].x = swing;
    p.rot[kLowerLegR].x = swing * 0.6f;
    p.rot[kUpperArmL].x = arm;
    p.rot[kUpperArmR].x = -arm;
    p.rot[kForeArmL].x = p.rot[kForeArmR].x = -20.0f - arm * 0.3f;
    p.rot[kSpine].x = lean;
    p.rot[kHips].z = roll;
    // The head tilts back by half the roll, so it sways less than the hips.
    p.rot[kHead].z = -roll * 0.5f;
    p.hipsHeight = 0.97f;
    return p;
}

// The moment between two steps: the left leg carries the body while the right one, bent at the
// knee, comes through. The body is highest here, lifted by bob.
RagdollPose passing(float knee, float lean, float bob) {
    RagdollPose p = standing();
    p.rot[kLowerLegR].x = knee;
    p.rot[kSpine].x = lean;
    p.rot[kForeArmL].x = p.rot[kForeArmR].x = -25.0f;
    p.hipsHeight = 0.97f + bob;
    return p;
}

// Makes the step of the other side by swapping the limbs. Swings about x need no change, but
// sideways tilts about z must also switch sign.
RagdollPose mirrored(RagdollPose p) {
    std::swap(p.rot[kUpperLegL], p.rot[kUpperLegR]);
    std::swap(p.rot[kLowerLegL], p.rot[kLowerLegR]);
    std::swap(p.rot[kUpperArmL], p.rot[kUpperArmR]);
    std::swap(p.rot[kForeArmL], p.rot[kForeArmR]);
    // After the swap the left arm holds the right one's -6, which would push it into the body;
    // negated it is 6 again, pointing outwards.
    p.rot[kUpperArmL].z = -p.rot[kUpperArmL].z;
    p.rot[kUpperArmR].z = -p.rot[kUpperArmR].z;
    for (int b : {int(kHips), int(kSpine), int(kHead)}) p.rot[size_t(b)].z = -p.rot[size_t(b)].z;
    return p;
}

// One period is two steps: contact, passing, then both mirrored, and the first pose again to close
// the loop. A walk of 1 s has its keys at 0, 0.25, 0.5, 0.75 and 1.
Keys gait(float period, float swing, float arm, float lean, float bob, float roll = 0.0f) {
    const RagdollPose a = contact(swing, arm, lean, roll);
    RagdollPose pass = passing(swing * 1.2f, lean, bob);
    // The hips are level in mid-step, so the drunk walk rolls from 12 degrees through 0 to -12.
    pass.rot[kHips].z = 0.0f;
    return {{0.0f, a},
            {period * 0.25f, pass},
            {period * 0.5f, mirrored(a)},
            {period * 0.75f, mirrored(pass)},
            {period, a}};
}

Keys idleKeys() {
    RagdollPose a = standing(), b = standing();
    // A slow breath: the hips sink by 1.5 percent, 13.5 mm for an adult, and come back within 2 s.
    b.hipsHeight = 0.985f;
    b.rot[kHead].x = 4.0f;
    b.rot[kUpperArmL].z = 9.0f;
    b.rot[kUpperArmR].z = -9.0f;
    return {{0.0f, a}, {1.0f, b}, {2.0f, a}};
}

Keys talkKeys() {
    RagdollPose a = standing();
    a.rot[kUpperArmR] = {-25.0f, 0.0f, -10.0f};
    a.rot[kForeArmR] = {-70.0f, 0.0f, 0.0f};
    // Starting from a copy of a means only the joints set below move between the keys.
    RagdollPose b = a;
    b.rot[kForeArmR] = {-95.0f, 20.0f, 0.0f};
    b.rot[kUpperArmL] = {-20.0f, 0.0f, 10.0f};
    b.rot[kForeArmL] = {-60.0f, 0.0f, 0.0f};
    b.rot[kHead] = {6.0f, 10.0f, 0.0f};
    return {{0.0f, a}, {0.6f, b}, {1.2f, a}};
}

Keys leanKeys() {
    RagdollPose a = standing();
    a.rot[kHips].x = -8.0f; // leaning back against something
    a.hipsShift = {0.0f, 0.0f, -0.05f};
    // Forward and inward, so the right foot crosses towards the left one.
    a.rot[kUpperLegR] = {-10.0f, 0.0f, 14.0f};
    a.rot[kLowerLegR] = {10.0f, 0.0f, 0.0f};
    a.rot[kUpperArmL] = a.rot[kUpperArmR] = {30.0f, 0.0f, 0.0f};
    a.rot[kForeArmL] = a.rot[kForeArmR] = {-40.0f, 0.0f, 0.0f};
    RagdollPose b = a;
    b.rot[kHead] = {0.0f, 15.0f, 0.0f};
    return {{0.0f, a}, {1.5f, b}, {3.0f, a}};
}

Keys lieKeys(const Dims& d) {
    RagdollPose a = standing();
    a.rot[kHips].x = -90.0f; // on the back, face up
    // Lying down, the hips must be only half a body's depth above the ground. For an adult that is
    // 0.12 / 0.9 = 0.133 of the standing height. All bones hang from the hips, so turning these
    // lays down the whole body, head towards -z.
    a.hipsHeight = (d.chestDepth * 0.5f) / d.hipY();
    a.rot[kUpperArmL] = {-170.0f, 0.0f, 20.0f}; // hands behind the head
    a.rot[kUpperArmR] = {-170.0f, 0.0f, -20.0f};
    a.rot[kForeArmL] = a.rot[kForeArmR] = {-120.0f, 0.0f, 0.0f};
    a.rot[kUpperLegR] = {-30.0f, 0.0f, 0.0f};
    a.rot[kLowerLegR] = {60.0f, 0.0f, 0.0f};
    RagdollPose b = a;
    b.rot[kUpperLegR] = {-35.0f, 0.0f, 0.0f};
    b.rot[kHead] = {-4.0f, 0.0f, 0.0f};
    return {{0.0f, a}, {2.0f, b}, {4.0f, a}};
}

// Sitting on a seat `seat` metres above the root.
Keys sitKeys(const Dims& d, float seat, bool holding) {
    RagdollPose a = standing();
    a.rot[kUpperLegL] = a.rot[kUpperLegR] = {-90.0f, 0.0f, 0.0f};
    // Angles are relative to the thigh: with the thigh level at -90, a knee of 90 lets the shin
    // hang straight down.
    a.rot[kLowerLegL] = a.rot[kLowerLegR] = {90.0f, 0.0f, 0.0f};
    // Puts the underside of the pelvis on the seat. An adult on a 0.55 m seat has the hips at 0.64
    // m, a fraction of 0.711; for a child the fraction passes 1, as its standing hips are only
    // 0.558 m high.
    a.hipsHeight = (seat + d.pelvis * 0.5f) / d.hipY();
    a.hipsShift = {0.0f, 0.0f, -d.upperLeg * 0.45f};
    // Holding on: the shins stretch forward and the arms reach out, and the rocking below takes 1
    // s instead of the calmer 3.6 s.
    if (holding) {
        a.rot[kLowerLegL] = a.rot[kLowerLegR] = {40.0f, 0.0f, 0.0f};
        a.rot[kUpperArmL] = a.rot[kUpperArmR] = {-60.0f, 0.0f, 0.0f};
        a.rot[kForeArmL] = a.rot[kForeArmR] = {-20.0f, 0.0f, 0.0f};
    } else {
        a.rot[kUpperArmL] = a.rot[kUpperArmR] = {-20.0f, 0.0f, 0.0f};
        a.rot[kForeArmL] = a.rot[kForeArmR] = {-50.0f, 0.0f, 0.0f};
    }
    RagdollPose b = a;
    b.rot[kHead] = {4.0f, holding ? 0.0f : -12.0f, 0.0f};
    b.rot[kSpine].x = holding ? 6.0f : 2.0f;
    return {{0.0f, a}, {holding ? 0.5f : 1.8f, b}, {holding ? 1.0f : 3.6f, a}};
}

Keys danceKeys() {
    RagdollPose a = standing();
    a.rot[kUpperArmL] = {-160.0f, 0.0f, 20.0f};
    a.rot[kUpperArmR] = {-60.0f, 0.0f, -30.0f};
    a.rot[kForeArmL] = a.rot[kForeArmR] = {-30.0f, 0.0f, 0.0f};
    a.rot[kHips].y = 15.0f;
    a.rot[kUpperLegL].x = -20.0f;
    a.rot[kLowerLegL].x = 30.0f;
    a.hipsHeight = 0.93f;
    RagdollPose up = standing();
    up.rot[kUpperArmL] = up.rot[kUpperArmR] = {-170.0f, 0.0f, 0.0f};
    up.hipsHeight = 1.0f;
    // Four beats in a second: a low pose to one side, arms up, the other side, arms up.
    return {{0.0f, a}, {0.25f, up}, {0.5f, mirrored(a)}, {0.75f, up}, {1.0f, a}};
}

Keys drunkIdleKeys() {
    RagdollPose a = standing();
    a.rot[kSpine] = {6.0f, 0.0f, 8.0f};
    a.rot[kHead] = {10.0f, 0.0f, 10.0f};
    a.rot[kUpperArmR] = {-30.0f, 0.0f, -10.0f}; // the bottle arm
    a.rot[kForeArmR] = {-80.0f, 0.0f, 0.0f};
    // The sway goes from one side to the other, spine from 8 to -8 and head from 10 to -12, while
    // the hips tilt the other way to keep some balance.
    RagdollPose b = a;
    b.rot[kSpine].z = -8.0f;
    b.rot[kHead].z = -12.0f;
    b.rot[kHips].z = 4.0f;
    return {{0.0f, a}, {1.1f, b}, {2.2f, a}};
}

Keys angryKeys() {
    RagdollPose a = standing();
    a.rot[kSpine].x = 10.0f;
    a.rot[kHead].x = -12.0f;
    a.rot[kUpperArmR] = {-150.0f, 0.0f, -10.0f}; // shaking a fist
    a.rot[kForeArmR] = {-40.0f, 0.0f, 0.0f};
    a.rot[kUpperArmL] = {10.0f, 0.0f, 45.0f}; // hand on the hip
    a.rot[kForeArmL] = {-100.0f, 0.0f, 0.0f};
    RagdollPose b = a;
    b.rot[kForeArmR] = {-80.0f, 0.0f, 0.0f};
    b.rot[kHead].y = 8.0f;
    return {{0.0f, a}, {0.15f, b}, {0.3f, a}};
}

// The tree pose: standing on the left leg, the right foot against the left knee, hands together
// above the head; a slow sway.
Keys yogaKeys() {
    RagdollPose a = standing();
    // The leg turns 60 degrees outwards, and the strongly bent knee brings the foot back in.
    a.rot[kUpperLegR] = {-30.0f, 0.0f, -60.0f};
    a.rot[kLowerLegR] = {120.0f, 0.0f, 0.0f};
    a.rot[kUpperArmL] = {-175.0f, 0.0f, -8.0f};
    a.rot[kUpperArmR] = {-175.0f, 0.0f, 8.0f};
    a.rot[kForeArmL] = a.rot[kForeArmR] = {-10.0f, 0.0f, 0.0f};
    RagdollPose b = a;
    b.rot[kSpine].z = 3.0f;
    b.rot[kHead].x = -5.0f;
    return {{0.0f, a}, {2.0f, b}, {4.0f, a}};
}

// Down from overhead in 0.25 s, with the spine bending into the blow, then a slower return to the
// raised arm by 0.6 s.
Keys strikeKeys() {
    RagdollPose a = standing(), swing = standing();
    a.rot[kUpperArmR] = {-170.0f, 0.0f, 0.0f};
    a.rot[kForeArmR] = {-30.0f, 0.0f, 0.0f};
    swing.rot[kUpperArmR] = {-50.0f, 0.0f, 0.0f};
    swing.rot[kForeArmR] = {-5.0f, 0.0f, 0.0f};
    swing.rot[kSpine].x = 15.0f;
    return {{0.0f, a}, {0.25f, swing}, {0.6f, a}};
}

Keys scaredKeys() {
    RagdollPose a = standing();
    a.rot[kUpperLegL] = a.rot[kUpperLegR] = {-45.0f, 0.0f, 0.0f};
    a.rot[kLowerLegL] = a.rot[kLowerLegR] = {70.0f, 0.0f, 0.0f};
    // The hips drop along with the bent legs; without this the feet would leave the ground.
    a.hipsHeight = 0.8f;
    a.rot[kUpperArmL] = a.rot[kUpperArmR] = {-150.0f, 0.0f, 0.0f};
    a.rot[kForeArmL] = a.rot[kForeArmR] = {-100.0f, 0.0f, 0.0f};
    a.rot[kSpine].x = 20.0f;
    RagdollPose b = a;
    b.rot[kHips].y = 10.0f;
    return {{0.0f, a}, {0.2f, b}, {0.4f, a}};
}

// Gives the animator the person's states. Transitions refer to them by these names, as the
// policeman's do to "run", "smack" and "roll", so a rename must be made there too.
void addStates(Animator& a, BodySize size, bool police) {
    const Dims d = dimsOf(size);
    addRagdollState(a, size, "idle", idleKeys());
    addRagdollState(a, size, "walk", gait(1.0f, 24.0f, 20.0f, 2.0f, 0.025f));
    addRagdollState(a, size, "jog", gait(0.7f, 34.0f, 30.0f, 8.0f, 0.035f));
    addRagdollState(a, size, "run", gait(0.5f, 45.0f, 45.0f, 15.0f, 0.04f));
    addRagdollState(a, size, "walk_drunk", gait(1.4f, 20.0f, 10.0f, 6.0f, 0.02f, 12.0f));
    addRagdollState(a, size, "talk", talkKeys());
    addRagdollState(a, size, "lean", leanKeys());
    addRagdollState(a, size, "liggen", lieKeys(d));
    addRagdollState(a, size, "sit", sitKeys(d, 0.55f, false));
    addRagdollState(a, size, "zit_wip", sitKeys(d, 0.6f, true));
    addRagdollState(a, size, "dance", danceKeys());
    addRagdollState(a, size, "drunk_idle", drunkIdleKeys());
    addRagdollState(a, size, "angry", angryKeys());
    addRagdollState(a, size, "yoga", yogaKeys());
    if (police) {
        // A blow plays once; the false switches looping off.
        addRagdollState(a, size, "smack", strikeKeys(), false);
        addRagdollState(a, size, "roll", scaredKeys());
    }
    a.setDefaultState("idle");
}

} // namespace

void addRagdollState(Animator& animator, BodySize size, const std::string& name,
                     const std::vector<std::pair<float, RagdollPose>>& keys, bool loop) {
    // Clips depend only on the size and the keys, so bodies of a size share them per name.
    static std::map<std::pair<int, std::string>, std::shared_ptr<AnimationClip>> cache;
    // The keys are not part of the lookup, so the first ones given for a size and name stay in
    // use. A name must therefore always stand for the same movement.
    auto& clip = cache[{int(size), name}];
    if (!clip) clip = buildClip(size, name, keys);
    animator.addState({name, clip, 1.0f, loop});
}

// Made on the first call and kept for the rest of the run, so callers may hold on to the
// reference.
const std::vector<std::shared_ptr<Texture>>& skinTextures() {
    static const std::vector<std::shared_ptr<Texture>> all = {
        Texture::solid({1.0f, 0.86f, 0.74f, 1.0f}), Texture::solid({0.96f, 0.78f, 0.62f, 1.0f}),
        Texture::solid({0.8f, 0.6f, 0.44f, 1.0f}), Texture::solid({0.58f, 0.4f, 0.28f, 1.0f}),
        Texture::solid({0.4f, 0.27f, 0.19f, 1.0f})};
    return all;
}

// Builds the body under root in a single pass over the bones, then adds the baton and the
// Animator. The result holds plain pointers to bones, links and meshes, which the scene's objects
// own.
RagdollBody makeRagdollBody(Scene& scene, SceneObject& root, const RagdollBodyDef& def) {
    RagdollBody out;
    const Dims d = dimsOf(def.size);
    const Palette c = paletteOf(def);
    std::array<SceneObject*, kBoneCount> objects{};
    for (int b = 0; b < kBoneCount; ++b) {
        SceneObject* parent = kParentOf[b] < 0 ? &root : objects[size_t(kParentOf[b])];
        SceneObject& bone = scene.createObject(kBoneNames[b], parent);
        bone.setTag("enemyRagdoll");
        bone.transform().setLocalPosition(restPosition(d, b));
        objects[size_t(b)] = &bone;
        addCollider(bone, d, b);
        auto& rb = bone.addComponent<Rigidbody>();
        rb.setMass(kMass[b]);
        // The bones start kinematic and frozen, so the Animator poses them and physics leaves them
        // alone. Letting the ragdoll fall means undoing both settings.
        rb.setKinematic(true);
        rb.setConstraints(FreezeAll);
        rb.setAngularDrag(0.5f);
        out.bones[size_t(b)] = &rb;
        // Needs this bone's Rigidbody from just above and the parent's from an earlier round.
        if (kParentOf[b] >= 0) addJoint(bone, *out.bones[size_t(kParentOf[b])], b);
        auto& link = bone.addComponent<ragDollParent>();
        link.human = true;
        link.police_human = def.policeHuman;
        out.parents[size_t(b)] = &link;
        if (b == kHead)
            addHead(scene, bone, d, def, c, out);
        else
            addLimbVisual(scene, bone, d, b, c, out);
    }
    if (def.baton) {
        // Held in the right fist, pointing forwards.
        static const std::shared_ptr<Mesh> stick = MeshFactory::cylinder(0.035f, 0.55f, 8);
        // Hangs from the forearm at the hand's position, not from the hand, whose scale would
        // shrink it. The turn of 90 degrees lays the upright cylinder along +z.
        out.baton = &visual(scene, *objects[kForeArmR], "Baton", stick, c.baton, {0.0f, -d.foreArm, 0.2f},
                            glm::vec3(1.0f), {90.0f, 0.0f, 0.0f});
    }
    // Just the materials this body has to itself. Hair comes last and is missing for a bald
    // person, so check the size before using a third entry.
    out.materials = {c.shirt, c.skin};
    if (c.hair) out.materials.push_back(c.hair);
    // Adds up the same offsets as restPosition, from the hips to the top of the skull: 0.9 + 0.108
    // + 0.44 + 0.02 + 0.8 = 2.268 m for an adult. Change both together.
    out.height = d.hipY() + d.pelvis * 0.6f + d.chest + 0.02f + d.head;
    out.animator = &root.addComponent<Animator>();
    // The baton decides whether the police states are added; policeHuman only marks the bones.
    addStates(*out.animator, def.size, def.baton);
    return out;
}
