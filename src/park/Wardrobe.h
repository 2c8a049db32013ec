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
struct WardrobeCatalogue;

customizeController& buildWardrobe(tp::Scene& scene, tp::SceneObject& parent,
                                   const WardrobeCatalogue& catalogue);
