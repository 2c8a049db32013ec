#include "platform/animation/AnimationSystem.h"

#include "platform/animation/AnimationPlayer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace tp {

void AnimationSystem::animate(Scene& scene, float dt) {
    auto& players = AnimationPlayer::registry();
    // Events may enable (append) or disable (null out) players while this runs.
    const size_t count = players.size();
    const float unscaled = Time::unscaledDeltaTime();
    for (size_t i = 0; i < count; ++i) {
        AnimationPlayer* p = players[i];
        if (!p || &p->scene() != &scene || !p->isActiveAndEnabled()) continue;
        p->advance(p->useUnscaledTime ? unscaled : dt);
    }
    AnimationPlayer::compactRegistry();
}

} // namespace tp
