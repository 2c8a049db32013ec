#include "actors/PolicePrefab.h"

#include "actors/AIController.h"
#include "actors/ai_weapon.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "session/gameController.h"

#include <array>
#include <map>
#include <memory>
#include <string>

using namespace tp;

namespace {

constexpr float kHipsHeight = 0.95f;

std::shared_ptr<Material> tinted(glm::vec4 color) {
    static std::map<std::array<int, 4>, std::shared_ptr<Material>> cache;
    const std::array<int, 4> key = {int(color.x * 255), int(color.y * 255), int(color.z * 255),
                                    int(color.w * 255)};
    auto& m = cache[key];
    if (!m) {
        m = std::make_shared<Material>("police_" + std::to_string(key[0]) + "_" + std::to_string(key[1]) +
                                       "_" + std::to_string(key[2]));
        m->setColor("_BaseColor", color);
    }
    return m;
}

void look(Scene& scene, SceneObject& on, const char* name, std::shared_ptr<Mesh> mesh, glm::vec4 color,
          glm::vec3 at) {
    SceneObject& o = scene.createObject(name, &on);
    o.transform().setLocalPosition(at);
    o.addComponent<MeshRenderer>(std::move(mesh), tinted(color));
}

struct BoneSpec {
    const char* name;
    int parent;     // index into the list, -1 for the model
    glm::vec3 at;   // local to the parent bone
    glm::vec3 size; // collider box, centred at centre
    glm::vec3 centre;
};

// Hips first: it is the main bone (ragdolls[0], the shock wave's push).
constexpr BoneSpec kBones[] = {
    {"mixamorig_Hips", -1, {0, kHipsHeight, 0}, {0.5f, 0.3f, 0.32f}, {0, 0, 0}},
    {"mixamorig_Spine", 0, {0, 0.15f, 0}, {0.55f, 0.55f, 0.34f}, {0, 0.27f, 0}},
    {"mixamorig_Head", 1, {0, 0.6f, 0}, {0.9f, 0.9f, 0.9f}, {0, 0.42f, 0}},
    {"mixamorig_LeftArm", 1, {-0.36f, 0.48f, 0}, {0.16f, 0.6f, 0.16f}, {0, -0.28f, 0}},
    {"mixamorig_RightArm", 1, {0.36f, 0.48f, 0}, {0.16f, 0.6f, 0.16f}, {0, -0.28f, 0}},
    {"mixamorig_LeftUpLeg", 0, {-0.14f, -0.1f, 0}, {0.2f, 0.82f, 0.2f}, {0, -0.41f, 0}},
    {"mixamorig_RightUpLeg", 0, {0.14f, -0.1f, 0}, {0.2f, 0.82f, 0.2f}, {0, -0.41f, 0}},
};

const char* kPaths[] = {
    "mixamorig_Hips",
    "mixamorig_Hips/mixamorig_Spine",
    "mixamorig_Hips/mixamorig_Spine/mixamorig_Head",
    "mixamorig_Hips/mixamorig_Spine/mixamorig_LeftArm",
    "mixamorig_Hips/mixamorig_Spine/mixamorig_RightArm",
    "mixamorig_Hips/mixamorig_LeftUpLeg",
    "mixamorig_Hips/mixamorig_RightUpLeg",
};
enum Bone { Hips, Spine, Head, ArmL, ArmR, LegL, LegR };

void body(Scene& scene, SceneObject& model, const PolicemanDef& def, AIController& ai) {
    SceneObject* bones[std::size(kBones)] = {};
    for (size_t i = 0; i < std::size(kBones); ++i) {
        const BoneSpec& b = kBones[i];
        SceneObject& o = scene.createObject(b.name, b.parent < 0 ? &model : bones[b.parent]);
        o.setTag("enemyRagdoll");
        o.transform().setLocalPosition(b.at);
        auto& box = o.addComponent<BoxCollider>();
        box.setSize(b.size);
        box.setCenter(b.centre);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setMass(i == Head ? 6.0f : 8.0f);
        rb.setKinematic(true);
        rb.setConstraints(FreezeAll);
        if (b.parent >= 0) {
            auto& j = o.addComponent<CharacterJoint>();
            j.setConnectedBody(bones[b.parent]->getComponent<Rigidbody>());
            j.setAxis({0, 1, 0});
            j.setLimits(40.0f, 40.0f, 30.0f);
        }
        ai.ragdolls.push_back(&rb);
        bones[i] = &o;
    }
    const glm::vec4 dark{0.1f, 0.12f, 0.2f, 1.0f}, shoe{0.08f, 0.08f, 0.1f, 1.0f},
        badge{1.0f, 0.84f, 0.25f, 1.0f};
    look(scene, *bones[Hips], "Pelvis", MeshFactory::box({0.5f, 0.3f, 0.32f}), dark, {0, 0, 0});
    look(scene, *bones[Spine], "Shirt", MeshFactory::box({0.55f, 0.55f, 0.34f}), def.uniform, {0, 0.27f, 0});
    look(scene, *bones[Spine], "Badge", MeshFactory::box({0.1f, 0.1f, 0.04f}), badge, {-0.14f, 0.38f, 0.18f});
    look(scene, *bones[Head], "Face", MeshFactory::sphere(0.45f), def.skin, {0, 0.42f, 0});
    look(scene, *bones[Head], "Cap", MeshFactory::cylinder(0.4f, 0.22f), dark, {0, 0.84f, 0});
    look(scene, *bones[Head], "Peak", MeshFactory::box({0.5f, 0.05f, 0.25f}), dark, {0, 0.74f, 0.38f});
    for (Bone arm : {ArmL, ArmR}) {
        look(scene, *bones[arm], "Sleeve", MeshFactory::box({0.16f, 0.45f, 0.16f}), def.uniform,
             {0, -0.2f, 0});
        look(scene, *bones[arm], "Hand", MeshFactory::sphere(0.1f), def.skin, {0, -0.52f, 0});
    }
    for (Bone leg : {LegL, LegR}) {
        look(scene, *bones[leg], "Trousers", MeshFactory::box({0.2f, 0.72f, 0.2f}), dark, {0, -0.36f, 0});
        look(scene, *bones[leg], "Shoe", MeshFactory::box({0.22f, 0.12f, 0.32f}), shoe, {0, -0.78f, 0.05f});
    }
    // The baton sticks forward out of the right hand, so a swing reaches past the body.
    SceneObject& baton = scene.createObject("Baton", bones[ArmR]);
    baton.setTag("Stok");
    baton.transform().setLocalPosition({0, -0.55f, 0.35f});
    auto& stick = baton.addComponent<BoxCollider>();
    stick.setSize({0.12f, 0.12f, 0.8f});
    baton.addComponent<ai_weapon>().parent = &ai;
    baton.addComponent<MeshRenderer>(MeshFactory::box({0.08f, 0.08f, 0.8f}), tinted(shoe));
    ai.stok = &stick;
}

// Rotation keys (degrees) for the arms and legs of one pose.
struct Pose {
    glm::vec3 armL{0.0f}, armR{0.0f}, legL{0.0f}, legR{0.0f}, spine{0.0f}, hips{0.0f};
};

std::shared_ptr<AnimationClip> clip(const char* name, std::initializer_list<std::pair<float, Pose>> keys) {
    auto c = std::make_shared<AnimationClip>(name);
    auto channel = [&](Bone bone, glm::vec3 Pose::*member) {
        std::vector<Keyframe<glm::vec3>> k;
        for (auto& [time, pose] : keys) k.push_back({time, pose.*member});
        // The clip takes its keys as a list literal; poses here have two to four keys.
        if (k.size() == 2) c->rotation(kPaths[bone], {k[0], k[1]});
        if (k.size() == 3) c->rotation(kPaths[bone], {k[0], k[1], k[2]});
        if (k.size() == 4) c->rotation(kPaths[bone], {k[0], k[1], k[2], k[3]});
    };
    channel(ArmL, &Pose::armL);
    channel(ArmR, &Pose::armR);
    channel(LegL, &Pose::legL);
    channel(LegR, &Pose::legR);
    channel(Spine, &Pose::spine);
    channel(Hips, &Pose::hips);
    return c;
}

Pose stride(float s) {
    Pose p;
    p.legL.x = s;
    p.legR.x = -s;
    p.armL.x = -s;
    p.armR.x = -60.0f; // the baton held up while running
    p.spine.x = 8.0f;
    return p;
}

void animate(Animator& a) {
    Pose up, down, crouch, cheerA, cheerB;
    up.armR.x = -170.0f;
    up.spine.x = -8.0f;
    down.armR.x = -20.0f;
    down.spine.x = 18.0f;
    crouch.hips.x = 20.0f;
    crouch.spine.x = 30.0f;
    crouch.armL.x = -150.0f;
    crouch.armR.x = -150.0f;
    crouch.legL.x = -50.0f;
    crouch.legR.x = -50.0f;
    cheerA.armR.x = -175.0f;
    cheerB.armR.x = -175.0f;
    cheerB.armR.z = 20.0f;
    Pose tuck = crouch, over = crouch;
    tuck.hips.x = 180.0f;
    over.hips.x = 360.0f;
    a.addState(
        {"run", clip("run", {{0.0f, stride(35)}, {0.25f, stride(-35)}, {0.5f, stride(35)}}), 1.0f, true});
    a.addState({"smack", clip("smack", {{0.0f, stride(0)}, {0.15f, up}, {0.3f, down}, {0.5f, stride(0)}})});
    a.addState({"roll", clip("roll", {{0.0f, crouch}, {0.35f, tuck}, {0.7f, over}})});
    a.addState({"scared", clip("scared", {{0.0f, crouch}, {0.4f, crouch}}), 1.0f, true});
    a.addState({"cheer", clip("cheer", {{0.0f, cheerA}, {0.3f, cheerB}, {0.6f, cheerA}}), 1.0f, true});
    a.setDefaultState("run");
    using Mode = AnimatorCondition::Mode;
    a.addTransition({"smack", "run", {{"gameOver", Mode::IsFalse}}, 0.95f, 0.1f});
    a.addTransition({"", "cheer", {{"gameOver", Mode::IsTrue}}, -1.0f, 0.2f});
    a.addTransition({"roll", "scared", {{"scared", Mode::IsTrue}}, 0.95f, 0.1f});
    a.addTransition({"scared", "run", {{"scared", Mode::IsFalse}}, -1.0f, 0.1f});
}

} // namespace

AIController& makePoliceman(Scene& scene, SceneObject* parent, const PolicemanDef& def) {
    SceneObject& root = scene.createObject("Politie_" + std::to_string(def.enemy_id), parent, false);
    root.setTag("Politie");
    auto& capsule = root.addComponent<CapsuleCollider>();
    capsule.setRadius(0.4f);
    capsule.setHeight(2.3f);
    capsule.setCenter({0, 1.15f, 0});
    auto& agent = root.addComponent<NavMeshAgent>();
    agent.setRadius(0.45f);
    agent.setHeight(2.3f);
    agent.setAcceleration(30.0f);
    agent.setAngularSpeed(540.0f);
    agent.setSpeed(6.0f);
    agent.setStoppingDistance(0.5f);
    auto& ai = root.addComponent<AIController>();
    ai.ai = &agent;
    ai.enemy_id = def.enemy_id;
    ai.Player = def.player;
    SceneObject& model = scene.createObject("Model", &root);
    auto& anim = model.addComponent<Animator>();
    ai.anim = &anim;
    body(scene, model, def, ai);
    animate(anim);
    root.setActive(def.active);
    return ai;
}

void makePolicePool(Scene& scene, SceneObject* parent, gameController& ggc, Transform* player, int count) {
    ggc.politie.clear();
    for (int i = 0; i < count; ++i) {
        PolicemanDef def;
        def.enemy_id = i;
        def.player = player;
        ggc.politie.push_back(&makePoliceman(scene, parent, def).gameObject());
    }
    ggc.politie_active.assign(size_t(count), false);
}
