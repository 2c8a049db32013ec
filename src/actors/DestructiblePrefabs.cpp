/*
 * Builds the park's breakable things, loose props, police spawners and spike mats out of coloured
 * primitive shapes. placeProp is the way in for a placement: it tries the kind as a destructible,
 * then as a loose prop, then as one of the composite or special kinds. A destructible comes from a
 * row of the specs table, whose pieces are created twice, once as a plain model and once as parts
 * with rigid bodies. The makers create their root inactive, fill it and switch it on last. Table,
 * meshes and materials are built on first use and kept in statics.
 */
#include "actors/DestructiblePrefabs.h"

#include "actors/destroyObject.h"
#include "actors/enemyHumanController.h"
#include "actors/enemySpawnTrigger.h"
#include "actors/enemySpawner.h"
#include "actors/enemyStatic.h"
#include "park/world/ParkLayout.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "session/gameController.h"

#include <algorithm>
#include <array>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tp;

namespace {

enum class Shape { Box, Cylinder, Sphere, Cone, Rock, Torus };

// size: full extents for a box; diameter and height for round shapes (x and y).
struct Piece {
    // shape decides how size is read, in makeMesh for the looks and in colliderSize for physics; a
    // new shape needs a case in both.
    Shape shape;
    glm::vec3 size;
    glm::vec3 at;
    glm::vec4 color;
    glm::vec3 euler{0.0f}; // degrees
};

// big chooses the root's tag, enemyBig or enemySmall; score and force are copied to the
// controller. name is a view used as a cache key, so it must point at text that lasts, such as a
// literal.
struct KindSpec {
    std::string_view name;
    bool big;
    int score;
    float force;
    std::vector<Piece> pieces;
};

constexpr glm::vec4 kWood{0.72f, 0.45f, 0.22f, 1}, kDarkWood{0.5f, 0.3f, 0.14f, 1},
    kLeaf{0.25f, 0.75f, 0.28f, 1}, kLeafLight{0.45f, 0.85f, 0.3f, 1}, kGrey{0.6f, 0.62f, 0.66f, 1},
    kDarkGrey{0.3f, 0.3f, 0.34f, 1}, kRed{0.92f, 0.26f, 0.24f, 1}, kBlue{0.25f, 0.5f, 0.95f, 1},
    kYellow{1.0f, 0.82f, 0.2f, 1}, kWhite{0.96f, 0.96f, 0.94f, 1}, kGreen{0.2f, 0.6f, 0.35f, 1},
    kOrange{1.0f, 0.55f, 0.15f, 1}, kBlack{0.12f, 0.12f, 0.14f, 1}, kTeal{0.2f, 0.75f, 0.75f, 1};

// Applies to the parts alone; the root's box is made from the full sizes. The bench's seat of 2 x
// 0.1 x 0.5 gets a part collider of 1.6 x 0.08 x 0.4.
constexpr float kPartColliderScale = 0.8f;

// Three boxes one unit high, centred at 0.5, 1.5 and 2.5, make a trunk of 3. The lowest crown
// balls are centred at 3.2 with radius 0.65, so they begin at 2.55 and hide the trunk's top; the
// highest one ends at 5.25.
std::vector<Piece> treePieces() {
    std::vector<Piece> p;
    for (int i = 0; i < 3; ++i)
        p.push_back({Shape::Box, {0.45f, 1.0f, 0.45f}, {0, 0.5f + float(i), 0}, kDarkWood});
    const glm::vec3 crown[9] = {{0.7f, 3.2f, 0.7f},   {-0.7f, 3.2f, 0.7f}, {0.7f, 3.2f, -0.7f},
                                {-0.7f, 3.2f, -0.7f}, {0.95f, 3.9f, 0},    {-0.95f, 3.9f, 0},
                                {0, 3.9f, 0.95f},     {0, 3.9f, -0.95f},   {0, 4.6f, 0}};
    for (int i = 0; i < 9; ++i)
        p.push_back({Shape::Sphere, glm::vec3(1.3f), crown[i], i % 2 ? kLeafLight : kLeaf});
    return p;
}

// A row holds name, big, score, force and pieces, with positions measured from the point on the
// ground where the object stands. In "log", the 90 degrees about z lay three cylinders 0.8 long on
// their sides at x -0.8, 0 and 0.8, so they join into one trunk of 2.4. The list is never changed
// after it is built, so pointers into it stay valid.
const std::vector<KindSpec>& specs() {
    static const std::vector<KindSpec> all = {
        {"tree", true, 125, 300, treePieces()},
        {"bench",
         false,
         125,
         250,
         {{Shape::Box, {2, 0.1f, 0.5f}, {0, 0.5f, 0}, kWood},
          {Shape::Box, {2, 0.45f, 0.1f}, {0, 0.85f, -0.25f}, kWood},
          {Shape::Box, {0.1f, 0.5f, 0.45f}, {0.85f, 0.25f, 0}, kDarkGrey},
          {Shape::Box, {0.1f, 0.5f, 0.45f}, {-0.85f, 0.25f, 0}, kDarkGrey},
          {Shape::Box, {1.9f, 0.12f, 0.06f}, {0, 0.62f, -0.25f}, kDarkWood}}},
        {"table",
         false,
         150,
         250,
         {{Shape::Box, {1.6f, 0.1f, 0.9f}, {0, 0.75f, 0}, kWood},
          {Shape::Box, {0.1f, 0.7f, 0.1f}, {0.7f, 0.35f, 0.35f}, kDarkWood},
          {Shape::Box, {0.1f, 0.7f, 0.1f}, {-0.7f, 0.35f, 0.35f}, kDarkWood},
          {Shape::Box, {0.1f, 0.7f, 0.1f}, {0.7f, 0.35f, -0.35f}, kDarkWood},
          {Shape::Box, {0.1f, 0.7f, 0.1f}, {-0.7f, 0.35f, -0.35f}, kDarkWood}}},
        {"chair",
         false,
         75,
         250,
         {{Shape::Box, {0.5f, 0.08f, 0.5f}, {0, 0.45f, 0}, kRed},
          {Shape::Box, {0.5f, 0.5f, 0.08f}, {0, 0.75f, -0.22f}, kRed},
          {Shape::Box, {0.08f, 0.45f, 0.45f}, {0.2f, 0.22f, 0}, kDarkGrey},
          {Shape::Box, {0.08f, 0.45f, 0.45f}, {-0.2f, 0.22f, 0}, kDarkGrey}}},
        {"table_chair",
         false,
         200,
         250,
         {{Shape::Box, {1.8f, 0.08f, 0.8f}, {0, 0.75f, 0}, kWood},
          {Shape::Box, {1.8f, 0.06f, 0.3f}, {0, 0.45f, 0.62f}, kWood},
          {Shape::Box, {1.8f, 0.06f, 0.3f}, {0, 0.45f, -0.62f}, kWood},
          {Shape::Box, {0.1f, 0.72f, 1.5f}, {0.75f, 0.36f, 0}, kDarkWood},
          {Shape::Box, {0.1f, 0.72f, 1.5f}, {-0.75f, 0.36f, 0}, kDarkWood}}},
        {"sign",
         false,
         100,
         250,
         {{Shape::Box, {0.12f, 1.6f, 0.12f}, {0, 0.8f, 0}, kDarkWood},
          {Shape::Box, {1.0f, 0.55f, 0.08f}, {0, 1.6f, 0.08f}, kYellow},
          {Shape::Box, {0.6f, 0.3f, 0.08f}, {0, 1.05f, 0.08f}, kBlue}}},
        {"log",
         false,
         100,
         250,
         {{Shape::Cylinder, {0.6f, 0.8f, 0.6f}, {-0.8f, 0.3f, 0}, kDarkWood, {0, 0, 90}},
          {Shape::Cylinder, {0.6f, 0.8f, 0.6f}, {0, 0.3f, 0}, kWood, {0, 0, 90}},
          {Shape::Cylinder, {0.6f, 0.8f, 0.6f}, {0.8f, 0.3f, 0}, kDarkWood, {0, 0, 90}}}},
        {"tent",
         true,
         200,
         300,
         {{Shape::Cylinder, {2.4f, 0.9f, 2.4f}, {0, 0.45f, 0}, kOrange},
          {Shape::Cone, {2.6f, 1.0f, 2.6f}, {0, 1.4f, 0}, kRed},
          {Shape::Cylinder, {0.1f, 0.8f, 0.1f}, {0, 2.2f, 0}, kDarkGrey},
          {Shape::Box, {0.4f, 0.25f, 0.03f}, {0.2f, 2.45f, 0}, kYellow}}},
        {"ton",
         false,
         100,
         250,
         {{Shape::Cylinder, {0.7f, 0.85f, 0.7f}, {0, 0.43f, 0}, kWood},
          {Shape::Cylinder, {0.74f, 0.08f, 0.74f}, {0, 0.9f, 0}, kDarkWood},
          {Shape::Torus, {0.74f, 0.08f, 0.74f}, {0, 0.3f, 0}, kDarkGrey}}},
        {"cabin",
         true,
         500,
         500,
         {{Shape::Box, {3, 2, 0.15f}, {0, 1, 1.5f}, kWood},
          {Shape::Box, {3, 2, 0.15f}, {0, 1, -1.5f}, kWood},
          {Shape::Box, {0.15f, 2, 2.85f}, {1.45f, 1, 0}, kDarkWood},
          {Shape::Box, {0.15f, 2, 2.85f}, {-1.45f, 1, 0}, kDarkWood},
          {Shape::Box, {3.4f, 0.12f, 1.9f}, {0, 2.45f, 0.8f}, kRed, {30, 0, 0}},
          {Shape::Box, {3.4f, 0.12f, 1.9f}, {0, 2.45f, -0.8f}, kRed, {-30, 0, 0}},
          {Shape::Box, {0.8f, 1.4f, 0.05f}, {0, 0.7f, 1.6f}, kGreen},
          {Shape::Box, {0.3f, 0.8f, 0.3f}, {0.9f, 2.9f, -0.5f}, kDarkGrey}}},
        {"toilet",
         true,
         300,
         400,
         {{Shape::Box, {0.08f, 2, 1.1f}, {0.5f, 1, 0}, kBlue},
          {Shape::Box, {0.08f, 2, 1.1f}, {-0.5f, 1, 0}, kBlue},
          {Shape::Box, {0.92f, 2, 0.08f}, {0, 1, -0.5f}, kBlue},
          {Shape::Box, {0.92f, 2, 0.08f}, {0, 1, 0.5f}, kTeal},
          {Shape::Box, {1.2f, 0.1f, 1.2f}, {0, 2.05f, 0}, kWhite}}},
        {"rock",
         true,
         250,
         400,
         {{Shape::Rock, glm::vec3(1.2f), {0, 0.55f, 0}, kGrey},
          {Shape::Rock, glm::vec3(0.9f), {0.7f, 0.4f, 0.3f}, kDarkGrey},
          {Shape::Rock, glm::vec3(0.8f), {-0.6f, 0.35f, -0.3f}, kGrey},
          {Shape::Rock, glm::vec3(0.6f), {0.1f, 1.2f, -0.1f}, kDarkGrey}}},
        {"lamp",
         false,
         150,
         250,
         {{Shape::Cylinder, {0.14f, 3, 0.14f}, {0, 1.5f, 0}, kBlack},
          {Shape::Box, {0.5f, 0.25f, 0.5f}, {0, 3.1f, 0}, kBlack},
          {Shape::Sphere, glm::vec3(0.3f), {0, 2.9f, 0}, kYellow}}},
        {"food",
         false,
         100,
         250,
         {{Shape::Box, {1, 0.5f, 0.6f}, {0, 0.25f, 0}, kWood},
          {Shape::Sphere, glm::vec3(0.36f), {-0.3f, 0.68f, 0}, kRed},
          {Shape::Sphere, glm::vec3(0.36f), {0.05f, 0.68f, 0.1f}, kOrange},
          {Shape::Sphere, glm::vec3(0.36f), {0.35f, 0.68f, -0.05f}, kYellow}}},
        {"trashcan",
         false,
         75,
         250,
         {{Shape::Cylinder, {0.6f, 0.8f, 0.6f}, {0, 0.4f, 0}, kGreen},
          {Shape::Cylinder, {0.66f, 0.06f, 0.66f}, {0, 0.83f, 0}, kDarkGrey},
          {Shape::Sphere, glm::vec3(0.4f), {0, 1.0f, 0}, kBlack}}},
        {"fonteintje",
         false,
         200,
         250,
         {{Shape::Cylinder, {0.5f, 0.9f, 0.5f}, {0, 0.45f, 0}, kGrey},
          {Shape::Cylinder, {0.7f, 0.15f, 0.7f}, {0, 0.97f, 0}, kWhite},
          {Shape::Box, {0.06f, 0.2f, 0.06f}, {0, 1.12f, 0.2f}, kBlue}}},
        {"car",
         true,
         750,
         600,
         {{Shape::Box, {1.8f, 0.6f, 2}, {0, 0.65f, 1}, kRed},
          {Shape::Box, {1.8f, 0.6f, 2}, {0, 0.65f, -1}, kRed},
          {Shape::Box, {1.6f, 0.6f, 2}, {0, 1.25f, -0.2f}, kWhite},
          {Shape::Cylinder, {0.7f, 0.25f, 0.7f}, {0.95f, 0.35f, 1.3f}, kBlack, {0, 0, 90}},
          {Shape::Cylinder, {0.7f, 0.25f, 0.7f}, {-0.95f, 0.35f, 1.3f}, kBlack, {0, 0, 90}},
          {Shape::Cylinder, {0.7f, 0.25f, 0.7f}, {0.95f, 0.35f, -1.3f}, kBlack, {0, 0, 90}},
          {Shape::Cylinder, {0.7f, 0.25f, 0.7f}, {-0.95f, 0.35f, -1.3f}, kBlack, {0, 0, 90}},
          {Shape::Box, {1.9f, 0.2f, 0.2f}, {0, 0.45f, 2.05f}, kDarkGrey}}},
        {"foodtruck",
         true,
         1000,
         700,
         {{Shape::Box, {0.1f, 2, 3}, {1.05f, 1.5f, -0.4f}, kYellow},
          {Shape::Box, {0.1f, 2, 3}, {-1.05f, 1.5f, -0.4f}, kYellow},
          {Shape::Box, {2.2f, 0.12f, 3.1f}, {0, 2.55f, -0.4f}, kWhite},
          {Shape::Box, {2.0f, 2, 0.1f}, {0, 1.5f, -1.9f}, kYellow},
          {Shape::Box, {2.2f, 1.4f, 1.4f}, {0, 1.1f, 1.75f}, kOrange},
          {Shape::Box, {2.4f, 0.06f, 0.8f}, {1.4f, 2.1f, -0.4f}, kRed, {0, 90, -20}},
          {Shape::Cylinder, {0.8f, 0.3f, 0.8f}, {1.1f, 0.4f, 1.6f}, kBlack, {0, 0, 90}},
          {Shape::Cylinder, {0.8f, 0.3f, 0.8f}, {-1.1f, 0.4f, 1.6f}, kBlack, {0, 0, 90}},
          {Shape::Cylinder, {0.8f, 0.3f, 0.8f}, {1.1f, 0.4f, -1.3f}, kBlack, {0, 0, 90}},
          {Shape::Cylinder, {0.8f, 0.3f, 0.8f}, {-1.1f, 0.4f, -1.3f}, kBlack, {0, 0, 90}}}},
        {"caravan",
         true,
         800,
         650,
         {{Shape::Box, {0.1f, 1.8f, 4}, {1, 1.35f, 0}, kWhite},
          {Shape::Box, {0.1f, 1.8f, 4}, {-1, 1.35f, 0}, kWhite},
          {Shape::Box, {1.9f, 1.8f, 0.1f}, {0, 1.35f, 2}, kTeal},
          {Shape::Box, {1.9f, 1.8f, 0.1f}, {0, 1.35f, -2}, kWhite},
          {Shape::Box, {2.1f, 0.12f, 4.1f}, {0, 2.3f, 0}, kTeal},
          {Shape::Box, {2, 0.1f, 4}, {0, 0.45f, 0}, kDarkGrey},
          {Shape::Cylinder, {0.7f, 0.25f, 0.7f}, {1.1f, 0.35f, 0}, kBlack, {0, 0, 90}},
          {Shape::Cylinder, {0.7f, 0.25f, 0.7f}, {-1.1f, 0.35f, 0}, kBlack, {0, 0, 90}}}},
    };
    return all;
}

// The name must match exactly; null tells the caller that the kind is not a destructible.
const KindSpec* findSpec(std::string_view kind) {
    for (const KindSpec& s : specs())
        if (s.name == kind) return &s;
    return nullptr;
}

// For round shapes x is a diameter and is halved to a radius here. The mesh has its final size, so
// the object that carries it keeps a scale of one.
std::shared_ptr<Mesh> makeMesh(const Piece& p) {
    switch (p.shape) {
    case Shape::Box:
        return MeshFactory::box(p.size);
    case Shape::Cylinder:
        return MeshFactory::cylinder(p.size.x / 2, p.size.y, 10);
    case Shape::Sphere:
        return MeshFactory::sphere(p.size.x / 2, 8, 6);
    case Shape::Cone:
        return MeshFactory::cone(p.size.x / 2, p.size.y, 10);
    case Shape::Rock:
        // The second argument is the diameter in hundredths, 120 for a rock of 1.2, so it depends
        // on the piece and not on the order of calls.
        return MeshFactory::rock(p.size.x / 2, uint32_t(p.size.x * 100));
    case Shape::Torus:
        return MeshFactory::torus(p.size.x / 2, p.size.y / 2, 12, 6);
    }
    // Reached only by a value without a case above.
    return MeshFactory::box(p.size);
}

// Shared per kind and piece, and per colour, so a park full of benches costs one set.
const std::vector<std::shared_ptr<Mesh>>& meshesOf(const KindSpec& spec) {
    // An empty list means the kind has not been built yet. Meshes stand in the order of
    // spec.pieces, which lets makeDestructible use one index for both, and the returned reference
    // stays valid because a map does not move its entries.
    static std::map<std::string_view, std::vector<std::shared_ptr<Mesh>>> cache;
    auto& list = cache[spec.name];
    if (list.empty())
        for (const Piece& p : spec.pieces) list.push_back(makeMesh(p));
    return list;
}

// Colours are compared as whole steps of 255, cut down: kWood gives 183, 114, 56 and 255. Pieces
// of one colour share the material, so changing it for one object recolours the others.
std::shared_ptr<Material> materialOf(glm::vec4 color) {
    static std::map<std::array<int, 4>, std::shared_ptr<Material>> cache;
    const std::array<int, 4> key = {int(color.x * 255), int(color.y * 255), int(color.z * 255),
                                    int(color.w * 255)};
    auto& m = cache[key];
    if (!m) {
        m = std::make_shared<Material>("toy_" + std::to_string(key[0]) + "_" + std::to_string(key[1]) + "_" +
                                       std::to_string(key[2]));
        m->setColor("_BaseColor", color);
    }
    return m;
}

// The collider of a piece: its box, or the bounding box of a round shape.
glm::vec3 colliderSize(const Piece& p) {
    // Gives the size before any rotation. A part's collider turns with its object, while
    // rootCollider has to allow for the turn itself.
    switch (p.shape) {
    case Shape::Sphere:
    case Shape::Rock:
        return glm::vec3(p.size.x);
    case Shape::Torus:
        return {p.size.x, p.size.y, p.size.x};
    case Shape::Cylinder:
    case Shape::Cone:
        return {p.size.x, p.size.y, p.size.x};
    default:
        return p.size;
    }
}

SceneObject& pieceObject(Scene& scene, SceneObject& parent, const char* name, const Piece& p,
                         const std::shared_ptr<Mesh>& mesh) {
    SceneObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(p.at);
    o.transform().setLocalEulerAngles(p.euler);
    o.addComponent<MeshRenderer>(mesh, materialOf(p.color));
    return o;
}

// pos is set as a world position, also when the root has a parent; yaw is in degrees.
void placeRoot(SceneObject& root, glm::vec3 pos, float yaw) {
    root.transform().setPosition(pos);
    root.transform().setEulerAngles({0, yaw, 0});
}

// Bounds of all pieces in the object's frame (rotated pieces use their largest extent).
void rootCollider(SceneObject& root, const KindSpec& spec) {
    // The limits start inside out, so the first piece sets them; a kind therefore needs at least
    // one piece. The bench comes out as 2 x 1.075 x 0.55, centred at z -0.025 because its back
    // stands behind the seat.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Piece& p : spec.pieces) {
        glm::vec3 half = colliderSize(p) / 2.0f;
        // The largest half extent is used on all three axes, which makes the box roomy. A cabin
        // roof panel is 3.4 long, so it counts as 1.7 upward from 2.45 and the cabin's box ends at
        // 4.15.
        if (p.euler != glm::vec3(0.0f)) half = glm::vec3(std::max({half.x, half.y, half.z}));
        lo = glm::min(lo, p.at - half);
        hi = glm::max(hi, p.at + half);
    }
    auto& box = root.addComponent<BoxCollider>();
    box.setSize(hi - lo);
    box.setCenter((hi + lo) / 2.0f);
}

} // namespace

std::span<const std::string_view> destructibleKinds() {
    // Kept in a static because the span only points at the names; they come in the order of the
    // table.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const KindSpec& s : specs()) v.push_back(s.name);
        return v;
    }();
    return names;
}

enemyHumanController* makeDestructible(Scene& scene, SceneObject* parent, std::string_view kind,
                                       glm::vec3 pos, float yaw) {
    const KindSpec* spec = findSpec(kind);
    // Returns before anything is created, so placeProp can try a kind here without leaving objects
    // behind.
    if (!spec) return nullptr;
    // Created inactive, so the controller's fields, the collider and the parts are all in place
    // before setActive below.
    SceneObject& root = scene.createObject("Destructible_" + std::string(kind), parent, false);
    root.setTag(spec->big ? "enemyBig" : "enemySmall");
    placeRoot(root, pos, yaw);
    rootCollider(root, *spec);
    auto& e = root.addComponent<enemyHumanController>();
    e.name = std::string(kind);
    e.score = spec->score;
    e.force = spec->force;
    e.radius = 300.0f;
    const auto& meshes = meshesOf(*spec);
    // Both children hold the same pieces in the same places with the same meshes. Those under
    // Model are looks only; those under Parts also get a collider and a rigid body, and the
    // controller receives both objects.
    SceneObject& model = scene.createObject("Model", &root);
    SceneObject& parts = scene.createObject("Parts", &root);
    e.animated_obj = &model;
    e.parts_obj = &parts;
    e.parts.reserve(spec->pieces.size());
    for (size_t i = 0; i < spec->pieces.size(); ++i) {
        const Piece& p = spec->pieces[i];
        pieceObject(scene, model, "Piece", p, meshes[i]);
        SceneObject& part = pieceObject(scene, parts, "Part", p, meshes[i]);
        // A little smaller than the piece, so neighbouring parts do not start interpenetrating.
        part.addComponent<BoxCollider>().setSize(colliderSize(p) * kPartColliderScale);
        auto& rb = part.addComponent<Rigidbody>();
        // Each part weighs the same whatever its size, so an object's loose mass is its number of
        // pieces: 12 for the tree, 8 for the car.
        rb.setMass(1.0f);
        e.parts.push_back(&rb);
    }
    root.setActive(true);
    return &e;
}

destroyObject* makeLooseProp(Scene& scene, SceneObject* parent, std::string_view kind, glm::vec3 pos,
                             float yaw) {
    // Like makeDestructible, this returns null for an unknown kind before it creates anything.
    Piece p;
    if (kind == "crate")
        p = {Shape::Box, glm::vec3(0.7f), {0, 0.35f, 0}, kWood};
    else if (kind == "cone")
        p = {Shape::Cone, {0.5f, 0.75f, 0.5f}, {0, 0.375f, 0}, kOrange};
    else
        return nullptr;
    SceneObject& root = scene.createObject("Loose_" + std::string(kind), parent, false);
    placeRoot(root, pos, yaw);
    p.at.y = 0.0f;
    // pos is the point on the ground, but mesh and collider sit on the root itself and are centred
    // on it, so the root goes up by half the height: 0.35 for the crate, 0.375 for the cone.
    root.transform().setPosition(pos + glm::vec3(0, p.size.y / 2, 0));
    root.setTag("destructibleObject");
    root.addComponent<MeshRenderer>(makeMesh(p), materialOf(p.color));
    root.addComponent<BoxCollider>().setSize(colliderSize(p));
    auto& rb = root.addComponent<Rigidbody>();
    rb.setMass(2.0f);
    // It stays where it was put, whatever hits it, until something turns kinematic off.
    rb.setKinematic(true);
    auto& d = root.addComponent<destroyObject>();
    d.rb = &rb;
    root.setActive(true);
    return &d;
}

enemySpawner& makePoliceSpawner(Scene& scene, SceneObject* parent, glm::vec3 pos, float yaw) {
    SceneObject& root = scene.createObject("PoliceSpawner", parent, false);
    placeRoot(root, pos, yaw);
    auto& s = root.addComponent<enemySpawner>();
    // One zone on each side along the spawner's own z axis, turning with its yaw. Each is 4 deep
    // around 7, so they cover 5 to 9 and -9 to -5 and leave the 10 units in between free.
    for (float z : {7.0f, -7.0f}) {
        SceneObject& t = scene.createObject("SpawnTrigger", &root);
        t.transform().setLocalPosition({0, 1, z});
        auto& box = t.addComponent<BoxCollider>();
        box.setSize({6, 3, 4});
        box.setTrigger(true);
        t.addComponent<enemySpawnTrigger>();
    }
    root.setActive(true);
    return s;
}

enemyStatic& makeSpikeMat(Scene& scene, SceneObject* parent, glm::vec3 pos, float yaw, int wantedLevel) {
    SceneObject& root = scene.createObject("SpikeMat", parent, false);
    placeRoot(root, pos, yaw);
    // The root carries a trigger of 2.5 x 2.5, wider than the mat, while the solid collider sits
    // on the child. Centred at 0.5 with height 1, the trigger starts at the ground.
    auto& trigger = root.addComponent<BoxCollider>();
    trigger.setSize({2.5f, 1.0f, 2.5f});
    trigger.setCenter({0, 0.5f, 0});
    trigger.setTrigger(true);
    SceneObject& mat = scene.createObject("Spikes", &root);
    // The tag goes on the solid child, so a contact with the mat finds it there and not on the
    // root.
    mat.setTag("enemyStatic");
    static const std::shared_ptr<Mesh> base = MeshFactory::box({2, 0.08f, 1.2f});
    static const std::shared_ptr<Mesh> spike = MeshFactory::cone(0.08f, 0.25f, 6);
    // Half the base's thickness of 0.08, so the mat lies on the ground.
    mat.transform().setLocalPosition({0, 0.04f, 0});
    mat.addComponent<MeshRenderer>(base, materialOf(kDarkGrey));
    mat.addComponent<BoxCollider>().setSize({2, 0.3f, 1.2f});
    // Spikes run from x -0.75 to 0.75 in steps of 0.3, in zigzag between z -0.3 and 0.3. With a
    // height of 0.25 centred at 0.16 they begin at 0.035, just inside the base, whose top is at
    // 0.04.
    for (int i = 0; i < 6; ++i) {
        SceneObject& s = scene.createObject("Spike", &mat);
        s.transform().setLocalPosition({-0.75f + 0.3f * float(i), 0.16f, (i % 2) ? 0.3f : -0.3f});
        s.addComponent<MeshRenderer>(spike, materialOf(kGrey));
    }
    auto& e = root.addComponent<enemyStatic>();
    e.obj = &mat;
    e.wanted_level = wantedLevel;
    root.setActive(true);
    return e;
}

namespace {

// The tie runs one way, from a to b; callers that want both directions call it twice. If either is
// null nothing is added.
void tie(enemyHumanController* a, enemyHumanController* b) {
    if (a && b) a->connections.push_back(&b->gameObject());
}

// Turns a local offset by the pose's yaw, so companions keep their place around a rotated object:
// {0, 0, 1.6} at yaw 90 becomes 1.6 along world x.
glm::vec3 offset(const ParkPose& pose, glm::vec3 local) {
    const glm::quat q = glm::angleAxis(glm::radians(pose.yaw), glm::vec3(0, 1, 0));
    return pose.position + q * local;
}

} // namespace

bool placeProp(Scene& scene, SceneObject& parent, const ParkPlacement& pl) {
    const ParkPose& at = pl.pose;
    // The order matters little for the result, as the kinds differ in name, but both attempts must
    // leave no trace when they return null.
    if (makeDestructible(scene, &parent, pl.kind, at.position, at.yaw)) return true;
    if (makeLooseProp(scene, &parent, pl.kind, at.position, at.yaw)) return true;
    if (pl.kind == "tree_bench") {
        auto* tree = makeDestructible(scene, &parent, "tree", at.position, at.yaw);
        auto* bench = makeDestructible(scene, &parent, "bench", offset(at, {0, 0, 1.6f}), at.yaw);
        tie(tree, bench); // the tree falls onto its bench
        return true;
    }
    if (pl.kind == "table_set") {
        auto* table = makeDestructible(scene, &parent, "table", at.position, at.yaw);
        // A chair's back is at its own z -0.22, so the one in front is turned by 180 degrees and
        // the one behind is not; both then have their backs away from the table.
        auto* a = makeDestructible(scene, &parent, "chair", offset(at, {0, 0, 0.9f}), at.yaw + 180.0f);
        auto* b = makeDestructible(scene, &parent, "chair", offset(at, {0, 0, -0.9f}), at.yaw);
        // The table is tied to each chair and each chair to the table, but the chairs not to each
        // other. These ties form loops, so code that follows connections must be able to stop at
        // an object it has already handled.
        for (auto* chair : {a, b}) {
            tie(table, chair);
            tie(chair, table);
        }
        return true;
    }
    if (pl.kind == "police_spawner") {
        makePoliceSpawner(scene, &parent, at.position, at.yaw);
        return true;
    }
    if (pl.kind == "spike_mat") {
        // Passes no wanted level, so the default in the declaration applies.
        makeSpikeMat(scene, &parent, at.position, at.yaw);
        return true;
    }
    // An unknown kind creates nothing, and the caller learns of it by this result alone.
    return false;
}

// Adds the mats below root to the session's list and returns how many were new. Entries already
// there are skipped, so a second call with the same root returns 0. Nothing is removed here, so
// the pointers in the list must be dropped elsewhere when a mat is destroyed.
int collectSpikeMats(gameController& ggc, SceneObject& root) {
    std::vector<enemyStatic*> mats;
    root.getComponentsInChildren(mats, true);
    int added = 0;
    for (enemyStatic* m : mats) {
        // The list holds the mat's root, which carries the enemyStatic, not the tagged child with
        // the spikes.
        SceneObject* o = &m->gameObject();
        if (std::find(ggc.spijkerMatten.begin(), ggc.spijkerMatten.end(), o) != ggc.spijkerMatten.end())
            continue;
        ggc.spijkerMatten.push_back(o);
        ++added;
    }
    return added;
}
