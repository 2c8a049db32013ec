/*
 * Builds an animal from tables of numbers: a list of bones first, then the scene objects, looks
 * and clips made from that list. makeAnimalBody picks the skeleton, creates an object with
 * collider and rigid body for each bone, hangs meshes on the bones and puts the animator on the
 * root. A bone is known by its index in the skeleton's list, so the dress functions, the poses and
 * the returned vectors all depend on that order. Materials, clips and many meshes sit in static
 * caches shared between animals, so altering one of them alters other animals too.
 */
#include "actors/AnimalBody.h"

#include "actors/ragDollParent.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <memory>
#include <string>

using namespace tp;

namespace {

enum class Shape { Box, Sphere, Capsule };

// A parent must stand before its children in the list, because makeAnimalBody looks up the
// parent's object while it creates the child. A parent of -1 means the caller's root.
struct BoneSpec {
    std::string name;
    int parent = -1;
    glm::vec3 rest{0.0f}; // in the parent's frame (Joint_1 in the root's)
    Shape shape = Shape::Box;
    glm::vec3 size{0.5f}; // box: extents; sphere: x is the radius; capsule: x radius, y length
    glm::vec3 center{0.0f};
    float mass = 1.0f;
};

// The bones of one kind, and which of them swing as legs (with their phase: +1 or -1).
struct Skeleton {
    // Index 0 has to be the trunk: clipOf puts the pose's lift on it, and stride and hit pitch it.
    std::vector<BoneSpec> bones;
    std::vector<std::pair<int, float>> legs;
    int neck = -1; // the goose's neck; -1 for the four-legged
    int head = 1;
    glm::vec3 headFront{0.0f};
    float height = 0.0f;
    float length = 0.0f;
};

// The name alone is the key, so the first colour given for a name stays, and a later call with
// another value gets the old material.
std::shared_ptr<Material> colour(const std::string& name, glm::vec4 c) {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    auto& m = cache[name];
    if (!m) {
        m = std::make_shared<Material>(name);
        m->setColor("_BaseColor", c);
    }
    return m;
}

// One unit across, so the scale handed to part is the full size: {0.6, 0.5, 0.95} makes the
// goose's trunk 0.6 wide and 0.95 long.
const std::shared_ptr<Mesh>& ball() {
    static const std::shared_ptr<Mesh> m = MeshFactory::sphere(0.5f, 10, 7);
    return m;
}
const std::shared_ptr<Mesh>& cube() {
    static const std::shared_ptr<Mesh> m = MeshFactory::box(glm::vec3(1.0f));
    return m;
}
const std::shared_ptr<Mesh>& cone() {
    static const std::shared_ptr<Mesh> m = MeshFactory::cone(0.5f, 1.0f, 8);
    return m;
}
// Made at its real size, since uneven scaling of a unit mesh would squash the round ends. The key
// holds both measures in thousandths cut to whole numbers, so sizes closer than that can share the
// first mesh made.
const std::shared_ptr<Mesh>& stick(float radius, float length) {
    static std::map<std::pair<int, int>, std::shared_ptr<Mesh>> cache;
    auto& m = cache[{int(radius * 1000), int(length * 1000)}];
    if (!m) m = MeshFactory::capsule(radius, length, 7);
    return m;
}

// The mesh goes on a child object, so its scale and tilt touch neither the bone's collider nor the
// bones below, while it still follows the bone.
void part(Scene& scene, SceneObject& bone, const std::shared_ptr<Mesh>& mesh,
          const std::shared_ptr<Material>& mat, glm::vec3 at, glm::vec3 scale,
          glm::vec3 euler = glm::vec3(0.0f)) {
    SceneObject& o = scene.createObject("Part", &bone);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(euler);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(mesh, mat);
}

// --- skeletons ---

Skeleton gooseSkeleton() {
    Skeleton s;
    // Each capsule is centred half its length from the joint, so neck and legs turn about their
    // ends. The hips lie at 0.55 - 0.15 = 0.4, the length of a leg, which puts the feet at the
    // root's height; change one of the three and the goose floats or sinks.
    s.bones = {
        {"Joint_1", -1, {0.0f, 0.55f, 0.0f}, Shape::Box, {0.55f, 0.45f, 0.85f}, {0.0f, 0.05f, 0.0f}, 2.0f},
        {"Joint_2", 0, {0.0f, 0.2f, 0.32f}, Shape::Capsule, {0.08f, 0.5f, 0.0f}, {0.0f, 0.25f, 0.0f}, 0.4f},
        {"Joint_3", 1, {0.0f, 0.5f, 0.0f}, Shape::Sphere, {0.14f, 0.0f, 0.0f}, {0.0f, 0.08f, 0.04f}, 0.3f},
        {"Joint_4",
         0,
         {0.13f, -0.15f, 0.02f},
         Shape::Capsule,
         {0.04f, 0.4f, 0.0f},
         {0.0f, -0.2f, 0.0f},
         0.2f},
        {"Joint_5",
         0,
         {-0.13f, -0.15f, 0.02f},
         Shape::Capsule,
         {0.04f, 0.4f, 0.0f},
         {0.0f, -0.2f, 0.0f},
         0.2f},
    };
    s.legs = {{3, 1.0f}, {4, -1.0f}};
    s.neck = 1;
    s.head = 2;
    // These three are set by hand, not worked out as in fourLegged, so they must change together
    // with the rest offsets above.
    s.headFront = {0.0f, 1.31f, 0.62f};
    s.height = 1.42f;
    s.length = 1.0f;
    return s;
}

// The feet meet the ground when bodyY + hip.y equals legLength: 0.55 - 0.2 = 0.35 for the swine,
// 0.95 - 0.3 = 0.65 for the bear. The dress functions read the leg sizes from here too, so looks
// and colliders agree.
struct FourLegs {
    float bodyY;
    glm::vec3 body;     // box extents
    glm::vec3 headRest; // in Joint_1's frame
    float headRadius;
    glm::vec3 hip; // leg offset (x, y, z) from Joint_1
    float legRadius, legLength;
    float mass;
};

// f.mass is the trunk's alone; the head adds a quarter of it and each leg 0.12. A swine of 3 gets
// a head of 0.75 and legs of 0.36, 5.19 in all.
Skeleton fourLegged(const FourLegs& f) {
    Skeleton s;
    s.bones.push_back({"Joint_1", -1, {0.0f, f.bodyY, 0.0f}, Shape::Box, f.body, glm::vec3(0.0f), f.mass});
    s.bones.push_back({"Joint_2",
                       0,
                       f.headRest,
                       Shape::Sphere,
                       {f.headRadius, 0.0f, 0.0f},
                       {0.0f, 0.0f, f.headRadius * 0.35f},
                       f.mass * 0.25f});
    // Trunk and head hold 0 and 1. The loops add front +x, front -x, rear +x and rear -x as
    // Joint_3 to Joint_6, with phases +1, -1, -1 and +1.
    int index = 2;
    for (float z : {1.0f, -1.0f})
        for (float x : {1.0f, -1.0f}) {
            s.bones.push_back({"Joint_" + std::to_string(index + 1),
                               0,
                               {x * f.hip.x, f.hip.y, z * f.hip.z},
                               Shape::Capsule,
                               {f.legRadius, f.legLength, 0.0f},
                               {0.0f, -f.legLength * 0.5f, 0.0f},
                               f.mass * 0.12f});
            // Diagonal pairs step together.
            s.legs.push_back({index, x * z});
            ++index;
        }
    s.head = 1;
    // For the swine this gives a snout at height 0.55 + 0.08 = 0.63 and 0.62 + 0.27 * 1.6 = 1.052
    // ahead of the root, a height of 0.9 and a length of 1.64.
    s.headFront = {0.0f, f.bodyY + f.headRest.y, f.headRest.z + f.headRadius * 1.6f};
    s.height = f.bodyY + f.headRest.y + f.headRadius;
    s.length = f.body.z + f.headRadius * 2.0f;
    return s;
}

// --- looks ---

void dressGoose(Scene& scene, std::vector<SceneObject*>& b) {
    // The indices below are those of gooseSkeleton: 0 trunk, 1 neck, 2 head, 3 and 4 legs. A bone
    // inserted there would shift these looks onto the wrong bones.
    auto white = colour("goose_white", {0.97f, 0.97f, 0.95f, 1.0f});
    auto grey = colour("goose_wing", {0.82f, 0.84f, 0.86f, 1.0f});
    auto orange = colour("goose_orange", {1.0f, 0.6f, 0.12f, 1.0f});
    auto ink = colour("animal_ink", {0.08f, 0.08f, 0.1f, 1.0f});
    part(scene, *b[0], ball(), white, {0.0f, 0.05f, 0.0f}, {0.6f, 0.5f, 0.95f});
    part(scene, *b[0], cone(), white, {0.0f, 0.18f, -0.5f}, {0.3f, 0.35f, 0.2f}, {-110.0f, 0.0f, 0.0f});
    for (float side : {-1.0f, 1.0f})
        part(scene, *b[0], ball(), grey, {side * 0.27f, 0.1f, -0.05f}, {0.14f, 0.32f, 0.7f},
             {10.0f, 0.0f, 0.0f});
    part(scene, *b[1], stick(0.08f, 0.55f), white, {0.0f, 0.25f, 0.0f}, glm::vec3(1.0f));
    part(scene, *b[2], ball(), white, {0.0f, 0.08f, 0.03f}, {0.26f, 0.26f, 0.3f});
    // The scale applies before the turn, so the y scale of 0.2 becomes the bill's length once the
    // cone is laid forward.
    part(scene, *b[2], cone(), orange, {0.0f, 0.05f, 0.24f}, {0.11f, 0.2f, 0.08f}, {90.0f, 0.0f, 0.0f});
    for (float side : {-1.0f, 1.0f})
        part(scene, *b[2], ball(), ink, {side * 0.1f, 0.12f, 0.1f}, glm::vec3(0.05f));
    for (int leg : {3, 4}) {
        part(scene, *b[size_t(leg)], stick(0.035f, 0.4f), orange, {0.0f, -0.2f, 0.0f}, glm::vec3(1.0f));
        part(scene, *b[size_t(leg)], cube(), orange, {0.0f, -0.4f, 0.07f}, {0.14f, 0.03f, 0.18f});
    }
}

void dressSwine(Scene& scene, std::vector<SceneObject*>& b, const FourLegs& f) {
    auto fur = colour("swine_fur", {0.5f, 0.33f, 0.24f, 1.0f});
    auto dark = colour("swine_dark", {0.3f, 0.2f, 0.15f, 1.0f});
    auto snout = colour("swine_snout", {0.95f, 0.62f, 0.62f, 1.0f});
    auto tusk = colour("animal_tusk", {1.0f, 0.98f, 0.9f, 1.0f});
    auto ink = colour("animal_ink", {0.08f, 0.08f, 0.1f, 1.0f});
    part(scene, *b[0], ball(), fur, glm::vec3(0.0f), {0.7f, 0.62f, 1.2f});
    part(scene, *b[0], cube(), dark, {0.0f, 0.3f, 0.05f}, {0.12f, 0.1f, 0.9f});
    part(scene, *b[0], stick(0.03f, 0.2f), dark, {0.0f, 0.1f, -0.6f}, glm::vec3(1.0f), {-40.0f, 0.0f, 0.0f});
    SceneObject& h = *b[1];
    part(scene, h, ball(), fur, {0.0f, 0.0f, 0.1f}, {0.5f, 0.48f, 0.56f});
    part(scene, h, MeshFactory::cylinder(0.5f, 1.0f, 10), snout, {0.0f, -0.04f, 0.38f}, {0.2f, 0.1f, 0.2f},
         {90.0f, 0.0f, 0.0f});
    for (float side : {-1.0f, 1.0f}) {
        part(scene, h, cone(), tusk, {side * 0.1f, -0.06f, 0.36f}, {0.04f, 0.12f, 0.04f},
             {-20.0f, 0.0f, 0.0f});
        part(scene, h, cone(), dark, {side * 0.15f, 0.25f, 0.0f}, {0.12f, 0.16f, 0.06f});
        part(scene, h, ball(), ink, {side * 0.11f, 0.09f, 0.3f}, glm::vec3(0.06f));
    }
    // Index 2 onward are the legs, in the order fourLegged adds them.
    for (size_t leg = 2; leg < b.size(); ++leg) {
        part(scene, *b[leg], stick(f.legRadius, f.legLength), fur, {0.0f, -f.legLength * 0.5f, 0.0f},
             glm::vec3(1.0f));
        part(scene, *b[leg], cube(), dark, {0.0f, -f.legLength, 0.02f}, glm::vec3(f.legRadius * 2.2f));
    }
}

void dressBear(Scene& scene, std::vector<SceneObject*>& b, const FourLegs& f) {
    auto fur = colour("bear_fur", {0.5f, 0.3f, 0.16f, 1.0f});
    auto muzzle = colour("bear_muzzle", {0.78f, 0.6f, 0.4f, 1.0f});
    auto ink = colour("animal_ink", {0.08f, 0.08f, 0.1f, 1.0f});
    auto paw = colour("bear_paw", {0.3f, 0.18f, 0.1f, 1.0f});
    part(scene, *b[0], ball(), fur, glm::vec3(0.0f), {1.05f, 1.0f, 1.75f});
    part(scene, *b[0], ball(), fur, {0.0f, 0.35f, 0.45f}, {0.8f, 0.5f, 0.7f}); // the shoulder hump
    SceneObject& h = *b[1];
    part(scene, h, ball(), fur, {0.0f, 0.0f, 0.1f}, glm::vec3(0.72f));
    part(scene, h, ball(), muzzle, {0.0f, -0.1f, 0.42f}, {0.36f, 0.28f, 0.32f});
    part(scene, h, ball(), ink, {0.0f, -0.02f, 0.58f}, {0.13f, 0.09f, 0.08f});
    for (float side : {-1.0f, 1.0f}) {
        part(scene, h, ball(), fur, {side * 0.27f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.1f});
        part(scene, h, ball(), muzzle, {side * 0.27f, 0.3f, 0.03f}, {0.11f, 0.11f, 0.06f});
        part(scene, h, ball(), ink, {side * 0.14f, 0.12f, 0.34f}, glm::vec3(0.07f));
    }
    for (size_t leg = 2; leg < b.size(); ++leg) {
        part(scene, *b[leg], stick(f.legRadius, f.legLength), fur, {0.0f, -f.legLength * 0.5f, 0.0f},
             glm::vec3(1.0f));
        part(scene, *b[leg], ball(), paw, {0.0f, -f.legLength + 0.04f, 0.06f}, {0.3f, 0.14f, 0.36f});
    }
}

// --- physics ---

void addCollider(SceneObject& bone, const BoneSpec& s) {
    // Each shape reads its own part of size: the goose's head {0.14, 0, 0} is a sphere of radius
    // 0.14 and its zeros are ignored.
    switch (s.shape) {
    case Shape::Box: {
        auto& c = bone.addComponent<BoxCollider>();
        c.setSize(s.size);
        c.setCenter(s.center);
        return;
    }
    case Shape::Sphere: {
        auto& c = bone.addComponent<SphereCollider>();
        c.setRadius(s.size.x);
        c.setCenter(s.center);
        return;
    }
    case Shape::Capsule: {
        auto& c = bone.addComponent<CapsuleCollider>();
        c.setRadius(s.size.x);
        c.setHeight(s.size.y);
        c.setCenter(s.center);
        return;
    }
    }
}

// --- clips ---

std::string pathOf(const Skeleton& s, int bone) {
    // Walks up from the bone and puts each parent in front, giving "Joint_1/Joint_2/Joint_3" for
    // the goose's head. The root is left out, as the animator sits on it.
    std::string path = s.bones[size_t(bone)].name;
    for (int p = s.bones[size_t(bone)].parent; p >= 0; p = s.bones[size_t(p)].parent)
        path = s.bones[size_t(p)].name + "/" + path;
    return path;
}

// Euler degrees per bone, and the trunk's lift above its rest height.
struct Pose {
    std::vector<glm::vec3> rot;
    float lift = 0.0f;
};

using Keys = std::vector<std::pair<float, Pose>>;

// The clip takes its keys as an initializer_list, which cannot be built from a vector of run-time
// length, so each count is written out. k must hold one to five keys: the default case is the five
// of a gait, and a longer sequence needs a case of its own.
void track(AnimationClip& c, const std::string& path, bool rotation,
           const std::vector<Keyframe<glm::vec3>>& k) {
    auto add = [&](std::initializer_list<Keyframe<glm::vec3>> keys) {
        if (rotation)
            c.rotation(path, keys, Interpolation::Smooth);
        else
            c.position(path, keys, Interpolation::Smooth);
    };
    switch (k.size()) {
    case 1:
        return add({k[0]});
    case 2:
        return add({k[0], k[1]});
    case 3:
        return add({k[0], k[1], k[2]});
    case 4:
        return add({k[0], k[1], k[2], k[3]});
    default:
        return add({k[0], k[1], k[2], k[3], k[4]});
    }
}

// Each pose must have a rotation for each bone, as rot is read by bone index. A bone that stays
// straight is still keyed with zeros.
std::shared_ptr<AnimationClip> clipOf(const Skeleton& s, const std::string& name, const Keys& keys) {
    auto clip = std::make_shared<AnimationClip>(name);
    for (size_t b = 0; b < s.bones.size(); ++b) {
        std::vector<Keyframe<glm::vec3>> rot, pos;
        for (const auto& [t, p] : keys) {
            rot.push_back({t, p.rot[b]});
            // The trunk alone moves up and down: a goose running with a bob of 0.06 goes from 0.55
            // to 0.61 and back.
            if (b == 0) pos.push_back({t, s.bones[0].rest + glm::vec3(0.0f, p.lift, 0.0f)});
        }
        // One key holds the bone at its rest offset for the whole clip; without it, a bone that
        // physics had carried off would get its rotation back but not its place.
        if (b != 0) pos.push_back({0.0f, s.bones[b].rest});
        track(*clip, pathOf(s, int(b)), true, rot);
        track(*clip, pathOf(s, int(b)), false, pos);
    }
    return clip;
}

Pose still(const Skeleton& s) {
    Pose p;
    p.rot.assign(s.bones.size(), glm::vec3(0.0f));
    if (s.neck >= 0) p.rot[size_t(s.neck)].x = 10.0f; // a goose's neck leans a little forward
    return p;
}

// Legs of opposite phase swing opposite ways: a swing of 28 turns one goose leg to +28 degrees and
// the other to -28. The neck set by still is replaced with a deeper lean, 25 degrees at a walk and
// 33 at a run with pitch 4.
Pose stride(const Skeleton& s, float swing, float lift, float pitch) {
    Pose p = still(s);
    for (auto [leg, phase] : s.legs) p.rot[size_t(leg)].x = swing * phase;
    p.rot[0].x = pitch;
    p.lift = lift;
    if (s.neck >= 0) p.rot[size_t(s.neck)].x = 25.0f + pitch * 2.0f;
    return p;
}

// One full cycle: legs apart, passing, apart the other way, passing again. The body rises at both
// passings, so it bobs twice per period. The last key repeats the first, so the loop closes
// without a jump. A goose's run of 0.3 s has its keys at 0, 0.075, 0.15, 0.225 and 0.3.
Keys gait(const Skeleton& s, float period, float swing, float bob, float pitch) {
    return {{0.0f, stride(s, swing, 0.0f, 0.0f)},
            {period * 0.25f, stride(s, 0.0f, bob, pitch)},
            {period * 0.5f, stride(s, -swing, 0.0f, 0.0f)},
            {period * 0.75f, stride(s, 0.0f, bob, pitch)},
            {period, stride(s, swing, 0.0f, 0.0f)}};
}

Keys idle(const Skeleton& s) {
    Pose a = still(s), b = still(s);
    b.rot[size_t(s.head)].x = 10.0f;
    b.rot[size_t(s.head)].y = 12.0f;
    b.lift = 0.01f;
    return {{0.0f, a}, {1.2f, b}, {2.4f, a}};
}

// A lunge: a goose stabs with its neck and bill, a swine and a bear butt and bite.
Keys hit(const Skeleton& s) {
    // Draws back until 0.2 s, strikes by 0.4 s and is back in the still pose at 0.75 s. The head
    // swings from -25 to +30 degrees, and a goose's neck from -15 to +70.
    Pose a = still(s), wind = still(s), strike = still(s);
    wind.rot[0].x = -8.0f;
    wind.rot[size_t(s.head)].x = -25.0f;
    strike.rot[0].x = 10.0f;
    strike.rot[size_t(s.head)].x = 30.0f;
    if (s.neck >= 0) {
        wind.rot[size_t(s.neck)].x = -15.0f;
        strike.rot[size_t(s.neck)].x = 70.0f;
    }
    return {{0.0f, a}, {0.2f, wind}, {0.4f, strike}, {0.75f, a}};
}

void addStates(Animator& a, const Skeleton& s, AnimalKind kind) {
    // Clips depend only on the kind: every animal of a kind shares them.
    static std::map<std::pair<int, std::string>, std::shared_ptr<AnimationClip>> cache;
    // The skeleton is not part of the key, so each call for a kind must pass the same one. The
    // clip is made on the first call; later calls get that clip whatever keys they bring.
    auto shared = [&](const std::string& name, const Keys& keys) {
        auto& c = cache[{int(kind), name}];
        if (!c) c = clipOf(s, name, keys);
        return c;
    };
    const bool goose = kind == AnimalKind::Goose;
    a.addState({"idle", shared("idle", idle(s)), 1.0f, true});
    a.addState({"walk", shared("walk", gait(s, goose ? 0.6f : 0.9f, goose ? 28.0f : 22.0f, 0.02f, 0.0f)),
                1.0f, true});
    a.addState({"run", shared("run", gait(s, goose ? 0.3f : 0.45f, goose ? 45.0f : 40.0f, 0.06f, 4.0f)), 1.0f,
                true});
    a.addState({"hit", shared("hit", hit(s)), 1.0f, false});
    a.setDefaultState("idle");
}

} // namespace

// The vectors objects, out.bones and out.parents grow together, one entry per bone, so an index
// from the skeleton fits all of them.
AnimalBody makeAnimalBody(Scene& scene, SceneObject& root, AnimalKind kind) {
    const FourLegs swine{
        0.55f, {0.6f, 0.55f, 1.1f}, {0.0f, 0.08f, 0.62f}, 0.27f, {0.2f, -0.2f, 0.36f}, 0.07f, 0.35f, 3.0f};
    const FourLegs bear{
        0.95f, {0.95f, 0.9f, 1.6f}, {0.0f, 0.3f, 0.92f}, 0.38f, {0.3f, -0.3f, 0.52f}, 0.14f, 0.65f, 6.0f};
    const Skeleton s = kind == AnimalKind::Goose  ? gooseSkeleton()
                       : kind == AnimalKind::Bear ? fourLegged(bear)
                                                  : fourLegged(swine);
    AnimalBody out;
    std::vector<SceneObject*> objects;
    for (const BoneSpec& spec : s.bones) {
        SceneObject* parent = spec.parent < 0 ? &root : objects[size_t(spec.parent)];
        SceneObject& bone = scene.createObject(spec.name, parent);
        bone.setTag("enemyRagdoll");
        bone.transform().setLocalPosition(spec.rest);
        addCollider(bone, spec);
        auto& rb = bone.addComponent<Rigidbody>();
        rb.setMass(spec.mass);
        rb.setKinematic(true);
        rb.setConstraints(FreezeAll);
        rb.setAngularDrag(0.5f);
        // The trunk has no parent bone and so no joint; the others hang on the rigid body of their
        // parent, which the order of the list has already created.
        if (spec.parent >= 0) {
            auto& j = bone.addComponent<CharacterJoint>();
            j.setAxis({1.0f, 0.0f, 0.0f});
            j.setLimits(40.0f, 30.0f, 20.0f);
            j.setConnectedBody(out.bones[size_t(spec.parent)]);
        }
        auto& link = bone.addComponent<ragDollParent>();
        link.human = false;
        out.bones.push_back(&rb);
        out.parents.push_back(&link);
        objects.push_back(&bone);
    }
    if (kind == AnimalKind::Goose)
        dressGoose(scene, objects);
    else if (kind == AnimalKind::Bear)
        dressBear(scene, objects, bear);
    else
        dressSwine(scene, objects, swine);
    out.head = objects[size_t(s.head)];
    out.headFront = s.headFront;
    out.height = s.height;
    out.length = s.length;
    // The animator must be on the root, because the clip paths start at the root's child Joint_1.
    out.animator = &root.addComponent<Animator>();
    addStates(*out.animator, s, kind);
    return out;
}
