// Colours of the selected item and the skin row.
#include "customize/WardrobeTabs.h"
#include "customize/customizeController.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "session/prefKeys.h"

using namespace tp;

namespace {
// Colours the item of the active tab, lays out its row of swatches and applies the skin. The
// swatch row is shared by the tabs: showColors hides and numbers all swatches, then brings back
// one for each colour the item offers. It also clears every ring, so setActiveSwatch has to come
// after it. setColor only paints the material, while setSkinColor also saves its choice.
void ring(customizeColorPicker* swatch, bool on) {
    if (swatch && swatch->border) swatch->border->setActive(on);
}
} // namespace

void customizeController::setColor(glm::vec4 color) {
    const int grid = activeGrid();
    if (grid < 0) return;
    // Only the red, green and blue of the colour count; alpha is forced to 1.
    if (Material* m = colorMaterial(grid)) m->setColor(wardrobe::kTabs[size_t(grid)].colorSlot, glm::vec4(glm::vec3(color), 1.0f));
}

// An index outside the row, such as -1, leaves no swatch ringed.
void customizeController::setActiveSwatch(int swatch) {
    for (customizeColorPicker* s : swatches) ring(s, false);
    if (swatch >= 0 && swatch < int(swatches.size())) ring(swatches[size_t(swatch)], true);
}

void customizeController::showColors(int item_id) {
    if (swatches_container) swatches_container->setActive(true);
    for (size_t i = 0; i < swatches.size(); ++i) {
        customizeColorPicker* s = swatches[i];
        if (!s) continue;
        ring(s, false);
        // The id is the place in the row, which is also the index into the item's colors.
        s->color_id = int(i);
        s->gameObject().setActive(false);
    }
    const unlockItem* item = itemAt(activeGrid(), item_id);
    if (!item) return;
    // The row bounds how many colours an item can offer.
    for (size_t i = 0; i < item->colors.size() && i < swatches.size(); ++i) {
        if (!swatches[i]) continue;
        swatches[i]->gameObject().setActive(true);
        swatches[i]->resetColor(item->colors[i]);
    }
}

void customizeController::hideColors() {
    if (swatches_container) swatches_container->setActive(false);
}

void customizeController::setSkinColor(int skin) {
    // A skin index past the row (a smaller scene, a corrupt store) falls back to the first skin.
    if (!skin_textures.empty() && (skin < 0 || skin >= int(skin_textures.size()))) skin = 0;
    if (char_mat && skin >= 0 && skin < int(skin_textures.size())) char_mat->setTexture("skin", skin_textures[size_t(skin)]);
    for (customizeColorPicker* s : skin_colors) ring(s, false);
    if (skin >= 0 && skin < int(skin_colors.size())) ring(skin_colors[size_t(skin)], true);
    // Saved after the fallback, so with four skin textures a stored 9 is replaced by 0.
    Prefs::instance().setInt(prefKeys::skin_color_id, skin);
}
