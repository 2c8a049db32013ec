#include "park/world/PlayerCharacter.h"

#include "park/world/CharacterAtlas.h"
#include "park/world/CharacterTextures.h"
#include "park/world/ParkBuild.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "player/DontGoThroughThings.h"
#include "player/playerController.h"

using namespace tp;
using parkbuild::visual;

namespace {

using Mode = AnimatorCondition::Mode;

std::shared_ptr<Material> flat(const char* name, glm::vec4 c) {
    auto m = std::make_shared<Material>(name);
    m->setColor("_BaseColor", c);
    return m;
}

// The upper half of a sphere (the helmet shell).
std::shared_ptr<Mesh> dome() {
    static std::shared_ptr<Mesh> m = [] {
        auto s = MeshFactory::sphere(0.5f, 14, 8);
        std::vector<uint32_t> keep;
        for (size_t i = 0; i + 2 < s->indices.size(); i += 3) {
            const float y = s->positions[s->indices[i]].y + s->positions[s->indices[i + 1]].y +
                            s->positions[s->indices[i + 2]].y;
            if (y > -1e-3f) keep.insert(keep.end(), {s->indices[i], s->indices[i + 1], s->indices[i + 2]});
        }
        return parkbuild::triangles(s->positions, keep);
    }();
    return m;
}

// The helmet's yellow is in its vertices, so the material's tint (the wardrobe's default
// colour at run start, white) keeps it yellow; a tinted default colour tints it.
std::shared_ptr<Mesh> helmetShell() {
    static std::shared_ptr<Mesh> m = [] {
        const MeshFactory::Part yellow{dome().get(), glm::mat4(1.0f), {1.0f, 0.82f, 0.15f, 1.0f}};
        auto shell = MeshFactory::merge({&yellow, 1});
        shell->name = "helmet_shell";
        return shell;
    }();
    return m;
}

// One pose of the body: Euler rotations of the limbs, the hips' height and the whole model's
// lean. Every clip keys every channel, so no state leaves a limb where another put it.
struct Pose {
    glm::vec3 legL{0.0f}, legR{0.0f}, armL{0.0f, 0.0f, -6.0f}, armR{0.0f, 0.0f, 6.0f};
    glm::vec3 torso{0.0f}, neck{0.0f}, lean{0.0f};
    float hips = 0.55f;
};

template <class T>
void track(AnimationClip& c, const std::string& path, TransformChannel ch, const std::vector<Keyframe<T>>& k) {
    auto add = [&](std::initializer_list<Keyframe<glm::vec3>> keys) {
        if (ch == TransformChannel::Rotation)
            c.rotation(path, keys, Interpolation::Smooth);
        else
            c.position(path, keys, Interpolation::Smooth);
    };
    switch (k.size()) {
    case 1: add({k[0]}); break;
    case 2: add({k[0], k[1]}); break;
    case 3: add({k[0], k[1], k[2]}); break;
    case 4: add({k[0], k[1], k[2], k[3]}); break;
    default: add({k[0], k[1], k[2], k[3], k[4]}); break;
    }
}

std::shared_ptr<AnimationClip> clip(const char* name, std::vector<std::pair<float, Pose>> keys) {
    auto c = std::make_shared<AnimationClip>(name);
    auto channel = [&](const char* path, glm::vec3 Pose::*member) {
        std::vector<Keyframe<glm::vec3>> k;
        for (auto& [t, p] : keys) k.push_back({t, p.*member});
        track(*c, path, TransformChannel::Rotation, k);
    };
    channel("Hips/LegL", &Pose::legL);
    channel("Hips/LegR", &Pose::legR);
    channel("Hips/Torso/ArmL", &Pose::armL);
    channel("Hips/Torso/ArmR", &Pose::armR);
    channel("Hips/Torso", &Pose::torso);
    channel("Hips/Torso/Neck", &Pose::neck);
    channel("", &Pose::lean);
    std::vector<Keyframe<glm::vec3>> hips;
    for (auto& [t, p] : keys) hips.push_back({t, {0.0f, p.hips, 0.0f}});
    track(*c, "Hips", TransformChannel::Position, hips);
    return c;
}

Pose stride(float swing, float lean, float roll = 0.0f) {
    Pose p;
    p.legL.x = swing;
    p.legR.x = -swing;
    p.armL.x = -swing * 1.1f;
    p.armR.x = swing * 1.1f;
    p.torso.x = lean;
    p.lean.z = roll;
    p.hips = 0.6f;
    return p;
}

Pose passing(float lean, float roll = 0.0f) {
    Pose p;
    p.torso.x = lean;
    p.lean.z = roll;
    p.hips = 0.52f;
    return p;
}

std::shared_ptr<AnimationClip> runClip(const char* name, float period, float swing, float lean, float roll) {
    return clip(name, {{0.0f, stride(swing, lean, roll)},
                       {period * 0.25f, passing(lean, roll)},
                       {period * 0.5f, stride(-swing, lean, roll)},
                       {period * 0.75f, passing(lean, roll)},
                       {period, stride(swing, lean, roll)}});
}

void addClips(Animator& a) {
    Pose rest, breathe;
    breathe.hips = 0.535f;
    breathe.neck.x = 4.0f;
    breathe.armL.z = -9.0f;
    breathe.armR.z = 9.0f;
    a.addState({"idle", clip("idle", {{0.0f, rest}, {0.8f, breathe}, {1.6f, rest}}), 1.0f, true});
    a.addState({"run", runClip("run", 0.5f, 38.0f, 8.0f, 0.0f), 1.0f, true});
    a.addState({"turn_left", runClip("turn_left", 0.5f, 34.0f, 8.0f, 12.0f), 1.0f, true});
    a.addState({"turn_right", runClip("turn_right", 0.5f, 34.0f, 8.0f, -12.0f), 1.0f, true});
    Pose tuck;
    tuck.legL.x = -55.0f;
    tuck.legR.x = -25.0f;
    tuck.armL.z = -150.0f;
    tuck.armR.z = 150.0f;
    tuck.hips = 0.62f;
    a.addState({"jump", clip("jump", {{0.0f, rest}, {0.15f, tuck}, {0.4f, tuck}})});
    a.addState({"charge", runClip("charge", 0.3f, 45.0f, 32.0f, 0.0f), 1.0f, true});
    Pose recoil;
    recoil.torso.x = -18.0f;
    recoil.neck.x = -25.0f;
    recoil.armL.z = -60.0f;
    recoil.armR.z = 60.0f;
    a.addState({"hit", clip("hit", {{0.0f, rest}, {0.1f, recoil}, {0.35f, rest}})});
    Pose down;
    down.lean.x = -82.0f;
    down.armL.z = -100.0f;
    down.armR.z = 100.0f;
    down.legL.z = -12.0f;
    down.legR.z = 12.0f;
    down.neck.x = -10.0f;
    down.hips = 0.5f;
    a.addState({"knockout", clip("knockout", {{0.0f, rest}, {0.45f, down}, {0.6f, down}})});
    // Death: thrown up and back, flat on the back with the limbs spread, a small bounce, and
    // it stays there.
    Pose dead = down;
    dead.lean.x = -90.0f;
    dead.hips = 0.42f;
    dead.armL.z = -125.0f;
    dead.armR.z = 125.0f;
    dead.legL.z = -20.0f;
    dead.legR.z = 20.0f;
    dead.neck.x = -20.0f;
    Pose bounce = dead;
    bounce.lean.x = -78.0f;
    a.addState({"death", clip("death", {{0.0f, rest}, {0.12f, recoil}, {0.45f, dead}, {0.58f, bounce}, {0.75f, dead}})});
    Pose crouch = rest;
    crouch.hips = 0.4f;
    crouch.legL.x = crouch.legR.x = -35.0f;
    crouch.armL.z = -40.0f;
    crouch.armR.z = 40.0f;
    a.addState({"jumpStart", clip("jumpStart", {{0.0f, rest}, {0.1f, crouch}, {0.25f, tuck}})});
    // The smash: crouch, rise with the arms up, slam the head down on landing.
    Pose slam = down;
    slam.lean.x = 35.0f;
    slam.hips = 0.45f;
    a.addState({"smash", clip("smash", {{0.0f, rest}, {0.25f, crouch}, {0.7f, tuck}, {0.95f, slam}, {1.25f, rest}})});
    Pose spinA = rest, spinB = rest, spinC = rest;
    spinA.armL.z = spinB.armL.z = spinC.armL.z = -85.0f;
    spinA.armR.z = spinB.armR.z = spinC.armR.z = 85.0f;
    spinB.lean.y = 120.0f;
    spinC.lean.y = 240.0f;
    Pose spinD = spinA;
    spinD.lean.y = 360.0f;
    a.addState({"whirlwind", clip("whirlwind", {{0.0f, spinA}, {0.1f, spinB}, {0.2f, spinC}, {0.3f, spinD}}), 1.0f, true});
    a.setDefaultState("idle");
}

void addTransitions(Animator& a) {
    auto t = [&](const char* from, const char* to, std::vector<AnimatorCondition> when, float fade,
                 float exitTime = -1.0f) { a.addTransition({from, to, std::move(when), exitTime, fade}); };
    const AnimatorCondition up{"knockout", Mode::IsFalse}, calm{"Charge", Mode::IsFalse};
    const AnimatorCondition alive{"hit", Mode::IsFalse};
    // "hit" is the death flag (the hit reaction is the state "hit", played by name).
    t("", "death", {{"hit", Mode::IsTrue}}, 0.08f);
    t("death", "idle", {alive}, 0.3f);
    t("", "knockout", {{"knockout", Mode::IsTrue}, alive}, 0.1f);
    t("", "whirlwind", {{"whirlwind", Mode::IsTrue}, up, alive}, 0.1f);
    t("whirlwind", "run", {{"whirlwind", Mode::IsFalse}}, 0.15f);
    t("smash", "run", {}, 0.15f, 1.0f);
    t("jumpStart", "jump", {}, 0.05f, 1.0f);
    t("knockout", "idle", {up}, 0.3f);
    t("", "hit", {{"hit_forward", Mode::IsTrue}, up, alive}, 0.05f);
    t("hit", "run", {}, 0.15f, 1.0f);
    t("", "charge", {{"Charge", Mode::IsTrue}, up, alive}, 0.08f);
    t("charge", "run", {calm}, 0.15f);
    t("", "jump", {{"Jump", Mode::IsTrue}, up, calm, alive}, 0.08f);
    t("jump", "run", {{"Jump", Mode::IsFalse}}, 0.15f);
    for (const char* from : {"run", "idle"}) {
        t(from, "turn_right", {{"moveRight", Mode::IsTrue}}, 0.12f);
        t(from, "turn_left", {{"moveLeft", Mode::IsTrue}}, 0.12f);
    }
    t("turn_right", "run", {{"moveRight", Mode::IsFalse}}, 0.12f);
    t("turn_left", "run", {{"moveLeft", Mode::IsFalse}}, 0.12f);
    t("run", "idle", {{"idle", Mode::IsTrue}}, 0.2f);
    t("idle", "run", {{"idle", Mode::IsFalse}}, 0.15f);
}

SceneObject& limb(Scene& scene, SceneObject& parent, const char* name, glm::vec3 at) {
    SceneObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

std::shared_ptr<AnimationClip> scaleClip(const char* name, const char* path,
                                          std::initializer_list<Keyframe<glm::vec3>> keys);

struct Palette {
    std::shared_ptr<Material> body, white, ink, cheek, helmet, stripe;
};

// The body's meshes, laid out for the layered material; made once, shared by every character.
struct BodyMeshes {
    std::shared_ptr<Mesh> skull, ear, nose, hand, leg, shoe, belly, hips, arm;
};

// The gender blend: a narrower waist and shoulders, rounder hips and a bust.
void addFemaleShape(Mesh& belly) {
    BlendShape female{"female", {}, {}};
    for (const glm::vec3& p : belly.positions) {
        const float y = p.y; // -0.36 (hips) .. 0.36 (shoulders)
        const float waist = std::max(0.0f, 1.0f - std::abs(y + 0.02f) / 0.16f);
        const float hips = std::max(0.0f, 1.0f - std::abs(y + 0.26f) / 0.14f);
        const float shoulders = std::max(0.0f, (y - 0.16f) / 0.2f);
        const float bust = std::max(0.0f, 1.0f - std::abs(y - 0.11f) / 0.1f) * std::max(0.0f, p.z / 0.25f);
        const glm::vec3 out(p.x, 0.0f, p.z);
        female.deltaPositions.push_back(out * (-0.24f * waist + 0.24f * hips - 0.18f * shoulders) +
                                        glm::vec3(0.0f, 0.0f, 0.13f * bust));
    }
    belly.blendShapes.push_back(std::move(female));
    belly.markChanged();
}

const BodyMeshes& bodyMeshes() {
    static const BodyMeshes m = [] {
        using namespace characterAtlas;
        BodyMeshes b;
        b.skull = MeshFactory::sphere(0.5f, 16, 10);
        mapSphere(*b.skull, kHead);
        for (auto* part : {&b.ear, &b.nose, &b.hand}) {
            *part = MeshFactory::sphere(0.5f, 9, 6);
            mapFlat(**part, kBare);
        }
        b.leg = MeshFactory::capsule(0.11f, 0.58f, 8);
        mapCylinder(*b.leg, kLeg);
        b.shoe = MeshFactory::box(glm::vec3(1.0f));
        mapCylinder(*b.shoe, kShoe);
        b.belly = MeshFactory::capsule(kShoulderWidth * 0.5f, 0.72f, 10);
        mapCylinder(*b.belly, kTorso);
        addFemaleShape(*b.belly);
        b.hips = MeshFactory::cylinder(0.24f, 0.16f, 10);
        mapCylinder(*b.hips, kHips);
        b.arm = MeshFactory::capsule(0.075f, 0.48f, 8);
        mapCylinder(*b.arm, kArm);
        // Vertex alpha marks the shoes: the shoe layer paints nothing else.
        for (auto* part : {&b.skull, &b.ear, &b.nose, &b.hand, &b.leg, &b.belly, &b.hips, &b.arm})
            MeshFactory::paint(**part, {1.0f, 1.0f, 1.0f, 0.0f});
        MeshFactory::paint(*b.shoe, glm::vec4(1.0f));
        return b;
    }();
    return m;
}

// A plain tee, shorts and shoes in the given colours, for characters built without a wardrobe.
std::shared_ptr<Material> plainBody(const PlayerCharacterDef& def) {
    auto m = std::make_shared<Material>("char_body", Material::Shader::Character);
    m->setTexture("skin", Texture::solid(def.skin));
    m->setTexture("shirt", characterTextures::paintItem(item_Type::shirt, "SHIRT"));
    m->setTexture("pants", characterTextures::paintItem(item_Type::pants, "SHORT"));
    m->setTexture("schoenen", characterTextures::paintShoes());
    m->setColor("shirt_color", def.shirt);
    m->setColor("pants_color", def.pants);
    return m;
}

// The mega head: "grow" blows the head up and holds it, "shrink" lets it back down. It scales a
// parent of the head, so the candy's own head scale multiplies with it.
Animator& buildHeadGrow(SceneObject& grow) {
    auto& a = grow.addComponent<Animator>();
    auto still = scaleClip("default", "", {{0.0f, glm::vec3(1.0f)}});
    auto up = scaleClip("grow", "", {{0.0f, glm::vec3(1.0f)}, {0.25f, glm::vec3(kMegaHeadScale * 1.12f)},
                                     {0.4f, glm::vec3(kMegaHeadScale)}});
    auto big = scaleClip("big", "", {{0.0f, glm::vec3(kMegaHeadScale)}});
    auto down = scaleClip("shrink", "", {{0.0f, glm::vec3(kMegaHeadScale)}, {0.3f, glm::vec3(1.0f)}});
    a.addState({"default", still});
    a.addState({"grow", up});
    a.addState({"big", big, 1.0f, true});
    a.addState({"shrink", down});
    a.addTransition({"grow", "big", {}, 1.0f, 0.0f});
    a.addTransition({"shrink", "default", {}, 1.0f, 0.0f});
    a.setDefaultState("default");
    return a;
}

Transform& buildHead(Scene& scene, SceneObject& neck, const Palette& c, PlayerCharacter& out) {
    SceneObject& grow = limb(scene, neck, "HeadGrow", glm::vec3(0.0f));
    out.headGrow = &buildHeadGrow(grow);
    SceneObject& head = limb(scene, grow, "Head", glm::vec3(0.0f));
    auto ball = MeshFactory::sphere(0.5f, 16, 10);
    const BodyMeshes& body = bodyMeshes();
    visual(scene, head, "Skull", body.skull, c.body, {0.0f, 0.48f, 0.0f}, glm::vec3(0.0f), glm::vec3(kHeadDiameter));
    for (float side : {-1.0f, 1.0f}) {
        visual(scene, head, "Eye", ball, c.white, {0.17f * side, 0.5f, 0.41f}, glm::vec3(0.0f),
               {0.2f, 0.24f, 0.14f});
        visual(scene, head, "Pupil", ball, c.ink, {0.16f * side, 0.49f, 0.47f}, glm::vec3(0.0f),
               {0.1f, 0.13f, 0.06f});
        visual(scene, head, "Cheek", ball, c.cheek, {0.3f * side, 0.33f, 0.36f}, glm::vec3(0.0f),
               {0.12f, 0.07f, 0.05f});
        visual(scene, head, "Ear", body.ear, c.body, {0.5f * side, 0.45f, 0.0f}, glm::vec3(0.0f),
               {0.1f, 0.17f, 0.12f});
    }
    visual(scene, head, "Nose", body.nose, c.body, {0.0f, 0.4f, 0.5f}, glm::vec3(0.0f), {0.1f, 0.09f, 0.1f});
    visual(scene, head, "Mouth", MeshFactory::torus(0.09f, 0.025f, 10, 4), c.ink, {0.0f, 0.27f, 0.44f},
           {70.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.6f});
    // The helmet sits back on the head, its rim rising over the forehead.
    SceneObject& helmet = limb(scene, head, "Helmet", glm::vec3(0.0f));
    out.helmetObject = &helmet;
    visual(scene, helmet, "Shell", helmetShell(), c.helmet, {0.0f, 0.56f, -0.02f}, {-14.0f, 0.0f, 0.0f},
           glm::vec3(1.1f, 1.0f, 1.1f));
    visual(scene, helmet, "HelmetStripe", dome(), c.stripe, {0.0f, 0.565f, -0.02f}, {-14.0f, 0.0f, 0.0f},
           glm::vec3(0.26f, 1.02f, 1.12f));
    return head.transform();
}

void buildBody(Scene& scene, SceneObject& model, const Palette& c, PlayerCharacter& out) {
    const BodyMeshes& body = bodyMeshes();
    SceneObject& hips = limb(scene, model, "Hips", {0.0f, 0.55f, 0.0f});
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& leg = limb(scene, hips, side < 0 ? "LegL" : "LegR", {0.13f * side, 0.0f, 0.0f});
        visual(scene, leg, "Leg", body.leg, c.body, {0.0f, -0.26f, 0.0f});
        visual(scene, leg, "Shoe", body.shoe, c.body, {0.0f, -0.5f, 0.06f}, glm::vec3(0.0f),
               {0.18f, 0.11f, 0.3f});
    }
    SceneObject& torso = limb(scene, hips, "Torso", glm::vec3(0.0f));
    SceneObject& belly = visual(scene, torso, "Belly", body.belly, c.body, {0.0f, 0.3f, 0.0f});
    out.bodyRenderer = belly.getComponent<MeshRenderer>();
    visual(scene, torso, "Shorts", body.hips, c.body, {0.0f, 0.02f, 0.0f});
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& arm = limb(scene, torso, side < 0 ? "ArmL" : "ArmR", {0.3f * side, 0.52f, 0.0f});
        visual(scene, arm, "Arm", body.arm, c.body, {0.0f, -0.2f, 0.0f});
        visual(scene, arm, "Hand", body.hand, c.body, {0.0f, -0.45f, 0.0f}, glm::vec3(0.0f),
               glm::vec3(0.17f));
    }
    SceneObject& neck = limb(scene, torso, "Neck", {0.0f, 0.6f, 0.0f});
    out.head = &buildHead(scene, neck, c, out);
}

ParticleSystem& dust(SceneObject& o) {
    auto& fx = o.addComponent<ParticleSystem>();
    ParticleSettings& s = fx.settings;
    s.duration = 0.5f;
    s.maxParticles = 24;
    s.bursts = {{0.0f, 14}};
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.6f;
    s.speedMin = 1.2f;
    s.speedMax = 2.6f;
    s.sizeMin = 0.25f;
    s.sizeMax = 0.45f;
    s.startColor = {0.86f, 0.78f, 0.64f, 0.9f};
    s.startColorAlt = {0.95f, 0.92f, 0.85f, 0.9f};
    s.gravityModifier = 0.15f;
    s.drag = 2.5f;
    s.radius = 0.35f;
    s.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    s.sizeOverLife = {{0.0f, 0.6f}, {1.0f, 1.4f}};
    return fx;
}

// A looping system whose particles fade out as they shrink.
struct LoopLook {
    int maxParticles;
    float rate, lifeMin, lifeMax, speedMax, sizeMin, sizeMax, radius, endSize, rise;
    glm::vec4 a, b;
};

ParticleSystem& fadingLoop(SceneObject& o, const LoopLook& look) {
    auto& fx = o.addComponent<ParticleSystem>();
    ParticleSettings& s = fx.settings;
    s.looping = true;
    s.maxParticles = look.maxParticles;
    s.rateOverTime = look.rate;
    s.lifetimeMin = look.lifeMin;
    s.lifetimeMax = look.lifeMax;
    s.speedMin = 0.0f;
    s.speedMax = look.speedMax;
    s.sizeMin = look.sizeMin;
    s.sizeMax = look.sizeMax;
    s.startColor = look.a;
    s.startColorAlt = look.b;
    s.gravityModifier = -look.rise;
    s.radius = look.radius;
    s.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, look.endSize}};
    return fx;
}

// The charge's trail: warm sparks left hanging in the air behind the running character.
ParticleSystem& trail(SceneObject& o) {
    return fadingLoop(o, {60, 70.0f, 0.3f, 0.5f, 0.6f, 0.35f, 0.55f, 0.3f, 0.2f, 0.0f, {1.0f, 0.9f, 0.35f, 0.9f},
                          {1.0f, 0.55f, 0.2f, 0.9f}});
}

std::shared_ptr<AnimationClip> scaleClip(const char* name, const char* path,
                                          std::initializer_list<Keyframe<glm::vec3>> keys) {
    auto c = std::make_shared<AnimationClip>(name);
    c->scale(path, keys, Interpolation::Smooth);
    return c;
}

std::shared_ptr<Material> glowing(const char* name, glm::vec4 c) {
    auto m = std::make_shared<Material>(name, Material::Shader::Unlit);
    m->setColor("_BaseColor", c);
    return m;
}

// Light, not matter: effects cast no shadow.
void shadowless(SceneObject& o) {
    std::vector<MeshRenderer*> all;
    o.getComponentsInChildren(all, true);
    for (MeshRenderer* r : all) r->castShadows = false;
}

// Streaks emitted around the body and left behind in the world, so a fast runner draws lines
// (turbo, whirlwind) or a rising, sparkling wake (sugar rush).
ParticleSystem& streaks(SceneObject& o, glm::vec4 a, glm::vec4 b, float rise) {
    return fadingLoop(o, {80, 90.0f, 0.25f, 0.5f, 1.0f, 0.12f, 0.3f, 0.9f, 0.3f, rise, a, b});
}

// The charge's speed lines: thin bright rods beside and above the character, running back
// past it over and over; the object is shown only while a charge runs.
SceneObject& buildPowerLines(Scene& scene, SceneObject& root) {
    SceneObject& lines = scene.createObject("PowerLines", &root, false);
    auto white = glowing("power_lines", {1.0f, 1.0f, 0.92f, 1.0f});
    const glm::vec3 at[6] = {{-0.85f, 0.7f, 0.0f}, {0.85f, 0.9f, 0.0f}, {-0.6f, 1.9f, 0.0f},
                             {0.65f, 1.6f, 0.0f}, {0.0f, 2.6f, 0.0f},  {-1.0f, 1.3f, 0.0f}};
    auto run = std::make_shared<AnimationClip>("run");
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Line" + std::to_string(i);
        visual(scene, lines, name.c_str(), parkbuild::unitBox(), white, at[i], glm::vec3(0.0f),
               {0.04f, 0.04f, 1.4f + 0.2f * float(i % 3)});
        // Each rod runs from ahead of the head to behind the heels, out of step with the others.
        const float lead = 0.07f * float(i);
        const glm::vec3 front = at[i] + glm::vec3(0.0f, 0.0f, 1.8f), back = at[i] + glm::vec3(0.0f, 0.0f, -2.4f);
        const glm::vec3 mid = front + (back - front) * (lead / 0.4f);
        if (i == 0)
            run->position(name, {{0.0f, front}, {0.4f, back}});
        else
            run->position(name, {{0.0f, mid}, {0.4f - lead, back}, {0.4f - lead + 0.001f, front}, {0.4f, mid}});
    }
    shadowless(lines);
    auto& a = lines.addComponent<Animator>();
    a.addState({"run", run, 1.0f, true});
    return lines;
}

// The glow of a charge or of protection: a bright ring at the feet and a halo over the head
// that pulse ("show"), hidden otherwise ("default").
Animator& buildGlow(Scene& scene, SceneObject& root) {
    SceneObject& rig = scene.createObject("GraceGlow", &root);
    SceneObject& glow = scene.createObject("Glow", &rig, false);
    auto gold = glowing("grace_glow", {1.0f, 0.9f, 0.3f, 1.0f});
    visual(scene, glow, "Ring", MeshFactory::torus(0.75f, 0.06f, 24, 4), gold, {0.0f, 0.08f, 0.0f});
    visual(scene, glow, "Halo", MeshFactory::torus(0.42f, 0.045f, 20, 4), gold, {0.0f, kCharacterHeight + 0.25f, 0.0f});
    shadowless(glow);
    auto& a = rig.addComponent<Animator>();
    auto hidden = std::make_shared<AnimationClip>("default");
    hidden->active("Glow", {{0.0f, false}});
    auto show = std::make_shared<AnimationClip>("show");
    show->active("Glow", {{0.0f, true}});
    show->scale("Glow", {{0.0f, glm::vec3(1.0f)}, {0.15f, glm::vec3(1.12f, 1.0f, 1.12f)}, {0.3f, glm::vec3(1.0f)}},
                Interpolation::Smooth);
    a.addState({"default", hidden});
    a.addState({"show", show, 1.0f, true});
    a.setDefaultState("default");
    return a;
}

// The whirlwind around the character: a spinning funnel that pops in ("spawn") and shrinks
// away ("hide"); built inactive, shown only while the whirlwind runs.
Animator& buildWhirlwind(Scene& scene, SceneObject& root) {
    SceneObject& rig = scene.createObject("Wervelwind", &root, false);
    SceneObject& funnel = scene.createObject("Funnel", &rig);
    auto wind = flat("whirlwind", {0.85f, 0.95f, 1.0f, 1.0f});
    for (int i = 0; i < 3; ++i) {
        const float r = 0.7f + 0.35f * float(i);
        visual(scene, funnel, "Band", MeshFactory::torus(r, 0.06f, 20, 4), wind, {0.0f, 0.5f + 0.6f * float(i), 0.0f},
               {0.0f, 40.0f * float(i), 8.0f});
    }
    auto& a = rig.addComponent<Animator>();
    auto spawn = scaleClip("spawn", "", {{0.0f, glm::vec3(0.05f)}, {0.2f, glm::vec3(1.15f)}, {0.3f, glm::vec3(1.0f)}});
    auto spin = std::make_shared<AnimationClip>("spin");
    spin->rotation("Funnel", {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.1f, {0.0f, 120.0f, 0.0f}}, {0.2f, {0.0f, 240.0f, 0.0f}},
                              {0.3f, {0.0f, 360.0f, 0.0f}}});
    auto hide = scaleClip("hide", "", {{0.0f, glm::vec3(1.0f)}, {0.4f, glm::vec3(0.05f)}});
    a.addState({"spawn", spawn});
    a.addState({"spin", spin, 1.0f, true});
    a.addState({"hide", hide});
    a.addTransition({"spawn", "spin", {}, 1.0f, 0.0f});
    a.setDefaultState("spawn");
    return a;
}

// The smash's shock wave: a flat trigger volume named and tagged "shockWave" that grows out
// from the character's feet over half a second and is gone again ("show"). It does not ride on
// the character's body: what it sweeps over (a pond, a jump pad, a ring) is the wave's business,
// not the character's own trigger rules. It stays above the ground.
Animator& buildShockwave(Scene& scene, SceneObject* parent) {
    SceneObject& rig = scene.createObject("ShockWaveRig", parent, false);
    SceneObject& wave = scene.createObject("shockWave", &rig, false);
    wave.setTag("shockWave");
    wave.transform().setLocalScale(glm::vec3(0.2f, 1.0f, 0.2f));
    auto& volume = wave.addComponent<BoxCollider>();
    volume.setSize({2.0f, 2.0f, 2.0f});
    volume.setCenter({0.0f, 1.2f, 0.0f});
    volume.setTrigger(true);
    visual(scene, wave, "Ring", MeshFactory::torus(1.0f, 0.08f, 28, 4), flat("shockwave", {1.0f, 0.93f, 0.6f, 1.0f}),
           {0.0f, 0.15f, 0.0f});
    auto& a = rig.addComponent<Animator>();
    auto show = std::make_shared<AnimationClip>("show");
    show->active("shockWave", {{0.0f, true}, {0.5f, false}});
    show->scale("shockWave", {{0.0f, {0.2f, 1.0f, 0.2f}}, {0.45f, {kShockWaveReach, 1.0f, kShockWaveReach}}});
    a.addState({"default", std::make_shared<AnimationClip>("default")});
    a.addState({"show", show});
    a.setDefaultState("default");
    return a;
}

void addPhysics(Scene& scene, SceneObject& root, const PlayerCharacterDef& def, PlayerCharacter& out) {
    SceneObject& body = scene.createObject("Body", &root);
    body.setTag("Playerbody");
    auto& capsule = body.addComponent<CapsuleCollider>();
    capsule.setRadius(kCharacterRadius);
    capsule.setHeight(kCharacterHeight);
    capsule.setCenter({0.0f, kCharacterHeight * 0.5f, 0.0f});

    auto& rb = root.addComponent<Rigidbody>();
    rb.setMass(kCharacterMass);
    rb.setDrag(kCharacterDrag);
    rb.setConstraints(FreezeRotation);
    rb.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
    out.body = &rb;

    out.trail = &scene.createObject("Trail", &root);
    out.trail->setTag("playerTrail");
    out.trail->transform().setLocalPosition({0.0f, 0.45f, -0.5f});
    trail(*out.trail);
    // What the trail passes over (a spike mat) is told by this trigger. Its own kinematic body
    // carried along by the character keeps it apart from the character's body: the trail picks
    // nothing up and dies in no pond, the body's own rules do that.
    auto& wake = out.trail->addComponent<BoxCollider>();
    wake.setSize({0.7f, 0.8f, 0.7f});
    wake.setCenter({0.0f, -0.05f, 0.0f});
    wake.setTrigger(true);
    out.trail->addComponent<Rigidbody>().setKinematic(true);
    SceneObject& dustObj = scene.createObject("LandingDust", &root);
    dustObj.transform().setLocalPosition({0.0f, 0.05f, 0.0f});
    out.landingDust = &dust(dustObj);

    SceneObject& speed = scene.createObject("SpeedParticles", &root);
    speed.transform().setLocalPosition({0.0f, 1.1f, 0.0f});
    out.speedParticles = &streaks(speed, {1.0f, 1.0f, 1.0f, 0.9f}, {0.7f, 0.9f, 1.0f, 0.9f}, 0.0f);
    SceneObject& sugar = scene.createObject("SugarRushParticles", &root);
    sugar.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    out.sugarRushParticles = &streaks(sugar, {1.0f, 0.4f, 0.75f, 1.0f}, {1.0f, 0.92f, 0.3f, 1.0f}, 0.25f);

    out.antiTunnel = &root.addComponent<DontGoThroughThings>();
    auto& pc = root.addComponent<playerController>();
    pc.rb = &rb;
    // Played-in tuning: a key turns the runner about 150 degrees a second, and a charge (which
    // turns by rotateSpeed - 1.25) still steers the same way at a little over half that.
    pc.rotateSpeed = kCharacterTurnRate;
    pc.startPosition = def.startPosition;
    pc.char_anim = out.animator;
    pc.landing_particles = out.landingDust;
    pc.charge_particles = out.trail->getComponent<ParticleSystem>();
    pc.power_lines = out.powerLines = &buildPowerLines(scene, root);
    pc.grace_anim = out.glow = &buildGlow(scene, root);
    pc.wervelwind = out.whirlwind = &buildWhirlwind(scene, root);
    pc.shockwave = out.shockwave = &buildShockwave(scene, root.parent());
    out.controller = &pc;
}

} // namespace

PlayerCharacter makePlayerCharacter(Scene& scene, SceneObject* parent, const PlayerCharacterDef& def) {
    PlayerCharacter out;
    Palette c;
    c.body = def.body ? def.body : plainBody(def);
    out.bodyMaterial = c.body;
    c.white = flat("char_eye", {1.0f, 1.0f, 1.0f, 1.0f});
    c.ink = flat("char_ink", {0.12f, 0.1f, 0.14f, 1.0f});
    c.cheek = flat("char_cheek", {1.0f, 0.55f, 0.55f, 1.0f});
    c.helmet = def.helmet ? def.helmet : flat("helmet", glm::vec4(1.0f));
    c.stripe = flat("helmet_stripe", {1.0f, 1.0f, 1.0f, 1.0f});
    out.helmet = c.helmet;

    // Built inactive so every field is set before the components wake up.
    SceneObject& root = scene.createObject(def.name, parent, false);
    if (def.playable) root.setTag("Player");
    if (def.startPosition)
        root.transform().setPositionAndRotation(def.startPosition->position(), def.startPosition->rotation());
    SceneObject& model = scene.createObject("Model", &root);
    buildBody(scene, model, c, out);
    out.animator = &model.addComponent<Animator>();
    addClips(*out.animator);
    addTransitions(*out.animator);
    if (def.playable)
        addPhysics(scene, root, def, out);
    else
        out.animator->setBool("idle", true);
    root.setActive(true);
    out.object = &root;
    return out;
}
