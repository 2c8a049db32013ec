#pragma once
// The wardrobe controller (`cc`): holds the six item lists that the wardrobe screen, the shop
// and the level-up unlocks walk. Each list is built on the first frame from the children of
// one container (grid order: 0 shirts, 1 pants, 2 face paint, 3 hats, 4 mustaches, 5 hair),
// child i being item i. The screen itself (tabs, detail panel, equipping, buying) builds on
// these lists. Main thread only.
#include "platform/core/Component.h"

#include <array>
#include <vector>

#include "customize/unlockItem.h"

namespace tp {
class SceneObject;
}

class customizeController : public tp::Component {
    TP_COMPONENT(customizeController, tp::Component)
    static inline customizeController* cc = nullptr;

    using Containers = std::array<tp::SceneObject*, 6>;
    TP_READONLY(Containers, containers, {});
    TP_READONLY(std::vector<unlockItem*>, shirt_btns);
    TP_READONLY(std::vector<unlockItem*>, pants_btns);
    TP_READONLY(std::vector<unlockItem*>, facepaint_btns);
    TP_READONLY(std::vector<unlockItem*>, hat_btns);
    TP_READONLY(std::vector<unlockItem*>, snor_btns);
    TP_READONLY(std::vector<unlockItem*>, hair_btns);

    // (Re)builds the six lists from the containers' children.
    void buildLists();
    // Paints the items' icons one per frame from the first frame on, so that neither start-up
    // nor a later screen pays for all of them at once.
    tp::Routine paintIcons();

    void awake() override;
    void start() override;
    void onDestroy() override;
};
