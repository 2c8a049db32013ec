/*
 * Builds the park's pickups out of merged primitive shapes and wires their components together.
 * buildPickupPlacement turns a placement's kind string into a call of one of the make functions,
 * while makeMagnet stands apart and hands its objects to the gameController. Candy, boxes and hats
 * follow one order: create the object inactive, add colliders, models and the controller, fill in
 * the controller's pointers, then activate. Primitive meshes, candy models and materials are built
 * on first use and shared from then on; crate, hat and horseshoe meshes are merged anew on each
 * call.
 */
#include "session/pickupPrefabs.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "session/gameController.h"
#include "session/itemUnlockController.h"
#include "session/magnetController.h"
#include "session/powerupController.h"

#include <charconv>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

using namespace tp;

namespace {

using Part = MeshFactory::Part;

// Scale applies first, then rotation, then translation, so s is measured along the shape's own
// axes before it is turned, and p is where the shape's origin ends up. Angles are in degrees.
glm::mat4 at(glm::vec3 p, glm::vec3 euler = glm::vec3(0.0f), glm::vec3 s = glm::vec3(1.0f)) {
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(math::euler(euler)) *
           glm::scale(glm::mat4(1.0f), s);
}

constexpr glm::vec4 kPink{1.0f, 0.35f, 0.65f, 1.0f}, kWhite{1.0f}, kBrown{0.45f, 0.25f, 0.12f, 1.0f},
    kRed{0.95f, 0.15f, 0.2f, 1.0f}, kBlue{0.2f, 0.55f, 1.0f, 1.0f}, kYellow{1.0f, 0.85f, 0.1f, 1.0f},
    kGreen{0.3f, 0.9f, 0.3f, 1.0f}, kOrange{1.0f, 0.55f, 0.1f, 1.0f}, kCream{1.0f, 0.93f, 0.75f, 1.0f};

struct Shapes {
    std::shared_ptr<Mesh> box = MeshFactory::box(), ball = MeshFactory::sphere(0.5f, 8, 6),
                          can = MeshFactory::cylinder(0.5f, 1.0f, 8), cone = MeshFactory::cone(0.5f, 1.0f, 8),
                          ring = MeshFactory::torus(0.3f, 0.14f, 10, 6);
};
// The function-local static builds the primitives on the first call and keeps them until exit. The
// part tables take raw pointers from it, so these meshes have to outlive each merge.
const Shapes& shapes() {
    static const Shapes s;
    return s;
}

// The eight candy models in the order of the model indices, each about half a metre, resting
// on its own origin.
const std::array<std::shared_ptr<Mesh>, candyController::kKinds>& candyMeshes() {
    // The lambda runs once. Row order is a contract: makeCandy picks a model with the mesh index
    // from candyController::kindOf, so moving a row changes what that candy looks like.
    static const auto meshes = [] {
        const Shapes& s = shapes();
        std::array<std::shared_ptr<Mesh>, candyController::kKinds> m;
        const std::vector<std::vector<Part>> kinds = {
            {{s.ball.get(), at({0, 0.55f, 0}, {90, 0, 0}, {0.5f, 0.5f, 0.12f}), kPink}, // lolly
             {s.can.get(), at({0, 0.15f, 0}, {}, {0.05f, 0.4f, 0.05f}), kWhite}},
            {{s.box.get(), at({0, 0.3f, 0}, {0, 0, 10}, {0.45f, 0.12f, 0.3f}), kBrown}, // chocolate
             {s.box.get(), at({0.08f, 0.37f, 0}, {0, 0, 10}, {0.3f, 0.04f, 0.31f}), kRed}},
            {{s.can.get(), at({0, 0.3f, 0}, {}, {0.22f, 0.45f, 0.22f}), kBlue}, // energy drink
             {s.can.get(), at({0, 0.54f, 0}, {}, {0.18f, 0.03f, 0.18f}), kYellow}},
            {{s.can.get(), at({0, 0.25f, 0}, {}, {0.07f, 0.5f, 0.07f}), kRed}, // candy cane
             {s.ring.get(), at({0.1f, 0.5f, 0}, {90, 0, 0}, {0.35f, 0.35f, 0.35f}), kWhite}},
            {{s.ring.get(), at({0, 0.3f, 0}, {90, 0, 0}), kOrange}, // donut
             {s.ring.get(), at({0, 0.34f, 0}, {90, 0, 0}, {1.0f, 1.0f, 0.6f}), kPink}},
            {{s.ball.get(), at({0, 0.3f, 0}, {}, {0.3f, 0.36f, 0.24f}), kGreen}, // gummy bear
             {s.ball.get(), at({0, 0.56f, 0}, {}, {0.24f, 0.22f, 0.2f}), kGreen},
             {s.ball.get(), at({-0.09f, 0.66f, 0}, {}, {0.08f, 0.08f, 0.08f}), kGreen},
             {s.ball.get(), at({0.09f, 0.66f, 0}, {}, {0.08f, 0.08f, 0.08f}), kGreen}},
            {{s.cone.get(), at({0, 0.25f, 0}, {180, 0, 0}, {0.28f, 0.5f, 0.28f}), kOrange}, // ice cream
             {s.ball.get(), at({0, 0.56f, 0}, {}, {0.32f, 0.32f, 0.32f}), kPink}},
            {{s.can.get(), at({0, 0.18f, 0}, {}, {0.6f, 0.3f, 0.6f}), kCream}, // cake
             {s.can.get(), at({0, 0.36f, 0}, {}, {0.62f, 0.06f, 0.62f}), kPink},
             {s.ball.get(), at({0, 0.45f, 0}, {}, {0.12f, 0.12f, 0.12f}), kRed}},
        };
        // Merging turns each row into a single mesh, so a candy needs just one MeshRenderer. m[i]
        // has no bounds check: the table must not have more rows than kKinds, and a missing row
        // would leave a null mesh.
        for (size_t i = 0; i < kinds.size(); ++i) m[i] = MeshFactory::merge(kinds[i]);
        return m;
    }();
    return meshes;
}

// One material per name: operator[] inserts an empty pointer for a new name and the next line
// fills it. Callers share the instance, so changing it for one pickup changes it for all that use
// the name.
std::shared_ptr<Material> material(const char* name) {
    static std::map<std::string, std::shared_ptr<Material>> all;
    auto& m = all[name];
    if (!m) m = std::make_shared<Material>(name);
    return m;
}

// Adds a child that draws the mesh with the shared "pickup" material; colours therefore have to
// come with the mesh. The mesh may be null if the caller sets it later, as makeCandy does.
SceneObject& model(Scene& scene, SceneObject& parent, const char* name, std::shared_ptr<Mesh> mesh) {
    SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<MeshRenderer>(std::move(mesh), material("pickup"));
    return o;
}

// Adds a looping glitter effect on its own child object, 0.4 above the parent's origin, and
// returns the system so that the caller can store it in the controller.
ParticleSystem& sparkle(Scene& scene, SceneObject& parent, glm::vec4 color) {
    SceneObject& o = scene.createObject("Sparkle", &parent);
    o.transform().setLocalPosition({0.0f, 0.4f, 0.0f});
    auto& fx = o.addComponent<ParticleSystem>();
    ParticleSettings& s = fx.settings;
    s.looping = true;
    s.maxParticles = 12;
    // Six particles a second living at most 1.0 s means about six alive at once, well under the
    // cap of 12.
    s.rateOverTime = 6.0f;
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 1.0f;
    s.speedMin = 0.1f;
    s.speedMax = 0.4f;
    s.sizeMin = 0.08f;
    s.sizeMax = 0.16f;
    s.radius = 0.35f;
    s.startColor = color;
    s.startColorAlt = kWhite;
    s.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    return fx;
}

// "spawn" pops the pickup in; "pickup" flings its model up and shrinks it away in half a second.
void pickupAnimator(SceneObject& o, const char* modelPath) {
    auto spawn = std::make_shared<AnimationClip>("spawn");
    spawn->scale("", {{0.0f, glm::vec3(0.0f)}, {0.2f, glm::vec3(1.2f)}, {0.3f, glm::vec3(1.0f)}});
    auto spin = std::make_shared<AnimationClip>("idle");
    // The key at 180 degrees is what makes this a turn: 0 and 360 degrees are the same
    // orientation, so a blend between those two alone could stand still. modelPath must match the
    // name given to the model child.
    spin->rotation(modelPath,
                   {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(0, 180, 0)}, {2.0f, glm::vec3(0, 360, 0)}});
    auto pickup = std::make_shared<AnimationClip>("pickup");
    // Position keys replace the model's local position, so the model has to rest at its parent's
    // origin or it would jump when the clip starts. It is 0.8 up at 0.2 s, swells to 1.3 at 0.15 s
    // and is gone at 0.45 s.
    pickup->position(modelPath, {{0.0f, glm::vec3(0.0f)}, {0.2f, glm::vec3(0, 0.8f, 0)}});
    pickup->scale(modelPath, {{0.0f, glm::vec3(1.0f)}, {0.15f, glm::vec3(1.3f)}, {0.45f, glm::vec3(0.0f)}});
    auto& a = o.addComponent<Animator>();
    a.addState({"idle", spin, 1.0f, true});
    a.addState({"spawn", spawn});
    a.addState({"pickup", pickup});
    a.setDefaultState("idle");
}

} // namespace

// Takes a world position even when there is a parent, since it goes through setPosition and not
// setLocalPosition.
candyController& makeCandy(Scene& scene, SceneObject* parent, candy_Type kind, glm::vec3 position) {
    SceneObject& o = scene.createObject("Candy", parent, false);
    o.setTag("candy");
    o.transform().setPosition(position);
    auto& trigger = o.addComponent<SphereCollider>();
    // Clear of the ground, so the physics has no standing overlap to test every step.
    trigger.setRadius(0.6f);
    // The sphere's lowest point is 0.75 - 0.6 = 0.15 above the candy's origin, which is the gap to
    // the ground meant above. Raising the radius without the centre closes it.
    trigger.setCenter({0.0f, 0.75f, 0.0f});
    trigger.setTrigger(true);
    // Created without a mesh, because the right one is chosen below, once the controller holds the
    // mesh list.
    SceneObject& m = model(scene, o, "Model", nullptr);
    pickupAnimator(o, "Model");
    auto& c = o.addComponent<candyController>();
    c.meshes = candyMeshes();
    c.candy = kind;
    c.candy_mesh = m.getComponent<MeshRenderer>();
    c.candy_mesh->setMesh(c.meshes[size_t(candyController::kindOf(kind).mesh)]);
    c.col = &trigger;
    c.pc = &sparkle(scene, o, kYellow);
    // Activated last, so that the controller first runs with its collider, renderer and particles
    // already set.
    o.setActive(true);
    return c;
}

// Builds two alternative looks under one root: "Box" with the intact crate and "Parts" with the
// loose pieces. The controller and collider sit on the root, so hiding either child leaves them
// running.
powerupController& makePowerupBox(Scene& scene, SceneObject* parent, glm::vec3 position, float yaw) {
    SceneObject& o = scene.createObject("PowerupBox", parent, false);
    o.setTag("powerup");
    o.transform().setPositionAndRotation(position, math::euler({0.0f, yaw, 0.0f}));
    auto& box = o.addComponent<BoxCollider>();
    box.setSize(glm::vec3(1.0f, 0.9f, 1.0f));
    // With a height of 0.9 around 0.55 the collider spans 0.1 to 1.0 above the origin, so it does
    // not touch the ground.
    box.setCenter({0.0f, 0.55f, 0.0f});
    const Shapes& s = shapes();
    SceneObject& intact = scene.createObject("Box", &o);
    // The yellow bands are scaled to 1.02 against the crate's 1.0, so they stand slightly proud of
    // its faces; equal sizes would make the surfaces coincide and flicker.
    const std::vector<Part> crate = {{s.box.get(), at({0, 0.5f, 0}), kBlue},
                                     {s.box.get(), at({0, 0.5f, 0}, {}, {1.02f, 0.2f, 1.02f}), kYellow},
                                     {s.box.get(), at({0, 0.5f, 0}, {}, {0.2f, 1.02f, 1.02f}), kYellow},
                                     {s.ball.get(), at({0, 1.05f, 0}, {}, glm::vec3(0.3f)), kPink}};
    model(scene, intact, "Crate", MeshFactory::merge(crate));
    auto spin = std::make_shared<AnimationClip>("idle");
    spin->position("Crate",
                   {{0.0f, glm::vec3(0.0f)}, {0.8f, glm::vec3(0, 0.15f, 0)}, {1.6f, glm::vec3(0.0f)}},
                   Interpolation::Smooth);
    intact.addComponent<Animator>().addState({"idle", spin, 1.0f, true});

    // Eight corner pieces and four panels, loose bodies that fly when the box breaks.
    SceneObject& pieces = scene.createObject("Parts", &o);
    auto& c = o.addComponent<powerupController>();
    auto piece = MeshFactory::box();
    // Painted once, since the pieces all share this mesh and the common material.
    MeshFactory::paint(*piece, kBlue);
    int n = 0;
    // Eight pieces, z changing fastest: Part0 is at (-0.25, 0.25, -0.25), Part1 at (-0.25, 0.25,
    // 0.25) and Part7 at (0.25, 0.75, 0.25). Centres lie 0.5 apart and the scale is 0.45, which
    // leaves a gap between neighbours.
    for (float x : {-0.25f, 0.25f})
        for (float y : {0.25f, 0.75f})
            for (float z : {-0.25f, 0.25f}) {
                SceneObject& p = model(scene, pieces, "Part", piece);
                p.setName("Part" + std::to_string(n++));
                p.transform().setLocalPosition({x, y, z});
                p.transform().setLocalScale(glm::vec3(0.45f));
                p.addComponent<BoxCollider>();
                auto& rb = p.addComponent<Rigidbody>();
                rb.setMass(0.3f);
                // The order here is the order in which countdownReset later turns off the pieces'
                // collisions.
                c.parts.push_back(&rb);
            }
    c.animated_obj = &intact;
    // The pieces are not hidden here; powerupController::start() does that after it has recorded
    // their resting positions.
    c.parts_obj = &pieces;
    c.col = &box;
    o.setActive(true);
    return c;
}

// Built like a candy, but with a fixed hat model and an id that goes into both the object's name
// and the controller.
itemUnlockController& makeItemUnlock(Scene& scene, SceneObject* parent, int unlock_id, glm::vec3 position) {
    SceneObject& o = scene.createObject("UnlockItem_" + std::to_string(unlock_id), parent, false);
    o.setTag("unlock_item");
    o.transform().setPosition(position);
    auto& trigger = o.addComponent<SphereCollider>();
    trigger.setRadius(0.7f);
    // Lowest point at 0.8 - 0.7 = 0.1, again clear of the ground.
    trigger.setCenter({0.0f, 0.8f, 0.0f});
    trigger.setTrigger(true);
    const Shapes& s = shapes();
    const std::vector<Part> hat = {{s.can.get(), at({0, 0.45f, 0}, {}, {0.7f, 0.06f, 0.7f}), kYellow},
                                   {s.can.get(), at({0, 0.7f, 0}, {}, {0.42f, 0.45f, 0.42f}), kYellow},
                                   {s.can.get(), at({0, 0.55f, 0}, {}, {0.44f, 0.1f, 0.44f}), kRed}};
    model(scene, o, "Model", MeshFactory::merge(hat));
    pickupAnimator(o, "Model");
    auto& u = o.addComponent<itemUnlockController>();
    u.unlock_id = unlock_id;
    u.col = &trigger;
    u.pc = &sparkle(scene, o, kPink);
    o.setActive(true);
    return u;
}

// The object has no parent and is left inactive. Both ggc fields are overwritten, so a second call
// would leave the first magnet in the scene with nothing in ggc pointing to it. The character is
// kept by pointer and must outlive the magnet.
magnetController& makeMagnet(Scene& scene, gameController& ggc, SceneObject& character) {
    SceneObject& o = scene.createObject("Magnet", nullptr, false);
    // Its catching range: a trigger that rides with the character.
    auto& range = o.addComponent<SphereCollider>();
    range.setRadius(9.0f);
    range.setTrigger(true);
    SceneObject& holder = scene.createObject("MagnetModel", &o);
    holder.transform().setLocalPosition({0.0f, 2.6f, 0.0f});
    const Shapes& s = shapes();
    // A ring with two arms along z. The red arms end at 0.25 + 0.15 = 0.40 and the white tips
    // begin at 0.45 - 0.06 = 0.39; being 0.29 thick against 0.28, the tips cover the joint.
    const std::vector<Part> horseshoe = {
        {s.ring.get(), at({0, 0, 0}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}), kRed},
        {s.box.get(), at({-0.3f, 0, 0.25f}, {}, {0.28f, 0.28f, 0.3f}), kRed},
        {s.box.get(), at({0.3f, 0, 0.25f}, {}, {0.28f, 0.28f, 0.3f}), kRed},
        {s.box.get(), at({-0.3f, 0, 0.45f}, {}, {0.29f, 0.29f, 0.12f}), kWhite},
        {s.box.get(), at({0.3f, 0, 0.45f}, {}, {0.29f, 0.29f, 0.12f}), kWhite}};
    SceneObject& mesh = model(scene, holder, "Horseshoe", MeshFactory::merge(horseshoe));
    auto spawn = std::make_shared<AnimationClip>("spawn");
    spawn->scale("", {{0.0f, glm::vec3(0.0f)}, {0.25f, glm::vec3(1.2f)}, {0.35f, glm::vec3(1.0f)}});
    auto hide = std::make_shared<AnimationClip>("hide");
    hide->scale("", {{0.0f, glm::vec3(1.0f)}, {0.3f, glm::vec3(0.0f)}});
    auto& anim = holder.addComponent<Animator>();
    anim.addState({"spawn", spawn});
    anim.addState({"hide", hide});
    auto& m = o.addComponent<magnetController>();
    m.char_obj = &character;
    m.magnet = &anim;
    m.magnet_mesh = &mesh.transform();
    ggc.magnet = &o;
    SceneObject& fx = scene.createObject("MagnetParticles", &holder);
    // The glitter hangs under the holder, so it sits at 2.6 + 0.4 = 3.0 above the magnet's origin.
    ggc.magnet_particles = &sparkle(scene, fx, kRed);
    return m;
}

// Returns false before anything is created, so a rejected kind leaves the scene unchanged. yaw
// matters only for power-up boxes.
bool buildPickupPlacement(Scene& scene, SceneObject& parent, const std::string& kind, glm::vec3 position,
                          float yaw) {
    if (kind == "powerup_box") {
        makePowerupBox(scene, &parent, position, yaw);
        return true;
    }
    // rfind with position 0 is a prefix test. The 6 below is the length of "candy_", so
    // "candy_donut" is looked up as "donut".
    if (kind.rfind("candy_", 0) == 0) {
        bool ok = false;
        const candy_Type type = candyController::kindFromName(std::string_view(kind).substr(6), ok);
        if (!ok) return false;
        makeCandy(scene, &parent, type, position);
        return true;
    }
    constexpr std::string_view unlock = "unlock_item_";
    if (kind.rfind(unlock, 0) == 0) {
        int id = -1;
        const char* first = kind.data() + unlock.size();
        const char* last = kind.data() + kind.size();
        const auto [end, ec] = std::from_chars(first, last, id);
        // The whole rest of the string must be a non-negative number: "unlock_item_7" gives 7,
        // while "unlock_item_", "unlock_item_7a", "unlock_item_-1" and a number too big for int
        // are refused.
        if (ec != std::errc() || end != last || first == last || id < 0) return false;
        makeItemUnlock(scene, &parent, id, position);
        return true;
    }
    return false;
}
