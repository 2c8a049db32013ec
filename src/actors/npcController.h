#pragma once
// The park's one pedestrian colourist: random shirt and hair colours for every pedestrian at
// every run (`ggc.npcs`).
#include "platform/core/Component.h"

#include <glm/vec4.hpp>
#include <vector>

class ragDollController;

class npcController : public tp::Component {
  public:
    std::vector<ragDollController*> npcs;
    std::vector<glm::vec4> shirt_colors;
    std::vector<glm::vec4> hair_color;

    void setRandomShirts();
    void resetNPC();

    void onEnable() override;
    void start() override;
    void expose(tp::FieldTable& t) override;

  private:
    bool started_ = false;
};
