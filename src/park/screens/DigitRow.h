#pragma once
// Centres the active digit images of a score title on their group and fits the frame behind
// them, so "500" sits in the middle rather than in the first three of eight slots.
#include "platform/core/Component.h"

#include <vector>

namespace tp {
class RectTransform;
}

class DigitRow : public tp::Component {
public:
    std::vector<tp::RectTransform*> digits;
    tp::RectTransform* frame = nullptr;
    float spacing = 84.0f;
    float framePadding = 90.0f;

    void arrange();
    void update() override { arrange(); }
    void lateUpdate() override { arrange(); }
};
