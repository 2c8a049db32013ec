#include "customize/customizeController.h"

#include "customize/unlockItem.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"

using namespace tp;

void customizeController::awake() {
    cc = this;
    Automation::registerComponent("cc", this);
    buildLists();
}

void customizeController::start() {
    buildLists();
    startRoutine(paintIcons());
}

Routine customizeController::paintIcons() {
    const std::array<std::vector<unlockItem*>*, 6> lists = {&shirt_btns, &pants_btns, &facepaint_btns,
                                                             &hat_btns,   &snor_btns,  &hair_btns};
    for (std::vector<unlockItem*>* list : lists)
        for (size_t i = 0; i < list->size(); ++i) {
            if (unlockItem* item = (*list)[i]) item->getIcon();
            co_await nextFrame();
        }
}

void customizeController::onDestroy() {
    if (cc == this) cc = nullptr;
}

void customizeController::buildLists() {
    std::vector<unlockItem*>* lists[6] = {&shirt_btns, &pants_btns, &facepaint_btns,
                                          &hat_btns,   &snor_btns,  &hair_btns};
    for (size_t k = 0; k < 6; ++k) {
        lists[k]->clear();
        if (!containers[k]) continue;
        for (SceneObject* child : containers[k]->children())
            if (auto* item = child->getComponent<unlockItem>()) lists[k]->push_back(item);
    }
}

