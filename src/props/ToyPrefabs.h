#pragma once
// Builders for the park's balls, goals, baskets and bowling lanes, made in code in the bright
// flat-shaded toy look:
//
//   "Football_<n>" / "Basketball_<n>"  tag "Bouncer", sphere collider, body, bouncerController
//   "Boulder_<n>" / "SmallBoulder_<n>" tag "boulder", the same
//   "FootballGoal_<n>"  posts and crossbar (solid), a net, a "keeper" (tag "EnemyHuman",
//                       goalKeeper) who sways across the mouth, and "GoalTrigger" (tag
//                       "goal", goalController type "football")
//   "BasketCourt_<n>"   a court, a pole, a backboard and rim (tag "basket", solid) and "score"
//                       (tag "basket", a trigger under the rim, goalController type "basket")
//   "BowlingLane_<n>"   a lane, bowlingballController, ten "Pin_<i>" (tag "pin") and a ball
//
// All of them sit under one "Toys" object carrying the parkToysController. Meshes and
// materials are shared between props of a kind. Main thread only; a PhysicsWorld should
// already be on the scene.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class bouncerController;
class bowlingballController;
class goalController;
struct ParkLayout;
struct ParkPlacement;

struct BallDef {
    std::string kind = "football"; // football, basketball, boulder, boulder_small
    glm::vec3 position{0.0f};      // on the ground; the ball rests on it
    float yaw = 0.0f;
    float size = 0.0f; // diameter in metres; 0: the kind's own
};

struct GoalDef {
    std::string kind = "football"; // football or basket
    glm::vec3 position{0.0f};
    float yaw = 0.0f;  // a football goal's mouth faces its +z
    float size = 0.0f; // a football goal's width, a basket's rim height; 0: the kind's own
};

struct BowlingDef {
    glm::vec3 position{0.0f}; // the near end of the lane, where the ball lies
    float yaw = 0.0f;         // the lane runs along its +z
    int pins = 10;
};

bouncerController& makeBall(tp::Scene& scene, tp::SceneObject* parent, const BallDef& def);
goalController& makeGoal(tp::Scene& scene, tp::SceneObject* parent, const GoalDef& def);
bowlingballController& makeBowlingLane(tp::Scene& scene, tp::SceneObject* parent, const BowlingDef& def);

// Under one "Toys" object in parent: the layout's "balls", "goals" and "bowling" lists, and the
// toys of its "props" list ("goal": a football goal, "basket", "bowling_lane"), which the
// props' own builder leaves alone.
tp::SceneObject& placeToys(tp::Scene& scene, tp::SceneObject& parent, const ParkLayout& park);
// One placement of the "props" list if it is one of these toys, under parent; false for other
// kinds.
bool placeToyProp(tp::Scene& scene, tp::SceneObject& parent, const ParkPlacement& placement);
