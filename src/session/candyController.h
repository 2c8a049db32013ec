#pragma once
// A piece of candy in the park (tagged "candy"): the player's trigger rule calls pickupCandy and
// then feeds sugar_amount to the sugar meter. Comes back 20 seconds after a pickup.
#include "platform/core/Component.h"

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
  public:
    static constexpr float kRespawnSeconds = 20.0f;
    static constexpr int kKinds = 8;

    std::array<std::shared_ptr<tp::Mesh>, kKinds> meshes{};
    float sugar_amount = 10.0f;
    tp::MeshRenderer* candy_mesh = nullptr;
    candy_Type candy = candy_Type::lolly;
    tp::Collider* col = nullptr;
    glm::vec3 startPos{0.0f};
    tp::ParticleSystem* pc = nullptr;

    // Sugar, model index and the player sound of a kind.
    struct Kind {
        float sugar;
        int mesh;
        std::string_view sound;
    };
    static Kind kindOf(candy_Type type);
    static candy_Type kindFromName(std::string_view name, bool& ok);

    void pickupCandy();
    tp::Routine resetCandy();
    void resetCandyTut();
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
