#pragma once
// Hands the particle systems' quads to the renderer each frame: after the particles have
// advanced, their one flat list is copied into a billboard batch (drawn in one call). Keeps the
// particle module free of renderer types.
#include "platform/core/SceneSystem.h"

namespace tp {

class BillboardBatch;
class ParticleSystems;

class ParticleBridge : public SceneSystem {
public:
    ParticleBridge(ParticleSystems& particles, BillboardBatch& batch) : particles_(particles), batch_(batch) {}
    void animate(Scene&, float) override;

private:
    ParticleSystems& particles_;
    BillboardBatch& batch_;
};

} // namespace tp
