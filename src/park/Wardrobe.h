#pragma once
// The wardrobe in the scene.
//
// buildWardrobe: the wardrobe controller (`cc`) on a "Wardrobe" object under parent, with six
// item containers (grid order: shirts, pants, facepaint, hats, mustache, hair), each holding
// its items in id order, every one with an `unlockItem` filled from the catalogue and an icon
// painter (each icon is painted when first shown). Build before the parent is activated.
//
// buildWardrobeScreen: the wardrobe's screen inside the session's customize screen, bound to
// cc: six tab buttons with the sliding marker and badges, the item grids (the containers move
// into scroll views there, each item becoming a tile that previews it when tapped), the detail
// panel with its equip and buy buttons and the hidden-item message, the colour and skin rows,
// the gender buttons, the found-hat popup and the overall badge on the home screen's wardrobe
// button. Build after the screens and before the session is activated.
namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class customizeController;
class gameController;
struct CharacterLook;
struct CharacterOutfit;
struct WardrobeCatalogue;

customizeController& buildWardrobe(tp::Scene& scene, tp::SceneObject& parent,
                                   const WardrobeCatalogue& catalogue);
void buildWardrobeScreen(tp::Scene& scene, gameController& ggc, customizeController& cc);

// Hands the wardrobe its look: the shared character material and its layers, the item
// materials and hair variants on the item buttons, and the models worn by the preview
// (the menu's character) and by the game character.
void fitWardrobeLook(customizeController& cc, const CharacterLook& look, const CharacterOutfit& preview,
                     const CharacterOutfit& game);
