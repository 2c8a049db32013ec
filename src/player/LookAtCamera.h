#pragma once
// Turns its object to face the main camera every frame (score banners, markers). Main thread only.
#include "platform/core/Component.h"

namespace tp {
class Camera;
}

class LookAtCamera : public tp::Component {
  public:
    // Set in the scene; the object always faces the main camera.
    tp::Camera* cameraToLookAt = nullptr;

    void update() override;
    void expose(tp::FieldTable& t) override;
};
