#pragma once
// The platform's render and UI showcase: every generated mesh kind lit and shadowed on a park
// lawn, an instanced grove, a merged fence, a blend-shaped body with layered textures,
// confetti billboards, and a portrait UI with rich text in several sizes and colours, filled
// images, a timer ring, buttons (one disabled) and the joystick. Used by thumpalong-demo and
// the draw-count benchmark.
#include "platform/core/Component.h"

namespace tp {

class Scene;

// Counts presses of the demo's PLAY button; registered for the console as "demoui".
class DemoUiState : public Component {
  public:
    int clicks = 0;
    void awake() override;
    void expose(FieldTable& t) override { t.field("clicks", &clicks); }
};

void buildRenderDemo(Scene& scene);

} // namespace tp
