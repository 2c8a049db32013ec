#pragma once
// Turns its object to face the main camera every frame (score banners, markers). Main thread only.
#include "platform/core/Component.h"
#include "platform/render/Camera.h"

namespace tp {
class Camera;
}

class LookAtCamera : public tp::Component {
    TP_COMPONENT(LookAtCamera, tp::Component)
    // Set in the scene; the object always faces the main camera.
    TP_FIELD(tp::Camera*, cameraToLookAt, nullptr);

    void update() override;
};
