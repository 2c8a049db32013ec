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
    TP_COMPONENT(particleController, tp::Component)
    static inline particleController* pc = nullptr;

    TP_FIELD(tp::SceneObject*, p_laser_explode, nullptr);
    TP_FIELD(tp::SceneObject*, p_laser_explode_yellow, nullptr);
    TP_FIELD(tp::SceneObject*, p_laser_explode_green, nullptr);
    TP_FIELD(tp::SceneObject*, p_laser_explode_mg, nullptr);
    TP_FIELD(tp::SceneObject*, p_collect, nullptr);
    TP_FIELD(tp::SceneObject*, explosionFX, nullptr);
    TP_FIELD(tp::SceneObject*, softExplosionFX, nullptr);
    TP_FIELD(tp::SceneObject*, smoke_puf_particle, nullptr);
    TP_FIELD(tp::SceneObject*, confetti, nullptr);
    TP_FIELD(tp::SceneObject*, deathExplosion, nullptr);
    TP_FIELD(tp::SceneObject*, waterSplash, nullptr);
    TP_FIELD(tp::SceneObject*, rockExplode, nullptr);
    TP_FIELD(tp::SceneObject*, rockExplodeBig, nullptr);
    TP_FIELD(tp::SceneObject*, rockExplodeBigRed, nullptr);
    TP_FIELD(tp::SceneObject*, canonSpray, nullptr);
    TP_FIELD(tp::SceneObject*, objectSpawn, nullptr);
    TP_FIELD(tp::SceneObject*, eyeSmoke, nullptr);

    // Effects that clear their old particles before playing again.
    void spawnExplosion(glm::vec3 pos);
    TP_OP(spawnExplosion);
    void spawnConfetti(glm::vec3 pos);
    TP_OP(spawnConfetti);
    void smokePuf(glm::vec3 pos); // 0.5 above pos
    TP_OP(smokePuf);
    // Effects whose old particles live on.
    void spawnSplash(glm::vec3 pos);
    TP_OP(spawnSplash);
    void spawnRockExplode(glm::vec3 pos); // 1 above pos
    TP_OP(spawnRockExplode);
    void spawnRockExplodeBig(glm::vec3 pos);
    TP_OP(spawnRockExplodeBig);
    void spawnRockExplodeBigRed(glm::vec3 pos);
    TP_OP(spawnRockExplodeBigRed);
    void spawnDeathExplosion(glm::vec3 pos);
    TP_OP(spawnDeathExplosion);
    void spawnCanonSpray(glm::vec3 pos);
    TP_OP(spawnCanonSpray);
    void spawnObject(glm::vec3 pos);
    TP_OP(spawnObject);
    void spawnEyeSmoke(glm::vec3 pos);
    TP_OP(spawnEyeSmoke);
    void collectObject(glm::vec3 pos); // 1 above pos
    TP_OP(collectObject);
    // Plays where the effect object stands; pos is not used.
    void spawnExplosionSoft(glm::vec3 pos);
    TP_OP(spawnExplosionSoft);
    // "toy" yellow, "pig" green, "canon" spray with a shake of 0.075 for 0.1 s, "mg" with a
    // shake of 0.005 for 0.1 s, anything else the plain laser burst.
    void laserExplode(glm::vec3 pos, const std::string& type);
    TP_OP(laserExplode);

    void awake() override;
    void start() override;
    void onDestroy() override;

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
