#pragma once
// One wardrobe item (the data of one item button). Ownership lives in the preference store
// under "{kind}_item_{NAME}_unlocked"; `unlocked` mirrors it and is refreshed from the key by
// every question about ownership, so a list never trusts a flag set before a purchase or on
// another screen. Main thread only.
#include "customize/item_Type.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

class unlockItem : public tp::Component {
    TP_COMPONENT(unlockItem, tp::Component)
    TP_FIELD(std::string, name, "Unlock Item");
    TP_FIELD(int, item_id, 0);
    TP_FIELD(std::string, description);
    TP_FIELD(int, buy_amount, 100);
    TP_FIELD(bool, unlocked, false);
    TP_FIELD(bool, new_unlock, false);
    TP_FIELD(bool, hidden_item, false);
    TP_FIELD(bool, colorable, false);
    std::vector<glm::vec4> colors;
    TP_READONLY(tp::Sprite, icon);
    // Paints the icon the first time it is wanted (a wardrobe of items costs start-up time
    // otherwise); set by the scene builder when the icon is drawn in code.
    std::function<tp::Sprite()> paint_icon;
    TP_FIELD(item_Type, category, item_Type::shirt);
    mat_Type mat_type = mat_Type::character;
    TP_FIELD(int, changeHair, 0);
    TP_FIELD(bool, no_hair, false);

    // The icon, painted on first use when the item has a painter.
    const tp::Sprite& getIcon();
    // Owned: the preset flag or the saved key (which then sets the flag).
    bool isOwned();
    // Makes the item owned and saves it.
    void unlock_item();
    TP_OP(unlock_item);
    // new_unlock = owned, not yet looked at, and not item 0.
    void checkNewBadge();
    TP_OP(checkNewBadge);

    void awake() override;
    void start() override;

  private:
    // "{kind}_item_{NAME}_unlocked", made once per name and kind.
    const std::string& ownedKey();
    std::string owned_key_, key_name_;
    item_Type key_kind_ = item_Type::skin;
};
