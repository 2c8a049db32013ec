/*
 * Aims the object at the main camera's position, leaving its rotation alone without one.
 */
#include "player/LookAtCamera.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

using namespace tp;

void LookAtCamera::update() {
    const Camera* main = Camera::main();
    if (!main) return;
    transform().lookAt(main->transform().position());
}
