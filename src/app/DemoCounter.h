#pragma once
// A tiny component that shows the automation console end to end before the game is built:
// it counts frames, keeps a routine ticking once per scaled second and exposes both.
#include "platform/core/Component.h"

#include <string>

namespace tp {

class DemoCounter : public Component {
public:
    int frames = 0;
    int ticks = 0;
    float speed = 1.0f;
    std::string label = "demo";

    void awake() override;
    void start() override;
    void update() override { ++frames; }
    void expose(FieldTable& t) override;

private:
    Routine tick();
};

} // namespace tp
