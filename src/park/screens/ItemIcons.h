#pragma once
// Wardrobe item icons and the candy picture, painted in code: a silhouette of the item's kind
// in its first colour on a dark rim, varied a little by id so that neighbours differ. Each call
// paints a new small texture (about a millisecond); make them once at start-up.
#include "customize/item_Type.h"
#include "platform/ui/Image.h"

#include <glm/vec4.hpp>

class ItemIcons {
  public:
    static constexpr int kPixels = 72;

    static tp::Sprite item(item_Type kind, int id, glm::vec4 colour);
    // A wrapped sweet: the picture for candy rewards.
    static tp::Sprite candy(int pixels = 96);
};
