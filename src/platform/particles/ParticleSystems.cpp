/*
 * Steps the systems of one scene out of a registry shared between scenes, appending each one's
 * billboards right after its step.
 */
#include "platform/particles/ParticleSystems.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"

namespace tp {

void ParticleSystems::animate(Scene& scene, float dt) {
    auto& systems = ParticleSystem::registry();
    const float unscaled = Time::unscaledDeltaTime();
    billboards_.clear();
    for (size_t i = 0; i < systems.size(); ++i) {
        ParticleSystem* s = systems[i];
        if (!s || &s->scene() != &scene || !s->isActiveAndEnabled()) continue;
        s->simulate(s->useUnscaledTime ? unscaled : dt);
        s->appendBillboards(billboards_);
    }
    // Compacted only after the loop: shifting entries during it could make the index skip a
    // system.
    ParticleSystem::compactRegistry();
}

} // namespace tp
