#pragma once
// A dead-zone follower: while the player's screen position stays inside a small square at the
// centre of the screen the camera holds still; once it leaves, the camera eases towards the
// player's x (and height, unless keepHeight) at a fixed depth of `distance` in front of where it
// started. Draws the dead zone on the immediate overlay. Main thread only.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class CameraMovement : public tp::Component {
    TP_COMPONENT(CameraMovement, tp::Component)
    TP_FIELD(tp::Transform*, playerObject, nullptr); // the object tagged "Player", found on the first frame
    TP_FIELD(float, moveSpeed, 1.0f);
    TP_FIELD(bool, keepHeight, true);
    TP_FIELD(bool, dispArea, true);
    TP_FIELD(float, buffer, 20.0f); // side of the dead-zone square, screen pixels
    TP_FIELD(float, distance, 20.0f);
    TP_FIELD(glm::vec3, _pos, glm::vec3(0.0f));      // the camera's position on the first frame
    glm::vec4 _moveArea{0.0f}; // dead zone: x, y, width, height in screen pixels

    void start() override;
    void update() override;
    void lateUpdate() override;
    void expose(tp::FieldTable& t) override;
};
