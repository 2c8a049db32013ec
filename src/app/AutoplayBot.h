#pragma once
// The bot behind --autoplay: it plays the way a player would, through the same inputs (the
// on-screen joystick's axes, the play and try-again buttons' operations). On a first start it
// goes through the tutorial with the keys and the stick alone (Return on each card, steering to
// each step's goal), then plays runs. From the home screen
// it starts a run, steers around the park away from walls and water, and after a game over
// lets the statistics sequence play (closing each level-up screen) and tries again. Officers
// close by are charged when it has a charge or a power, and run from otherwise; knocked out,
// it taps to get up; the missions help it closes with its OK. People, breakables and candy ahead
// are its targets; it charges into the first two when close, which raises the wanted level as a
// player's run does. A bot that makes no headway for 2.5 s (a corner, something its feelers do
// not see) backs off, turns to the side with room and leaves the target it was stuck on alone
// for a while. It follows the mission on screen where it cheaply can: what the mission wants
// counts as half as far; power-up boxes (and the power in hand), officers (with a charge) and
// footballs (come at from the far side from the goal) are sought only for their mission.
// Each run ends with one summary line
// "run: score=S cause=C seconds=T wanted=W", and is counted in summary().
#include "app/DemoSummary.h"
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

class enemySpawner;

namespace tp {

class PhysicsWorld;
class SceneObject;

class AutoplayBot : public Component {
public:
    using Report = std::function<void(const std::string& line)>;
    AutoplayBot(PhysicsWorld* physics, Report report) : physics_(physics), report_(std::move(report)) {}

    void update() override;
    // Reports the run in progress (if any) as stopped; called when the app stops.
    void finish();
    int runsCompleted() const { return summary_.runs(); }
    const DemoSummary& summary() const { return summary_; }

private:
    void steer();
    SceneObject* pickTarget();
    SceneObject* nearestOfficer(float reach);
    bool dealWithPolice();
    float probe(float yawOffsetDegrees, float length) const; // distance to an obstacle, or length
    void report(const std::string& cause);
    // Headway: where it was over the last seconds; when stuck, an escape that takes over steering.
    void forgetHeadway();
    void watchHeadway(const glm::vec3& at);
    bool escaping();
    void startEscape();
    bool ignored(const SceneObject* o) const;
    void considerTarget(SceneObject* o, const glm::vec3& at, const glm::vec3& fwd, float& best);
    bool servesMission(const SceneObject& o) const;
    SceneObject* footballGoal() const;
    glm::vec3 aimPoint(const SceneObject& t) const;
    void chargeIfWorthIt();
    // The tutorial, played as a new player does: the card in front goes on with Return, each
    // step's goal is steered to (candy, trees, a power-up box, the police spawner).
    bool pressCardKey();
    SceneObject* tutorialTarget();
    bool inTutorial() const;

    PhysicsWorld* physics_;
    SceneObject* target_ = nullptr;
    double retargetAt_ = 0.0;
    std::vector<SceneObject*> found_; // reused: no allocation once warmed up
    std::vector<::enemySpawner*> spawners_;
    mutable std::vector<SceneObject*> goals_; // reused by footballGoal
    mutable SceneObject* goal_ = nullptr;
    Report report_;
    double unlockSince_ = -1.0; // when the bot first saw the level-up screen up
    double menuSince_ = -1.0;
    double runStart_ = -1.0;
    double wanderUntil_ = 0.0;
    float wander_ = 0.0f;
    float turnDir_ = 0.0f; // the way it keeps turning while blocked, 0 when free
    bool inRun_ = false;
    bool tapDown_ = false;
    double nextTap_ = 0.0;
    double nextCardPress_ = 0.0; // real time: cards stop the game clock
    DemoSummary summary_;

    static constexpr int kHeadwaySamples = 6; // twice a second: the last 2.5 s
    std::array<glm::vec3, kHeadwaySamples> track_{};
    int trackNext_ = 0;
    int trackCount_ = 0;
    double nextSample_ = 0.0;
    double escapeUntil_ = -1.0;
    double escapeStart_ = -1.0;
    double lastEscape_ = -100.0;
    float escapeTurn_ = 1.0f;
    SceneObject* ignored_ = nullptr;
    double ignoreUntil_ = 0.0;
};

} // namespace tp
