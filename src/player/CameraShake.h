#pragma once
// Shakes the game camera on request. The state is class-level, so there is one shake for the
// whole game: anyone calls CameraShake::Shake(magnitude, seconds), and the component on the
// camera moves it by a random offset on its local x and y, at full strength for the first three
// quarters of the time and fading out over the last quarter, then puts it back at rest. A new
// call during a shake restarts it with the new values. Scaled time; main thread only.
#include "platform/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class CameraShake : public tp::Component {
    TP_COMPONENT(CameraShake, tp::Component)
    // Set in the scene; the shake does not use it.
    TP_FIELD(tp::SceneObject*, cameraObject, nullptr);

    TP_STATIC_FIELD(glm::vec3, originalTransform, glm::vec3(0.0f)); // the camera's local rest position
    static inline glm::quat originRotation{1.0f, 0.0f, 0.0f, 0.0f};
    TP_STATIC_FIELD(tp::Transform*, cam, nullptr);
    TP_STATIC_FIELD(bool, start_shake, false);
    TP_STATIC_FIELD(float, shakeTime, 0.0f); // fraction of the duration used so far
    TP_STATIC_FIELD(float, elapsed, 0.0f);
    TP_STATIC_FIELD(float, randomX, 0.0f);
    TP_STATIC_FIELD(float, randomY, 0.0f);
    TP_STATIC_FIELD(float, duration, 0.0f);
    TP_STATIC_FIELD(float, magnitude, 0.0f);

    static void Shake(float amount, float dur);
    TP_OP(Shake);

    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    static void rest();
};
