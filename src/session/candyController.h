#pragma once
// A piece of candy in the park (tagged "candy"): the player's trigger rule calls pickupCandy and
// then feeds sugar_amount to the sugar meter. Comes back 20 seconds after a pickup.
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

#include <array>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>

namespace tp {
class Animator;
class Collider;
class Mesh;
class MeshRenderer;
class ParticleSystem;
} // namespace tp

enum class candy_Type { lolly, chocolate, energy_drink, candy_cane, donut, ijsje, gummibeer, taart };

class candyController : public tp::Component {
    TP_COMPONENT(candyController, tp::Component)
    static constexpr float kRespawnSeconds = 20.0f;
    static constexpr int kKinds = 8;

    using Meshes = std::array<std::shared_ptr<tp::Mesh>, kKinds>;
    TP_FIELD(Meshes, meshes, {});
    TP_FIELD(float, sugar_amount, 10.0f);
    TP_FIELD(tp::MeshRenderer*, candy_mesh, nullptr);
    TP_READONLY(candy_Type, candy, candy_Type::lolly);
    TP_FIELD(tp::Collider*, col, nullptr);
    TP_FIELD(glm::vec3, startPos, glm::vec3(0.0f));
    TP_FIELD(tp::ParticleSystem*, pc, nullptr);

    // Sugar, model index and the player sound of a kind.
    struct Kind {
        float sugar;
        int mesh;
        std::string_view sound;
    };
    static Kind kindOf(candy_Type type);
    static candy_Type kindFromName(std::string_view name, bool& ok);

    void pickupCandy();
    TP_OP(pickupCandy);
    tp::Routine resetCandy();
    TP_OP(resetCandy);
    void resetCandyTut();
    TP_OP(resetCandyTut);
    // Whether the candy is out to be caught (shown and its collider on).
    bool available() const;

    void awake() override;
    void start() override;
    void onEnable() override;
    void expose(tp::FieldTable& t) override;

  private:
    void applyKind();
    void showAgain();
    tp::Animator* anim() const;
    tp::RoutineHandle reset_;
};
