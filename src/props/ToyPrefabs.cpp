/*
 * Builds the park's toys as scene objects out of shared meshes and materials, then wires up the
 * colliders, bodies and controllers that make them play. placeToys walks the layout's lists and
 * hands each entry to a builder. A ball, goal or lane starts with root, which creates it inactive,
 * and is switched on once its main parts are in place, so its components wake up with their fields
 * set. Numbers in object names, meshes and materials live in function-level statics, so they
 * outlast a single scene and are shared by all calls.
 */
#include "props/ToyPrefabs.h"

#include "park/world/ParkLayout.h"
#include "park/world/ParkMaterials.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "props/bouncerController.h"
#include "props/bowlingPin.h"
#include "props/bowlingballController.h"
#include "props/goalController.h"
#include "props/goalKeeper.h"
#include "props/parkToysController.h"

#include <glm/gtc/quaternion.hpp>

#include <map>

using namespace tp;

namespace {

using MeshPtr = std::shared_ptr<Mesh>;

// A colour of the toys' palette; one material per name for all of them.
struct Paint {
    const char* name;
    glm::vec4 color;
};

// The palette is looked up by name, so two paints that share a name but differ in colour should
// not be added: the name is what tells them apart.
std::shared_ptr<Material> material(const Paint& p) {
    static ParkMaterials palette;
    return palette.get(p.name, p.color);
}

// One mesh per name, made on first use.
const MeshPtr& shared(const std::string& name, MeshPtr (*make)()) {
    // The first make to run for a name decides its mesh, and later calls ignore theirs. Call sites
    // that reuse a name such as "box" or "ball" must therefore pass the same recipe. References
    // into a std::map stay valid as entries are added, so callers may hold on to the result while
    // asking for other meshes.
    static std::map<std::string, MeshPtr> cache;
    MeshPtr& m = cache[name];
    if (!m) m = make();
    return m;
}

constexpr Paint kWhite{"toy_white", {0.97f, 0.97f, 0.97f, 1.0f}};
constexpr Paint kInk{"toy_ink", {0.12f, 0.12f, 0.16f, 1.0f}};
constexpr Paint kOrange{"toy_orange", {1.0f, 0.52f, 0.12f, 1.0f}};
constexpr Paint kStone{"toy_stone", {0.62f, 0.6f, 0.58f, 1.0f}};
constexpr Paint kRed{"toy_red", {0.92f, 0.2f, 0.25f, 1.0f}};
constexpr Paint kBlue{"toy_blue", {0.25f, 0.45f, 0.95f, 1.0f}};
constexpr Paint kNet{"toy_net", {0.93f, 0.96f, 1.0f, 1.0f}};
constexpr Paint kCourt{"toy_court", {0.95f, 0.55f, 0.35f, 1.0f}};
constexpr Paint kLane{"toy_lane", {0.98f, 0.8f, 0.5f, 1.0f}};
constexpr Paint kShirt{"toy_shirt", {1.0f, 0.85f, 0.15f, 1.0f}};
constexpr Paint kSkin{"toy_skin", {1.0f, 0.78f, 0.62f, 1.0f}};

// Creates a child that is drawn but has no collider; at, scale and euler (degrees) are local to
// parent. Anything that must stop a ball goes through block or gets its own collider.
SceneObject& piece(Scene& scene, SceneObject& parent, const char* name, const MeshPtr& mesh,
                   const Paint& color, glm::vec3 at, glm::vec3 scale = glm::vec3(1.0f),
                   glm::vec3 euler = glm::vec3(0.0f)) {
    SceneObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(euler);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(mesh, material(color));
    return o;
}

// A solid box piece: drawn and colliding.
SceneObject& block(Scene& scene, SceneObject& parent, const char* name, const Paint& color, glm::vec3 at,
                   glm::vec3 size, const char* tag = "Untagged") {
    // The unit box is stretched to size by the object's scale. The collider gets no size of its
    // own here, so it depends on that same scale.
    SceneObject& o =
        piece(scene, parent, name, shared("box", [] { return MeshFactory::box(); }), color, at, size);
    o.setTag(tag);
    o.addComponent<BoxCollider>();
    return o;
}

// The position and yaw are set in world space even though the object has a parent, so callers pass
// park coordinates, not offsets from the parent. The object stays inactive until the caller
// activates it.
SceneObject& root(Scene& scene, SceneObject* parent, const std::string& name, glm::vec3 at, float yaw) {
    SceneObject& o = scene.createObject(name, parent, false);
    o.transform().setPosition(at);
    o.transform().setEulerAngles({0.0f, yaw, 0.0f});
    return o;
}

// Gives 0, 1, 2 and so on, separately for each kind. The count is not reset between scenes, so the
// first goal of a second park does not start at 0 again.
int counter(const std::string& kind) {
    static std::map<std::string, int> n;
    return n[kind]++;
}

// What sets one kind of ball apart: its object name and tag, the type that bouncerController
// branches on, and the diameter and mass. The diameter gives way to a positive BallDef size; the
// mass does not change with it.
struct BallKind {
    const char* name;
    const char* tag;
    ball_Type type;
    float diameter;
    float mass;
};

// Returns nullptr for an unknown kind; makeBall then falls back to the football. The pointer leads
// into a static map, so it stays valid after the call.
const BallKind* ballKind(const std::string& kind) {
    static const std::map<std::string, BallKind> kinds = {
        {"football", {"Football", "Bouncer", ball_Type::ball, 0.7f, 3.0f}},
        {"basketball", {"Basketball", "Bouncer", ball_Type::ball, 0.7f, 3.0f}},
        {"bowling_ball", {"BowlingBall", "Bouncer", ball_Type::ball, 0.6f, 6.0f}},
        {"boulder", {"Boulder", "boulder", ball_Type::boulder, 1.8f, 300.0f}},
        {"boulder_small", {"SmallBoulder", "boulder", ball_Type::boulder_small, 1.1f, 150.0f}},
    };
    auto it = kinds.find(kind);
    return it == kinds.end() ? nullptr : &it->second;
}

// The look of a ball of diameter d: a white ball with dark patches, an orange one with seams,
// a dark bowling ball, or a grey rock. The ball's own scale stays 1 (a boulder wears from 1).
void dressBall(Scene& scene, SceneObject& ball, const std::string& kind, float d) {
    // The sphere has radius 0.5, hence diameter 1, so scaling a piece by d gives a ball d across.
    const MeshPtr& sphere = shared("ball", [] { return MeshFactory::sphere(0.5f, 10, 7); });
    const glm::vec3 o(0.0f), s(d);
    if (kind == "boulder" || kind == "boulder_small") {
        piece(scene, ball, "Rock", shared("boulder", [] { return MeshFactory::rock(0.5f, 7); }), kStone, o,
              s);
        return;
    }
    if (kind == "bowling_ball") {
        piece(scene, ball, "Ball", sphere, kBlue, o, s);
        return;
    }
    if (kind == "basketball") {
        piece(scene, ball, "Ball", sphere, kOrange, o, s);
        // Both seams use the same ring; the second is turned 90 degrees about x so that the two
        // cross.
        const MeshPtr& seam = shared("seam", [] { return MeshFactory::torus(0.5f, 0.025f, 16, 4); });
        piece(scene, ball, "Seam", seam, kInk, o, s);
        piece(scene, ball, "Seam", seam, kInk, o, s, {90.0f, 0.0f, 0.0f});
        return;
    }
    piece(scene, ball, "Ball", sphere, kWhite, o, s);
    // Each patch is a small sphere sunk into the ball. Its centre lies 0.42 d out and its radius
    // is 0.15 d, so it reaches 0.57 d and shows 0.07 d above the surface at 0.5 d.
    const MeshPtr& patch = shared("patch", [] { return MeshFactory::sphere(0.5f, 6, 4); });
    const glm::vec3 spots[] = {{0, 0.42f, 0},  {0, -0.42f, 0}, {0.42f, 0, 0},
                               {-0.42f, 0, 0}, {0, 0, 0.42f},  {0, 0, -0.42f}};
    for (glm::vec3 p : spots) piece(scene, ball, "Patch", patch, kInk, p * d, glm::vec3(0.3f * d));
}

// Finds the "Toys" object among the parent's direct children or makes it. A second call for the
// same parent adds to the existing root and does not create another parkToysController.
SceneObject& toysRoot(Scene& scene, SceneObject& parent) {
    for (SceneObject* c : parent.children())
        if (c->name() == "Toys") return *c;
    SceneObject& toys = scene.createObject("Toys", &parent);
    toys.addComponent<parkToysController>();
    return toys;
}

// Turns a local offset by yaw and adds it to a world position. With yaw 90, the offset (0, 0, 1)
// becomes (1, 0, 0).
glm::vec3 along(const glm::vec3& at, float yaw, glm::vec3 local) {
    return at + glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * local;
}

// A keeper swaying across the goal's mouth: a big-headed figure the ball bounces off and never
// knocks over.
void makeKeeper(Scene& scene, SceneObject& goal, float width) {
    SceneObject& keeper = scene.createObject("keeper", &goal);
    keeper.setTag("EnemyHuman");
    keeper.transform().setLocalPosition({0.0f, 0.0f, -0.3f});
    auto& box = keeper.addComponent<BoxCollider>();
    box.setSize({0.7f, 1.7f, 0.5f});
    box.setCenter({0.0f, 0.85f, 0.0f});
    // A kinematic body is not pushed by contacts, so the ball bounces away while the keeper keeps
    // its place.
    keeper.addComponent<Rigidbody>().setKinematic(true);
    // Half the mouth less 0.9, so that the swing depends on the goal's width: the default 5 gives
    // 1.6.
    keeper.addComponent<goalKeeper>().reach = width / 2 - 0.9f;
    const MeshPtr& cube = shared("box", [] { return MeshFactory::box(); });
    const MeshPtr& ball = shared("ball", [] { return MeshFactory::sphere(0.5f, 10, 7); });
    piece(scene, keeper, "Body", cube, kShirt, {0.0f, 0.75f, 0.0f}, {0.55f, 0.7f, 0.35f});
    piece(scene, keeper, "Legs", cube, kInk, {0.0f, 0.22f, 0.0f}, {0.45f, 0.45f, 0.3f});
    piece(scene, keeper, "Head", ball, kSkin, {0.0f, 1.35f, 0.0f}, glm::vec3(0.7f));
    piece(scene, keeper, "Glove", ball, kWhite, {-0.45f, 1.15f, 0.1f}, glm::vec3(0.25f));
    piece(scene, keeper, "Glove", ball, kWhite, {0.45f, 1.15f, 0.1f}, glm::vec3(0.25f));
}

// The goal line is at local z = 0 and the net reaches back to z = -1.6. Posts, bar and net are
// solid blocks, so a ball that goes in is held there. A size of 0 or less means a width of 5.
goalController& makeFootballGoal(Scene& scene, SceneObject* parent, const GoalDef& def) {
    const float w = def.size > 0.0f ? def.size : 5.0f;
    const float h = 2.0f, depth = 1.6f;
    SceneObject& g =
        root(scene, parent, "FootballGoal_" + std::to_string(counter("goal")), def.position, def.yaw);
    const float post = 0.14f;
    block(scene, g, "Post", kWhite, {-w / 2, h / 2, 0}, {post, h, post});
    block(scene, g, "Post", kWhite, {w / 2, h / 2, 0}, {post, h, post});
    block(scene, g, "Crossbar", kWhite, {0, h, 0}, {w + post, post, post});
    block(scene, g, "NetBack", kNet, {0, h / 2, -depth}, {w, h, 0.05f});
    block(scene, g, "NetSide", kNet, {-w / 2, h / 2, -depth / 2}, {0.05f, h, depth});
    block(scene, g, "NetSide", kNet, {w / 2, h / 2, -depth / 2}, {0.05f, h, depth});
    block(scene, g, "NetTop", kNet, {0, h, -depth / 2}, {w, 0.05f, depth});
    makeKeeper(scene, g, w);
    SceneObject& trigger = scene.createObject("GoalTrigger", &g);
    trigger.setTag("goal");
    trigger.transform().setLocalPosition({0.0f, h / 2, -depth * 0.6f});
    auto& box = trigger.addComponent<BoxCollider>();
    // With a width of 5 the trigger measures 4.7 by 1.8 by 1.12 and spans z from -1.52 to -0.4. It
    // starts behind the line and clears the posts and nets, so a ball touching the frame from
    // outside does not score.
    box.setSize({w - 0.3f, h - 0.2f, depth * 0.7f});
    box.setTrigger(true);
    auto& goal = trigger.addComponent<goalController>();
    goal.type = "football";
    goal.col = &box;
    g.setActive(true);
    return goal;
}

// The size is the height of the rim, 3 if not given. Only the pole, the backboard and its mark are
// solid; the rim and net are drawn pieces, so a ball can drop through them into the trigger.
goalController& makeBasket(Scene& scene, SceneObject* parent, const GoalDef& def) {
    const float h = def.size > 0.0f ? def.size : 3.0f;
    SceneObject& b =
        root(scene, parent, "BasketCourt_" + std::to_string(counter("basket")), def.position, def.yaw);
    piece(scene, b, "Court", shared("box", [] { return MeshFactory::box(); }), kCourt, {0, 0.02f, 2.5f},
          {7.0f, 0.04f, 7.0f});
    block(scene, b, "Pole", kBlue, {0, h / 2 + 0.4f, -1.3f}, {0.18f, h + 0.8f, 0.18f});
    block(scene, b, "Backboard", kWhite, {0, h + 0.5f, -1.0f}, {1.8f, 1.2f, 0.08f}, "basket");
    block(scene, b, "BoardMark", kRed, {0, h + 0.35f, -0.95f}, {0.6f, 0.45f, 0.02f}, "basket");
    piece(scene, b, "Rim", shared("rim", [] { return MeshFactory::torus(0.45f, 0.04f, 16, 5); }), kRed,
          {0, h, -0.5f});
    piece(scene, b, "Net", shared("hoopnet", [] { return MeshFactory::cone(0.42f, 0.5f, 10); }), kNet,
          {0, h - 0.3f, -0.5f}, glm::vec3(1.0f), {180.0f, 0.0f, 0.0f});
    // The trigger shares the tag "basket" with the backboard, and the name "score" is what
    // bouncerController uses to tell them apart. Renaming it would stop baskets from counting. For
    // a rim at 3 it spans heights 2.525 to 2.875, just below the rim.
    SceneObject& score = scene.createObject("score", &b);
    score.setTag("basket");
    score.transform().setLocalPosition({0.0f, h - 0.3f, -0.5f});
    auto& box = score.addComponent<BoxCollider>();
    box.setSize({0.6f, 0.35f, 0.6f});
    box.setTrigger(true);
    auto& goal = score.addComponent<goalController>();
    goal.type = "basket";
    goal.col = &box;
    b.setActive(true);
    return goal;
}

// The pin's origin is at its foot, so at lies on the deck and the box is centred at half its
// height, 0.34. The pin starts fully frozen and keeps a plain pointer to its lane, which does not
// own it.
bowlingPin& makePin(Scene& scene, SceneObject& deck, int index, glm::vec3 at, bowlingballController& lane) {
    SceneObject& o = scene.createObject("Pin_" + std::to_string(index), &deck);
    o.setTag("pin");
    o.transform().setLocalPosition(at);
    piece(scene, o, "Body", shared("pin", [] { return MeshFactory::cylinder(0.12f, 0.55f, 8); }), kWhite,
          {0.0f, 0.275f, 0.0f});
    piece(scene, o, "Band", shared("pinband", [] { return MeshFactory::cylinder(0.125f, 0.07f, 8); }), kRed,
          {0.0f, 0.45f, 0.0f});
    piece(scene, o, "Top", shared("pintop", [] { return MeshFactory::sphere(0.1f, 8, 5); }), kWhite,
          {0.0f, 0.6f, 0.0f});
    auto& box = o.addComponent<BoxCollider>();
    box.setSize({0.24f, 0.68f, 0.24f});
    box.setCenter({0.0f, 0.34f, 0.0f});
    auto& rb = o.addComponent<Rigidbody>();
    rb.setMass(1.5f);
    rb.setConstraints(FreezeAll);
    auto& pin = o.addComponent<bowlingPin>();
    pin.parent = &lane;
    return pin;
}

} // namespace

// The ball is lifted by its radius so that it rests on def.position. Its object keeps scale 1 and
// the size goes into the pieces and the collider radius, because bouncerController wears boulders
// down by shrinking the object's scale.
bouncerController& makeBall(Scene& scene, SceneObject* parent, const BallDef& def) {
    const BallKind* look = ballKind(def.kind);
    if (!look) look = ballKind("football");
    const float d = def.size > 0.0f ? def.size : look->diameter;
    SceneObject& o = root(scene, parent, std::string(look->name) + "_" + std::to_string(counter(look->name)),
                          def.position + glm::vec3(0.0f, d / 2, 0.0f), def.yaw);
    o.setTag(look->tag);
    dressBall(scene, o, def.kind, d);
    auto& sphere = o.addComponent<SphereCollider>();
    sphere.setRadius(d / 2);
    sphere.setMaterial({0.5f, look->type == ball_Type::ball ? 0.55f : 0.1f});
    auto& rb = o.addComponent<Rigidbody>();
    rb.setMass(look->mass);
    rb.setAngularDrag(0.3f);
    // Frozen until bouncerController's start settles it: a ball stays frozen, a boulder becomes
    // kinematic.
    rb.setConstraints(FreezeAll);
    auto& ball = o.addComponent<bouncerController>();
    ball.ball = look->type;
    o.setActive(true);
    return ball;
}

// Any kind other than "basket" gives a football goal.
goalController& makeGoal(Scene& scene, SceneObject* parent, const GoalDef& def) {
    return def.kind == "basket" ? makeBasket(scene, parent, def) : makeFootballGoal(scene, parent, def);
}

bowlingballController& makeBowlingLane(Scene& scene, SceneObject* parent, const BowlingDef& def) {
    constexpr float kLength = 14.0f, kWidth = 2.2f, kDeckAt = 12.0f;
    SceneObject& l =
        root(scene, parent, "BowlingLane_" + std::to_string(counter("lane")), def.position, def.yaw);
    const MeshPtr& cube = shared("box", [] { return MeshFactory::box(); });
    // The lane and gutters are drawn only, so a ball rolls on whatever ground lies beneath them;
    // the backboard is the lane's one solid block.
    piece(scene, l, "Lane", cube, kLane, {0, 0.02f, kLength / 2}, {kWidth, 0.04f, kLength});
    piece(scene, l, "Gutter", cube, kBlue, {-kWidth / 2 - 0.15f, 0.03f, kLength / 2}, {0.3f, 0.06f, kLength});
    piece(scene, l, "Gutter", cube, kBlue, {kWidth / 2 + 0.15f, 0.03f, kLength / 2}, {0.3f, 0.06f, kLength});
    block(scene, l, "BackBoard", kRed, {0, 0.5f, kLength + 0.2f}, {kWidth + 0.6f, 1.0f, 0.2f});
    SceneObject& deck = scene.createObject("PinDeck", &l);
    deck.transform().setLocalPosition({0.0f, 0.0f, kDeckAt});
    auto& lane = deck.addComponent<bowlingballController>();
    // Rows of 1, 2, 3, 4 from the front; pins stand apart so none touches another.
    int n = 0;
    for (int row = 0; row < 4 && n < def.pins; ++row)
        for (int i = 0; i <= row && n < def.pins; ++i, ++n) {
            // Each row is centred on the lane: row 3 has pins at x = -0.75, -0.25, 0.25 and 0.75,
            // and z = 1.35. The four rows hold at most 10 pins, however large def.pins is; zero or
            // less gives none.
            const glm::vec3 at{(float(i) - float(row) * 0.5f) * 0.5f, 0.0f, float(row) * 0.45f};
            lane.pins.push_back(&makePin(scene, deck, n, at, lane));
        }
    // Runs parallel to pins, one flag for each index, so the two lists must keep the same length.
    lane.pins_active.assign(lane.pins.size(), true);
    l.setActive(true);
    BallDef ball;
    ball.kind = "bowling_ball";
    // makeBall expects a world position, so the spot one metre up the lane is turned by the lane's
    // yaw first.
    ball.position = along(def.position, def.yaw, {0.0f, 0.0f, 1.0f});
    ball.yaw = def.yaw;
    makeBall(scene, &l, ball);
    return lane;
}

// Props that placeToyProp does not recognise are skipped here without notice, since its result is
// not used.
SceneObject& placeToys(Scene& scene, SceneObject& parent, const ParkLayout& park) {
    SceneObject& toys = toysRoot(scene, parent);
    for (const ParkPlacement& p : park.props) placeToyProp(scene, toys, p);
    for (const ParkToy& b : park.balls) makeBall(scene, &toys, {b.kind, b.pose.position, b.pose.yaw, b.size});
    for (const ParkToy& g : park.goals) makeGoal(scene, &toys, {g.kind, g.pose.position, g.pose.yaw, g.size});
    for (const ParkToy& l : park.bowling)
        makeBowlingLane(scene, &toys, {l.pose.position, l.pose.yaw, l.pins});
    return toys;
}

bool placeToyProp(Scene& scene, SceneObject& parent, const ParkPlacement& pl) {
    const ParkPose& at = pl.pose;
    if (pl.kind == "goal" || pl.kind == "basket") {
        // The size 0 selects the builder's default, a width of 5 or a rim height of 3.
        makeGoal(scene, &parent, {pl.kind == "goal" ? "football" : "basket", at.position, at.yaw, 0.0f});
        return true;
    }
    if (pl.kind == "bowling_lane") {
        makeBowlingLane(scene, &parent, {at.position, at.yaw, 10});
        return true;
    }
    return false;
}
