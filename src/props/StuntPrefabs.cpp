/*
 * Builds the park's seesaws, jump pads, rings, arches, capsules and waypoint beacons out of simple
 * shapes merged in code. placeStuntProps walks the layout and calls one builder per entry. Apart
 * from the waypoint, a builder creates its root switched off, adds models, collider and
 * controller, wires the controller's fields, and then switches the root on. Meshes that do not
 * depend on the layout are built at first use and shared, while ring and arch meshes are made to
 * measure. The animation clips find their parts by object name, so the names in the clips and in
 * the builders must stay the same.
 */
#include "props/StuntPrefabs.h"

#include "actors/PedestrianPrefabs.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "props/jumpPadController.h"
#include "props/ringController.h"
#include "props/stuntScore.h"
#include "props/triggerController.h"
#include "props/wipController.h"
#include "session/itemUnlockController.h"
#include "session/pickupPrefabs.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace tp;

namespace {

using Part = MeshFactory::Part;

constexpr glm::vec4 kRed{0.95f, 0.25f, 0.25f, 1}, kYellow{1.0f, 0.84f, 0.15f, 1}, kBlue{0.25f, 0.55f, 1.0f, 1},
    kGreen{0.3f, 0.85f, 0.35f, 1}, kPink{1.0f, 0.42f, 0.7f, 1}, kWhite{0.97f, 0.97f, 0.95f, 1},
    kOrange{1.0f, 0.58f, 0.15f, 1}, kPurple{0.62f, 0.4f, 0.95f, 1}, kDark{0.25f, 0.24f, 0.3f, 1},
    kTeal{0.2f, 0.8f, 0.78f, 1};

// Scale applies first, then rotation, then the move, so sizes are given along the shape's own
// axes. The seesaw's grip is a can scaled to 0.7 along y; the 90 degree turn about z then lays
// that length across x.
glm::mat4 at(glm::vec3 p, glm::vec3 euler = glm::vec3(0.0f), glm::vec3 s = glm::vec3(1.0f)) {
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(math::euler(euler)) *
           glm::scale(glm::mat4(1.0f), s);
}

// Round shapes have radius 0.5, and the can and cone have height 1, so a scale reads as diameter
// and height: {1.9, 0.24, 1.9} makes a disc 1.9 wide and 0.24 high.
struct Shapes {
    std::shared_ptr<Mesh> box = MeshFactory::box(), ball = MeshFactory::sphere(0.5f, 10, 7),
                          can = MeshFactory::cylinder(0.5f, 1.0f, 12), cone = MeshFactory::cone(0.5f, 1.0f, 10),
                          hoop = MeshFactory::torus(0.5f, 0.07f, 24, 8);
};
const Shapes& shapes() {
    // Built at the first call and kept until the program ends, so the raw mesh pointers taken for
    // a Part stay valid through the merge.
    static const Shapes s;
    return s;
}

// One white material for every prop: the parts carry their colours in the vertices.
const std::shared_ptr<Material>& propMaterial() {
    static const auto m = std::make_shared<Material>("stunt_props");
    return m;
}

SceneObject& model(Scene& scene, SceneObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                   glm::vec3 local = glm::vec3(0.0f)) {
    // The name matters: clips address "Plank", "Spring" and "Stand" through it.
    SceneObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(local);
    o.addComponent<MeshRenderer>(std::move(mesh), propMaterial());
    return o;
}

SceneObject& root(Scene& scene, SceneObject* parent, const std::string& name, const char* tag, const StuntPose& p) {
    // The false leaves the object switched off, so its controller does not come alive before the
    // builder has set its fields. The builder must call setActive(true) at the end.
    SceneObject& o = scene.createObject(name, parent, false);
    o.setTag(tag);
    // The pose is in world space, unlike the local positions that model takes. Of the rotation,
    // yaw alone is used, so props stand upright.
    o.transform().setPosition(p.position);
    o.transform().setEulerAngles({0.0f, p.yaw, 0.0f});
    return o;
}

// Size and center are in the object's own space and turn with its yaw. With trigger false the box
// is solid.
BoxCollider& box(SceneObject& o, glm::vec3 size, glm::vec3 center, bool trigger) {
    auto& b = o.addComponent<BoxCollider>();
    b.setSize(size);
    b.setCenter(center);
    b.setTrigger(trigger);
    return b;
}

std::shared_ptr<AnimationClip> clip(const char* name) { return std::make_shared<AnimationClip>(name); }

// ---- seesaw ----

constexpr float kSeesawHalf = 2.1f;   // from the pivot to either seat
constexpr float kSeatHeight = 0.75f;  // the pivot
constexpr float kRestTilt = 8.0f;     // degrees: the child's end rests low, the free end high

const std::shared_ptr<Mesh>& seesawPlank() {
    static const auto m = [] {
        const Shapes& s = shapes();
        const std::vector<Part> parts = {
            {s.box.get(), at({0, 0, 0}, {}, {0.42f, 0.08f, 2 * kSeesawHalf + 0.5f}), kYellow},
            {s.box.get(), at({0, 0.07f, kSeesawHalf}, {}, {0.46f, 0.06f, 0.5f}), kRed},
            {s.box.get(), at({0, 0.07f, -kSeesawHalf}, {}, {0.46f, 0.06f, 0.5f}), kBlue},
            {s.can.get(), at({0, 0.35f, kSeesawHalf - 0.35f}, {0, 0, 90}, {0.06f, 0.7f, 0.06f}), kDark},
            {s.can.get(), at({0, 0.35f, -kSeesawHalf + 0.35f}, {0, 0, 90}, {0.06f, 0.7f, 0.06f}), kDark},
            {s.can.get(), at({0, 0.18f, kSeesawHalf - 0.35f}, {}, {0.05f, 0.3f, 0.05f}), kDark},
            {s.can.get(), at({0, 0.18f, -kSeesawHalf + 0.35f}, {}, {0.05f, 0.3f, 0.05f}), kDark}};
        return MeshFactory::merge(parts);
    }();
    return m;
}

// Here the origin is on the ground, so makeSeesaw adds the stand without an offset. The axle's
// height follows kSeatHeight, but the legs have fixed sizes: a new seat height needs them adjusted
// as well.
const std::shared_ptr<Mesh>& seesawStand() {
    static const auto m = [] {
        const Shapes& s = shapes();
        const std::vector<Part> parts = {
            {s.box.get(), at({0.25f, 0.25f, 0}, {0, 0, 12}, {0.14f, 0.56f, 0.5f}), kGreen},
            {s.box.get(), at({-0.25f, 0.25f, 0}, {0, 0, -12}, {0.14f, 0.56f, 0.5f}), kGreen},
            {s.can.get(), at({0, kSeatHeight - 0.08f, 0}, {0, 0, 90}, {0.14f, 0.7f, 0.14f}), kDark},
            {s.box.get(), at({0, 0.03f, 0}, {}, {0.9f, 0.06f, 0.7f}), kDark}};
        return MeshFactory::merge(parts);
    }();
    return m;
}

// "shoot": the free end goes down under the landing and the child's end kicks up.
void seesawStates(Animator& a) {
    auto rest = clip("idle");
    // One key is enough to hold the pose. A positive turn about x lowers the +z end: at 8 degrees
    // the child's seat sits about 2.1 * sin(8) = 0.29 below the pivot.
    rest->rotation("Plank", {{0.0f, glm::vec3(kRestTilt, 0, 0)}});
    auto shoot = clip("shoot");
    // The plank swings from 8 to -14 degrees in 0.08 s, which drops the free end about 0.51 below
    // the pivot. It eases to -10 by 0.5 s, and the last key equals the idle pose, so going back to
    // idle shows no jump.
    shoot->rotation("Plank", {{0.0f, glm::vec3(kRestTilt, 0, 0)},
                              {0.08f, glm::vec3(-14.0f, 0, 0)},
                              {0.5f, glm::vec3(-10.0f, 0, 0)},
                              {1.0f, glm::vec3(kRestTilt, 0, 0)}});
    a.addState({"idle", rest, 1.0f, true});
    a.addState({"shoot", shoot});
    a.setDefaultState("idle");
}

// ---- jump pad ----

void jumpPadStates(Animator& a) {
    auto rest = clip("idle");
    rest->scale("Spring", {{0.0f, glm::vec3(1.0f)}});
    auto jump = clip("jump");
    // Squashes to 0.35 of the height while widening a little, overshoots to 1.5, and is back at
    // full size after 0.4 s, matching idle. The spring's origin is at its underside, so it stays
    // seated on the base while it scales.
    jump->scale("Spring", {{0.0f, glm::vec3(1.0f)},
                           {0.06f, glm::vec3(1.1f, 0.35f, 1.1f)},
                           {0.16f, glm::vec3(0.9f, 1.5f, 0.9f)},
                           {0.4f, glm::vec3(1.0f)}});
    a.addState({"idle", rest, 1.0f, true});
    a.addState({"jump", jump});
    a.setDefaultState("idle");
}

// Base and spring are separate meshes because the clip scales just the spring. The first call
// builds both, whichever one is asked for.
const std::shared_ptr<Mesh>& jumpPadMesh(bool spring) {
    static const auto base = [] {
        const Shapes& s = shapes();
        const std::vector<Part> parts = {{s.can.get(), at({0, 0.12f, 0}, {}, {1.9f, 0.24f, 1.9f}), kBlue},
                                         {s.can.get(), at({0, 0.25f, 0}, {}, {2.0f, 0.06f, 2.0f}), kWhite}};
        return MeshFactory::merge(parts);
    }();
    static const auto top = [] {
        const Shapes& s = shapes();
        // The white cone is turned 90 degrees about x and flattened, which makes it an arrow lying
        // on the pad and pointing forward.
        const std::vector<Part> parts = {{s.can.get(), at({0, 0.05f, 0}, {}, {1.6f, 0.1f, 1.6f}), kOrange},
                                         {s.can.get(), at({0, 0.11f, 0}, {}, {0.9f, 0.03f, 0.9f}), kYellow},
                                         {s.cone.get(), at({0, 0.2f, 0.35f}, {90, 0, 0}, {0.3f, 0.3f, 0.06f}), kWhite}};
        return MeshFactory::merge(parts);
    }();
    return spring ? top : base;
}

// ---- ring and stunt arch ----

std::shared_ptr<Mesh> ringMesh(float size) {
    const Shapes& s = shapes();
    // r is the hoop's radius. A size of 2 gives r = 1.15 and a centre 0.25 + 1.15 = 1.4 above the
    // ground. makeRing repeats the 0.15 and 0.25 for its colliders, so change them in both places.
    const float r = size * 0.5f + 0.15f;
    const float centre = 0.25f + r;
    const std::vector<Part> parts = {
        {s.hoop.get(), at({0, centre, 0}, {90, 0, 0}, glm::vec3(2.0f * r)), kPink},
        {s.hoop.get(), at({0, centre, 0}, {90, 0, 0}, glm::vec3(2.0f * r - 0.28f)), kYellow},
        {s.can.get(), at({r + 0.25f, centre * 0.5f, 0}, {}, {0.16f, centre, 0.16f}), kWhite},
        {s.can.get(), at({-r - 0.25f, centre * 0.5f, 0}, {}, {0.16f, centre, 0.16f}), kWhite},
        {s.box.get(), at({r + 0.12f, centre, 0}, {}, {0.3f, 0.1f, 0.1f}), kWhite},
        {s.box.get(), at({-r - 0.12f, centre, 0}, {}, {0.3f, 0.1f, 0.1f}), kWhite}};
    return MeshFactory::merge(parts);
}

std::shared_ptr<Mesh> archMesh(float width) {
    const Shapes& s = shapes();
    // The posts stand 0.2 outside the width, clear of the trigger makeStunt puts between them: a
    // width of 4 puts them at x = 2.2 and -2.2.
    const float h = 3.4f, x = width * 0.5f + 0.2f;
    std::vector<Part> parts = {{s.can.get(), at({x, h * 0.5f, 0}, {}, {0.18f, h, 0.18f}), kWhite},
                               {s.can.get(), at({-x, h * 0.5f, 0}, {}, {0.18f, h, 0.18f}), kWhite},
                               {s.ball.get(), at({x, h + 0.12f, 0}, {}, glm::vec3(0.34f)), kYellow},
                               {s.ball.get(), at({-x, h + 0.12f, 0}, {}, glm::vec3(0.34f)), kYellow},
                               {s.box.get(), at({0, h - 0.35f, 0}, {}, {2 * x, 0.55f, 0.08f}), kPurple}};
    // Bunting under the banner, alternating colours.
    const glm::vec4 flags[3] = {kRed, kYellow, kTeal};
    // About one flag per 0.6 of width: a width of 4 gives 6 flags. Below 0.6 there are none and
    // the loop is skipped.
    const int n = int(width / 0.6f);
    for (int i = 0; i < n; ++i) {
        // Spreads the flags evenly from 0.3 inside one post to 0.3 inside the other. For a width
        // of 4 they run from -1.9 to 1.9 in steps of 3.8 / 5 = 0.76. The max avoids dividing by
        // zero when there is a single flag.
        const float fx = -x + 0.3f + float(i) * (2 * x - 0.6f) / float(std::max(1, n - 1));
        parts.push_back({s.cone.get(), at({fx, h - 0.85f, 0}, {180, 0, 0}, {0.34f, 0.42f, 0.05f}), flags[i % 3]});
    }
    return MeshFactory::merge(parts);
}

// ---- capsule ----

constexpr float kCapsuleHeight = 1.25f;
// In the capsule's own axes; makeCapsule turns it by the capsule's rotation.
constexpr glm::vec3 kHatOffset{3.0f, 0.0f, 0.0f};

// The origin is the middle of the shell, which is why makeCapsule lifts it by kCapsuleHeight. It
// is kept apart from the stand so that the controller can be handed the shell as its own object.
const std::shared_ptr<Mesh>& capsuleShell() {
    static const auto m = [] {
        const Shapes& s = shapes();
        const std::vector<Part> parts = {
            {s.ball.get(), at({0, 0, 0}, {}, {1.5f, 1.1f, 1.5f}), kPink},
            {s.ball.get(), at({0, 0.32f, 0}, {}, {1.4f, 1.0f, 1.4f}), kWhite},
            {s.can.get(), at({0, 0.02f, 0}, {}, {1.56f, 0.12f, 1.56f}), kYellow},
            {s.ball.get(), at({0.35f, 0.62f, 0.35f}, {}, glm::vec3(0.22f)), kWhite}};
        return MeshFactory::merge(parts);
    }();
    return m;
}

// The origin is on the ground, so the "hit" squash presses the stand down towards the floor and
// does not lift it.
const std::shared_ptr<Mesh>& capsuleStand() {
    static const auto m = [] {
        const Shapes& s = shapes();
        const std::vector<Part> parts = {{s.can.get(), at({0, 0.2f, 0}, {}, {1.3f, 0.4f, 1.3f}), kBlue},
                                         {s.can.get(), at({0, 0.43f, 0}, {}, {1.5f, 0.08f, 1.5f}), kYellow}};
        return MeshFactory::merge(parts);
    }();
    return m;
}

void capsuleStates(Animator& a) {
    auto rest = clip("idle");
    rest->scale("Stand", {{0.0f, glm::vec3(1.0f)}});
    auto hit = clip("hit");
    // Flattens to 0.6, springs up to 1.25 and settles at full size after 0.4 s, the idle pose
    // again. The shell is a sibling of the stand, so this scaling does not reach it.
    hit->scale("Stand", {{0.0f, glm::vec3(1.0f)},
                         {0.08f, glm::vec3(1.3f, 0.6f, 1.3f)},
                         {0.22f, glm::vec3(0.9f, 1.25f, 0.9f)},
                         {0.4f, glm::vec3(1.0f)}});
    a.addState({"idle", rest, 1.0f, true});
    a.addState({"hit", hit});
    a.setDefaultState("idle");
}

// Two cones set base to base, the longer one turned over so that it points down at the marked
// place.
const std::shared_ptr<Mesh>& beaconMesh() {
    static const auto m = [] {
        const Shapes& s = shapes();
        const std::vector<Part> parts = {{s.cone.get(), at({0, -0.25f, 0}, {180, 0, 0}, {0.45f, 0.5f, 0.45f}), kYellow},
                                         {s.cone.get(), at({0, 0.18f, 0}, {}, {0.45f, 0.36f, 0.45f}), kOrange}};
        return MeshFactory::merge(parts);
    }();
    return m;
}

std::string named(const char* kind, int index) { return std::string(kind) + "_" + std::to_string(index); }

} // namespace

wipController& makeSeesaw(Scene& scene, SceneObject* parent, const ParkSeesaw& def, int index) {
    SceneObject& o = root(scene, parent, named("Seesaw", index), "wip", def.pose);
    SceneObject& plank = model(scene, o, "Plank", seesawPlank(), {0, kSeatHeight, 0});
    // The same tilt as the idle clip, so the plank already lies right before the animator first
    // poses it.
    plank.transform().setLocalEulerAngles({kRestTilt, 0, 0});
    // No solid parts: a character that lands on the free end runs on over the plank.
    model(scene, o, "Stand", seesawStand());
    // The free end, where a landing sets the launch off.
    auto& trigger = box(o, {1.6f, 1.8f, 1.5f}, {0, 0.9f, -kSeesawHalf}, true);
    auto& anim = o.addComponent<Animator>();
    seesawStates(anim);
    auto& w = o.addComponent<wipController>();
    w.anim = &anim;
    w.col = &trigger;
    w.power = def.power;
    w.power_vertical = def.powerVertical;
    // Switched on once the controller has its animator, collider and powers. The child comes after
    // this, and w.kid is set last.
    o.setActive(true);
    character_Type kind;
    // A rider name that characterFromName does not accept leaves the seesaw without a child and
    // w.kid unset. kind has no value of its own, so it may be read inside this branch alone.
    if (characterFromName(def.rider, kind)) {
        PedestrianDef kid;
        kid.character = kind;
        kid.movement = movement_Type::zitten_wip;
        kid.wip = true;
        kid.connections = {&o};
        // On the far seat, facing the free end.
        kid.position = o.transform().position() + o.transform().forward() * (kSeesawHalf - 0.1f);
        // Half a turn from the seesaw's yaw, so the child looks back over the pivot: a seesaw at
        // 30 gives 210.
        kid.yaw = def.pose.yaw + 180.0f;
        // The child goes under the seesaw's parent, not under the plank, so the tipping animation
        // does not carry it along. connections and w.kid are the links between the two.
        ragDollController& child = makePedestrian(scene, parent, kid);
        child.gameObject().setName(named("SeesawKid", index));
        w.kid = &child;
    }
    return w;
}

jumpPadController& makeJumpPad(Scene& scene, SceneObject* parent, const StuntPose& def, int index) {
    SceneObject& o = root(scene, parent, named("JumpPad", index), "JumpPad", def);
    model(scene, o, "Base", jumpPadMesh(false));
    model(scene, o, "Spring", jumpPadMesh(true), {0, 0.28f, 0});
    // Reaches from the ground to 1.4 up. It sits on the root, not on "Spring", so the squash
    // animation leaves its size alone.
    auto& trigger = box(o, {1.8f, 1.4f, 1.8f}, {0, 0.7f, 0}, true);
    auto& anim = o.addComponent<Animator>();
    jumpPadStates(anim);
    auto& pad = o.addComponent<jumpPadController>();
    pad.anim = &anim;
    pad.col = &trigger;
    o.setActive(true);
    return pad;
}

ringController& makeRing(Scene& scene, SceneObject* parent, const ParkRing& def, int index) {
    SceneObject& o = root(scene, parent, named("Ring", index), "ring", def.pose);
    model(scene, o, "Hoop", ringMesh(def.size));
    // Must match the radius in ringMesh, or posts and trigger drift away from the visible hoop.
    const float r = def.size * 0.5f + 0.15f;
    // The posts stop the character; the hoop's inside is the trigger.
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& post = scene.createObject("Post", &o);
        post.transform().setLocalPosition({side * (r + 0.25f), 0, 0});
        // A solid box from the ground to the top of the hoop's circle: for size 2, r is 1.15 and
        // the box is 0.5 + 2.3 = 2.8 high.
        box(post, {0.2f, 0.5f + 2 * r, 0.2f}, {0, 0.25f + r, 0}, false);
    }
    // Centred on the hoop: for size 2 it spans heights 0.4 to 2.4.
    auto& trigger = box(o, {def.size, def.size, 0.8f}, {0, 0.25f + r, 0}, true);
    auto& ring = o.addComponent<ringController>();
    ring.col = &trigger;
    o.setActive(true);
    return ring;
}

stuntScore& makeStunt(Scene& scene, SceneObject* parent, const ParkStunt& def, int index) {
    SceneObject& o = root(scene, parent, named("Stunt", index), "stunt", def.pose);
    model(scene, o, "Arch", archMesh(def.width));
    // The arch has no solid parts, so its posts do not stop a character. The trigger fills the
    // full width from the ground to 2.6 up.
    auto& trigger = box(o, {def.width, 2.6f, 0.8f}, {0, 1.3f, 0}, true);
    auto& s = o.addComponent<stuntScore>();
    s.score = def.score;
    s.col = &trigger;
    o.setActive(true);
    return s;
}

triggerController& makeCapsule(Scene& scene, SceneObject* parent, const ParkCapsule& def, int index) {
    SceneObject& o = root(scene, parent, named("Capsule", index), "trigger", def.pose);
    model(scene, o, "Stand", capsuleStand());
    SceneObject& shell = model(scene, o, "Capsule", capsuleShell(), {0, kCapsuleHeight, 0});
    auto& trigger = o.addComponent<SphereCollider>();
    trigger.setRadius(1.3f);
    // With radius 1.3 the sphere spans heights -0.3 to 2.3, so it encloses the stand's height and
    // the shell.
    trigger.setCenter({0, 1.0f, 0});
    trigger.setTrigger(true);
    auto& anim = o.addComponent<Animator>();
    capsuleStates(anim);
    auto& c = o.addComponent<triggerController>();
    c.trigger = &anim;
    c.Capsule = &shell;
    // A negative hat means none: Powerup, rotation_target and hat_name then keep the controller's
    // own defaults.
    if (def.hat >= 0) {
        // A world position: a capsule at (10, 0, 5) with yaw 0 puts the hat at (13, 0, 5), and
        // with yaw 180 at (7, 0, 5).
        const glm::vec3 spot = o.transform().position() + o.transform().rotation() * kHatOffset;
        // Made a child of the capsule while that is still switched off, so the two come up
        // together. Its transform also serves as the turning target.
        itemUnlockController& hat = makeItemUnlock(scene, &o, def.hat, spot);
        c.Powerup = &hat.gameObject();
        c.rotation_target = &hat.transform();
        c.hat_name = def.hatName;
    }
    o.setActive(true);
    return c;
}

// Needs no controller or wiring, so it skips root and is not held switched off while it is built.
SceneObject& makeWaypoint(Scene& scene, SceneObject* parent, glm::vec3 place, int index) {
    SceneObject& o = scene.createObject(named("Waypoint", index), parent);
    // Set after parenting and in world space, so the beacon hangs 3.6 above the place wherever the
    // parent stands.
    o.transform().setPosition(place + glm::vec3(0, 3.6f, 0));
    o.addComponent<MeshRenderer>(beaconMesh(), propMaterial());
    return o;
}

// Each list in the result keeps the layout's order, so out.rings[i] was built from layout.rings[i]
// and is named "Ring_i". Numbering starts at 0 for each kind. An empty layout list gives an empty
// result list. The pointers do not own the props.
StuntProps placeStuntProps(Scene& scene, SceneObject& gameWorld, const StuntLayout& layout) {
    StuntProps out;
    // One group under the game world, so switching the world off takes the props and the seesaw
    // children with it.
    SceneObject& group = scene.createObject("StuntProps", &gameWorld);
    for (size_t i = 0; i < layout.seesaws.size(); ++i)
        out.seesaws.push_back(&makeSeesaw(scene, &group, layout.seesaws[i], int(i)));
    for (size_t i = 0; i < layout.jumpPads.size(); ++i)
        out.jumpPads.push_back(&makeJumpPad(scene, &group, layout.jumpPads[i], int(i)));
    for (size_t i = 0; i < layout.rings.size(); ++i)
        out.rings.push_back(&makeRing(scene, &group, layout.rings[i], int(i)));
    for (size_t i = 0; i < layout.stunts.size(); ++i)
        out.stunts.push_back(&makeStunt(scene, &group, layout.stunts[i], int(i)));
    for (size_t i = 0; i < layout.capsules.size(); ++i)
        out.capsules.push_back(&makeCapsule(scene, &group, layout.capsules[i], int(i)));
    for (size_t i = 0; i < layout.targets.size(); ++i)
        out.waypoints.push_back(&makeWaypoint(scene, &group, layout.targets[i], int(i)));
    return out;
}
