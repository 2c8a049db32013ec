#pragma once
// The game's one-shot visual effects, reached through `pc` (and ggc->pc). Each effect kind is a
// single scene object carrying a particle system (and possibly child systems, all played
// together); a call moves that object to the requested world position and plays it. There is
// no pool: a second call for the same kind moves the same effect, so two explosions in one
// frame show one, at the second place. Lives for the whole app; main thread only.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace tp {
class ParticleSystem;
class Scene;
} // namespace tp

class particleController : public tp::Component {
  public:
    static inline particleController* pc = nullptr;

    tp::SceneObject* p_laser_explode = nullptr;
    tp::SceneObject* p_laser_explode_yellow = nullptr;
    tp::SceneObject* p_laser_explode_green = nullptr;
    tp::SceneObject* p_laser_explode_mg = nullptr;
    tp::SceneObject* p_collect = nullptr;
    tp::SceneObject* explosionFX = nullptr;
    tp::SceneObject* softExplosionFX = nullptr;
    tp::SceneObject* smoke_puf_particle = nullptr;
    tp::SceneObject* confetti = nullptr;
    tp::SceneObject* deathExplosion = nullptr;
    tp::SceneObject* waterSplash = nullptr;
    tp::SceneObject* rockExplode = nullptr;
    tp::SceneObject* rockExplodeBig = nullptr;
    tp::SceneObject* rockExplodeBigRed = nullptr;
    tp::SceneObject* canonSpray = nullptr;
    tp::SceneObject* objectSpawn = nullptr;
    tp::SceneObject* eyeSmoke = nullptr;

    // Effects that clear their old particles before playing again.
    void spawnExplosion(glm::vec3 pos);
    void spawnConfetti(glm::vec3 pos);
    void smokePuf(glm::vec3 pos); // 0.5 above pos
    // Effects whose old particles live on.
    void spawnSplash(glm::vec3 pos);
    void spawnRockExplode(glm::vec3 pos); // 1 above pos
    void spawnRockExplodeBig(glm::vec3 pos);
    void spawnRockExplodeBigRed(glm::vec3 pos);
    void spawnDeathExplosion(glm::vec3 pos);
    void spawnCanonSpray(glm::vec3 pos);
    void spawnObject(glm::vec3 pos);
    void spawnEyeSmoke(glm::vec3 pos);
    void collectObject(glm::vec3 pos); // 1 above pos
    // Plays where the effect object stands; pos is not used.
    void spawnExplosionSoft(glm::vec3 pos);
    // "toy" yellow, "pig" green, "canon" spray with a shake of 0.075 for 0.1 s, "mg" with a
    // shake of 0.005 for 0.1 s, anything else the plain laser burst.
    void laserExplode(glm::vec3 pos, const std::string& type);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void expose(tp::FieldTable& t) override;

  private:
    // Moves the effect (unless it stays put), optionally clears it, and plays every particle
    // system on it and its children.
    void playEffect(tp::SceneObject* fx, const char* field, const glm::vec3* pos, bool clear);
    std::vector<tp::ParticleSystem*> systems_; // reused for each call
};

struct ParticleControllerDef {
    std::string name = "particleController";
    tp::SceneObject* parent = nullptr;
    glm::vec3 softExplosionPosition{0.0f}; // where softExplosionFX stands
};

// The effect service with its 17 effect objects as children, each with its own look.
particleController& makeParticleController(tp::Scene& scene, const ParticleControllerDef& def = {});
