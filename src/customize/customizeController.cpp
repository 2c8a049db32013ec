// The wardrobe's lists, the saved outfit and the lookups every other part of the controller
// goes through (index checks live here, so a short scene array or a corrupt saved id shows
// nothing instead of reading past an array).
#include "customize/customizeController.h"

#include "customize/WardrobeTabs.h"
#include "customize/unlockItem.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "session/prefKeys.h"

using namespace tp;
using wardrobe::kTabs;

void customizeController::awake() {
    cc = this;
    Automation::registerComponent("cc", this);
    buildLists();
}

// Builds the lists again, which is harmless because buildLists clears them first. They must be
// ready before checkEquipeditems, which checks the saved ids against their sizes.
void customizeController::start() {
    cc = this;
    buildLists();
    setGender(Prefs::instance().getInt(prefKeys::char_gender) == 0 ? "male" : "female");
    checkBadges();
    checkEquipeditems();
    setAspectRatio();
    if (char_obj) restFacing_ = char_obj->localRotation();
    startRoutine(paintIcons());
}

// Handles one item per frame to spread the work. The size is read again after each wait, so a list
// rebuilt in between is not read past its end.
Routine customizeController::paintIcons() {
    for (int g = 0; g < int(kTabs.size()); ++g) {
        const std::vector<unlockItem*>& items = *list(g);
        for (size_t i = 0; i < items.size(); ++i) {
            if (unlockItem* item = items[i]) item->getIcon();
            co_await nextFrame();
        }
    }
}

void customizeController::onDestroy() {
    // Another controller may have taken over cc since, and its pointer must stay.
    if (cc == this) cc = nullptr;
}

std::vector<unlockItem*>* customizeController::list(int grid) {
    switch (grid) {
    case wardrobe::kShirts:
        return &shirt_btns;
    case wardrobe::kPants:
        return &pants_btns;
    case wardrobe::kFacepaint:
        return &facepaint_btns;
    case wardrobe::kHats:
        return &hat_btns;
    case wardrobe::kMustache:
        return &snor_btns;
    case wardrobe::kHair:
        return &hair_btns;
    default:
        return nullptr;
    }
}

unlockItem* customizeController::itemAt(int grid, int id) {
    std::vector<unlockItem*>* items = list(grid);
    if (!items || id < 0 || id >= int(items->size())) return nullptr;
    return (*items)[size_t(id)];
}

// An item's position here serves as its id. Children without an unlockItem are skipped and take no
// number; a missing container leaves its list empty.
void customizeController::buildLists() {
    for (int k = 0; k < int(kTabs.size()); ++k) {
        std::vector<unlockItem*>& items = *list(k);
        items.clear();
        if (!containers[size_t(k)]) continue;
        for (SceneObject* child : containers[size_t(k)]->children())
            if (auto* item = child->getComponent<unlockItem>()) items.push_back(item);
    }
}

int customizeController::activeGrid() const { return wardrobe::gridOf(std::string_view(active_tab)); }

// Reads the saved id and, when it lies outside the list, writes a valid one back. With 11 pants a
// saved 40 becomes 1, the tab's startId; if the list has just one item, it becomes 0.
int customizeController::equipedId(int grid) {
    if (grid < 0 || grid >= int(kTabs.size())) return 0;
    const wardrobe::Tab& tab = kTabs[size_t(grid)];
    Prefs& prefs = Prefs::instance();
    const int saved = prefs.getInt(tab.equipedKey);
    const int count = int(list(grid)->size());
    // No list yet (a scene without the catalogue): keep the saved id, there is nothing to show.
    if (count == 0 || (saved >= 0 && saved < count)) return saved;
    const int fallback = tab.startId < count ? tab.startId : 0;
    prefs.setInt(tab.equipedKey, fallback);
    Log::line("wardrobe: saved " + std::string(tab.name) + " " + std::to_string(saved) + " repaired to " +
              std::to_string(fallback));
    return fallback;
}

// A bad saved index gives 0 but is not repaired in the prefs, unlike in equipedId. An item without
// colours gives 0 too, so test for that before indexing.
int customizeController::colorIndexOf(unlockItem& item) {
    const int saved = Prefs::instance().getInt(prefKeys::itemColor(itemTypeName(item.category), item.name));
    return saved >= 0 && saved < int(item.colors.size()) ? saved : 0;
}

glm::vec4 customizeController::clothColor(size_t i) const {
    return i < cloth_colors.size() ? cloth_colors[i] : glm::vec4(1.0f);
}

unlockItem* customizeController::shownItem() { return itemAt(activeGrid(), shown_item_); }

// Shirts, pants and face paint share the character material and differ only in their colour slot.
// The result is null when the material isn't set.
Material* customizeController::colorMaterial(int grid) const {
    if (grid < 0 || grid >= int(kTabs.size())) return nullptr;
    switch (kTabs[size_t(grid)].material) {
    case wardrobe::ColorMaterial::Character:
        return char_mat.get();
    case wardrobe::ColorMaterial::Hat:
        return hats_mat.get();
    case wardrobe::ColorMaterial::Hair:
        return hair_mat.get();
    case wardrobe::ColorMaterial::Mustache:
        return mustache_mat.get();
    }
    return nullptr;
}

// Returns true when the item's own colour was used and false when the default was. grid must be a
// valid tab index, because kTabs is read without a check.
bool customizeController::applyItemColor(int grid, unlockItem* item) {
    Material* m = colorMaterial(grid);
    const std::string_view slot = kTabs[size_t(grid)].colorSlot;
    if (item && item->colorable && !item->colors.empty()) {
        const int index = colorIndexOf(*item);
        if (m) m->setColor(slot, glm::vec4(glm::vec3(item->colors[size_t(index)]), 1.0f));
        // The swatches belong to the open tab, so colouring another grid must not move the mark.
        if (activeGrid() == grid) setActiveSwatch(index);
        return true;
    }
    // Cloth colour 1 is the default for items that can't be coloured or have no colours, and for
    // no item; clothColor gives white if the list is too short.
    if (m) m->setColor(slot, clothColor(1));
    return false;
}

// Puts the whole saved outfit on the character, after writing the starting outfit on a first
// start. Each part is set before its colour, and equipedId repairs a bad saved id on the way.
void customizeController::checkEquipeditems() {
    Prefs& prefs = Prefs::instance();
    if (prefs.getInt(prefKeys::first_start) != 1) {
        for (const wardrobe::Tab& tab : kTabs) prefs.setInt(tab.equipedKey, tab.startId);
        // The names must match the catalogue's starting items, whose names the loader checks.
        prefs.setInt(prefKeys::itemNew("shirt", "SHIRT"), 1);
        prefs.setInt(prefKeys::itemNew("pants", "SHORT"), 1);
        prefs.setInt(prefKeys::itemNew("hair", "DEFAULT"), 1);
        prefs.setInt(prefKeys::skin_color_id, 1);
        prefs.setInt(prefKeys::first_start, 1);
        // start() has already run checkBadges, but before these keys were written.
        checkBadges();
    }
    using namespace wardrobe;
    setShirt(equipedId(kShirts));
    applyItemColor(kShirts, itemAt(kShirts, equipedId(kShirts)));
    setPants(equipedId(kPants));
    applyItemColor(kPants, itemAt(kPants, equipedId(kPants)));
    setFacePaint(equipedId(kFacepaint));
    applyItemColor(kFacepaint, itemAt(kFacepaint, equipedId(kFacepaint)));
    showFacepaintExtra(itemAt(kFacepaint, equipedId(kFacepaint)));

    // The hat, hair and mustache colours go on the equipped item's own material: a hat looked
    // at in the shop leaves its material as the current one, and would take the colour instead.
    unlockItem* hat = itemAt(kHats, equipedId(kHats));
    if (hat && hat->mat) hats_mat = hat->mat;
    setHat(equipedId(kHats));
    applyItemColor(kHats, hat);
    unlockItem* hairItem = itemAt(kHair, equipedId(kHair));
    if (hairItem && hairItem->mat) hair_mat = hairItem->mat;
    setHair(equipedId(kHair));
    if (!applyItemColor(kHair, hairItem)) Log::line("set default color");
    unlockItem* snor = itemAt(kMustache, equipedId(kMustache));
    if (snor && snor->mat) mustache_mat = snor->mat;
    showSnor(equipedId(kMustache));
    applyItemColor(kMustache, snor);

    // A stored 0 is male and any other value female.
    setGender(prefs.getInt(prefKeys::char_gender) == 0 ? "male" : "female");
    setSkinColor(prefs.getInt(prefKeys::skin_color_id));
}
