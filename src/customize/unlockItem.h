#pragma once
// One wardrobe item (the data and behaviour of one item button). Ownership lives in the
// preference store under "{kind}_item_{NAME}_unlocked"; `unlocked` mirrors it and is refreshed
// from the key by every question about ownership, so a list never trusts a flag set before a
// purchase or on another screen. The button's look is a state of `icon_status`: "locked",
// "unlocked_new", "unlocked", "selected_equiped" or "selected". Main thread only.
#include "customize/WardrobeCodecs.h"
#include "customize/item_Type.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Declare.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Image.h"

#include <functional>
#include <glm/vec4.hpp>
#include <memory>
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
    TP_FIELD(std::vector<glm::vec4>, colors);
    TP_READONLY(tp::Sprite, icon);
    TP_FIELD(tp::Image*, icon_container, nullptr);
    TP_FIELD(item_Type, category, item_Type::shirt);
    TP_FIELD(tp::Animator*, icon_status, nullptr);
    TP_FIELD(mat_Type, mat_type, mat_Type::character);
    TP_FIELD(std::shared_ptr<tp::Material>, mat);
    TP_FIELD(bool, secondary_model, false);
    TP_FIELD(int, extra_model_id, 0);
    TP_FIELD(int, changeHair, 0);
    using Meshes = std::vector<std::shared_ptr<tp::Mesh>>;
    TP_FIELD(Meshes, hair_meshes);
    TP_FIELD(bool, no_hair, false);

    // Paints the icon the first time it is wanted (a wardrobe of items costs start-up time
    // otherwise); set by the scene builder when the icon is drawn in code.
    std::function<tp::Sprite()> paint_icon;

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
    // Refreshes the button's look and tint from the saved keys.
    void checkBtn();
    TP_OP(checkBtn);
    // The wardrobe's selection of this item: marks it looked at, fills the detail panel and the
    // colour row.
    void selectBtn();
    TP_OP(selectBtn);
    // Bound to the button: previews the item on both characters and in the detail panel.
    void showItem();
    TP_OP(showItem);

    void awake() override;
    void start() override;

  private:
    // The saved equipped id of the item's kind (0 for kinds without one).
    int equipedId() const;
    void tint(bool owned);
    void look(std::string_view state);
    void statsToPanel();
    // "{kind}_item_{NAME}_unlocked", made once per name and kind.
    const std::string& ownedKey();
    std::string owned_key_, key_name_;
    item_Type key_kind_ = item_Type::skin;
};
