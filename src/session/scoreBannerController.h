#pragma once
// A floating score banner ("+125"): faces the camera point and drifts after the player.
#include "platform/core/Component.h"

#include <string>

namespace tp {
class Text;
}

class scoreBannerController : public tp::Component {
public:
    tp::Text* score_text = nullptr;
    float speed = 1.0f;
    float distance = 0.0f;

    void setScoreText(const std::string& message);
    void fixedUpdate() override;
};
