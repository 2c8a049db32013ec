/*
 * Builds the drone in code: makeDrone creates a switched-off root with the moving, sounding and
 * deciding components, hangs the body under it, and then gives the controller pointers to the
 * parts it drives. The order follows those links: hull() has to run before the ball spawn and the
 * muzzle flash, since both hang on the gun it returns. The balls are made last, in a pool beside
 * the drone. buildDrone is the session's way in and only fills a DroneDef from the controller's
 * player and spawn points.
 */
#include "park/world/DronePrefab.h"

#include "actors/AIController_drone.h"
#include "park/world/ParkBuild.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFactory.h"
#include "session/gameController.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace tp;
using parkbuild::visual;

namespace {

// The collider, the drawn ball and the spawn point's clearance are all worked out from this
// radius, so they stay in step when it changes.
constexpr float kBallRadius = 0.3f;
// Light enough that the drone's throw (25 per metre to the player, one step of force) carries
// it to him in about a quarter of a second, before gravity pulls it far below his head.
constexpr float kBallMass = 0.12f;

// The engine: a low hum with a rotor buzz beating over it. Whole cycles of every partial fit
// the clip, so it loops without a click.
std::shared_ptr<const AudioClip> engineHum() {
    // The static is filled on the first call, so the samples are computed once and later drones
    // share the same read-only clip.
    static const auto clip = [] {
        constexpr int rate = 22050;
        constexpr float seconds = 0.5f;
        // That is 11025 samples. Half a second holds 55, 110 and 220 cycles of the three tones and
        // 13 of the 26 Hz beat; a new frequency must be a multiple of 2 Hz to keep the loop whole.
        const int n = int(float(rate) * seconds);
        std::vector<float> s(static_cast<size_t>(n));
        const float tau = glm::two_pi<float>();
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(rate);
            const float hum = std::sin(tau * 110.0f * t) + 0.5f * std::sin(tau * 220.0f * t);
            const float buzz = 0.35f * std::sin(tau * 440.0f * t) * (0.5f + 0.5f * std::sin(tau * 26.0f * t));
            // The hum stays within 1.5 and the buzz within 0.35, so the factor keeps every sample
            // below 0.41 in size, well inside the -1 to 1 range.
            s[size_t(i)] = 0.22f * (hum + buzz);
        }
        return std::make_shared<const AudioClip>("drone_engine", rate, std::move(s));
    }();
    return clip;
}

// Both clips use the empty path, which is the body itself, so bob and kick are offsets under the
// root and do not disturb the agent that moves it. Hover starts and ends in the zero pose and
// therefore loops without a jump; shoot also starts and ends there, which lets the transition lead
// back to hover smoothly.
void bodyAnimations(Animator& a) {
    auto hover = std::make_shared<AnimationClip>("hover");
    hover->position("", {{0.0f, glm::vec3(0.0f)}, {0.9f, {0.0f, 0.18f, 0.0f}}, {1.8f, glm::vec3(0.0f)}},
                    Interpolation::Smooth);
    hover->rotation("", {{0.0f, glm::vec3(0.0f)}, {0.9f, {0.0f, 0.0f, 3.0f}}, {1.8f, glm::vec3(0.0f)}},
                    Interpolation::Smooth);
    auto shoot = std::make_shared<AnimationClip>("shoot");
    shoot->rotation("", {{0.0f, glm::vec3(0.0f)}, {0.06f, {-14.0f, 0.0f, 0.0f}}, {0.35f, glm::vec3(0.0f)}});
    shoot->position("", {{0.0f, glm::vec3(0.0f)}, {0.06f, {0.0f, 0.05f, -0.25f}}, {0.35f, glm::vec3(0.0f)}});
    a.addState({"hover", hover, 1.0f, true});
    a.addState({"shoot", shoot});
    a.setDefaultState("hover");
    a.addTransition({"shoot", "hover", {}, 0.95f, 0.1f});
}

// Four arms on the diagonals, each with a motor and a two-bladed rotor above it.
void frame(Scene& scene, SceneObject& body, ParkMaterials& mats) {
    auto dark = mats.get("drone_dark", {0.16f, 0.18f, 0.24f, 1.0f});
    auto blade = mats.get("drone_blade", {0.92f, 0.94f, 0.98f, 1.0f});
    SceneObject& rotors = scene.createObject("Rotors", &body);
    auto spin = std::make_shared<AnimationClip>("spin");
    for (int i = 0; i < 4; ++i) {
        // The yaws are 45, 135, 225 and 315 degrees. For the first, the tip lies at about (0.67,
        // 0.12, 0.67); the arm is centred halfway there and is as long as the tip is far out, so
        // it runs from the middle of the body to the motor.
        const float yaw = 45.0f + 90.0f * float(i);
        const float a = glm::radians(yaw);
        const glm::vec3 tip(std::sin(a) * 0.95f, 0.12f, std::cos(a) * 0.95f);
        visual(scene, body, "Arm", parkbuild::unitBox(), dark, tip * 0.5f, {0.0f, yaw, 0.0f}, {0.12f, 0.08f, 0.95f});
        visual(scene, body, "Motor", parkbuild::unitCylinder(), dark, tip, glm::vec3(0.0f), {0.2f, 0.2f, 0.2f});
        // The spin clip finds each rotor by this name relative to "Rotors", so object and track
        // have to use the same string.
        const std::string name = "Rotor" + std::to_string(i);
        SceneObject& rotor = scene.createObject(name, &rotors);
        rotor.transform().setLocalPosition(tip + glm::vec3(0.0f, 0.13f, 0.0f));
        visual(scene, rotor, "Blades", parkbuild::unitBox(), blade, glm::vec3(0.0f), glm::vec3(0.0f),
               {0.9f, 0.02f, 0.1f});
        // Neighbours turn opposite ways, as real ones do.
        const float turn = i % 2 == 0 ? 360.0f : -360.0f;
        // The turn is split into steps of 120 degrees because 0 and 360 are the same orientation;
        // steps below 180 leave no doubt about the direction.
        spin->rotation(name, {{0.0f, glm::vec3(0.0f)},
                              {0.06f, {0.0f, turn / 3.0f, 0.0f}},
                              {0.12f, {0.0f, turn * 2.0f / 3.0f, 0.0f}},
                              {0.18f, {0.0f, turn, 0.0f}}});
    }
    // The rotors have an Animator of their own, so they keep spinning while the body's Animator
    // changes between hover and shoot.
    rotors.addComponent<Animator>().addState({"spin", spin, 1.0f, true});
}

// Hull in the police colours, a red and blue light bar on top, an eye and the gun below.
SceneObject& hull(Scene& scene, SceneObject& body, ParkMaterials& mats) {
    auto navy = mats.get("drone_navy", {0.13f, 0.25f, 0.62f, 1.0f});
    auto white = mats.get("drone_white", {0.95f, 0.96f, 1.0f, 1.0f});
    auto dark = mats.get("drone_dark", {0.16f, 0.18f, 0.24f, 1.0f});
    visual(scene, body, "Hull", parkbuild::unitSphere(), navy, glm::vec3(0.0f), glm::vec3(0.0f), {0.95f, 0.5f, 1.15f});
    visual(scene, body, "Band", parkbuild::unitCylinder(), white, {0.0f, 0.0f, 0.0f}, glm::vec3(0.0f),
           {0.98f, 0.1f, 1.02f});
    visual(scene, body, "LightRed", parkbuild::unitBox(), mats.get("drone_red", {1.0f, 0.15f, 0.15f, 1.0f}),
           {-0.14f, 0.3f, 0.0f}, glm::vec3(0.0f), {0.24f, 0.12f, 0.16f});
    visual(scene, body, "LightBlue", parkbuild::unitBox(), mats.get("drone_blue", {0.2f, 0.55f, 1.0f, 1.0f}),
           {0.14f, 0.3f, 0.0f}, glm::vec3(0.0f), {0.24f, 0.12f, 0.16f});
    visual(scene, body, "Eye", parkbuild::unitSphere(), mats.get("drone_eye", {1.0f, 0.85f, 0.1f, 1.0f}),
           {0.0f, 0.05f, 0.52f}, glm::vec3(0.0f), {0.3f, 0.22f, 0.12f});
    SceneObject& gun = scene.createObject("Gun", &body);
    gun.transform().setLocalPosition({0.0f, -0.28f, 0.35f});
    // The cylinder stands along Y, so 90 degrees about X lays it along the gun's Z axis, the way
    // the balls leave.
    visual(scene, gun, "Barrel", parkbuild::unitCylinder(), dark, {0.0f, 0.0f, 0.18f}, {90.0f, 0.0f, 0.0f},
           {0.2f, 0.45f, 0.2f});
    return gun;
}

// One burst of 12 sparks at the start, gone after a quarter of a second at the latest. The cap of
// 16 leaves no room for two full bursts at once, should shots follow each other faster than that.
ParticleSystem& muzzleFlash(Scene& scene, SceneObject& gun) {
    SceneObject& o = scene.createObject("Muzzle", &gun);
    o.transform().setLocalPosition({0.0f, 0.0f, 0.45f});
    auto& fx = o.addComponent<ParticleSystem>();
    ParticleSettings& s = fx.settings;
    s.duration = 0.2f;
    s.maxParticles = 16;
    s.bursts = {{0.0f, 12}};
    s.lifetimeMin = 0.12f;
    s.lifetimeMax = 0.25f;
    s.speedMin = 2.0f;
    s.speedMax = 5.0f;
    s.sizeMin = 0.15f;
    s.sizeMax = 0.3f;
    s.shape = EmitShape::Cone;
    s.radius = 0.05f;
    s.coneAngle = 30.0f;
    s.startColor = {1.0f, 0.95f, 0.5f, 1.0f};
    s.startColorAlt = {1.0f, 0.6f, 0.15f, 1.0f};
    s.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.3f}};
    return fx;
}

SceneObject& makeBall(Scene& scene, SceneObject& pool, int index, ParkMaterials& mats) {
    SceneObject& ball = scene.createObject("DroneBall" + std::to_string(index), &pool, false);
    // The object starts switched off, as a pool member has to wait until it is thrown.
    ball.setTag("enemyBall");
    ball.addComponent<SphereCollider>().setRadius(kBallRadius);
    auto& rb = ball.addComponent<Rigidbody>();
    rb.setMass(kBallMass);
    rb.setAngularDrag(0.5f);
    // Fast and small: swept, or it would pass through a character between two steps.
    rb.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
    visual(scene, ball, "Ball", parkbuild::unitSphere(), mats.get("drone_ball", {0.95f, 0.2f, 0.25f, 1.0f}),
           glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(kBallRadius * 2.0f));
    // The stripe is 2 percent wider than the ball, so its edge stands just proud of the surface
    // instead of vanishing inside it.
    visual(scene, ball, "Stripe", parkbuild::unitCylinder(), mats.get("drone_white", {0.95f, 0.96f, 1.0f, 1.0f}),
           glm::vec3(0.0f), glm::vec3(0.0f), {kBallRadius * 2.04f, 0.12f, kBallRadius * 2.04f});
    return ball;
}

} // namespace

AIController_drone& makeDrone(Scene& scene, SceneObject* parent, const DroneDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    // With the root switched off from the start, all pointers below are set before the drone can
    // be switched on.
    SceneObject& root = scene.createObject("Drone", parent, false);
    auto& agent = root.addComponent<NavMeshAgent>();
    agent.setBaseOffset(def.hoverHeight);
    agent.setRadius(0.6f);
    agent.setHeight(1.0f);
    agent.setSpeed(def.speed);
    agent.setAcceleration(16.0f);
    agent.setAngularSpeed(360.0f);
    agent.setStoppingDistance(0.5f);
    // The agent moves the root but does not turn it; the heading is left to other code.
    agent.setUpdateRotation(false);
    auto& engine = root.addComponent<AudioSource>();
    engine.clip = engineHum();
    engine.loop = true;
    engine.volume = 0.5f;
    engine.spatialBlend = 1.0f;
    engine.minDistance = 5.0f;
    engine.maxDistance = 40.0f;

    SceneObject& body = scene.createObject("Body", &root);
    frame(scene, body, mats);
    SceneObject& gun = hull(scene, body, mats);
    // The point lies 0.85 along the gun, so the rear of a ball starts at 0.55, ahead of the flash
    // at 0.45.
    SceneObject& spawn = scene.createObject("BallSpawn", &gun);
    // Clear of the barrel's end by more than a ball's radius.
    spawn.transform().setLocalPosition({0.0f, 0.0f, 0.45f + kBallRadius + 0.1f});
    auto& anim = body.addComponent<Animator>();
    bodyAnimations(anim);

    auto& drone = root.addComponent<AIController_drone>();
    drone.ai = &agent;
    drone.anim = &anim;
    drone.audio = &engine;
    drone.Player = def.player;
    // The exit pointers are copied, so the span in def need not outlive this call, but the
    // transforms themselves must outlive the drone.
    drone.exits.assign(def.exits.begin(), def.exits.end());
    // Without exits the player fills the second slot too, so the list has two entries in either
    // case.
    drone.targets = {def.player, drone.exits.empty() ? def.player : drone.exits.front()};
    drone.ball_spawnpoint = &spawn.transform();
    drone.muzzle = &muzzleFlash(scene, gun);

    SceneObject& pool = scene.createObject("DroneBalls", parent);
    for (int i = 0; i < def.balls; ++i) drone.Balls.push_back(&makeBall(scene, pool, i, mats));
    return drone;
}

SceneObject& buildDrone(Scene& scene, gameController& ggc, SceneObject& group) {
    DroneDef def;
    def.player = ggc.game_character ? &ggc.game_character->transform() : nullptr;
    def.exits = ggc.enemySpawnPoints;
    return makeDrone(scene, &group, def).gameObject();
}
