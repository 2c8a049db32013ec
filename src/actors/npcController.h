#pragma once
// The park's one pedestrian colourist: random shirt and hair colours for every pedestrian at
// every run (`ggc.npcs`).
#include "actors/ragDollController.h"
#include "platform/core/Component.h"

#include <glm/vec4.hpp>
#include <vector>


class npcController : public tp::Component {
    TP_COMPONENT(npcController, tp::Component)
    TP_FIELD(std::vector<ragDollController*>, npcs);
    std::vector<glm::vec4> shirt_colors;
    std::vector<glm::vec4> hair_color;

    void setRandomShirts();
    TP_OP(setRandomShirts);
    void resetNPC();
    TP_OP(resetNPC);

    void onEnable() override;
    void start() override;
    void expose(tp::FieldTable& t) override;

  private:
    bool started_ = false;
};
