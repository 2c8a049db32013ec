/*
 * Builds the shared wardrobe assets from the catalogue, then hangs them on a character as
 * switchable objects. buildCharacterLook paints the layer textures first, makes the body material
 * from them and finally builds the models with a material per item. dressCharacter creates one
 * object per model under the head and returns the pointers. Position in each list stands for the
 * item id, so "none" entries are kept as empty places instead of being left out.
 */
#include "park/world/CharacterLook.h"

#include "customize/WardrobeCatalogue.h"
#include "park/world/CharacterTextures.h"
#include "park/world/HatCoversHelmet.h"
#include "park/world/PlayerCharacter.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace tp;

namespace {

// Returns a reference, so a kind the catalogue lacks needs a list that outlives the call: the
// static empty one. Callers can then loop without a null check.
const std::vector<WardrobeItemDef>& itemsOf(const WardrobeCatalogue& cat, item_Type kind) {
    static const std::vector<WardrobeItemDef> none;
    const auto* list = cat.items(kind);
    return list ? *list : none;
}

// An item's own material, wearing its first colour until the wardrobe picks one.
std::shared_ptr<Material> itemMaterial(const std::string& name, const WardrobeItemDef* d) {
    // White is used when there is no item, as for the face paint extras, or when the item lists no
    // colours.
    auto m = std::make_shared<Material>(name);
    m->setColor("_BaseColor", d && !d->colors.empty() ? d->colors.front() : glm::vec4(1.0f));
    return m;
}

// "hat_TOP_HAT": item names have no '_', and a name without spaces is one word on the console.
std::string named(const char* prefix, std::string itemName) {
    for (char& c : itemName)
        if (c == ' ') c = '_';
    return std::string(prefix) + "_" + itemName;
}

// Appends in catalogue order without looking at ids, so the catalogue has to list its items by id
// from 0 for the indexes to match.
void paintLayers(const WardrobeCatalogue& cat, CharacterLook& l) {
    using characterTextures::paintItem;
    for (const auto& d : itemsOf(cat, item_Type::shirt)) l.shirts.push_back(paintItem(item_Type::shirt, d.name));
    for (const auto& d : itemsOf(cat, item_Type::pants)) l.pants.push_back(paintItem(item_Type::pants, d.name));
    for (const auto& d : itemsOf(cat, item_Type::facepaint)) {
        l.facepaint.push_back(paintItem(item_Type::facepaint, d.id == 0 ? "NONE" : d.name));
        // Kept in step with l.facepaint, one entry for each paint. The value is an index into
        // l.extras, or -1 for a paint without a model.
        l.facePaintExtra.push_back(d.id == 0 ? -1 : characterParts::facePaintExtra(d.name));
    }
    for (int i = 0; i < characterTextures::kSkinTones; ++i) l.skins.push_back(characterTextures::paintSkin(i));
    l.shoes = characterTextures::paintShoes();
}

// The starting outfit: shirt 1, pants 1 (with the shoes), no face paint, skin 1.
std::shared_ptr<Material> startingBody(const WardrobeCatalogue& cat, const CharacterLook& l) {
    auto m = std::make_shared<Material>("char_mat", Material::Shader::Character);
    // Takes the wanted entry or the last one there is: index 1 in a list of one gives entry 0. An
    // empty list gives a null texture.
    auto pick = [](const auto& list, size_t i) { return list.empty() ? nullptr : list[std::min(i, list.size() - 1)]; };
    m->setTexture("skin", pick(l.skins, 1));
    m->setTexture("shirt", pick(l.shirts, 1));
    m->setTexture("pants", pick(l.pants, 1));
    m->setTexture("schoenen", l.shoes);
    m->setTexture("facepaint", pick(l.facepaint, 0));
    auto firstColour = [&](item_Type kind) {
        const auto& items = itemsOf(cat, kind);
        // Unlike pick, this does not fall back to item 0: with fewer than two items, or no colours
        // on item 1, the tint is white.
        return items.size() > 1 && !items[1].colors.empty() ? items[1].colors.front() : glm::vec4(1.0f);
    };
    m->setColor("shirt_color", firstColour(item_Type::shirt));
    m->setColor("pants_color", firstColour(item_Type::pants));
    m->setColor("facepaint_color", glm::vec4(1.0f));
    return m;
}

// Each item gets its own material even where the model is empty, so recolouring one item leaves
// the others alone.
void buildModels(const WardrobeCatalogue& cat, CharacterLook& l) {
    for (const auto& d : itemsOf(cat, item_Type::hats)) {
        const std::string name = named("hat", d.name);
        l.hats.push_back({name, d.id == 0 ? nullptr : characterParts::hat(d.name), itemMaterial(name, &d)});
    }
    for (const auto& d : itemsOf(cat, item_Type::mustache)) {
        const std::string name = named("mustache", d.name);
        l.mustaches.push_back({name, d.id == 0 ? nullptr : characterParts::mustache(d.name), itemMaterial(name, &d)});
    }
    for (const auto& d : itemsOf(cat, item_Type::hair)) {
        const std::string name = named("hair", d.name);
        // Hair differs from hats and mustaches: item 0 still asks for meshes, under the name BALD,
        // because a hair model holds a set of variants rather than one pointer that could be null.
        l.hair.push_back({name, characterParts::hair(d.id == 0 ? "BALD" : d.name), itemMaterial(name, &d)});
    }
    for (int i = 0; i < characterParts::kFacePaintExtras; ++i) {
        auto mesh = characterParts::facePaintExtraModel(i);
        // The extras are appended in the order of their index, which is what facePaintExtra refers
        // to.
        l.extras.push_back({mesh->name, mesh, itemMaterial(mesh->name, nullptr)});
    }
}

// Creates the object switched off. Without a mesh it gets no renderer, but it still exists, so
// choosing "none" works like choosing any other item and the indexes stay aligned.
SceneObject& wearable(Scene& scene, SceneObject& parent, const std::string& name, const std::shared_ptr<Mesh>& mesh,
                      const std::shared_ptr<Material>& material) {
    SceneObject& o = scene.createObject(name, &parent, false);
    if (mesh) o.addComponent<MeshRenderer>(mesh, material);
    return o;
}

} // namespace

// The order matters: startingBody picks from the textures that paintLayers has just added to l.
CharacterLook buildCharacterLook(const WardrobeCatalogue& catalogue) {
    CharacterLook l;
    paintLayers(catalogue, l);
    l.body = startingBody(catalogue, l);
    buildModels(catalogue, l);
    return l;
}

CharacterOutfit dressCharacter(Scene& scene, PlayerCharacter& character, const CharacterLook& look) {
    CharacterOutfit out;
    out.body = character.bodyRenderer;
    // Without a head there is nothing to hang wearables on; the caller gets the body renderer,
    // empty lists and null containers.
    if (!character.head) return out;
    SceneObject& head = character.head->object();

    SceneObject& hats = scene.createObject("Hats", &head);
    // One rack is shared by the components on the hats and on their container. It holds the helmet
    // and the list of hat objects, and the loop below goes on filling that list after the first
    // components already have their pointer to it.
    auto rack = std::make_shared<HatCoversHelmet::Rack>();
    rack->helmet = character.helmetObject;
    for (const CharacterModel& m : look.hats) {
        SceneObject& o = wearable(scene, hats, m.name, m.mesh, m.material);
        o.addComponent<HatCoversHelmet>().rack = rack;
        rack->hats.push_back(&o);
        out.hats.push_back(&o);
    }
    hats.addComponent<HatCoversHelmet>().rack = rack;
    out.hatContainer = &hats;

    SceneObject& hair = scene.createObject("Hair", &head);
    // Variant 0 is the crop that fits under a helmet or cap, which is right for the starting
    // state.
    for (const HairModel& h : look.hair) out.hair.push_back(&wearable(scene, hair, h.name, h.variants[0], h.material));
    // Turns on the starting style; a catalogue with fewer than two hair styles leaves the
    // character with no hair object switched on.
    if (out.hair.size() > 1) out.hair[1]->setActive(true);
    out.hairContainer = &hair;

    SceneObject& snorren = scene.createObject("Mustaches", &head);
    for (const CharacterModel& m : look.mustaches) out.mustaches.push_back(&wearable(scene, snorren, m.name, m.mesh, m.material));
    SceneObject& extras = scene.createObject("FacePaintExtras", &head);
    for (const CharacterModel& m : look.extras) out.extras.push_back(&wearable(scene, extras, m.name, m.mesh, m.material));
    return out;
}
