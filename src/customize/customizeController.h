#pragma once
// The wardrobe controller (`cc`): holds the six item lists that the wardrobe screen, the shop
// and the level-up unlocks walk. Each list is built on the first frame from the children of
// one container (grid order: 0 shirts, 1 pants, 2 face paint, 3 hats, 4 mustaches, 5 hair),
// child i being item i. The screen itself (tabs, detail panel, equipping, buying) builds on
// these lists. Main thread only.
#include "platform/core/Component.h"

#include <array>
#include <vector>

namespace tp {
class SceneObject;
}
class unlockItem;

class customizeController : public tp::Component {
  public:
    static inline customizeController* cc = nullptr;

    std::array<tp::SceneObject*, 6> containers{};
    std::vector<unlockItem*> shirt_btns, pants_btns, facepaint_btns, hat_btns, snor_btns, hair_btns;

    // (Re)builds the six lists from the containers' children.
    void buildLists();
    // Paints the items' icons one per frame from the first frame on, so that neither start-up
    // nor a later screen pays for all of them at once.
    tp::Routine paintIcons();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void expose(tp::FieldTable& t) override;
};
