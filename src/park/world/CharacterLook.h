#pragma once
// Everything the wardrobe dresses the character with, built once at start-up from the item
// catalogue and shared by the menu's preview character and the game character:
//
//   CharacterLook look = buildCharacterLook(catalogue);
//   PlayerCharacterDef def; def.body = look.body;          // both characters, one material
//   PlayerCharacter hero = makePlayerCharacter(scene, nullptr, def);
//   CharacterOutfit worn = dressCharacter(scene, hero, look);
//
// `body` is the layered character material (texture slots "skin", "shirt", "pants",
// "schoenen", "facepaint"; tints "shirt_color", "pants_color", "facepaint_color"), wearing the
// starting outfit (shirt, pants and skin 1) until the wardrobe changes it. The lists are by
// item id, in catalogue order. Models of item 0 of hats, mustaches and face paint are empty
// ("none"); hair 0 (bald) has empty variants.
//
// dressCharacter hangs one object per hat, hair style, mustache and face-paint extra under
// the character's head, all switched off except the starting hair (hair 1 under the helmet),
// sharing the look's meshes and materials: switching an object on is the whole cost of
// wearing it (one draw). Main thread only.
#include "park/world/CharacterParts.h"

#include <memory>
#include <string>
#include <vector>

namespace tp {
class Material;
class MeshRenderer;
class Scene;
class SceneObject;
class Texture;
} // namespace tp
struct PlayerCharacter;
struct WardrobeCatalogue;

struct CharacterModel {
    std::string name;                        // the scene objects' name, e.g. "hat_COWBOY"
    std::shared_ptr<tp::Mesh> mesh;         // nullptr for "none"
    std::shared_ptr<tp::Material> material; // the item's own (`unlockItem.mat`), tinted "_BaseColor"
};

struct HairModel {
    std::string name;
    characterParts::HairVariants variants; // `unlockItem.hair_meshes`, by a hat's `changeHair`
    std::shared_ptr<tp::Material> material;
};

struct CharacterLook {
    std::shared_ptr<tp::Material> body;
    std::vector<std::shared_ptr<tp::Texture>> shirts, pants, facepaint, skins;
    std::shared_ptr<tp::Texture> shoes;
    std::vector<CharacterModel> hats, mustaches;
    std::vector<HairModel> hair;
    std::vector<CharacterModel> extras;   // face-paint extra models by `extra_model_id`
    std::vector<int> facePaintExtra;      // per face paint id: its extra model, -1 for none
};

CharacterLook buildCharacterLook(const WardrobeCatalogue& catalogue);

struct CharacterOutfit {
    std::vector<tp::SceneObject*> hats, hair, mustaches, extras; // by id, as in the look
    tp::SceneObject* hatContainer = nullptr;
    tp::SceneObject* hairContainer = nullptr;
    tp::MeshRenderer* body = nullptr; // blend shape 0 is the gender (0 male, 100 female)
};

CharacterOutfit dressCharacter(tp::Scene& scene, PlayerCharacter& character, const CharacterLook& look);
