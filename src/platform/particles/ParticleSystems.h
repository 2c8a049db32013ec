#pragma once
// Steps every active particle system of a scene in the animation step of the frame (scaled
// time unless a system asks for unscaled) and gathers all their particles into one flat list of
// billboards for the renderer to draw in one batch. The list keeps its capacity between frames,
// so a steady particle load allocates nothing. Main thread only.
#include "platform/core/SceneSystem.h"
#include "platform/particles/ParticleQuad.h"

#include <vector>

namespace tp {

class ParticleSystems : public SceneSystem {
  public:
    explicit ParticleSystems(size_t reserveBillboards = 4096) { billboards_.reserve(reserveBillboards); }
    void animate(Scene& scene, float dt) override;
    // Every live particle of the scene after the last animate, in system order.
    const std::vector<ParticleQuad>& billboards() const { return billboards_; }

  private:
    std::vector<ParticleQuad> billboards_;
};

} // namespace tp
