#pragma once
// A running session controller with everything the wanted level and the spawns touch: the five
// wanted stars (real animation state machines), the sound service on the loopback output (so
// each siren is a temporary sound object to count), the player character, and a pool of each
// kind. The pool members carry small components that answer the operations and fields the
// session controller uses by name (the officers' "resetAI" with a transform, "distance",
// "alive" and "enemy_id"; "resetAI", "resetBird", "resetObject" of the others) and count the
// calls.
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "player/playerController.h"
#include "session/TransformArg.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace waves_test {

using namespace tp;

// Stands in for a policeman or the drone: placed, upright, at the transform it is given.
class Officer : public Component {
  public:
    float distance = 0.0f;
    bool alive = true;
    int enemy_id = -1;
    int placements = 0;
    Transform* placedAt = nullptr;
    void expose(FieldTable& t) override {
        t.field("distance", &distance).field("alive", &alive).field("enemy_id", &enemy_id);
        t.op("resetAI", [this](TransformArg at) {
            ++placements;
            placedAt = at.transform;
            alive = true;
            distance = 0.0f;
            if (at.transform) transform().setPosition(at.transform->position());
        });
    }
};

// Stands in for an animal, a bird or a spike mat: counts the reset it is given.
class PoolMember : public Component {
  public:
    int resets = 0;
    void expose(FieldTable& t) override {
        for (const char* op : {"resetAI", "resetBird", "resetObject"}) t.op(op, [this] { ++resets; });
    }
};

class WavesFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Time::reset();
        Time::setTimeScale(1.0f);
        Random::seed(7);
        Log::setQuiet(true);
        scene.addSystem(&audio);
        SceneObject& sound = scene.createObject("soundController");
        sc = &sound.addComponent<soundController>();
        for (int i = 0; i < 27; ++i)
            sc->general_sounds.push_back(std::make_shared<AudioClip>("general_" + std::to_string(i), 8000,
                                                                     std::vector<float>(4000, 0.01f)));

        character = &scene.createObject("Character", nullptr, false);
        player = &character->addComponent<playerController>();

        SceneObject& session = scene.createObject("GameController", nullptr, false);
        g = &session.addComponent<gameController>();
        g->char_obj = player;
        g->game_character = character;
        for (int i = 0; i < 5; ++i)
            g->wanted_stars.push_back(animator("star_" + std::to_string(i), {"default", "show"}));
        for (int i = 0; i < 4; ++i) g->politie.push_back(&member<Officer>("Politie" + std::to_string(i)));
        g->politie_active.assign(4, false);
        g->Drone = &member<Officer>("Drone");
        for (int i = 0; i < 3; ++i) g->enemySpawnPoints.push_back(&point("DroneSpawn", {10.0f * i, 8, 40}));
        for (int i = 0; i < 2; ++i) g->vogels.push_back(&member<PoolMember>("Vogel" + std::to_string(i)));
        for (int i = 0; i < 2; ++i)
            g->vogel_spawns.push_back(&point("BirdSpawn", {-30, 12, 5.0f * i}, 90.0f));
        fill(g->zwijnen, "Zwijn", 3, true);
        fill(g->beren, "Beer", 2, true);
        fill(g->mollen, "Mol", 3, false);
        fill(g->berenVallen, "Val", 3, false);
        fill(g->wormen, "Worm", 2, false);
        fill(g->wormen_boog, "WormBoog", 2, false);
        fill(g->meteorieten, "Meteoriet", 2, false);
        fill(g->spijkerMatten, "Mat", 2, true);
        spawner = &point("PoliceSpawner", {0, 0, 30});
        session.setActive(true);
        scene.runFrame(kDt);
        g->tutorial_completed = true;
        g->gameActive = true;
        g->resetEnemies();
    }
    void TearDown() override {
        gameController::ggc = nullptr;
        Time::setTimeScale(1.0f);
        Log::setQuiet(false);
    }

    Animator* animator(const std::string& name, std::initializer_list<const char*> states) {
        auto& a = scene.createObject(name).addComponent<Animator>();
        for (const char* s : states) a.addState({s, std::make_shared<AnimationClip>(s)});
        a.setDefaultState("default");
        return &a;
    }
    template <class T> SceneObject& member(const std::string& name) {
        SceneObject& o = scene.createObject(name, nullptr, false);
        o.addComponent<T>();
        return o;
    }
    void fill(std::vector<SceneObject*>& pool, const std::string& name, int n, bool component) {
        for (int i = 0; i < n; ++i) {
            SceneObject& o = component ? member<PoolMember>(name + std::to_string(i))
                                       : scene.createObject(name + std::to_string(i), nullptr, false);
            if (name == "Zwijn") {
                auto& a = o.addComponent<Animator>();
                for (const char* s : {"walk", "idle"}) a.addState({s, std::make_shared<AnimationClip>(s)});
                a.setDefaultState("walk");
            }
            pool.push_back(&o);
        }
    }
    Transform& point(const std::string& name, glm::vec3 at, float yaw = 0.0f) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0.0f, yaw, 0.0f});
        return o.transform();
    }

    void run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += kDt) scene.runFrame(kDt);
    }
    // A score hit without a combo bonus.
    void hit(int points) {
        g->combo = 0;
        g->increaseScore(points, glm::vec3(0.0f));
    }
    // A spawner visit after the police cooldown has run out.
    void visit() {
        g->spawnEnemy(spawner);
        run(gameController::kPoliceCooldownSeconds + 0.05f);
    }
    int sirens() const {
        int n = 0;
        for (SceneObject* o : scene.roots())
            if (o->name() == "TempAudio_sirene" && !o->destroyed()) ++n;
        return n;
    }
    std::string starStates() const {
        std::string s;
        for (Animator* a : g->wanted_stars) s += a->currentStateName() == "show" ? '*' : '.';
        return s;
    }
    static int activeCount(const std::vector<SceneObject*>& pool) {
        int n = 0;
        for (SceneObject* o : pool) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    static Officer& officer(SceneObject* o) { return *o->getComponent<Officer>(); }
    static int resets(SceneObject* o) { return o->getComponent<PoolMember>()->resets; }

    AudioSystem audio{AudioSystemOptions{AudioOutput::Loopback, 8000}}; // outlives the scene
    Scene scene;
    soundController* sc = nullptr;
    gameController* g = nullptr;
    SceneObject* character = nullptr;
    playerController* player = nullptr;
    Transform* spawner = nullptr;
};

} // namespace waves_test
