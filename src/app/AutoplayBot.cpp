#include "app/AutoplayBot.h"

#include "platform/core/Input.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "actors/AIController.h"
#include "actors/npcController.h"
#include "actors/ragDollController.h"
#include "actors/enemyHumanController.h"
#include "actors/enemySpawner.h"
#include "player/playerController.h"
#include "progression/missionTable.h"
#include "progression/progressController.h"
#include "props/goalController.h"
#include "session/gameController.h"
#include "session/powerupController.h"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>

namespace tp {

namespace {
// What the bot keeps away from.
bool isHazard(const Collider* c) {
    if (!c) return false;
    const std::string& tag = c->gameObject().tag();
    return tag == "Wall" || tag == "world_collider" || tag == "water";
}
// A tree or box still there to break (a broken one keeps its object until it comes back).
bool standing(const SceneObject& o) {
    if (const auto* e = o.getComponent<enemyHumanController>()) return e->active;
    if (const auto* b = o.getComponent<powerupController>()) return b->intact();
    return true;
}
bool facingTarget(const playerController& p, const SceneObject& t) {
    glm::vec3 d = t.transform().position() - p.transform().position();
    d.y = 0.0f;
    return glm::length(d) > 0.01f && glm::dot(glm::normalize(d), p.transform().forward()) > 0.9f;
}
bool within(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
bool poweredUp(const playerController& p, const gameController& g) {
    return p.isCharging || p.whirlwind_active || p.smashing || g.megahead || g.sugarrush_active;
}
bool isFootball(const SceneObject& o) { return o.compareTag("Bouncer") && o.name().rfind("Football", 0) == 0; }
bool officerUp(const SceneObject& o) {
    const AIController* ai = o.getComponentInParent<AIController>();
    return !ai || ai->alive;
}
// A power-up in hand is used at once while the mission asks for one, as a player taps its
// button when it lights up.
void usePowerupInHand(const gameController& g) {
    const progressController* pg = progressController::pgc;
    if (!pg || pg->mission_completed || pg->active_mission != "powerup") return;
    if (g.activePowerup < 0 || g.powerup_active || g.sugarrush_active) return;
    Input::instance().queueKey(Key::Z, true);
    Input::instance().queueKey(Key::Z, false);
}
} // namespace

// The nearest upright officer within reach, or null.
SceneObject* AutoplayBot::nearestOfficer(float reach) {
    playerController* p = playerController::player;
    if (!p) return nullptr;
    found_.clear();
    p->scene().findAllWithTag("Politie", found_);
    SceneObject* best = nullptr;
    const glm::vec3 at = p->transform().position();
    for (SceneObject* o : found_) {
        if (!o->activeInHierarchy()) continue;
        if (!officerUp(*o)) continue;
        glm::vec3 d = o->transform().position() - at;
        d.y = 0.0f;
        const float dist = glm::length(d);
        if (dist >= reach) continue;
        reach = dist;
        best = o;
    }
    return best;
}

// An officer close by: with a charge in hand (or a power on) the bot turns on him and charges;
// otherwise it runs the other way. True when it steered.
bool AutoplayBot::dealWithPolice() {
    playerController* p = playerController::player;
    gameController* g = gameController::ggc;
    SceneObject* officer = nearestOfficer(10.0f);
    if (!p || !g || !officer) return false;
    glm::vec3 d = officer->transform().position() - p->transform().position();
    d.y = 0.0f;
    const float dist = glm::length(d);
    if (dist < 0.01f) return false;
    d /= dist;
    const float side = glm::dot(d, p->transform().right());
    const float facing = glm::dot(d, p->transform().forward());
    const bool canCharge = !p->isCharging && g->charger >= 10.0f;
    if (poweredUp(*p, *g) || canCharge) {
        Input::instance().setJoystick(std::clamp(side * 3.0f, -1.0f, 1.0f), 1.0f);
        if (canCharge && facing > 0.9f && dist < 8.0f) {
            Input::instance().queueKey(Key::X, true);
            Input::instance().queueKey(Key::X, false);
        }
        return true;
    }
    if (facing < -0.3f) return false; // already running away: the usual steering keeps clear of walls
    // Turn away from him, on the side with room (the pond or a wall may lie on his far side).
    float turn = side > 0.0f ? -1.0f : 1.0f;
    if (probe(turn * 60.0f, 8.0f) < 8.0f && probe(-turn * 60.0f, 8.0f) >= 8.0f) turn = -turn;
    Input::instance().setJoystick(turn, 1.0f);
    return true;
}

float AutoplayBot::probe(float yawOffsetDegrees, float length) const {
    playerController* p = playerController::player;
    if (!physics_ || !p) return length;
    const glm::vec3 dir = math::euler({0.0f, yawOffsetDegrees, 0.0f}) * p->transform().forward();
    const glm::vec3 from = p->transform().position() + glm::vec3(0, 0.6f, 0);
    RaycastHit hit;
    // Water is a trigger volume: look at triggers too, but only hazards count.
    if (physics_->raycast(from, dir, length, hit, kAllLayers, QueryTriggers::Collide) && isHazard(hit.collider))
        return hit.distance;
    // The pond's surface lies below chest height: look down ahead for it as well.
    const glm::vec3 ahead = from + dir * (length * 0.5f);
    if (physics_->raycast(ahead, glm::vec3(0, -1, 0), 3.0f, hit, kAllLayers, QueryTriggers::Collide) &&
        hit.collider && hit.collider->gameObject().compareTag("water"))
        return length * 0.5f;
    return length;
}

bool AutoplayBot::inTutorial() const {
    const gameController* g = gameController::ggc;
    return g && !g->tutorial_completed && g->current_menu == "game";
}

// A card that waits for its button (a tutorial step, a hint, the water panel, the tutorial's
// start): Return presses it, as a player's key would, a few times a second of real time.
bool AutoplayBot::pressCardKey() {
    gameController* g = gameController::ggc;
    if (!g) return false;
    bool waiting = g->current_menu == "tutorial" && g->tutorial_start_btn && g->tutorial_start_btn->activeSelf();
    for (size_t i = 0; i < g->tutorial_steps.size() && !waiting; ++i) {
        if (i == 7 || i == 10) continue; // the wardrobe help and the pause panel are not in the bot's way
        const SceneObject* p = g->tutorial_steps[i];
        waiting = p && p->activeInHierarchy() && (Time::timeScale() == 0.0f || i == 6);
    }
    if (!waiting) return false;
    Input::instance().setJoystick(0.0f, 0.0f);
    if (Time::realtimeSinceStartup() >= nextCardPress_) {
        Input::instance().queueKey(Key::Return, true);
        Input::instance().queueKey(Key::Return, false);
        nextCardPress_ = Time::realtimeSinceStartup() + 0.5;
    }
    return true;
}

// What the tutorial's step asks for, wherever it lies: candy, then trees, then a power-up box,
// then the police: the officer once he is out (being caught ends the step), else the spawner's
// triggers (he comes out when the character runs into one towards the spawner), else, while
// they rest, the spawner itself.
SceneObject* AutoplayBot::tutorialTarget() {
    gameController* g = gameController::ggc;
    playerController* p = playerController::player;
    if (!g || !p || !g->tutorial_scene) return nullptr;
    if (Time::time() < retargetAt_ && target_ && target_->activeInHierarchy()) return target_;
    retargetAt_ = Time::time() + 0.4;
    target_ = nullptr;
    if (g->tutorial_step >= 3)
        if (SceneObject* officer = nearestOfficer(1e9f)) return target_ = officer;
    // Trees need a charge: without sugar for one, candy first.
    const bool trees = g->tutorial_step == 1 && g->charger >= 10.0f;
    const char* tag = g->tutorial_step == 2 ? "powerup" : trees ? "enemyBig" : "candy";
    found_.clear();
    if (g->tutorial_step >= 3) {
        spawners_.clear();
        g->tutorial_scene->getComponentsInChildren(spawners_);
        // Its trigger volumes: running into one towards the spawner brings the officer.
        for (enemySpawner* s : spawners_)
            for (SceneObject* t : s->triggers)
                if (t) found_.push_back(t);
    } else {
        p->scene().findAllWithTag(tag, found_);
    }
    const glm::vec3 at = p->transform().position();
    float best = 1e9f;
    for (SceneObject* o : found_) {
        if (!o->activeInHierarchy() || !within(o, g->tutorial_scene) || !standing(*o)) continue;
        glm::vec3 d = o->transform().position() - at;
        d.y = 0.0f;
        const float dist = glm::length(d);
        if (dist < 0.5f || dist >= best) continue;
        best = dist;
        target_ = o;
    }
    if (!target_ && g->tutorial_step >= 3 && g->tut_police_spawner && g->tut_police_spawner->activeInHierarchy())
        target_ = g->tut_police_spawner;
    return target_;
}

// The nearest candy, breakable thing or standing person ahead (within 60 degrees either side),
// refreshed a few times a second; null when there is none in reach.
SceneObject* AutoplayBot::pickTarget() {
    playerController* p = playerController::player;
    if (!p) return nullptr;
    if (Time::time() < retargetAt_ && target_ && target_->activeInHierarchy()) return target_;
    retargetAt_ = Time::time() + 0.4;
    target_ = nullptr;
    const glm::vec3 at = p->transform().position();
    const glm::vec3 fwd = p->transform().forward();
    float best = 30.0f;
    // Big things (trees, cars) take a charge: worth going for only when the mission wants them.
    const progressController* pg = progressController::pgc;
    const bool destroying = pg && !pg->mission_completed && pg->mission_type == destroy;
    for (const char* tag : {"candy", "enemySmall", "enemyBig", "powerup", "Politie", "Bouncer"}) {
        if (tag == std::string_view("enemyBig") && !destroying) continue;
        found_.clear();
        p->scene().findAllWithTag(tag, found_);
        for (SceneObject* o : found_) considerTarget(o, at, fwd, best);
    }
    const gameController* g = gameController::ggc;
    if (g && g->npcs)
        for (ragDollController* person : g->npcs->npcs)
            if (person && person->alive) considerTarget(&person->gameObject(), at, fwd, best);
    return target_;
}

// Whether knocking o over (or picking it up) counts for the mission on screen.
bool AutoplayBot::servesMission(const SceneObject& o) const {
    const progressController* pg = progressController::pgc;
    if (!pg || pg->mission_completed || pg->active_mission.empty()) return false;
    const std::string& m = pg->active_mission;
    if (o.compareTag("candy")) return m == "candy";
    if (o.compareTag("powerup")) return m == "powerup";
    if (o.compareTag("Politie")) return m == "police";
    if (o.compareTag("Bouncer")) return m == "goal" && isFootball(o) && footballGoal();
    if (const auto* e = o.getComponent<enemyHumanController>())
        return e->name == m || (e->name == "table_chair" && (m == "table" || m == "chair"));
    return m == "people" && o.getComponent<ragDollController>();
}

// The nearest target ahead wins; one the mission wants counts as half as far, so the bot goes
// out of its way for it as a player following the mission would, and something else close by
// still gets knocked over on the way.
void AutoplayBot::considerTarget(SceneObject* o, const glm::vec3& at, const glm::vec3& fwd, float& best) {
    if (!o->activeInHierarchy() || ignored(o) || !standing(*o)) return;
    glm::vec3 d = o->transform().position() - at;
    d.y = 0.0f;
    const float dist = glm::length(d);
    if (dist < 0.5f) return;
    const bool wanted = servesMission(*o);
    // Big things, officers, balls and power-up boxes are gone for only when the mission wants
    // them (an officer only with a charge in hand: the usual police handling runs from him
    // otherwise). Measured: boxes sought and powers used on every run made runs shorter.
    if (!wanted && (o->compareTag("enemyBig") || o->compareTag("Politie") || o->compareTag("Bouncer") ||
                    o->compareTag("powerup")))
        return;
    if (o->compareTag("Politie")) {
        const gameController* g = gameController::ggc;
        if (!officerUp(*o) || !g || g->charger < 10.0f) return;
    }
    const float cost = wanted ? dist * 0.5f : dist;
    if (cost >= best) return;
    if (glm::dot(d / dist, fwd) < 0.5f) return; // more than 60 degrees off
    best = cost;
    target_ = o;
}

bool AutoplayBot::ignored(const SceneObject* o) const { return o == ignored_ && Time::time() < ignoreUntil_; }

// --- headway ---

void AutoplayBot::forgetHeadway() {
    trackCount_ = 0;
    trackNext_ = 0;
    nextSample_ = Time::time();
}

// Stuck when it has kept within 1.5 m for the whole of the last samples.
void AutoplayBot::watchHeadway(const glm::vec3& at) {
    if (Time::time() < nextSample_) return;
    nextSample_ = Time::time() + 0.5;
    track_[size_t(trackNext_)] = at;
    trackNext_ = (trackNext_ + 1) % kHeadwaySamples;
    trackCount_ = std::min(trackCount_ + 1, kHeadwaySamples);
    if (trackCount_ < kHeadwaySamples) return;
    for (const glm::vec3& was : track_) {
        glm::vec3 d = at - was;
        d.y = 0.0f;
        if (glm::length(d) > 1.5f) return;
    }
    startEscape();
}

// Back off for a moment, then run on turned to the side with more room; stuck again soon
// after, it turns the other way.
void AutoplayBot::startEscape() {
    const bool again = Time::time() - lastEscape_ < 6.0;
    escapeTurn_ = again ? -escapeTurn_ : (probe(-90.0f, 10.0f) > probe(90.0f, 10.0f) ? -1.0f : 1.0f);
    escapeStart_ = Time::time();
    escapeUntil_ = escapeStart_ + 1.8;
    lastEscape_ = escapeStart_;
    ignored_ = target_;
    ignoreUntil_ = Time::time() + 10.0;
    target_ = nullptr;
    turnDir_ = 0.0f;
    forgetHeadway();
}

bool AutoplayBot::escaping() {
    if (Time::time() >= escapeUntil_) return false;
    const bool backing = Time::time() - escapeStart_ < 0.7;
    Input::instance().setJoystick(escapeTurn_, backing ? -1.0f : 1.0f);
    return true;
}

// Charge into a breakable thing or a person close ahead when the meter allows.
void AutoplayBot::chargeIfWorthIt() {
    playerController* p = playerController::player;
    gameController* g = gameController::ggc;
    if (!p || !g || !target_ || p->isCharging || g->charger < 10.0f) return;
    if (target_->compareTag("candy")) return;
    if (aimPoint(*target_) != target_->transform().position()) return; // not lined up behind the ball yet
    glm::vec3 d = target_->transform().position() - p->transform().position();
    d.y = 0.0f;
    const float dist = glm::length(d);
    if (dist > 7.0f || dist < 0.01f || glm::dot(d / dist, p->transform().forward()) < 0.9f) return;
    if (probe(0.0f, 6.0f) < 6.0f) return;
    Input::instance().queueKey(Key::X, true);
    Input::instance().queueKey(Key::X, false);
}

// The park's football goal (cached; null when there is none).
SceneObject* AutoplayBot::footballGoal() const {
    if (goal_ && goal_->activeInHierarchy()) return goal_;
    playerController* p = playerController::player;
    if (!p) return nullptr;
    goals_.clear();
    p->scene().findAllWithTag("goal", goals_);
    goal_ = nullptr;
    for (SceneObject* o : goals_)
        if (const auto* g = o->getComponent<goalController>(); g && !g->isBasket() && o->activeInHierarchy()) goal_ = o;
    return goal_;
}

// Where to run for target t: the thing itself, except a football for a goal mission, which is
// come at from its far side from the goal first, so that the charge through it sends it in.
glm::vec3 AutoplayBot::aimPoint(const SceneObject& t) const {
    const glm::vec3 ball = t.transform().position();
    SceneObject* goal = isFootball(t) ? footballGoal() : nullptr;
    playerController* p = playerController::player;
    if (!goal || !p) return ball;
    glm::vec3 out = ball - goal->transform().position();
    out.y = 0.0f;
    glm::vec3 toBall = ball - p->transform().position();
    toBall.y = 0.0f;
    if (glm::length(out) < 0.1f || glm::length(toBall) < 0.1f) return ball;
    out = glm::normalize(out);
    if (glm::dot(glm::normalize(toBall), -out) > 0.85f) return ball; // lined up behind it
    return ball + out * 3.0f;
}

void AutoplayBot::steer() {
    const float look = 9.0f;
    const float left = probe(-35.0f, look), ahead = probe(0.0f, look), right = probe(35.0f, look);
    bool blocked = ahead < look || left < look || right < look;
    // A tutorial goal close by is gone for even beside a wall, as long as the way to it is clear.
    if (blocked && inTutorial())
        if (SceneObject* t = tutorialTarget()) {
            const float d = glm::distance(t->transform().position(), playerController::player->transform().position());
            blocked = d > look || ahead < std::min(d, look);
        }
    if (!blocked) {
        turnDir_ = 0.0f;
        if (SceneObject* t = inTutorial() ? tutorialTarget() : pickTarget()) {
            // Head for it: turn by the side it lies on, harder the further off it is.
            playerController* p = playerController::player;
            glm::vec3 d = aimPoint(*t) - p->transform().position();
            d.y = 0.0f;
            if (glm::length(d) < 0.01f) d = p->transform().forward();
            const float side = glm::dot(glm::normalize(d), p->transform().right());
            // Far off to one side: turn nearly on the spot rather than circle round it.
            const float facing = glm::dot(glm::normalize(d), p->transform().forward());
            const float turn = facing < 0.5f ? (side >= 0.0f ? 1.0f : -1.0f) : std::clamp(side * 2.0f, -1.0f, 1.0f);
            Input::instance().setJoystick(turn, facing < 0.5f ? 0.2f : 1.0f);
            return;
        }
        if (Time::time() >= wanderUntil_) {
            wander_ = Random::range(-0.6f, 0.6f);
            wanderUntil_ = Time::time() + Random::range(1.0f, 3.0f);
        }
        Input::instance().setJoystick(wander_, 1.0f);
        return;
    }
    // Turn towards the side with more room, and keep turning that way until the way is clear:
    // re-deciding every frame dithers in a corner.
    if (turnDir_ == 0.0f) turnDir_ = left < right ? 1.0f : -1.0f;
    const float forward = ahead < 3.0f ? 0.15f : 0.6f; // nearly on the spot when close
    Input::instance().setJoystick(turnDir_, forward);
}

void AutoplayBot::report(const std::string& cause) {
    gameController* g = gameController::ggc;
    const long long score = g ? (long long)g->score : 0;
    char line[160];
    std::snprintf(line, sizeof line, "run: score=%lld cause=%s seconds=%.1f wanted=%d", score, cause.c_str(),
                  runStart_ >= 0 ? Time::time() - runStart_ : 0.0, g ? g->wanted_level : 0);
    if (report_) report_(line);
    summary_.add(score, cause);
}

void AutoplayBot::update() {
    gameController* g = gameController::ggc;
    if (!g) return;
    if (pressCardKey()) return;
    if (g->gameActive) {
        if (!inRun_) {
            inRun_ = true;
            runStart_ = Time::time();
            escapeUntil_ = -1.0;
            forgetHeadway();
        }
        playerController* p = playerController::player;
        // (A get-up bar left up from before is no knock-out: the character can run.)
        if (p && p->progressbar_active && p->isKnockedOut) {
            // Knocked out: tap the get-up key a few times a second, as a player taps the screen.
            Input::instance().setJoystick(0.0f, 0.0f);
            forgetHeadway();
            if (Time::time() >= nextTap_) {
                Input::instance().queueKey(Key::C, !tapDown_);
                tapDown_ = !tapDown_;
                nextTap_ = Time::time() + 0.08;
            }
            return;
        }
        // The tutorial's last step ends only when the officer catches the character: the bot
        // runs at the spawner, then towards him, and waits once he is close, as a new player does.
        if (inTutorial() && g->tutorial_step >= 3) {
            if (nearestOfficer(5.0f))
                Input::instance().setJoystick(0.0f, 0.0f);
            else
                steer();
            return;
        }
        if (p) watchHeadway(p->transform().position());
        if (escaping()) return;
        if (probe(0.0f, 6.0f) < 6.0f || !dealWithPolice()) steer();
        chargeIfWorthIt();
        if (!inTutorial()) usePowerupInHand(*g);
        return;
    }
    Input::instance().setJoystick(0.0f, 0.0f);
    if (inRun_ && !g->last_death.empty() && g->current_menu == "game") {
        inRun_ = false;
        report(g->last_death);
        menuSince_ = Time::time();
    }
    if (menuSince_ < 0) menuSince_ = Time::time();
    const double waited = Time::time() - menuSince_;
    if (g->current_menu == "home" && waited > 1.0 && g->play_btn && g->play_btn->activeInHierarchy()) {
        g->uiPlayGame();
        menuSince_ = Time::time();
    } else if (g->current_menu == "game" && !g->last_death.empty()) {
        // The game-over sequence plays out as a player lets it: each level-up's screen is
        // closed after a moment, and the next run starts once the try-again button is there.
        progressController* pgc = progressController::pgc;
        if (pgc && pgc->unlock_screen && pgc->unlock_screen->activeSelf()) {
            if (unlockSince_ < 0) unlockSince_ = Time::time();
            if (Time::time() - unlockSince_ > 1.0) {
                pgc->hideUnlockScreen();
                unlockSince_ = -1.0;
            }
            return;
        }
        const bool tryAgainShown = !pgc || (pgc->try_again_btn && pgc->try_again_btn->activeInHierarchy());
        if (tryAgainShown && waited > 2.5) {
            g->last_death.clear();
            g->tryAgain();
            menuSince_ = Time::time();
        }
    }
}

void AutoplayBot::finish() {
    if (inRun_) {
        inRun_ = false;
        report("none");
    }
}

} // namespace tp
