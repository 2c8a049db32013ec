#pragma once
// Advances every active animation player of a scene once per frame, in the scene's animation
// step (after update, before lateUpdate): poses are written, then events fire. Players enabled
// during the step first move in the next frame. Main thread only.
#include "platform/core/SceneSystem.h"

namespace tp {

class AnimationSystem : public SceneSystem {
  public:
    void animate(Scene& scene, float dt) override;
};

} // namespace tp
