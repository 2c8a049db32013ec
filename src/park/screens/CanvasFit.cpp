/*
 * Matches the canvas to the current screen size on awake and again at each update.
 */
#include "park/screens/CanvasFit.h"

#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

void CanvasFit::fit(tp::Canvas& canvas, glm::vec2 screen) {
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    const glm::vec2 ref = canvas.referenceResolution;
    // Cross-multiplied ratios: 1080 x 2340 gives 2073600 against 2527200, so the match is 0
    // (width).
    const bool widerThanReference = screen.x * ref.y >= ref.x * screen.y;
    canvas.matchWidthOrHeight = widerThanReference ? 1.0f : 0.0f;
}

void CanvasFit::awake() { update(); }

void CanvasFit::update() {
    if (auto* c = gameObject().getComponent<tp::Canvas>()) fit(*c, glm::vec2(tp::Input::instance().screenSize()));
}
