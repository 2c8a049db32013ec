/*
 * Plays one-shot effects at a requested place and builds the objects that carry them. The public
 * calls differ in what they hand to playEffect: which object, where to move it and whether old
 * particles are wiped first. playEffect gathers the particle systems under that object and starts
 * them together. The builder helpers start from burst, directly or through a more specific helper,
 * and override settings afterwards, so the order of assignments decides the look.
 * makeParticleController fills the object fields that the calls read; a field left null is logged
 * and skipped.
 */
#include "player/particleController.h"

#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "player/CameraShake.h"

#include <glm/gtc/quaternion.hpp>

using namespace tp;

namespace {

// Offsets added to the requested position before the effect is moved: one unit up for kUp, half a
// unit for kRaiseHalf.
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr glm::vec3 kRaiseHalf(0.0f, 0.5f, 0.0f);

// Holds the component that registered the console root "pc" (see soundController).
particleController* g_registered = nullptr;

} // namespace

void particleController::playEffect(SceneObject* fx, const char* field, const glm::vec3* pos, bool clear) {
    // An unset effect ends the call here, so a scene that lacks one loses the visual and nothing
    // else.
    if (!fx) {
        Log::once(std::string("particleController: ") + field + " is not set");
        return;
    }
    // A null pos means the effect plays where it already stands, as spawnExplosionSoft relies on.
    if (pos) fx->transform().setPosition(*pos);
    // The vector is a member to save an allocation per call. It is emptied first so that no system
    // of the previously played effect stays in the list.
    systems_.clear();
    fx->getComponentsInChildren(systems_);
    if (systems_.empty())
        Log::once(std::string("particleController: ") + field + " has no active particle system");
    for (ParticleSystem* ps : systems_) {
        // Clearing has to come before play, or it would wipe the burst just started.
        if (clear) ps->clear();
        ps->play();
    }
}

void particleController::spawnExplosion(glm::vec3 pos) {
    playEffect(explosionFX, "explosionFX", &pos, true);
}
void particleController::spawnConfetti(glm::vec3 pos) {
    playEffect(confetti, "confetti", &pos, true);
}
void particleController::smokePuf(glm::vec3 pos) {
    // A call with (2, 0, 3) plays at (2, 0.5, 3). The local copy outlives the call that takes its
    // address.
    const glm::vec3 at = pos + kRaiseHalf;
    playEffect(smoke_puf_particle, "smoke_puf_particle", &at, true);
}
void particleController::spawnSplash(glm::vec3 pos) {
    playEffect(waterSplash, "waterSplash", &pos, false);
}
void particleController::spawnRockExplode(glm::vec3 pos) {
    const glm::vec3 at = pos + kUp;
    playEffect(rockExplode, "rockExplode", &at, false);
}
void particleController::spawnRockExplodeBig(glm::vec3 pos) {
    playEffect(rockExplodeBig, "rockExplodeBig", &pos, false);
}
void particleController::spawnRockExplodeBigRed(glm::vec3 pos) {
    playEffect(rockExplodeBigRed, "rockExplodeBigRed", &pos, false);
}
void particleController::spawnDeathExplosion(glm::vec3 pos) {
    playEffect(deathExplosion, "deathExplosion", &pos, false);
}
void particleController::spawnCanonSpray(glm::vec3 pos) {
    playEffect(canonSpray, "canonSpray", &pos, false);
}
void particleController::spawnObject(glm::vec3 pos) {
    playEffect(objectSpawn, "objectSpawn", &pos, false);
}
void particleController::spawnEyeSmoke(glm::vec3 pos) {
    playEffect(eyeSmoke, "eyeSmoke", &pos, false);
}
void particleController::collectObject(glm::vec3 pos) {
    const glm::vec3 at = pos + kUp;
    playEffect(p_collect, "p_collect", &at, false);
}
void particleController::spawnExplosionSoft(glm::vec3) {
    // With a null position the object keeps the place that makeParticleController gave it from the
    // definition.
    playEffect(softExplosionFX, "softExplosionFX", nullptr, false);
}

// The type is matched exactly, including case, and an unknown or empty one falls through to the
// plain burst at the end. "canon" shares its effect object with spawnCanonSpray, so either call
// moves the other's spray.
void particleController::laserExplode(glm::vec3 pos, const std::string& type) {
    if (type == "toy") return playEffect(p_laser_explode_yellow, "p_laser_explode_yellow", &pos, false);
    if (type == "pig") return playEffect(p_laser_explode_green, "p_laser_explode_green", &pos, false);
    if (type == "canon") {
        playEffect(canonSpray, "canonSpray", &pos, false);
        // The shake is shared by the whole game, so this replaces one already running, even a
        // stronger one.
        CameraShake::Shake(0.075f, 0.1f);
        return;
    }
    if (type == "mg") {
        playEffect(p_laser_explode_mg, "p_laser_explode_mg", &pos, false);
        CameraShake::Shake(0.005f, 0.1f);
        return;
    }
    playEffect(p_laser_explode, "p_laser_explode", &pos, false);
}

void particleController::awake() {
    // The console root is registered here, while the static pc is set later, in start; code that
    // runs between the two cannot count on pc.
    Automation::registerComponent("pc", this);
    g_registered = this;
}

void particleController::start() {
    pc = this;
}

void particleController::onDestroy() {
    // Both pointers are compared with this before they are dropped. If a second controller has
    // woken and started since, destroying the first leaves the second's pointer and console root
    // in place.
    if (pc == this) pc = nullptr;
    if (g_registered == this) {
        Automation::unregisterRoot("pc");
        g_registered = nullptr;
    }
}

// --- builder: the look of every effect ---

namespace {

glm::vec4 rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// A one-shot burst at the start of a short cycle, fading out and shrinking over its life. The
// pool holds a few bursts, so effects that do not clear can play again while the last lives on.
ParticleSettings burst(int count, glm::vec4 a, glm::vec4 b) {
    ParticleSettings s;
    s.duration = 0.5f;
    // Room for three full bursts: a count of 24 gives 72. A caller that later changes the burst
    // size has to set this again, as it is worked out once.
    s.maxParticles = 3 * count;
    s.bursts = {{0.0f, count}};
    s.startColor = a;
    s.startColorAlt = b;
    s.colorOverLife = {{0.0f, rgb(1, 1, 1, 1)}, {0.7f, rgb(1, 1, 1, 0.9f)}, {1.0f, rgb(1, 1, 1, 0)}};
    s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    return s;
}

// Writes a minimum and maximum pair in one call; a is expected to be the lower value.
void range(float& lo, float& hi, float a, float b) {
    lo = a;
    hi = b;
}

// Small, quick sparks that drag slows down, shared by the coloured laser hits and, with changes,
// by the mg hit and the cannon spray.
ParticleSettings laser(glm::vec4 a, glm::vec4 b) {
    ParticleSettings s = burst(24, a, b);
    range(s.lifetimeMin, s.lifetimeMax, 0.25f, 0.45f);
    range(s.speedMin, s.speedMax, 3.0f, 7.0f);
    range(s.sizeMin, s.sizeMax, 0.15f, 0.35f);
    s.drag = 3.0f;
    s.radius = 0.1f;
    return s;
}

ParticleSettings fireball(int count, glm::vec4 a, glm::vec4 b, float speed, float size) {
    ParticleSettings s = burst(count, a, b);
    range(s.lifetimeMin, s.lifetimeMax, 0.4f, 0.9f);
    // The given speed and size are upper limits. With speed 10 and size 0.9, particles start at 4
    // to 10 and measure 0.45 to 0.9.
    range(s.speedMin, s.speedMax, speed * 0.4f, speed);
    range(s.sizeMin, s.sizeMax, size * 0.5f, size);
    s.drag = 2.5f;
    s.gravityModifier = 0.3f;
    s.radius = 0.3f;
    // Replaces the plain shrink from burst: the ball swells to 1.2 times its size in the first
    // quarter of its life, then collapses while the colour darkens to grey.
    s.sizeOverLife = {{0.0f, 0.6f}, {0.25f, 1.2f}, {1.0f, 0.0f}};
    s.colorOverLife = {
        {0.0f, rgb(1, 1, 1, 1)}, {0.5f, rgb(0.9f, 0.8f, 0.7f, 0.9f)}, {1.0f, rgb(0.4f, 0.4f, 0.4f, 0)}};
    return s;
}

ParticleSettings smoke(int count, glm::vec4 a, glm::vec4 b, float size) {
    ParticleSettings s = burst(count, a, b);
    range(s.lifetimeMin, s.lifetimeMax, 0.8f, 1.4f);
    range(s.speedMin, s.speedMax, 0.4f, 1.5f);
    range(s.sizeMin, s.sizeMax, size * 0.6f, size);
    s.gravityModifier = -0.05f; // drifts up
    s.drag = 1.0f;
    // Unlike the other looks, smoke grows as it fades, from half its size to 1.8 times, so it
    // thins out instead of vanishing at a point.
    s.sizeOverLife = {{0.0f, 0.5f}, {1.0f, 1.8f}};
    s.colorOverLife = {{0.0f, rgb(1, 1, 1, 0.9f)}, {1.0f, rgb(1, 1, 1, 0)}};
    return s;
}

// Bits thrown up and falling back under gravity.
ParticleSettings debris(int count, glm::vec4 a, glm::vec4 b, float speed, float size, float spread) {
    ParticleSettings s = burst(count, a, b);
    range(s.lifetimeMin, s.lifetimeMax, 0.8f, 1.4f);
    range(s.speedMin, s.speedMax, speed * 0.5f, speed);
    range(s.sizeMin, s.sizeMax, size * 0.5f, size);
    s.gravityModifier = 1.5f;
    s.shape = EmitShape::Cone;
    // The cone opens around the object's forward axis, so an object using this look needs pointUp
    // to throw its bits upwards.
    s.coneAngle = spread;
    s.radius = 0.3f;
    s.sizeOverLife = {{0.0f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}};
    return s;
}

ParticleSettings confettiLayer(glm::vec4 a, glm::vec4 b) {
    // Starts from debris with 30 pieces, hence a pool of 90, then lengthens the life and weakens
    // gravity so that the pieces flutter down.
    ParticleSettings s = debris(30, a, b, 10.0f, 0.2f, 35.0f);
    range(s.lifetimeMin, s.lifetimeMax, 1.5f, 2.5f);
    s.gravityModifier = 0.6f;
    s.drag = 1.2f;
    s.colorOverLife = {{0.0f, rgb(1, 1, 1, 1)}, {0.85f, rgb(1, 1, 1, 1)}, {1.0f, rgb(1, 1, 1, 0)}};
    // Drops the shrinking curve inherited from debris; the pieces leave by fading in the last 15%
    // of their life.
    s.sizeOverLife = {};
    return s;
}

SceneObject& addEffect(Scene& scene, SceneObject& parent, const char* name, const ParticleSettings& s) {
    SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<ParticleSystem>().settings = s;
    return o;
}

// A layer is a child object with its own system. playEffect finds it through the parent, so it
// needs no field and plays and moves with the effect.
void addLayer(Scene& scene, SceneObject& effect, const char* name, const ParticleSettings& s) {
    addEffect(scene, effect, name, s);
}

// Cones emit along forward (+z); these effects throw upwards.
void pointUp(SceneObject& o) {
    // Turning (0, 0, 1) by -90 degrees about x gives (0, 1, 0).
    o.transform().setLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
}

} // namespace

// The owner is created inactive and switched on at the end, after the effect fields have been
// filled.
particleController& makeParticleController(Scene& scene, const ParticleControllerDef& def) {
    SceneObject& o = scene.createObject(def.name, def.parent, false);
    auto& p = o.addComponent<particleController>();
    const auto fx = [&](const char* name, const ParticleSettings& s) {
        return &addEffect(scene, o, name, s);
    };

    p.p_laser_explode = fx("p_laser_explode", laser(rgb(1, 0.35f, 0.2f), rgb(1, 0.6f, 0.1f)));
    p.p_laser_explode_yellow = fx("p_laser_explode_yellow", laser(rgb(1, 0.92f, 0.2f), rgb(1, 0.7f, 0.1f)));
    p.p_laser_explode_green = fx("p_laser_explode_green", laser(rgb(0.35f, 1, 0.3f), rgb(0.1f, 0.8f, 0.45f)));
    {
        ParticleSettings s = laser(rgb(1, 1, 0.9f), rgb(1, 0.65f, 0.2f));
        // laser sized its pool for 24 sparks, 72 in all; with the burst cut to 8, three bursts
        // need 24.
        s.maxParticles = 24;
        s.bursts = {{0.0f, 8}};
        range(s.sizeMin, s.sizeMax, 0.08f, 0.15f);
        range(s.lifetimeMin, s.lifetimeMax, 0.15f, 0.25f);
        range(s.speedMin, s.speedMax, 4.0f, 8.0f);
        p.p_laser_explode_mg = fx("p_laser_explode_mg", s);
    }
    {
        ParticleSettings s = debris(20, rgb(1, 0.85f, 0.25f), rgb(1, 1, 0.8f), 4.0f, 0.25f, 30.0f);
        range(s.lifetimeMin, s.lifetimeMax, 0.5f, 0.8f);
        s.gravityModifier = -0.2f; // sparkles float up
        s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.0f}};
        p.p_collect = fx("p_collect", s);
        pointUp(*p.p_collect);
    }
    p.explosionFX = fx("explosionFX", fireball(60, rgb(1, 0.88f, 0.25f), rgb(1, 0.35f, 0.05f), 10.0f, 0.9f));
    addLayer(scene, *p.explosionFX, "smoke",
             smoke(16, rgb(0.55f, 0.52f, 0.5f), rgb(0.75f, 0.72f, 0.7f), 1.0f));
    {
        ParticleSettings s = fireball(30, rgb(1, 0.8f, 0.9f), rgb(1, 1, 1), 3.0f, 1.0f);
        range(s.lifetimeMin, s.lifetimeMax, 0.6f, 1.0f);
        s.gravityModifier = 0.0f;
        s.drag = 1.5f;
        p.softExplosionFX = fx("softExplosionFX", s);
        // Set once here, because playing this effect does not move it.
        p.softExplosionFX->transform().setPosition(def.softExplosionPosition);
    }
    p.smoke_puf_particle =
        fx("smoke_puf_particle", smoke(12, rgb(0.75f, 0.75f, 0.75f), rgb(0.55f, 0.55f, 0.58f), 0.9f));

    // The root has no particle system of its own. It exists to be moved and turned, and its three
    // colour layers follow.
    p.confetti = &scene.createObject("confetti", &o);
    addLayer(scene, *p.confetti, "red_yellow", confettiLayer(rgb(1, 0.2f, 0.25f), rgb(1, 0.9f, 0.15f)));
    addLayer(scene, *p.confetti, "blue_green", confettiLayer(rgb(0.15f, 0.5f, 1), rgb(0.2f, 0.9f, 0.35f)));
    addLayer(scene, *p.confetti, "pink_purple", confettiLayer(rgb(1, 0.4f, 0.8f), rgb(0.6f, 0.3f, 1)));
    // Turning the root turns the layers with it, so they need no rotation of their own.
    pointUp(*p.confetti);

    p.deathExplosion =
        fx("deathExplosion", fireball(80, rgb(0.95f, 0.15f, 0.1f), rgb(0.35f, 0.0f, 0.05f), 12.0f, 1.0f));
    addLayer(scene, *p.deathExplosion, "smoke",
             smoke(20, rgb(0.2f, 0.18f, 0.18f), rgb(0.4f, 0.38f, 0.38f), 1.4f));
    {
        ParticleSettings s =
            debris(45, rgb(0.35f, 0.65f, 1, 0.9f), rgb(0.85f, 0.95f, 1, 0.9f), 8.0f, 0.35f, 25.0f);
        range(s.lifetimeMin, s.lifetimeMax, 0.6f, 1.0f);
        s.gravityModifier = 1.2f;
        p.waterSplash = fx("waterSplash", s);
        pointUp(*p.waterSplash);
    }
    const glm::vec4 stone = rgb(0.52f, 0.5f, 0.48f), earth = rgb(0.42f, 0.35f, 0.27f);
    p.rockExplode = fx("rockExplode", debris(20, stone, earth, 6.0f, 0.35f, 50.0f));
    p.rockExplodeBig = fx("rockExplodeBig", debris(45, stone, earth, 10.0f, 0.6f, 55.0f));
    p.rockExplodeBigRed = fx("rockExplodeBigRed", debris(45, rgb(0.72f, 0.25f, 0.15f),
                                                         rgb(0.45f, 0.15f, 0.1f), 10.0f, 0.6f, 55.0f));
    for (SceneObject* rock : {p.rockExplode, p.rockExplodeBig, p.rockExplodeBigRed}) pointUp(*rock);
    {
        ParticleSettings s = laser(rgb(1, 1, 0.85f), rgb(1, 0.8f, 0.4f));
        // Three bursts of 30, replacing the pool that laser sized for 24.
        s.maxParticles = 90;
        s.bursts = {{0.0f, 30}};
        s.shape = EmitShape::Cone; // along the cannon's forward
        s.coneAngle = 12.0f;
        range(s.speedMin, s.speedMax, 10.0f, 16.0f);
        range(s.lifetimeMin, s.lifetimeMax, 0.3f, 0.5f);
        s.drag = 2.0f;
        p.canonSpray = fx("canonSpray", s);
    }
    {
        ParticleSettings s = burst(35, rgb(0.6f, 1, 1), rgb(1, 1, 1));
        range(s.lifetimeMin, s.lifetimeMax, 0.5f, 0.9f);
        range(s.speedMin, s.speedMax, 1.0f, 2.5f);
        range(s.sizeMin, s.sizeMax, 0.15f, 0.3f);
        s.radius = 0.8f;
        s.gravityModifier = -0.3f;
        p.objectSpawn = fx("objectSpawn", s);
    }
    {
        // Size 0.3 gives puffs of 0.18 to 0.3 before growth, and 8 puffs a pool of 24.
        ParticleSettings s = smoke(8, rgb(0.3f, 0.3f, 0.32f), rgb(0.5f, 0.5f, 0.5f), 0.3f);
        range(s.lifetimeMin, s.lifetimeMax, 0.6f, 1.0f);
        range(s.speedMin, s.speedMax, 0.3f, 0.8f);
        s.radius = 0.1f;
        p.eyeSmoke = fx("eyeSmoke", s);
    }
    o.setActive(true);
    return p;
}
