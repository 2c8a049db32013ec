/*
 * Turns animal definitions into complete scene objects. makeAnimal is the one builder: it creates
 * the root switched off, hangs the body, agent, senses and, for a walker, a path on it, and
 * activates it last if asked to. placeParkAnimals feeds it from the park layout and files swine
 * and bears in the session's lists, while fillAnimalPool feeds it from a kind, a count and a list
 * of places. The helpers pass state through the AIController_animal, so its kind and life must be
 * set before they run.
 */
#include "park/world/AnimalPrefabs.h"

#include "actors/AnimalBody.h"
#include "actors/PedestrianPrefabs.h"
#include "actors/WanderingAI.h"
#include "actors/aiSpotter.h"
#include "actors/ai_animal_hit.h"
#include "actors/ragDollParent.h"
#include "park/world/ParkLayout.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "session/gameController.h"

using namespace tp;

namespace {

const char* objectName(animal_Type kind) {
    switch (kind) {
    case animal_Type::beer:
        return "Beer";
    case animal_Type::zwijn:
        return "Zwijn";
    case animal_Type::zwaan:
        break;
    }
    // Geese leave the switch by break and are named here, as is a value outside the enum, so the
    // function returns a usable name for whatever it is given.
    return "Zwaan";
}

// Bears and swine are matched by name and anything else gets the goose body, the same fallback
// objectName uses, so name and body agree.
AnimalKind bodyKind(animal_Type kind) {
    return kind == animal_Type::beer    ? AnimalKind::Bear
           : kind == animal_Type::zwijn ? AnimalKind::Swine
                                        : AnimalKind::Goose;
}

// How far ahead an animal notices the player.
float sightRange(animal_Type kind) {
    // This is a base figure that addSenses scales, not the exact reach of the trigger.
    return kind == animal_Type::beer ? 16.0f : kind == animal_Type::zwijn ? 14.0f : 12.0f;
}

// Expects a.animal to be set, since the agent's radius depends on it. The controller's two agent
// pointers and the wander component all refer to this single agent, so a speed or destination set
// through one of them affects the others.
void addAgent(SceneObject& root, AIController_animal& a, const AnimalBody& body) {
    auto& agent = root.addComponent<NavMeshAgent>();
    agent.setRadius(a.animal == animal_Type::beer ? 0.7f : 0.45f);
    agent.setHeight(body.height);
    agent.setAcceleration(30.0f);
    agent.setAngularSpeed(480.0f);
    agent.setStoppingDistance(0.5f);
    agent.setSpeed(a.WanderSpeed);
    auto& wander = root.addComponent<WanderingAI>();
    wander.wanderRadius = 10.0f;
    wander.wanderTimer = 5.0f;
    wander.agent = &agent;
    a.ai = a.ai_agent = &agent;
    a.wander_ai = &wander;
}

// Adds the two child triggers. The spotter is given the root object, whereas the head hit is given
// the controller itself.
void addSenses(Scene& scene, SceneObject& root, AIController_animal& a, const AnimalBody& body) {
    const float range = sightRange(a.animal);
    SceneObject& fov = scene.createObject("FOV", &root);
    // The sphere is pushed forward by 0.6 of the range and has a radius of 0.7 of it, so it
    // reaches 1.3 ranges ahead and 0.1 behind. For a bear with range 16 the centre is 9.6 ahead
    // and the radius 11.2: it covers 20.8 in front and 1.6 at its back.
    fov.transform().setLocalPosition({0.0f, 1.0f, range * 0.6f});
    auto& sphere = fov.addComponent<SphereCollider>();
    sphere.setRadius(range * 0.7f);
    sphere.setTrigger(true);
    fov.addComponent<aiSpotter>().parent = &root;
    a.fov = &fov;

    SceneObject& head = scene.createObject("HeadHit", &root);
    head.transform().setLocalPosition(body.headFront);
    auto& box = head.addComponent<BoxCollider>();
    const float size = a.animal == animal_Type::beer ? 1.0f : 0.6f;
    box.setSize(glm::vec3(size));
    box.setTrigger(true);
    head.addComponent<ai_animal_hit>().parent = &a;
    // The head trigger starts off even when the animal itself is active; the controller gets the
    // pointer below so that it can be switched on later.
    head.setActive(false);
    a.head_collider = &head;
}

// Gives a walker its own loop. The path is stored in a component on a child object and the
// controller keeps a pointer into that component, so the "Path" object has to live as long as the
// controller uses it.
void addPath(Scene& scene, SceneObject& root, AIController_animal& a, const AnimalDef& def) {
    SceneObject& holder = scene.createObject("Path", &root);
    auto& keep = holder.addComponent<PedestrianPath>();
    std::vector<glm::vec3> anchors;
    // Anchors are flat (x, z) pairs: p.y becomes world z, and the height of the whole loop is that
    // of the animal's start position.
    for (glm::vec2 p : def.path) anchors.push_back({p.x, def.position.y, p.y});
    keep.path = BezierPath::fromAnchors(anchors, true);
    a.pathCreator = &keep.path;
}

// Writes out and returns true for a known name. For an unknown one out is left untouched and the
// caller must not build from it.
bool kindFromName(const std::string& name, animal_Type& out) {
    if (name == "goose") return out = animal_Type::zwaan, true;
    if (name == "swine") return out = animal_Type::zwijn, true;
    if (name == "bear") return out = animal_Type::beer, true;
    return false;
}

// Unknown or empty names fall back to idle, so a mistyped life does not stop the animal from being
// built.
animation_Type lifeFromName(const std::string& name) {
    return name == "walk"     ? animation_Type::walk
           : name == "wander" ? animation_Type::wander
                              : animation_Type::idle;
}

// Yields null while the session has no game character; the animals are then built without a chase
// target, so the character should exist before they are placed.
Transform* playerOf(const gameController& ggc) {
    return ggc.game_character ? &ggc.game_character->transform() : nullptr;
}

} // namespace

// The root stays inactive while its parts are added and wired, so that its first activation finds
// the position, agent and controller pointers already in place. Moving setActive up would break
// that.
AIController_animal& makeAnimal(Scene& scene, SceneObject* parent, const AnimalDef& def) {
    SceneObject& root = scene.createObject(def.name.empty() ? objectName(def.kind) : def.name, parent, false);
    root.transform().setPosition(def.position);
    root.transform().setEulerAngles({0.0f, def.yaw, 0.0f});
    const AnimalBody body = makeAnimalBody(scene, root, bodyKind(def.kind));
    auto& a = root.addComponent<AIController_animal>();
    a.animal = def.kind;
    // A closed loop needs at least three anchors. A walker with two is turned into an idle animal
    // here, and the check on anim_type further down then skips the path as well.
    a.anim_type = def.life == animation_Type::walk && def.path.size() < 3 ? animation_Type::idle : def.life;
    a.Player = def.player;
    a.anim = body.animator;
    a.ragdolls = body.bones;
    // The bones' parents are created with the body, before the controller exists, so the link back
    // to it can only be filled in now.
    for (ragDollParent* bone : body.parents) bone->parent_animal = &a;
    addAgent(root, a, body);
    addSenses(scene, root, a, body);
    if (a.anim_type == animation_Type::walk) addPath(scene, root, a, def);
    root.setActive(def.active);
    return a;
}

// Builds what it can: an entry of unknown kind adds its line to the result and is skipped, and the
// rest still get placed.
std::vector<int> placeParkAnimals(Scene& scene, gameController& ggc, const ParkLayout& layout,
                                  SceneObject& gameWorld) {
    std::vector<int> failed;
    SceneObject& group = scene.createObject("Animals", &gameWorld);
    // One running number per kind, indexed by the enum's value, so the three kinds must keep the
    // values 0 to 2. Two geese and a bear become Zwaan_0, Zwaan_1 and Beer_0; skipped entries use
    // up no number.
    int count[3] = {0, 0, 0};
    for (const ParkAnimal& p : layout.animals) {
        AnimalDef def;
        if (!kindFromName(p.kind, def.kind)) {
            failed.push_back(p.line);
            continue;
        }
        def.life = lifeFromName(p.life);
        def.name = std::string(objectName(def.kind)) + "_" + std::to_string(count[int(def.kind)]++);
        def.position = p.pose.position;
        def.yaw = p.pose.yaw;
        def.path = p.path;
        def.player = playerOf(ggc);
        // Swine and bears wait for their waves.
        def.active = def.kind == animal_Type::zwaan;
        SceneObject& o = makeAnimal(scene, &group, def).gameObject();
        if (def.kind == animal_Type::zwijn) ggc.zwijnen.push_back(&o);
        if (def.kind == animal_Type::beer) ggc.beren.push_back(&o);
    }
    return failed;
}

void fillAnimalPool(Scene& scene, SceneObject& group, std::vector<SceneObject*>& pool, animal_Type kind,
                    int count, std::span<Transform* const> places, Transform* player) {
    // Makes repeated calls harmless: animals already in the pool, from the layout or an earlier
    // call, are neither replaced nor topped up to count.
    if (!pool.empty()) return;
    for (int i = 0; i < count; ++i) {
        AnimalDef def;
        def.kind = kind;
        // Pooled bears roam once they are switched on, while the other kinds stand idle.
        def.life = kind == animal_Type::beer ? animation_Type::wander : animation_Type::idle;
        def.name = std::string(objectName(kind)) + "_" + std::to_string(i);
        def.player = player;
        def.active = false;
        // Places are used in turn, wrapping round. With two places, member 2 returns to place 0
        // and is moved 2.5 * 2 = 5 along that place's right. With no places, or a null entry, the
        // animal keeps the default position at the origin and yaw 0.
        if (!places.empty())
            if (const Transform* at = places[size_t(i) % places.size()]) {
                // A few metres to the side of the place so pool members do not overlap.
                def.position = at->position() + at->right() * (2.5f * float(i % 3));
                def.yaw = at->eulerAngles().y;
            }
        pool.push_back(&makeAnimal(scene, &group, def).gameObject());
    }
}
