/*
 * Eases the camera towards the player once the player's screen point leaves a central square.
 * start records the camera position and the square, which update and lateUpdate then reuse, so it
 * has to run first.
 */
#include "player/CameraMovement.h"

#include "platform/core/Input.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/ImmediateOverlay.h"

#include <cmath>

using namespace tp;

void CameraMovement::start() {
    if (SceneObject* p = scene().findWithTag("Player")) playerObject = &p->transform();
    _pos = transform().position();
    const glm::ivec2 screen = Input::instance().screenSize();
    // On a 1920x1080 screen with buffer 20 the square spans 950 to 970 across and 530 to 550 up.
    _moveArea = glm::vec4(std::floor(float(screen.x) / 2.0f) - buffer / 2.0f,
                          std::floor(float(screen.y) / 2.0f) - buffer / 2.0f, buffer, buffer);
}

void CameraMovement::update() {
    const Camera* main = Camera::main();
    if (!playerObject || !main) return;
    const glm::vec3 player = playerObject->position();
    const glm::vec3 onScreen = main->worldToScreenPoint(player);
    const bool inside = onScreen.x >= _moveArea.x && onScreen.x <= _moveArea.x + _moveArea.z &&
                        onScreen.y >= _moveArea.y && onScreen.y <= _moveArea.y + _moveArea.w;
    if (inside) return;
    // Depth counts from the recorded start position; taken from the current one, the goal would
    // recede by distance every frame.
    const glm::vec3 goal(player.x, keepHeight ? _pos.y : player.y, _pos.z - distance);
    const glm::vec3 from = transform().position();
    // The fraction is clamped to 1, so a long frame lands on the goal instead of overshooting it.
    glm::vec3 to = math::lerp(from, goal, math::clamp01(moveSpeed * Time::deltaTime()));
    // A step of the whole way can round past the goal; the depth must never pass it.
    if ((from.z - goal.z) * (to.z - goal.z) <= 0.0f) to.z = goal.z;
    transform().setPosition(to);
}

// The overlay pass: the dead zone as an empty box, faint white when dispArea is set.
void CameraMovement::lateUpdate() {
    if (dispArea) ImmediateOverlay::setColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.25f));
    ImmediateOverlay::box(_moveArea);
}

void CameraMovement::expose(FieldTable& t) {
    t.computed("_moveArea", [this] { return Value(glm::vec3(_moveArea.x, _moveArea.y, _moveArea.z)); });
}
