#pragma once
// A destructible park object (tree, bench, car, ...): shown intact until something breaks it,
// then the intact model is swapped for loose parts that an explosion scatters, points are
// scored, the mission event named after the object is sent and tied objects go down too. The
// parts drop through the ground one after another, and after a rest the object pops back in.
// The object carries the tag "enemyBig" or "enemySmall" and its own collider; the loose parts
// are rigid bodies under `parts_obj`, created with the prefab. The parts never leave the
// physics world (entering it builds a body, which allocates): "hidden" parts are kinematic,
// collide with nothing and draw nothing, so a hit allocates nothing. Main thread only.
#include "platform/animation/LegacyAnimation.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tp {
class Collider;
class LegacyAnimation;
class MeshRenderer;
class Rigidbody;
} // namespace tp

class enemyHumanController : public tp::Component {
    TP_COMPONENT(enemyHumanController, tp::Component)
    // The countdown after a break: the parts keep colliding this long, then drop one by one.
    static constexpr float kSettleSeconds = 1.0f;
    static constexpr float kPartDropSeconds = 0.25f;
    static constexpr int kTimedParts = 8; // parts after these drop together with the eighth
    static constexpr float kGoneSeconds = 20.0f;

    // Listener for every mission event a break sends (tools and tests); nullptr for none.
    static inline void (*missionObserver)(const std::string& name) = nullptr;

    TP_FIELD(std::vector<tp::Rigidbody*>, parts);
    TP_FIELD(std::vector<glm::vec3>, parts_base); // recorded on first frame
    TP_FIELD(tp::SceneObject*, animated_obj, nullptr);
    TP_FIELD(tp::SceneObject*, parts_obj, nullptr);
    TP_FIELD(tp::LegacyAnimation*, anim, nullptr);
    TP_FIELD(tp::Collider*, col, nullptr); // taken on first frame
    TP_FIELD(float, force, 100.0f);
    TP_FIELD(float, radius, 300.0f);
    TP_FIELD(int, score, 125);
    TP_FIELD(bool, active, true);
    TP_FIELD(std::vector<tp::SceneObject*>, connections);
    TP_FIELD(std::string, name, "tree");

    // type is "Player" for every hit the player earns and "meteor" for a meteor: a meteor
    // scores nothing for this object, sends no event and counts nothing, but tied objects
    // still break as the player's.
    void destroyObject(glm::vec3 contact_point, std::string_view type);
    void resetObject();
    TP_OP(resetObject);
    // Seconds from a break to the pop-in for n parts.
    static float resetDelay(int partCount);
    // Whether the countdown of the last break is still running.
    bool countingDown() const { return counting_; }
    // Whether the loose parts are out (drawn and simulated).
    bool partsShown() const { return partsShown_; }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onCollisionEnter(const tp::Collision& c) override;
    void onTriggerEnter(tp::Collider& other) override;
    void expose(tp::FieldTable& t) override;

  private:
    static void sendMission(const std::string& event);
    void breakConnections(glm::vec3 contact_point);
    void hitByBody(const tp::Collision& c);
    void showParts(bool on);
    void startCountdown();
    void advanceCountdown();
    bool started_ = false;
    bool counting_ = false;
    float elapsed_ = 0.0f;
    int nextDrop_ = 0; // next part to stop colliding
    bool hidden_ = false;
    bool partsShown_ = false;
    std::vector<tp::MeshRenderer*> partRenderers_;
};
