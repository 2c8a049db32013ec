// Putting one item on both characters: the preview (plain arrays, meshes[0]) and the in-game
// character (*_game arrays, meshes[1]).
#include "customize/WardrobeTabs.h"
#include "customize/customizeController.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <algorithm>

using namespace tp;

namespace {

void setActive(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

void setActiveAt(const std::vector<SceneObject*>& objects, int id, bool on) {
    if (id >= 0 && id < int(objects.size())) setActive(objects[size_t(id)], on);
}

void hideAll(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) setActive(o, false);
}

template <class T>
const T* at(const std::vector<T>& v, int i) {
    return i >= 0 && i < int(v.size()) ? &v[size_t(i)] : nullptr;
}

void setTexture(Material* m, std::string_view slot, const std::vector<std::shared_ptr<Texture>>& textures, int id) {
    if (!m) return;
    if (const auto* t = at(textures, id)) m->setTexture(slot, *t);
}

// The renderer of a hair model: on the object itself or on its first child that has one.
MeshRenderer* rendererOf(SceneObject* o) {
    if (!o) return nullptr;
    if (auto* r = o->getComponent<MeshRenderer>()) return r;
    return o->getComponentInChildren<MeshRenderer>(true);
}

} // namespace

void customizeController::refreshTab(int grid, int id) {
    if (activeGrid() != grid) return;
    for (unlockItem* b : *list(grid))
        if (b) b->checkBtn();
    current_item = id;
    if (unlockItem* item = itemAt(grid, id)) item->selectBtn();
}

void customizeController::setShirt(int shirt) {
    setTexture(char_mat.get(), "shirt", shirts, shirt);
    refreshTab(wardrobe::kShirts, shirt);
}

void customizeController::setPants(int broek) {
    setTexture(char_mat.get(), "pants", pants, broek);
    // Short pants and the bare-legged ones show no shoes: the first pants picture is empty.
    constexpr int kBareFeet[] = {0, 3, 8, 10};
    const bool bare = std::find(std::begin(kBareFeet), std::end(kBareFeet), broek) != std::end(kBareFeet);
    if (char_mat) {
        if (bare)
            setTexture(char_mat.get(), "schoenen", pants, 0);
        else if (shoeTexture)
            char_mat->setTexture("schoenen", shoeTexture);
    }
    refreshTab(wardrobe::kPants, broek);
}

void customizeController::showFacepaintExtra(const unlockItem* paint) {
    hideAll(extra_models);
    hideAll(extra_models_game);
    if (paint && paint->secondary_model) {
        setActiveAt(extra_models, paint->extra_model_id, true);
        setActiveAt(extra_models_game, paint->extra_model_id, true);
    }
}

void customizeController::setFacePaint(int paint) {
    setTexture(char_mat.get(), "facepaint", facepaint, paint);
    refreshTab(wardrobe::kFacepaint, paint);
    if (activeGrid() == wardrobe::kFacepaint) showFacepaintExtra(itemAt(wardrobe::kFacepaint, paint));
}

void customizeController::setHat(int hat) {
    hideAll(hats);
    hideAll(hats_game);
    if (hat != 0) {
        setActiveAt(hats, hat, true);
        setActiveAt(hats_game, hat, true);
    }
    refreshTab(wardrobe::kHats, hat);
    if (gameController::ggc) gameController::ggc->setHelmetAbillities(hat);
}

// Bald hair, or a hat with no_hair: no hair and no containers. A hat with changeHair 6 keeps
// the hair models on but hides their containers (the hat covers it all). Any other hat swaps
// both hair models to the style's variant for that hat.
void customizeController::applyHairUnder(const unlockItem* hat, int hairId) {
    hideAll(hair);
    hideAll(hair_game);
    const bool shown = hairId != 0 && !(hat && hat->no_hair);
    if (!shown) {
        setActiveAt(hair, hairId, false);
        setActiveAt(hair_game, hairId, false);
        setActive(hair_container, false);
        setActive(hair_container_game, false);
        return;
    }
    setActiveAt(hair, hairId, true);
    setActiveAt(hair_game, hairId, true);
    const int variant = hat ? hat->changeHair : 0;
    const bool covered = variant == 6;
    setActive(hair_container, !covered);
    setActive(hair_container_game, !covered);
    if (covered) return;
    const unlockItem* style = itemAt(wardrobe::kHair, hairId);
    if (!style) return;
    const std::shared_ptr<Mesh>* mesh = at(style->hair_meshes, variant);
    if (!mesh || !*mesh) return;
    for (const std::vector<SceneObject*>* models : {&hair, &hair_game})
        if (const auto* o = at(*models, hairId))
            if (MeshRenderer* r = rendererOf(*o)) r->setMesh(*mesh);
}

void customizeController::setHair(int hat) {
    applyHairUnder(itemAt(wardrobe::kHats, equipedId(wardrobe::kHats)), hat);
    refreshTab(wardrobe::kHair, hat);
}

void customizeController::showSnor(int snor) {
    hideAll(snorren);
    hideAll(snorren_game);
    if (snor != 0) {
        setActiveAt(snorren, snor, true);
        setActiveAt(snorren_game, snor, true);
    }
    refreshTab(wardrobe::kMustache, snor);
}

void customizeController::setGender(const std::string& gender) {
    const bool male = gender == "male";
    for (MeshRenderer* body : meshes)
        if (body) body->setBlendShapeWeight(0, male ? 0.0f : 100.0f);
    Prefs::instance().setInt(prefKeys::char_gender, male ? 0 : 1);
    gameController* g = gameController::ggc;
    if (g && g->current_menu == "customize" && gender_btns) gender_btns->play(male ? "showMale" : "showFemale");
}
