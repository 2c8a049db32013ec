#pragma once
// Builds the wardrobe controller (`cc`) and one item object per catalogue entry: a "Wardrobe"
// object under parent with six containers (grid order: shirts, pants, facepaint, hats,
// mustache, hair), each holding its items in id order, every one with an `unlockItem` filled
// from the catalogue and an icon painter (each icon is painted when first shown). Build
// before the parent is activated.
namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class customizeController;
struct CharacterLook;
struct CharacterOutfit;
struct WardrobeCatalogue;

customizeController& buildWardrobe(tp::Scene& scene, tp::SceneObject& parent,
                                   const WardrobeCatalogue& catalogue);

// Hands the wardrobe its look: the shared character material and its layers, the item
// materials and hair variants on the item buttons, and the models worn by the preview
// (the menu's character) and by the game character.
void fitWardrobeLook(customizeController& cc, const CharacterLook& look, const CharacterOutfit& preview,
                     const CharacterOutfit& game);
