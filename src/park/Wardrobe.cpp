#include "park/Wardrobe.h"

#include "customize/WardrobeCatalogue.h"
#include "customize/customizeController.h"
#include "customize/unlockItem.h"
#include "park/screens/ItemIcons.h"
#include "park/world/CharacterLook.h"
#include "platform/core/Scene.h"

using namespace tp;

namespace {

// Items without colours of their own get one of these by id, so neighbours differ.
constexpr glm::vec4 kPalette[] = {{1.0f, 0.40f, 0.62f, 1.0f},  {0.24f, 0.60f, 1.0f, 1.0f},
                                  {0.32f, 0.80f, 0.33f, 1.0f}, {0.99f, 0.86f, 0.25f, 1.0f},
                                  {0.62f, 0.40f, 0.95f, 1.0f}, {1.0f, 0.58f, 0.18f, 1.0f}};

mat_Type materialOf(item_Type kind) {
    switch (kind) {
    case item_Type::hair:
        return mat_Type::hair;
    case item_Type::mustache:
        return mat_Type::mustache;
    case item_Type::hats:
        return mat_Type::hat;
    default:
        return mat_Type::character;
    }
}

} // namespace

customizeController& buildWardrobe(Scene& scene, SceneObject& parent, const WardrobeCatalogue& catalogue) {
    SceneObject& root = scene.createObject("Wardrobe", &parent);
    auto& cc = root.addComponent<customizeController>();
    for (size_t g = 0; g < WardrobeCatalogue::kGridKinds.size(); ++g) {
        const item_Type kind = WardrobeCatalogue::kGridKinds[g];
        SceneObject& container = scene.createObject(std::string(itemTypeName(kind)), &root);
        cc.containers[g] = &container;
        for (const WardrobeItemDef& d : catalogue.grids[g]) {
            SceneObject& o = scene.createObject(d.name, &container);
            auto& item = o.addComponent<unlockItem>();
            item.name = d.name;
            item.item_id = d.id;
            item.description = d.description;
            item.buy_amount = d.price;
            item.unlocked = d.owned;
            item.hidden_item = d.hidden;
            item.colorable = !d.colors.empty();
            item.colors = d.colors;
            item.category = kind;
            item.mat_type = materialOf(kind);
            item.changeHair = d.changeHair;
            item.no_hair = d.no_hair;
            const glm::vec4 colour =
                d.colors.empty() ? kPalette[size_t(d.id) % std::size(kPalette)] : d.colors.front();
            item.paint_icon = [kind, id = d.id, colour] { return ItemIcons::item(kind, id, colour); };
        }
    }
    cc.buildLists();
    return cc;
}

void fitWardrobeLook(customizeController& cc, const CharacterLook& look, const CharacterOutfit& preview,
                     const CharacterOutfit& game) {
    (void)cc;
    (void)look;
    (void)preview;
    (void)game;
}
