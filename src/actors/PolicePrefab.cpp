/*
 * Builds a police officer and fills the pool of them. The root object carries the capsule, the
 * navigation agent and the AI; makeRagdollBody hangs the person's body under it, and the bones,
 * animator and baton are then tied to the same AIController. The body has to exist before the last
 * steps, because the cheer joins an animator that already has its other states and the capsule
 * takes its height from the finished body.
 */
#include "actors/PolicePrefab.h"

#include "actors/AIController.h"
#include "actors/RagdollBody.h"
#include "actors/ai_weapon.h"
#include "actors/ragDollParent.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "session/gameController.h"

#include <string>
#include <utility>
#include <vector>

using namespace tp;

namespace {

// The stand over a caught character, on top of the body's own states (the baton's "smack"
// and the scared "roll" among them).
RagdollPose upright() {
    RagdollPose p;
    // A positive z turns the left arm, which hangs on the +x side, outwards; the right arm needs
    // the opposite sign.
    p.rot[kUpperArmL] = {0.0f, 0.0f, 6.0f};
    p.rot[kUpperArmR] = {0.0f, 0.0f, -6.0f};
    return p;
}

// The first and last keys hold the same pose, so a repeat starts without a jump. Between them only
// the right forearm moves, bending to -35 degrees.
std::vector<std::pair<float, RagdollPose>> cheerKeys() {
    RagdollPose a = upright(), b = upright();
    a.rot[kUpperArmR] = b.rot[kUpperArmR] = {-175.0f, 0.0f, 0.0f};
    b.rot[kForeArmR] = {-35.0f, 0.0f, 0.0f};
    a.rot[kUpperArmL] = {10.0f, 0.0f, 45.0f}; // hand on the hip
    a.rot[kForeArmL] = b.rot[kForeArmL] = {-100.0f, 0.0f, 0.0f};
    b.rot[kUpperArmL] = a.rot[kUpperArmL];
    return {{0.0f, a}, {0.3f, b}, {0.6f, a}};
}

void animate(Animator& a) {
    addRagdollState(a, BodySize::Adult, "police_cheer", cheerKeys());
    // Replaces the "idle" default that makeRagdollBody has set.
    a.setDefaultState("run");
    using Mode = AnimatorCondition::Mode;
    a.addTransition({"smack", "run", {{"gameOver", Mode::IsFalse}}, 0.95f, 0.1f});
    a.addTransition({"", "police_cheer", {{"gameOver", Mode::IsTrue}}, -1.0f, 0.2f});
    // The scared roll lasts as long as the sugar rush does.
    a.addTransition({"roll", "run", {{"scared", Mode::IsFalse}}, -1.0f, 0.1f});
}

// The baton the body holds becomes the dangerous part: a collider tagged "Stok" that names
// its officer.
void armBaton(SceneObject& baton, AIController& ai) {
    baton.setTag("Stok");
    auto& stick = baton.addComponent<BoxCollider>();
    stick.setSize({0.14f, 0.7f, 0.14f});
    baton.addComponent<ai_weapon>().parent = &ai;
    ai.stok = &stick;
}

} // namespace

AIController& makePoliceman(Scene& scene, SceneObject* parent, const PolicemanDef& def) {
    SceneObject& root = scene.createObject("Politie_" + std::to_string(def.enemy_id), parent, false);
    root.setTag("Politie");
    auto& capsule = root.addComponent<CapsuleCollider>();
    capsule.setRadius(0.4f);
    auto& agent = root.addComponent<NavMeshAgent>();
    agent.setRadius(0.45f);
    agent.setAcceleration(30.0f);
    agent.setAngularSpeed(540.0f);
    agent.setSpeed(6.0f);
    agent.setStoppingDistance(0.5f);
    auto& ai = root.addComponent<AIController>();
    ai.ai = &agent;
    ai.enemy_id = def.enemy_id;
    ai.Player = def.player;
    RagdollBodyDef body;
    body.shirt = def.uniform;
    body.pants = def.trousers;
    body.skin = def.skin;
    body.policeCap = true;
    body.baton = true;
    body.policeHuman = true;
    RagdollBody built = makeRagdollBody(scene, root, body);
    // The body builder marks the bones but does not know their owner, so the link to this officer
    // is made here.
    for (ragDollParent* bone : built.parents) bone->parent_police = &ai;
    ai.ragdolls.assign(built.bones.begin(), built.bones.end());
    ai.anim = built.animator;
    animate(*built.animator);
    if (built.baton) armBaton(*built.baton, ai);
    // An adult body is 2.268 m high, which puts the centre at 1.134 and the capsule's lower end at
    // the root's origin.
    capsule.setHeight(built.height);
    capsule.setCenter({0, built.height * 0.5f, 0});
    agent.setHeight(built.height);
    // Comes last, so an officer is switched on only with his agent, target, bones and animator in
    // place.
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
