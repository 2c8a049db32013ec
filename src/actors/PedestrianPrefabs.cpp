/*
 * Turns park layout entries into pedestrians and moles. Placing a person goes from text to numbers
 * to objects: names are looked up as enum values, the values fill a PedestrianDef, and the def
 * drives body, radio and way of walking. People and the npcController are assembled on a
 * switched-off root and switched on last, so their components are fully wired by then. Objects
 * belong to the scene, and the links between components are plain pointers. The npcController
 * collects the people once, so it has to be made after them.
 */
#include "actors/PedestrianPrefabs.h"

#include "actors/DestructiblePrefabs.h"
#include "actors/RagdollBody.h"
#include "actors/WanderingAI.h"
#include "actors/enemyHumanController.h"
#include "actors/npcController.h"
#include "actors/ragDollParent.h"
#include "park/world/ParkLayout.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "session/gameController.h"

#include <array>
#include <glm/gtc/quaternion.hpp>

using namespace tp;

namespace {

// Indexed by movement_Type: movementFromName casts the index straight to the enum, so "zitten" at
// index 2 becomes movement_Type(2). A new name has to go in at the place of its enum value, or the
// names after it shift to the wrong movement.
constexpr std::array<std::string_view, 14> kMovementNames = {
    "lopen",   "joggen", "zitten",       "liggen", "staan",  "dansen", "yoga",
    "dronken", "leunen", "dronken_idle", "boos",   "rennen", "praten", "zitten_wip"};
// Same order as character_Type. It is read both ways: characterFromName goes from text to value,
// and makePedestrian goes from value back to text for the object's name.
constexpr std::array<std::string_view, 6> kCharacterNames = {"jongen", "meisje", "man",
                                                             "vrouw",  "opa",    "oma"};

// Decides whether makePedestrian adds a path or a nav mesh agent. A movement missing here stays on
// its spot, even when the placement has a path; "dronken" walks, "dronken_idle" does not.
bool walks(movement_Type m) {
    return m == movement_Type::lopen || m == movement_Type::joggen || m == movement_Type::rennen ||
           m == movement_Type::dronken;
}

// The look of each kind; shirt and hair colours are the colourist's at every run.
RagdollBodyDef lookOf(character_Type kind) {
    RagdollBodyDef d;
    d.skin = glm::vec4(1.0f); // tinted by the skin texture
    // A case sets only what differs from the RagdollBodyDef defaults, so man keeps the default
    // size and hair style. Hair colour is set just for opa and oma, whose hair is kept out of the
    // colourist's reach in makePedestrian.
    switch (kind) {
    case character_Type::jongen:
        d.size = BodySize::Child;
        d.pants = {0.3f, 0.45f, 0.85f, 1.0f};
        break;
    case character_Type::meisje:
        d.size = BodySize::Child;
        d.hair = HairStyle::Long;
        d.pants = {0.95f, 0.45f, 0.65f, 1.0f};
        break;
    case character_Type::man:
        d.pants = {0.22f, 0.25f, 0.35f, 1.0f};
        break;
    case character_Type::vrouw:
        d.hair = HairStyle::Long;
        d.pants = {0.55f, 0.3f, 0.55f, 1.0f};
        break;
    case character_Type::opa:
        d.size = BodySize::Elderly;
        d.hair = HairStyle::Short;
        d.hairColor = {0.85f, 0.85f, 0.88f, 1.0f};
        d.pants = {0.5f, 0.42f, 0.32f, 1.0f};
        break;
    case character_Type::oma:
        d.size = BodySize::Elderly;
        d.hair = HairStyle::Bun;
        d.hairColor = {0.9f, 0.9f, 0.92f, 1.0f};
        d.pants = {0.45f, 0.5f, 0.6f, 1.0f};
        break;
    }
    return d;
}

bool elderly(character_Type kind) {
    return kind == character_Type::opa || kind == character_Type::oma;
}

void addWalkerOnMesh(SceneObject& root, ragDollController& p, movement_Type kind) {
    auto& agent = root.addComponent<NavMeshAgent>();
    agent.setSpeed(walkingSpeed(kind));
    agent.setRadius(0.35f);
    agent.setHeight(1.8f);
    agent.setAngularSpeed(240.0f);
    agent.setAcceleration(6.0f);
    auto& ai = root.addComponent<WanderingAI>();
    ai.wanderRadius = 18.0f;
    ai.wanderTimer = 7.0f;
    ai.agent = &agent;
    p.ai_agent = &agent;
    p.ai = &ai;
}

// Makes the walker follow a fixed curve instead of the nav mesh. Anchors are flat points whose
// second number is world z, with the height taken from the start position: with position.y at 0.2,
// anchor (4, 9) becomes (4, 0.2, 9).
void addPath(Scene& scene, SceneObject& root, ragDollController& p, const PedestrianDef& def) {
    SceneObject& holder = scene.createObject("Path", &root);
    // This component owns the curve and p.pathCreator points into it. Holding it on a child of the
    // pedestrian ties the two lifetimes together; a local BezierPath would leave a dangling
    // pointer.
    auto& keep = holder.addComponent<PedestrianPath>();
    std::vector<glm::vec3> anchors;
    for (glm::vec2 a : def.path) anchors.push_back({a.x, def.position.y, a.y});
    keep.path = BezierPath::fromAnchors(anchors, true);
    p.pathCreator = &keep.path;
    p.end = int(def.end);
    // Path walkers take their speed from the placement; walkingSpeed is used for nav mesh walkers
    // only.
    p.speed = def.speed;
}

// The earth a mole pushes up while it digs along.
void earthTrail(ParticleSystem& fx) {
    ParticleSettings& s = fx.settings;
    s.looping = true;
    // Room to spare: 14 particles a second living at most 0.9 s gives about 13 alive at once.
    s.maxParticles = 30;
    s.rateOverTime = 14.0f;
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 0.9f;
    s.speedMin = 0.2f;
    s.speedMax = 0.8f;
    s.sizeMin = 0.25f;
    s.sizeMax = 0.4f;
    s.startColor = {0.45f, 0.3f, 0.16f, 1.0f};
    s.startColorAlt = {0.6f, 0.42f, 0.24f, 1.0f};
    s.gravityModifier = 0.6f;
    s.radius = 0.3f;
    // Only alpha changes, from 1 to 0, so the earth colours stay as they are while the particles
    // fade.
    s.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.5f}};
}

std::shared_ptr<Material> flat(const char* name, glm::vec4 c) {
    auto m = std::make_shared<Material>(name);
    m->setColor("_BaseColor", c);
    return m;
}

// Under ground while digging; up for about a second and a half, then down again.
void addMoleStates(Animator& a) {
    // Deep enough to sink the eyes, the highest-placed part: 0.58 - 0.9 puts their centres 0.32
    // below the root. addMoleBody starts the body at this same depth, so change both together.
    constexpr float kDown = -0.9f;
    auto hidden = std::make_shared<AnimationClip>("hidden");
    // "Body" is the name of the child made by addMoleBody; renaming it there would cut the clips
    // off from it. The root itself is not keyed, so the agent can move it freely.
    hidden->position("Body", {{0.0f, {0.0f, kDown, 0.0f}}});
    auto spawn = std::make_shared<AnimationClip>("spawn");
    // Pops up within 0.3 s, slightly too high at 0.05, settles to ground level by 1.6 s and is
    // down again at 1.9 s.
    spawn->position("Body",
                    {{0.0f, {0.0f, kDown, 0.0f}},
                     {0.3f, {0.0f, 0.05f, 0.0f}},
                     {1.6f, {0.0f, 0.0f, 0.0f}},
                     {1.9f, {0.0f, kDown, 0.0f}}},
                    Interpolation::Smooth);
    spawn->rotation("Body",
                    {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.8f, {0.0f, 40.0f, 0.0f}}, {1.6f, {0.0f, -30.0f, 0.0f}}},
                    Interpolation::Smooth);
    // Timed to the keys above: the first event falls as the body starts to sink, the second 0.1 s
    // after it is back under ground. Retiming the keys means moving these too.
    spawn->event(1.6f, "hideMol");
    spawn->event(2.0f, "ResumeWander");
    a.addState({"hidden", hidden, 1.0f, true});
    a.addState({"spawn", spawn});
    a.setDefaultState("hidden");
}

void addMoleBody(Scene& scene, SceneObject& root) {
    // The statics are made on the first call and then shared, so changing one of these materials
    // changes every mole.
    static const auto fur = flat("mole_fur", {0.35f, 0.26f, 0.22f, 1.0f});
    static const auto pink = flat("mole_nose", {1.0f, 0.55f, 0.65f, 1.0f});
    static const auto ink = flat("mole_eye", {0.1f, 0.1f, 0.12f, 1.0f});
    static const auto ball = MeshFactory::sphere(0.5f, 12, 8);
    SceneObject& body = scene.createObject("Body", &root);
    body.transform().setLocalPosition({0.0f, -0.9f, 0.0f});
    // Parts hang under the body, so moving or turning that one object in the clips carries the
    // whole mole along. One ball mesh serves for all, stretched by the scale.
    auto part = [&](const char* name, const std::shared_ptr<Material>& m, glm::vec3 at, glm::vec3 size) {
        SceneObject& o = scene.createObject(name, &body);
        o.transform().setLocalPosition(at);
        o.transform().setLocalScale(size);
        o.addComponent<MeshRenderer>(ball, m);
    };
    part("Fur", fur, {0.0f, 0.35f, 0.0f}, {0.7f, 0.8f, 0.7f});
    part("Nose", pink, {0.0f, 0.45f, 0.36f}, glm::vec3(0.16f));
    for (float side : {-1.0f, 1.0f}) {
        part("Eye", ink, {0.14f * side, 0.58f, 0.3f}, glm::vec3(0.08f));
        part("Paw", pink, {0.28f * side, 0.25f, 0.25f}, {0.18f, 0.08f, 0.14f});
    }
}

} // namespace

// Exact, case-sensitive match. On an unknown name it returns false and leaves out untouched.
bool movementFromName(std::string_view name, movement_Type& out) {
    for (size_t i = 0; i < kMovementNames.size(); ++i)
        if (kMovementNames[i] == name) return out = movement_Type(int(i)), true;
    return false;
}

bool characterFromName(std::string_view name, character_Type& out) {
    for (size_t i = 0; i < kCharacterNames.size(); ++i)
        if (kCharacterNames[i] == name) return out = character_Type(int(i)), true;
    return false;
}

// The default covers plain walking and also the movements that stay put, for which makePedestrian
// never asks.
float walkingSpeed(movement_Type kind) {
    switch (kind) {
    case movement_Type::joggen:
        return 3.2f;
    case movement_Type::rennen:
        return 5.0f;
    case movement_Type::dronken:
        return 1.5f;
    default:
        return 1.4f;
    }
}

ragDollController& makePedestrian(Scene& scene, SceneObject* parent, const PedestrianDef& def) {
    SceneObject& root = scene.createObject(
        "Pedestrian_" + std::string(kCharacterNames[size_t(def.character)]), parent, false);
    root.transform().setPosition(def.position);
    root.transform().setEulerAngles({0.0f, def.yaw, 0.0f});
    auto& p = root.addComponent<ragDollController>();
    p.character = def.character;
    p.movement = def.movement;
    p.wip = def.wip;
    p.connections = def.connections;
    const RagdollBody body = makeRagdollBody(scene, root, lookOf(def.character));
    p.anim = body.animator;
    p.ragdolls.assign(body.bones.begin(), body.bones.end());
    for (ragDollParent* link : body.parents) link->parent = &p;
    p.shirt_mesh = body.shirtMesh;
    p.body_materials = body.materials;
    p.shirt_id = 0;
    p.huid_id = 1;
    p.huidskleuren = skinTextures();
    // Grey hair stays grey: the colour tables only reach the younger people's hair.
    if (!elderly(def.character)) p.hair_mesh = body.hairMesh;
    // Without a clip no Radio object is made and p.audio is not set here.
    if (def.radio) {
        SceneObject& box = scene.createObject("Radio", &root);
        box.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
        auto& a = box.addComponent<AudioSource>();
        a.clip = def.radio;
        a.loop = true;
        a.volume = 0.5f;
        a.spatialBlend = 1.0f;
        a.minDistance = 3.0f;
        a.maxDistance = 18.0f;
        p.audio = &a;
    }
    if (walks(def.movement)) {
        // A curve needs two points at least. With none or just one, the walker roams the nav mesh
        // instead.
        if (def.path.size() >= 2)
            addPath(scene, root, p, def);
        else
            addWalkerOnMesh(root, p, def.movement);
    }
    root.setActive(true);
    return p;
}

// Unlike a pedestrian, the mole is returned still switched off. Its agent, body, animator and
// trail are in place by then.
WanderingAI& makeMole(Scene& scene, SceneObject* parent, glm::vec3 pos) {
    SceneObject& root = scene.createObject("Mole", parent, false);
    root.transform().setPosition(pos);
    auto& agent = root.addComponent<NavMeshAgent>();
    agent.setSpeed(3.0f);
    agent.setRadius(0.3f);
    agent.setHeight(0.5f);
    addMoleBody(scene, root);
    addMoleStates(root.addComponent<Animator>());
    SceneObject& dirt = scene.createObject("Trail", &root);
    auto& trail = dirt.addComponent<ParticleSystem>();
    earthTrail(trail);
    auto& ai = root.addComponent<WanderingAI>();
    ai.mol = true;
    ai.wanderRadius = 12.0f;
    ai.wanderTimer = 6.0f;
    ai.agent = &agent;
    ai.trail = &trail;
    return ai;
}

npcController& makeNpcController(Scene& scene, SceneObject* parent, gameController& ggc, SceneObject& root) {
    SceneObject& o = scene.createObject("npcController", parent, false);
    auto& npc = o.addComponent<npcController>();
    // A one-time snapshot of the people under root; anyone added later is not in the list and has
    // to be appended by hand.
    root.getComponentsInChildren(npc.npcs, true);
    npc.shirt_colors = {{0.95f, 0.3f, 0.3f, 1.0f}, {0.3f, 0.55f, 0.95f, 1.0f},  {0.98f, 0.8f, 0.2f, 1.0f},
                        {0.35f, 0.8f, 0.4f, 1.0f}, {0.7f, 0.4f, 0.9f, 1.0f},    {1.0f, 0.55f, 0.2f, 1.0f},
                        {0.2f, 0.8f, 0.8f, 1.0f},  {0.95f, 0.95f, 0.95f, 1.0f}, {1.0f, 0.5f, 0.7f, 1.0f}};
    npc.hair_color = {{0.2f, 0.13f, 0.08f, 1.0f},
                      {0.45f, 0.28f, 0.12f, 1.0f},
                      {0.95f, 0.82f, 0.45f, 1.0f},
                      {0.75f, 0.3f, 0.12f, 1.0f},
                      {0.1f, 0.1f, 0.1f, 1.0f}};
    ggc.npcs = &npc;
    o.setActive(true);
    return npc;
}

namespace {

// Turns an offset in the person's own frame into a world position. At (10, 0, 5) with yaw 90,
// local (1.3, 0, 0) turns into (0, 0, -1.3) and gives (10, 0, 3.7).
glm::vec3 beside(const ParkPose& at, glm::vec3 local) {
    return at.position + glm::angleAxis(glm::radians(at.yaw), glm::vec3(0.0f, 1.0f, 0.0f)) * local;
}

// Each side gets the other in its connections list. A null thing is skipped, so placePerson can
// call this for a seat or tied object that was not asked for.
void tieBothWays(ragDollController& person, enemyHumanController* thing) {
    if (!thing) return;
    person.connections.push_back(&thing->gameObject());
    thing->connections.push_back(&person.gameObject());
}

} // namespace

// Returns false for an unknown character, movement or tied kind. Those checks come before the
// bench and the pedestrian are built, so a refused entry leaves no half-finished person behind.
bool placePerson(Scene& scene, SceneObject& parent, const ParkPerson& person,
                 const std::shared_ptr<const AudioClip>& radio) {
    PedestrianDef def;
    if (!characterFromName(person.character, def.character) ||
        !movementFromName(person.movement, def.movement))
        return false;
    def.position = person.pose.position;
    def.yaw = person.pose.yaw;
    def.path = person.path;
    // Any other text, empty or misspelt included, means Loop and does not make the placement fail.
    def.end = person.end == "reverse" ? EndOfPath::Reverse
              : person.end == "stop"  ? EndOfPath::Stop
                                      : EndOfPath::Loop;
    def.speed = person.speed;
    // Only dancers carry the radio; for the rest the clip stays null.
    if (def.movement == movement_Type::dansen) def.radio = radio;
    enemyHumanController* tied = nullptr;
    if (!person.tied.empty()) {
        // The tied object stands 1.3 units along the person's own x axis and shares their yaw.
        tied = makeDestructible(scene, &parent, person.tied, beside(person.pose, {1.3f, 0.0f, 0.0f}),
                                person.pose.yaw);
        if (!tied) return false;
    }
    // The bench faces the way the sitter looks; its seat is under the sitter's hips.
    enemyHumanController* seat = nullptr;
    if (person.seat == "bench")
        seat = makeDestructible(scene, &parent, "bench", beside(person.pose, {0.0f, 0.0f, -0.05f}),
                                person.pose.yaw);
    ragDollController& p = makePedestrian(scene, &parent, def);
    tieBothWays(p, seat);
    tieBothWays(p, tied);
    return true;
}

// One bad entry does not stop the rest: its line number goes into the returned list and placing
// goes on. An empty list means everybody was placed.
std::vector<int> placeParkPeople(Scene& scene, gameController& ggc, const ParkLayout& layout,
                                 SceneObject& gameWorld, SceneObject* colouristParent,
                                 const std::shared_ptr<const AudioClip>& radio) {
    std::vector<int> failed;
    SceneObject& people = scene.createObject("People", &gameWorld);
    for (const ParkPerson& p : layout.people)
        if (!placePerson(scene, people, p, radio)) failed.push_back(p.line);
    makeNpcController(scene, colouristParent, ggc, people);
    SceneObject& moles = scene.createObject("Moles", &gameWorld);
    // Drops pointers from an earlier call, so a second placement does not leave old moles in the
    // list.
    ggc.mollen.clear();
    // Only the position of a mole's pose is used; its yaw is ignored.
    for (const ParkPose& m : layout.moles)
        ggc.mollen.push_back(&makeMole(scene, &moles, m.position).gameObject());
    return failed;
}
