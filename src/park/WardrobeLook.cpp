#include "customize/customizeController.h"
#include "customize/unlockItem.h"
#include "park/Wardrobe.h"
#include "park/world/CharacterLook.h"

namespace {

template <class T>
const T* at(const std::vector<T>& list, int id) {
    return id >= 0 && id < int(list.size()) ? &list[size_t(id)] : nullptr;
}

// Each item button gets its own material; hair styles their variants, face paints their
// extra model. Buttons past the look's lists (a catalogue the look was not built from) keep
// what they had.
void fitButtons(customizeController& cc, const CharacterLook& look) {
    for (unlockItem* hat : cc.hat_btns)
        if (const CharacterModel* m = hat ? at(look.hats, hat->item_id) : nullptr) hat->mat = m->material;
    for (unlockItem* snor : cc.snor_btns)
        if (const CharacterModel* m = snor ? at(look.mustaches, snor->item_id) : nullptr) snor->mat = m->material;
    for (unlockItem* style : cc.hair_btns)
        if (const HairModel* h = style ? at(look.hair, style->item_id) : nullptr) {
            style->mat = h->material;
            style->hair_meshes.assign(h->variants.begin(), h->variants.end());
        }
    for (unlockItem* paint : cc.facepaint_btns) {
        const int* extra = paint ? at(look.facePaintExtra, paint->item_id) : nullptr;
        if (!extra) continue;
        paint->secondary_model = *extra >= 0;
        paint->extra_model_id = *extra >= 0 ? *extra : 0;
        if (const CharacterModel* m = at(look.extras, *extra)) paint->mat = m->material;
    }
}

} // namespace

void fitWardrobeLook(customizeController& cc, const CharacterLook& look, const CharacterOutfit& preview,
                     const CharacterOutfit& game) {
    cc.char_mat = look.body;
    cc.shirts = look.shirts;
    cc.pants = look.pants;
    cc.shoeTexture = look.shoes;
    cc.facepaint = look.facepaint;
    cc.skin_textures = look.skins;
    cc.meshes = {preview.body, game.body};
    cc.hats = preview.hats;
    cc.hats_game = game.hats;
    cc.hair = preview.hair;
    cc.hair_game = game.hair;
    cc.hair_container = preview.hairContainer;
    cc.hair_container_game = game.hairContainer;
    cc.snorren = preview.mustaches;
    cc.snorren_game = game.mustaches;
    cc.extra_models = preview.extras;
    cc.extra_models_game = game.extras;
    // The current materials until an item is looked at or put on.
    if (const CharacterModel* m = at(look.hats, 0)) cc.hats_mat = m->material;
    if (const HairModel* h = at(look.hair, 1)) cc.hair_mat = h->material;
    if (const CharacterModel* m = at(look.mustaches, 0)) cc.mustache_mat = m->material;
    fitButtons(cc, look);
}
