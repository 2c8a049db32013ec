/*
 * Builds worms, meteor zones, bear traps and birds whose motion and timing live in animation
 * clips: tracks move child objects, and events at set times call the controllers. Each make
 * function starts from a switched-off root, adds the Animator, its states and the controller, and
 * gives the controller pointers to its parts. Tracks find children by name relative to the
 * Animator, so renaming an object means changing its tracks as well. buildHazardPrefabs goes
 * through the layout and fills the session's pools that are still empty.
 */
#include "park/world/HazardPrefabs.h"

#include "hazards/birdController.h"
#include "hazards/enemyWorm.h"
#include "hazards/meteorCollider.h"
#include "hazards/poopCollider.h"
#include "hazards/trapController.h"
#include "hazards/warningAnimation.h"
#include "park/world/ParkBuild.h"
#include "park/world/WarningMarker.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFactory.h"
#include "session/gameController.h"

#include <glm/trigonometric.hpp>

#include <cmath>
#include <memory>

using namespace tp;
using parkbuild::visual;

namespace {

constexpr int kWormSegments = 7;
constexpr float kArcRadius = 4.0f;     // the arc's craters lie this far either side of the hole
constexpr float kArcSegmentLag = 0.12f; // seconds between one segment and the next
// The time one segment takes for its whole turn. The seventh starts after six lags, at 0.72 s, and
// ends at 2.52 s, so kWormArcSeconds has to be later than that for the keys to stay in order.
constexpr float kArcSweepSeconds = 1.8f;
constexpr float kArcStartAngle = -130.0f; // below the ground on both ends
constexpr float kMeteorHeight = 45.0f;
constexpr float kBirdRoute = 150.0f; // metres flown along the heading
// These have to lie within kBirdFlightSeconds, the length of the flight clip, or their events are
// never reached.
constexpr float kPoepTimes[3] = {4.6f, 5.3f, 6.0f};

// The length is set by hand because keys alone do not always give it: the idle clip has no tracks
// at all, and others hold their last pose for a while.
std::shared_ptr<AnimationClip> clip(const char* name, float length) {
    auto c = std::make_shared<AnimationClip>(name);
    c->setLength(length);
    return c;
}

// A state that holds whatever pose the object has: the entry state of a hazard at rest.
void addIdle(Animator& a, const char* name = "idle") { a.addState({name, clip(name, 0.1f), 1.0f, true}); }

SceneObject& crater(Scene& scene, SceneObject& parent, const char* name, glm::vec3 at, float radius,
                    ParkMaterials& mats, uint32_t seed) {
    // Created switched off; the worm and meteor clips show it through their events.
    SceneObject& k = scene.createObject(name, &parent, false);
    k.transform().setLocalPosition(at);
    visual(scene, k, "Hole", MeshFactory::cylinder(radius, 0.06f, 16), mats.get("crater", {0.28f, 0.18f, 0.1f, 1.0f}),
           glm::vec3(0.0f));
    visual(scene, k, "Rim", MeshFactory::torus(radius, radius * 0.14f, 16, 6),
           mats.get("crater_rim", {0.5f, 0.36f, 0.22f, 1.0f}), {0.0f, 0.04f, 0.0f}, glm::vec3(0.0f),
           {1.0f, 0.6f, 1.0f});
    auto stone = mats.get("crater_rock", {0.55f, 0.52f, 0.5f, 1.0f});
    for (int i = 0; i < 5; ++i) {
        // Steps of 1.3 radians spread five rocks over 5.2 of the circle's 6.28, so they do not
        // land on each other. The seed turns the whole set, which makes neighbouring craters look
        // different.
        const float a = float(i) * 1.3f + float(seed);
        const float r = radius * (1.05f + 0.1f * float(i % 2));
        // Multiplying the seed by 7 keeps the rock shapes of different craters apart, as i stays
        // below 5: seed 1 uses 7 to 11, seed 2 uses 14 to 18.
        visual(scene, k, "Rock", MeshFactory::rock(0.22f + 0.05f * float(i % 3), seed * 7 + uint32_t(i)), stone,
               {std::cos(a) * r, 0.12f, std::sin(a) * r});
    }
    return k;
}

// The worm's warning: the marker pops up, holds, shrinks, lets the worm out and goes away.
SceneObject& wormWarning(Scene& scene, SceneObject& root, ParkMaterials& mats, enemyWorm& worm) {
    SceneObject& w = makeWarningMarker(scene, &root, {1.2f, &mats});
    w.transform().setLocalPosition({0.0f, 3.2f, 0.0f});
    auto c = std::make_shared<AnimationClip>("showWarning");
    const float end = kWarningShowSeconds;
    // The marker overshoots to 1.3 before settling at 1, and shrinks during the last quarter of a
    // second, so the end of the warning can be seen coming.
    c->scale("", {{0.0f, glm::vec3(0.0f)},
                  {0.18f, glm::vec3(1.3f)},
                  {0.3f, glm::vec3(1.0f)},
                  {end - 0.25f, glm::vec3(1.0f)},
                  {end, glm::vec3(0.0f)}});
    // showWorm goes out 0.05 s before hideObject, while the marker that carries the event is still
    // switched on.
    c->event(end - 0.05f, "showWorm").event(end, "hideObject");
    // This relies on makeWarningMarker having put an Animator on the marker.
    w.getComponent<Animator>()->addState({"showWarning", c});
    auto& wa = w.addComponent<warningAnimation>();
    wa.warning = "worm";
    wa.worm_parent = &worm;
    return w;
}

void wormSegment(Scene& scene, SceneObject& parent, int k, glm::vec3 at, ParkMaterials& mats) {
    // The radius goes from 0.8 for segment 0 to 0.62 for segment 6. The straight worm counts from
    // the ground up, so it narrows towards the head; the arc worm has its head on segment 0 and
    // narrows towards the tail.
    const float r = 0.8f - 0.03f * float(k);
    auto skin = mats.get(k % 2 ? "worm_b" : "worm_a", k % 2 ? glm::vec4(0.93f, 0.45f, 0.55f, 1.0f)
                                                            : glm::vec4(0.98f, 0.55f, 0.62f, 1.0f));
    visual(scene, parent, "Segment", parkbuild::unitSphere(), skin, at, glm::vec3(0.0f), glm::vec3(r * 2.0f));
}

void wormHead(Scene& scene, SceneObject& parent, glm::vec3 at, glm::vec3 facing, ParkMaterials& mats) {
    auto white = mats.get("eye_white", {1.0f, 1.0f, 1.0f, 1.0f});
    auto black = mats.get("eye_black", {0.05f, 0.05f, 0.05f, 1.0f});
    // The facing should be a level unit vector. The tiny offset keeps normalize from dividing by
    // zero if it ever points straight up or down, where the cross product vanishes.
    const glm::vec3 side = glm::normalize(glm::cross(facing, glm::vec3(0.0f, 1.0f, 0.0f)) + glm::vec3(1e-4f));
    for (float s : {-1.0f, 1.0f}) {
        const glm::vec3 eye = at + facing * 0.6f + side * (0.32f * s) + glm::vec3(0.0f, 0.25f, 0.0f);
        visual(scene, parent, "Eye", parkbuild::unitSphere(), white, eye, glm::vec3(0.0f), glm::vec3(0.36f));
        // The pupil's centre is 0.14 in front of the eye's and its radius is 0.08, so it reaches
        // 0.22 and shows through the eye's surface at 0.18.
        visual(scene, parent, "Pupil", parkbuild::unitSphere(), black, eye + facing * 0.14f, glm::vec3(0.0f),
               glm::vec3(0.16f));
    }
    visual(scene, parent, "Mouth", parkbuild::unitSphere(), mats.get("worm_mouth", {0.45f, 0.08f, 0.15f, 1.0f}),
           at + facing * 0.62f - glm::vec3(0.0f, 0.2f, 0.0f), glm::vec3(0.0f), {0.6f, 0.3f, 0.3f});
}

// Straight up out of crater 0, a sway, and down again.
void straightWorm(Scene& scene, SceneObject& body, Animator& anim, ParkMaterials& mats) {
    // The top segment sits at 0.45 + 0.75 * 6 = 4.95 and ends at about 5.57, which the 5.6 high
    // capsule below covers from the ground up. Change the segment count or spacing and the capsule
    // has to follow.
    for (int k = 0; k < kWormSegments; ++k) wormSegment(scene, body, k, {0.0f, 0.45f + 0.75f * float(k), 0.0f}, mats);
    wormHead(scene, body, {0.0f, 0.45f + 0.75f * float(kWormSegments - 1), 0.0f}, {0.0f, 0.0f, 1.0f}, mats);
    auto& col = body.addComponent<CapsuleCollider>();
    col.setDirection(CapsuleCollider::Axis::Y);
    col.setRadius(0.75f);
    col.setHeight(5.6f);
    col.setCenter({0.0f, 2.8f, 0.0f});
    body.setTag("enemyStatic");
    // Six metres down puts even the top of the capsule 0.4 below the ground, so a hidden worm
    // cannot touch anyone walking there.
    const glm::vec3 down(0.0f, -6.0f, 0.0f), up(0.0f);
    auto c = clip("standard", kWormStraightSeconds);
    // Up within 0.35 s, standing until 1.7, gone by 2.1. The last key holds it below until the
    // clip ends, when the event hides the crater, so the hole never closes on a worm still in it.
    // The capsule sits on Body and follows both this and the sway.
    c->position("Body", {{0.0f, down}, {0.35f, up}, {1.7f, up}, {2.1f, down}, {kWormStraightSeconds, down}},
                Interpolation::Smooth);
    c->rotation("Body", {{0.0f, glm::vec3(0.0f)},
                         {0.35f, glm::vec3(0.0f)},
                         {0.8f, {0.0f, 0.0f, 9.0f}},
                         {1.25f, {0.0f, 0.0f, -9.0f}},
                         {1.7f, glm::vec3(0.0f)},
                         {kWormStraightSeconds, glm::vec3(0.0f)}},
                Interpolation::Smooth);
    c->event(0.05f, "showKraterRecht").event(kWormStraightSeconds, "hideKraterRecht");
    anim.addState({"standard", c});
}

// Out of crater 1, over in a half circle along the heading, into crater 2: each segment turns
// about the hole a little after the one before it.
void arcWorm(Scene& scene, SceneObject& body, Animator& anim, ParkMaterials& mats) {
    // Each segment is a ball 4 m above a pivot in the middle, and turning the pivot about X
    // carries it round: height is 4 * cos(angle) and distance along the heading 4 * sin(angle). At
    // -130 degrees it is 2.6 m underground, at -90 it comes up through crater 1, at 0 it is 4 m
    // high, and at 90 it enters crater 2.
    auto c = clip("high", kWormArcSeconds);
    const float end = -kArcStartAngle;
    for (int k = 0; k < kWormSegments; ++k) {
        SceneObject& pivot = scene.createObject("Seg" + std::to_string(k), &body);
        pivot.transform().setLocalEulerAngles({kArcStartAngle, 0.0f, 0.0f});
        SceneObject& ball = scene.createObject("Ball", &pivot);
        ball.transform().setLocalPosition({0.0f, kArcRadius, 0.0f});
        wormSegment(scene, ball, k, glm::vec3(0.0f), mats);
        // The ball turns with its pivot, so its own +Z points along the path at every angle and
        // the face looks where the worm is going.
        if (k == 0) wormHead(scene, ball, glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}, mats);
        // Collider and tag go on each ball, since the segments move separately and no single shape
        // on Body would fit the arc.
        auto& col = ball.addComponent<SphereCollider>();
        col.setRadius(0.7f);
        ball.setTag("enemyStatic");
        // Segment 3, for example, waits below until 0.36 s and arrives at 2.16 s. For segment 0
        // the first two keys fall together at time 0, which is harmless because their values are
        // equal.
        const float t0 = kArcSegmentLag * float(k);
        c->rotation("Body/Seg" + std::to_string(k), {{0.0f, {kArcStartAngle, 0.0f, 0.0f}},
                                                     {t0, {kArcStartAngle, 0.0f, 0.0f}},
                                                     {t0 + kArcSweepSeconds, {end, 0.0f, 0.0f}},
                                                     {kWormArcSeconds, {end, 0.0f, 0.0f}}});
    }
    // The head breaks the ground at -90 degrees and dives back in at +90; the tail leaves crater
    // 1 six lags later.
    const float perDegree = kArcSweepSeconds / (2.0f * end);
    // At 1.8 s for 260 degrees, the head comes up after 40 degrees, at about 0.28 s, and goes in
    // after 220, at about 1.52 s. Crater 1 closes at about 1.1 s, just after the tail has left it.
    // These times count on the segments turning at an even rate.
    const float out = (-90.0f - kArcStartAngle) * perDegree;
    const float in = (90.0f - kArcStartAngle) * perDegree;
    c->event(out, "showKrater1_boog")
        .event(out + kArcSegmentLag * float(kWormSegments - 1) + 0.1f, "hideKrater1_boog")
        .event(in, "showKrater2_boog")
        .event(kWormArcSeconds, "hideKrater2_boog");
    anim.addState({"high", c});
}

// A single burst of 60 pieces. They stay opaque for the first 60 percent of their life while
// darkening, and only then fade out.
void impactBurst(ParticleSystem& fx) {
    ParticleSettings& s = fx.settings;
    s.duration = 1.0f;
    s.maxParticles = 80;
    s.bursts = {{0.0f, 60}};
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 1.1f;
    s.speedMin = 5.0f;
    s.speedMax = 13.0f;
    s.sizeMin = 0.5f;
    s.sizeMax = 1.1f;
    s.startColor = {1.0f, 0.55f, 0.1f, 1.0f};
    s.startColorAlt = {1.0f, 0.9f, 0.3f, 1.0f};
    s.gravityModifier = 1.2f;
    s.drag = 0.8f;
    s.radius = 1.2f;
    s.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {0.6f, {0.5f, 0.4f, 0.35f, 1.0f}}, {1.0f, {0.4f, 0.4f, 0.4f, 0.0f}}};
    s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.3f}};
}

// The trail loops and starts by itself, so it burns whenever the rock it hangs on is switched on
// and the controller needs no pointer to it. At 40 a second living 0.6 s at most, about 24 are
// alive at once, well under the cap.
void fireTrail(ParticleSystem& fx) {
    ParticleSettings& s = fx.settings;
    s.looping = true;
    s.playOnAwake = true;
    s.maxParticles = 60;
    s.rateOverTime = 40.0f;
    s.lifetimeMin = 0.3f;
    s.lifetimeMax = 0.6f;
    s.speedMin = 0.5f;
    s.speedMax = 2.0f;
    s.sizeMin = 0.7f;
    s.sizeMax = 1.2f;
    s.startColor = {1.0f, 0.45f, 0.05f, 1.0f};
    s.startColorAlt = {1.0f, 0.85f, 0.2f, 1.0f};
    s.radius = 0.9f;
    s.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {1.0f, {0.3f, 0.3f, 0.3f, 0.0f}}};
    s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.4f}};
}

// Makes dropping i of a bird and stores it in the bird's slot i, so i has to be a valid index of
// poep. The object starts switched off.
void poopBody(Scene& scene, SceneObject& parent, const char* name, ParkMaterials& mats, birdController& bird, int i) {
    SceneObject& p = scene.createObject(name, &parent, false);
    p.setTag("enemyStatic");
    p.setLayer(poopCollider::kLayer);
    auto& rb = p.addComponent<Rigidbody>();
    rb.setMass(0.3f);
    rb.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
    auto& col = p.addComponent<SphereCollider>();
    col.setRadius(0.4f);
    // The look hangs on a child so that the splash can flatten it without squashing the collider
    // on the object itself.
    SceneObject& blob = scene.createObject("Blob", &p);
    visual(scene, blob, "Drop", parkbuild::unitSphere(), mats.get("poep", {0.97f, 0.97f, 0.92f, 1.0f}),
           glm::vec3(0.0f), glm::vec3(0.0f), {0.8f, 0.8f, 1.1f});
    visual(scene, blob, "Speck", parkbuild::unitSphere(), mats.get("poep_speck", {0.45f, 0.6f, 0.3f, 1.0f}),
           {0.0f, 0.2f, -0.15f}, glm::vec3(0.0f), glm::vec3(0.35f));
    auto& anim = p.addComponent<Animator>();
    auto rest = clip("default", 0.1f);
    rest->scale("Blob", {{0.0f, glm::vec3(1.0f)}});
    anim.addState({"default", rest, 1.0f, true});
    auto splat = clip("splash", 0.3f);
    splat->scale("Blob", {{0.0f, glm::vec3(1.0f)}, {0.1f, {3.8f, 0.25f, 3.8f}}, {0.3f, {3.2f, 0.2f, 3.2f}}});
    // Flattened to a quarter, the drop is only 0.1 thick below its centre; lowering it by 0.32
    // brings its underside back to about the bottom of the collider, 0.4 down, instead of leaving
    // it floating.
    splat->position("Blob", {{0.0f, glm::vec3(0.0f)}, {0.1f, {0.0f, -0.32f, 0.0f}}});
    anim.addState({"splash", splat});
    auto& poo = p.addComponent<poopCollider>();
    poo.rb = &rb;
    poo.anim = &anim;
    poo.collider = &col;
    poo.fallingTag = "enemyStatic";
    bird.poep[size_t(i)] = &p;
}

// A hazard's root at its place, switched off until its wave; it carries the trigger volume.
SceneObject& hazardRoot(Scene& scene, SceneObject* parent, const std::string& name, const ParkPose& pose) {
    SceneObject& root = parkbuild::placed(scene, parent, name, pose.position, pose.yaw);
    // Done before the callers add components, so nothing on the root runs while it is half built.
    root.setActive(false);
    return root;
}

// The centre is 1 m up, so at ground level the volume reaches slightly less far than its radius:
// 4.9 m for a radius of 5.
SphereCollider& sphereVolume(SceneObject& root, float radius) {
    auto& volume = root.addComponent<SphereCollider>();
    volume.setTrigger(true);
    volume.setRadius(radius);
    volume.setCenter({0.0f, 1.0f, 0.0f});
    return volume;
}

} // namespace

enemyWorm& makeWorm(Scene& scene, SceneObject* parent, const std::string& name, const WormDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    SceneObject& root = hazardRoot(scene, parent, name, def.pose);
    root.setTag("worm");
    SphereCollider& volume = sphereVolume(root, def.arc ? kWormArcVolumeRadius : kWormVolumeRadius);
    auto& anim = root.addComponent<Animator>();
    addIdle(anim);
    auto& worm = root.addComponent<enemyWorm>();
    worm.anim = &anim;
    worm.trigger = &volume;
    // The type and the builder chosen further down both depend on def.arc and have to agree:
    // straightWorm adds only the state "standard", arcWorm only "high".
    worm.type = def.arc ? anim_Type::high : anim_Type::standard;
    // The index matters: 0 is the straight worm's hole, 1 and 2 are where the arc starts and ends
    // along the heading. Both kinds of worm get all three.
    worm.kraters = {&crater(scene, root, "Krater0", {0.0f, 0.03f, 0.0f}, 1.5f, mats, 1),
                    &crater(scene, root, "Krater1", {0.0f, 0.03f, -kArcRadius}, 1.2f, mats, 2),
                    &crater(scene, root, "Krater2", {0.0f, 0.03f, kArcRadius}, 1.2f, mats, 3)};
    // The worm's tracks look for the name "Body" under the root. It starts switched off, so
    // nothing shows or collides before the worm is let out.
    SceneObject& body = scene.createObject("Body", &root, false);
    worm.worm = &body;
    if (def.arc)
        arcWorm(scene, body, anim, mats);
    else
        straightWorm(scene, body, anim, mats);
    // Comes after the controller has been added, because the marker keeps a pointer to it.
    worm.warning = &wormWarning(scene, root, mats, worm);
    return worm;
}

meteorCollider& makeMeteorZone(Scene& scene, SceneObject* parent, const std::string& name, const MeteorZoneDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    SceneObject& root = hazardRoot(scene, parent, name, def.pose);
    sphereVolume(root, def.radius);
    auto& anim = root.addComponent<Animator>();
    addIdle(anim);
    auto& zone = root.addComponent<meteorCollider>();
    zone.anim = &anim;
    zone.krater = &crater(scene, root, "Krater", {0.0f, 0.03f, 0.0f}, 2.4f, mats, 5);

    SceneObject& bal = scene.createObject("Bal", &root, false);
    bal.setTag("meteor");
    bal.transform().setLocalPosition({0.0f, kMeteorHeight, 0.0f});
    auto& col = bal.addComponent<SphereCollider>();
    col.setRadius(2.0f); // the crater's size: what the warning ring marks out
    visual(scene, bal, "Rock", MeshFactory::rock(1.3f, 11, 0.3f), mats.get("meteor", {0.45f, 0.25f, 0.18f, 1.0f}),
           glm::vec3(0.0f));
    visual(scene, bal, "Glow", parkbuild::unitSphere(), mats.get("meteor_glow", {1.0f, 0.5f, 0.1f, 1.0f}),
           {0.0f, 0.5f, 0.0f}, glm::vec3(0.0f), glm::vec3(2.2f));
    SceneObject& trail = scene.createObject("Fire", &bal);
    fireTrail(trail.addComponent<ParticleSystem>());
    zone.bal = &bal;

    SceneObject& fx = scene.createObject("Impact", &root);
    fx.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
    auto& burst = fx.addComponent<ParticleSystem>();
    impactBurst(burst);
    zone.impact = &burst;

    SceneObject& warn = makeWarningMarker(scene, &root, {1.6f, &mats});
    warn.transform().setLocalPosition({0.0f, 3.0f, 0.0f});
    // The marker hangs at 3 m and the ring 2.9 below it, so the ring lies just above the ground.
    // As a child of the marker it pops up and shrinks along with it.
    visual(scene, warn, "Target", MeshFactory::torus(2.2f, 0.18f, 20, 6), mats.get("warning_mark", {0.9f, 0.15f, 0.15f, 1.0f}),
           {0.0f, -2.9f, 0.0f}, glm::vec3(0.0f), {1.0f, 0.3f, 1.0f});
    // The marker stays at full size until the moment of impact and shrinks in the 0.2 s after it.
    auto w = clip("showWarning_meteor", kMeteorFallSeconds + 0.2f);
    w->scale("", {{0.0f, glm::vec3(0.0f)},
                  {0.18f, glm::vec3(1.3f)},
                  {0.3f, glm::vec3(1.0f)},
                  {kMeteorFallSeconds, glm::vec3(1.0f)},
                  {kMeteorFallSeconds + 0.2f, glm::vec3(0.0f)}});
    // The clip switches the marker off itself at the end, where the worm's marker uses an event
    // for that.
    w->active("", {{0.0f, true}, {kMeteorFallSeconds + 0.2f, false}});
    warn.getComponent<Animator>()->addState({"showWarning_meteor", w});
    zone.Warning = &warn;

    // Falling faster and faster: height goes with the square of the time left.
    auto fall = clip("spawn", kMeteorSeconds);
    // The distance fallen grows with the square of t / T: from 45 m the rock is at 42.25 after a
    // quarter of the time, 34 after half, 20.25 after three quarters and 1 at T. The five keys
    // follow this curve.
    const float T = kMeteorFallSeconds, H = kMeteorHeight - 1.0f;
    auto height = [&](float t) { return glm::vec3(0.0f, 1.0f + H * (1.0f - (t / T) * (t / T)), 0.0f); };
    fall->position("Bal", {{0.0f, height(0.0f)},
                           {T * 0.25f, height(T * 0.25f)},
                           {T * 0.5f, height(T * 0.5f)},
                           {T * 0.75f, height(T * 0.75f)},
                           {T, height(T)},
                           {kMeteorSeconds, {0.0f, 0.8f, 0.0f}}});
    fall->rotation("Bal", {{0.0f, glm::vec3(0.0f)}, {T, {300.0f, 120.0f, 0.0f}}, {kMeteorSeconds, {300.0f, 120.0f, 0.0f}}});
    // The crater appears at T, just as the rock arrives. The rock then sinks a little and stops
    // turning until hideMeteor, so kMeteorSeconds has to be later than kMeteorFallSeconds.
    fall->event(T, "showKrater").event(kMeteorSeconds, "hideMeteor");
    anim.addState({"spawn", fall});
    return zone;
}

trapController& makeBearTrap(Scene& scene, SceneObject* parent, const std::string& name, const BearTrapDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    SceneObject& root = hazardRoot(scene, parent, name, def.pose);
    auto& volume = root.addComponent<BoxCollider>();
    volume.setTrigger(true);
    volume.setSize({kBearTrapWidth, 0.8f, kBearTrapWidth});
    // Half the height of 0.8, so the box stands on the ground.
    volume.setCenter({0.0f, 0.4f, 0.0f});
    auto steel = mats.get("trap_steel", {0.55f, 0.58f, 0.62f, 1.0f});
    auto dark = mats.get("trap_dark", {0.25f, 0.25f, 0.28f, 1.0f});
    visual(scene, root, "Ring", MeshFactory::torus(0.62f, 0.07f, 16, 6), steel, {0.0f, 0.06f, 0.0f});
    visual(scene, root, "Plate", MeshFactory::cylinder(0.25f, 0.06f, 10), mats.get("trap_plate", {0.95f, 0.75f, 0.2f, 1.0f}),
           {0.0f, 0.06f, 0.0f});
    for (int j = 0; j < 2; ++j) {
        const float side = j == 0 ? 1.0f : -1.0f;
        SceneObject& jaw = scene.createObject(j == 0 ? "JawA" : "JawB", &root);
        // Both jaws hinge on the same line through the middle and differ only in the side their
        // bar and teeth lie on.
        jaw.transform().setLocalPosition({0.0f, 0.08f, 0.0f});
        visual(scene, jaw, "Bar", parkbuild::unitBox(), dark, {0.0f, 0.0f, 0.58f * side}, glm::vec3(0.0f),
               {1.25f, 0.07f, 0.08f});
        for (int t = 0; t < 5; ++t)
            visual(scene, jaw, "Tooth", parkbuild::unitCone(), steel, {-0.5f + 0.25f * float(t), 0.0f, 0.5f * side},
                   {side * -90.0f, 0.0f, 0.0f}, {0.1f, 0.22f, 0.1f});
    }
    auto& anim = root.addComponent<Animator>();
    // The two clips fit together: default swings the jaws from 80 degrees to flat, which is where
    // trap begins, and trap ends at the pose default starts from. The jaws need opposite signs
    // because their bars lie on opposite sides; either way the bar rises to about 0.57 above the
    // hinge.
    auto open = clip("default", 0.15f);
    open->rotation("JawA", {{0.0f, {-80.0f, 0.0f, 0.0f}}, {0.15f, glm::vec3(0.0f)}});
    open->rotation("JawB", {{0.0f, {80.0f, 0.0f, 0.0f}}, {0.15f, glm::vec3(0.0f)}});
    anim.addState({"default", open});
    auto snap = clip("trap", 0.1f);
    snap->rotation("JawA", {{0.0f, glm::vec3(0.0f)}, {0.08f, {-80.0f, 0.0f, 0.0f}}});
    snap->rotation("JawB", {{0.0f, glm::vec3(0.0f)}, {0.08f, {80.0f, 0.0f, 0.0f}}});
    anim.addState({"trap", snap});
    auto& trap = root.addComponent<trapController>();
    trap.anim = &anim;
    return trap;
}

birdController& makeBird(Scene& scene, SceneObject* parent, const std::string& name, const BirdDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    SceneObject& root = scene.createObject(name, parent, false);
    SceneObject& body = scene.createObject("Body", &root);
    // The scale also applies to the positions of the children: the dropping point at -0.6 ends up
    // 0.96 below the body's centre.
    body.transform().setLocalScale(glm::vec3(1.6f));
    auto feathers = mats.get("bird", {0.2f, 0.3f, 0.55f, 1.0f});
    auto belly = mats.get("bird_belly", {0.95f, 0.95f, 0.98f, 1.0f});
    auto beak = mats.get("bird_beak", {1.0f, 0.65f, 0.1f, 1.0f});
    visual(scene, body, "Torso", parkbuild::unitSphere(), feathers, glm::vec3(0.0f), glm::vec3(0.0f), {0.8f, 0.7f, 1.3f});
    visual(scene, body, "Belly", parkbuild::unitSphere(), belly, {0.0f, -0.12f, 0.05f}, glm::vec3(0.0f),
           {0.6f, 0.5f, 1.0f});
    visual(scene, body, "Head", parkbuild::unitSphere(), feathers, {0.0f, 0.25f, 0.7f}, glm::vec3(0.0f), glm::vec3(0.55f));
    visual(scene, body, "Beak", parkbuild::unitCone(), beak, {0.0f, 0.22f, 1.05f}, {90.0f, 0.0f, 0.0f},
           {0.18f, 0.3f, 0.18f});
    for (float s : {-1.0f, 1.0f})
        visual(scene, body, "Eye", parkbuild::unitSphere(), mats.get("eye_white", {1.0f, 1.0f, 1.0f, 1.0f}),
               {0.2f * s, 0.35f, 0.88f}, glm::vec3(0.0f), glm::vec3(0.14f));
    visual(scene, body, "Tail", parkbuild::unitBox(), feathers, {0.0f, 0.05f, -0.75f}, {-15.0f, 0.0f, 0.0f},
           {0.5f, 0.06f, 0.4f});
    SceneObject& wings = scene.createObject("Wings", &body);
    for (float s : {-1.0f, 1.0f}) {
        SceneObject& wing = scene.createObject(s < 0 ? "WingL" : "WingR", &wings);
        wing.transform().setLocalPosition({0.3f * s, 0.1f, 0.0f});
        visual(scene, wing, "Feathers", parkbuild::unitBox(), feathers, {0.65f * s, 0.0f, 0.0f}, glm::vec3(0.0f),
               {1.3f, 0.06f, 0.55f});
    }
    auto flap = clip("flap", 0.5f);
    // The wings reach out to opposite sides, so they need opposite angles to beat together: 35 on
    // the left and -35 on the right both lower the tips.
    flap->rotation("WingL", {{0.0f, {0.0f, 0.0f, 35.0f}}, {0.25f, {0.0f, 0.0f, -30.0f}}, {0.5f, {0.0f, 0.0f, 35.0f}}},
                   Interpolation::Smooth);
    flap->rotation("WingR", {{0.0f, {0.0f, 0.0f, -35.0f}}, {0.25f, {0.0f, 0.0f, 30.0f}}, {0.5f, {0.0f, 0.0f, -35.0f}}},
                   Interpolation::Smooth);
    // A separate Animator lets the half-second flap repeat while the root's Animator plays the
    // long flight once.
    wings.addComponent<Animator>().addState({"flap", flap, 1.0f, true});
    SceneObject& spawn = scene.createObject("PoepSpawn", &body);
    spawn.transform().setLocalPosition({0.0f, -0.6f, 0.0f});

    auto& anim = root.addComponent<Animator>();
    addIdle(anim);
    auto over = clip("spawn", kBirdFlightSeconds);
    // Only Body flies; the root stays at its place, so each flight starts from there again and
    // runs along the root's own heading.
    over->position("Body", {{0.0f, glm::vec3(0.0f)}, {kBirdFlightSeconds, {0.0f, 0.0f, kBirdRoute}}});
    over->event(kPoepTimes[0], "firePoep1")
        .event(kPoepTimes[1], "firePoep2")
        .event(kPoepTimes[2], "firePoep3")
        .event(kBirdFlightSeconds, "hideObject");
    anim.addState({"spawn", over});
    auto& bird = root.addComponent<birdController>();
    bird.anim = &anim;
    bird.poepspawn = &spawn.transform();
    // The droppings live outside the bird's own tree, so switching the bird off does not take away
    // those still falling or lying about.
    SceneObject& drops = def.droppingsParent ? *def.droppingsParent : scene.createObject(name + "Droppings", parent);
    for (int i = 0; i < 3; ++i) poopBody(scene, drops, "vogelpoep", mats, bird, i);
    // Keeps droppings from bumping into one another. It applies to the whole layer, so repeating
    // it for each bird changes nothing.
    if (PhysicsWorld* world = PhysicsWorld::of(scene))
        world->setLayerCollision(poopCollider::kLayer, poopCollider::kLayer, false);
    return bird;
}

SceneObject& buildHazardPrefabs(Scene& scene, gameController& ggc, const ParkLayout& layout, SceneObject& gameWorld) {
    SceneObject& group = scene.createObject("HazardPrefabs", &gameWorld);
    auto fill = [&](std::vector<SceneObject*>& pool, const std::vector<ParkPose>& places, const char* name,
                    auto&& make) {
        // buildHazardPools skips filled pools of these kinds as well, so whichever of the two runs
        // first decides what a pool holds. Run this one first to get real hazards, with
        // placeholders only where the layout has no places.
        if (!pool.empty()) return;
        for (size_t i = 0; i < places.size(); ++i) pool.push_back(&make(name + std::to_string(i), places[i]));
    };
    fill(ggc.wormen, layout.hazards.wormHoles, "Worm", [&](const std::string& n, const ParkPose& p) -> SceneObject& {
        return makeWorm(scene, &group, n, {p, false}).gameObject();
    });
    fill(ggc.wormen_boog, layout.hazards.wormArcs, "WormBoog", [&](const std::string& n, const ParkPose& p) -> SceneObject& {
        return makeWorm(scene, &group, n, {p, true}).gameObject();
    });
    fill(ggc.meteorieten, layout.hazards.meteorZones, "Meteoriet",
         [&](const std::string& n, const ParkPose& p) -> SceneObject& {
             return makeMeteorZone(scene, &group, n, {p}).gameObject();
         });
    fill(ggc.berenVallen, layout.hazards.bearTraps, "BerenVal", [&](const std::string& n, const ParkPose& p) -> SceneObject& {
        return makeBearTrap(scene, &group, n, {p}).gameObject();
    });
    if (ggc.vogels.empty()) {
        // All birds share this one parent, so makeBird does not create a droppings group for each.
        SceneObject& drops = scene.createObject("Droppings", &group);
        for (int i = 0; i < layout.hazards.birds; ++i)
            ggc.vogels.push_back(&makeBird(scene, &group, "Vogel" + std::to_string(i), {nullptr, &drops}).gameObject());
    }
    return group;
}
