/*
 * Draws line-ups of dressed figures and saves each page as a PNG. The catalogue is loaded first,
 * the look is built from it, and one scene with 21 figures serves all the pages. For each page
 * every figure is put back into the starting outfit and shown or hidden, the visible ones are
 * changed by that page's dress function, and the picture is taken after three frames. A dress
 * function finds its item from the figure's place in the vector. The first page that fails stops
 * the later ones, and its status is returned.
 */
#include "app/WardrobeDemo.h"

#include "customize/WardrobeCatalogue.h"
#include "park/world/CharacterLook.h"
#include "park/world/PlayerCharacter.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <functional>
#include <iostream>

namespace tp {
namespace {

constexpr int kColumns = 7;
constexpr float kSpacing = 1.5f, kRowHeight = 2.6f;

struct Mannequin {
    PlayerCharacter body;
    CharacterOutfit worn;
    std::shared_ptr<Material> layers; // its own copy, so neighbours can differ
};

// What one figure of a page wears: it starts in the starting outfit with no hat.
using Dress = std::function<void(Mannequin&, const CharacterLook&)>;

// Undoes what the previous page did, since the figures are reused: a hair container hidden by
// variant 6, a helmet taken off, swapped textures, tints and the body shape. A dress function that
// changes something else needs its reset here. The way a figure faces is not reset; the caller
// turns it back.
void undress(Mannequin& m, const CharacterLook& look) {
    for (auto* list : {&m.worn.hats, &m.worn.hair, &m.worn.mustaches, &m.worn.extras})
        for (SceneObject* o : *list) o->setActive(false);
    m.worn.hairContainer->setActive(true);
    m.body.helmetObject->setActive(true);
    if (m.worn.hair.size() > 1) {
        m.worn.hair[1]->setActive(true);
        m.worn.hair[1]->getComponent<MeshRenderer>()->setMesh(look.hair[1].variants[0]);
    }
    m.layers->setTexture("skin", look.skins.at(1));
    m.layers->setTexture("shirt", look.shirts.at(1));
    m.layers->setTexture("pants", look.pants.at(1));
    m.layers->setTexture("schoenen", look.shoes);
    m.layers->setTexture("facepaint", look.facepaint.at(0));
    for (const char* c : {"shirt_color", "pants_color", "facepaint_color"}) m.layers->setColor(c, look.body->getColor(c));
    m.body.bodyRenderer->setBlendShapeWeight(0, 0.0f);
}

void wearHair(Mannequin& m, const CharacterLook& look, int style, int variant) {
    for (SceneObject* o : m.worn.hair) o->setActive(false);
    // Variant 6 means no hair. It returns before style or variant is used as an index, so wearHat
    // can pass style 0 with it.
    if (variant == 6) return m.worn.hairContainer->setActive(false);
    m.worn.hair[size_t(style)]->setActive(true);
    m.worn.hair[size_t(style)]->getComponent<MeshRenderer>()->setMesh(look.hair[size_t(style)].variants[size_t(variant)]);
}

void wearHat(Mannequin& m, const CharacterLook& look, const WardrobeItemDef& hat) {
    m.worn.hats[size_t(hat.id)]->setActive(hat.id != 0);
    if (hat.no_hair) return wearHair(m, look, 0, 6);
    // The hat's changeHair picks the variant of style 1, so a value of 6 hides the hair just as
    // no_hair does.
    wearHair(m, look, 1, hat.changeHair);
}

glm::vec4 firstColour(const WardrobeItemDef& d) { return d.colors.empty() ? glm::vec4(1.0f) : d.colors.front(); }

} // namespace

// Returns 2 when the catalogue can't be loaded, 1 when a screenshot fails and 0 when every page
// was written.
int runWardrobeDemo(RenderSystem& render, const std::string& catalogueFile, const std::string& prefix, glm::ivec2 size) {
    WardrobeCatalogue cat;
    std::string error;
    if (!loadWardrobeCatalogue(catalogueFile, cat, error)) return std::cerr << "thumpalong-demo: " << error << "\n", 2;
    const CharacterLook look = buildCharacterLook(cat);
    Scene scene; // resets the input state, screen size included
    Input::instance().setScreenSize(size);
    AnimationSystem animation;
    scene.addSystem(&render);
    scene.addSystem(&animation);
    scene.createObject("Sun").transform().setEulerAngles({40.0f, 160.0f, 0.0f});
    scene.findByNameIncludingInactive("Sun")->addComponent<DirectionalLight>();

    std::vector<Mannequin> line;
    for (int i = 0; i < kColumns * 3; ++i) {
        PlayerCharacterDef def;
        def.name = "Figure" + std::to_string(i);
        def.playable = false;
        Mannequin m;
        m.layers = std::make_shared<Material>("figure_layers", Material::Shader::Character);
        def.body = m.layers;
        m.body = makePlayerCharacter(scene, nullptr, def);
        // Columns are centred on x = 0 and rows go down: figure 0 stands at (-4.5, 0), figure 20
        // (column 6, row 2) at (4.5, -5.2).
        m.body.object->transform().setPosition(
            {(float(i % kColumns) - (kColumns - 1) * 0.5f) * kSpacing, -float(i / kColumns) * kRowHeight, 0.0f});
        m.worn = dressCharacter(scene, m.body, look);
        line.push_back(std::move(m));
    }
    SceneObject& camObj = scene.createObject("Camera");
    camObj.transform().setPosition({0.0f, -0.8f, 18.0f});
    camObj.transform().lookAt({0.0f, -1.2f, 0.0f});
    camObj.addComponent<Camera>().fieldOfView = 32.0f;

    auto page = [&](const std::string& name, size_t count, const Dress& dress) -> int {
        for (size_t i = 0; i < line.size(); ++i) {
            // Hidden figures are reset too, so a later page with a larger count finds them in the
            // starting outfit.
            undress(line[i], look);
            line[i].body.object->setActive(i < count);
            if (i < count) dress(line[i], look);
        }
        for (int f = 0; f < 3; ++f) scene.runFrame(1.0f / 60.0f);
        const std::string file = prefix + "_" + name + ".png";
        const std::string err = render.screenshot(scene, file);
        if (!err.empty()) return std::cerr << "thumpalong-demo: " << err << "\n", 1;
        std::cout << "wrote " << file << "\n";
        return 0;
    };
    // One figure per item of a kind: figure i wears item i, so layers must be in the order of the
    // item ids. The tint is the item's first colour, or white when it has none.
    auto layerPage = [&](const char* name, item_Type kind, const char* slot, const char* tint,
                         const std::vector<std::shared_ptr<Texture>>& layers) {
        const auto& items = *cat.items(kind);
        return page(name, items.size(), [&, slot, tint](Mannequin& m, const CharacterLook&) {
            // The index comes from the element's address, so m must be a reference into line, not
            // a copy of a figure.
            const size_t i = size_t(&m - line.data());
            m.layers->setTexture(slot, layers[i]);
            m.layers->setColor(tint, firstColour(items[i]));
            // These four pants also put pants layer 0 in the shoe slot; undress restores
            // look.shoes before the next page.
            if (kind == item_Type::pants && (i == 0 || i == 3 || i == 8 || i == 10)) m.layers->setTexture("schoenen", layers[0]);
            if (kind == item_Type::facepaint && look.facePaintExtra[i] >= 0) m.worn.extras[size_t(look.facePaintExtra[i])]->setActive(true);
        });
    };
    int rc = layerPage("shirts", item_Type::shirt, "shirt", "shirt_color", look.shirts);
    // Once rc is non-zero the remaining pages are skipped and the first failure is kept as the
    // result.
    rc = rc ? rc : layerPage("pants", item_Type::pants, "pants", "pants_color", look.pants);
    rc = rc ? rc : layerPage("facepaint", item_Type::facepaint, "facepaint", "facepaint_color", look.facepaint);
    const auto& hats = *cat.items(item_Type::hats);
    // Hat 0 means none and is left out. With 25 hats, page 1 shows ids 1 to 12 and page 2 ids 13
    // to 24.
    for (int p = 0; p < 2 && !rc; ++p)
        rc = page("hats_" + std::to_string(p + 1), std::min<size_t>(12, hats.size() - 1 - size_t(p) * 12),
                  [&, p](Mannequin& m, const CharacterLook& l) {
                      const size_t i = size_t(&m - line.data()), id = 1 + size_t(p) * 12 + i;
                      if (id < hats.size()) wearHat(m, l, hats[id]);
                  });
    // The first hats from behind, as the game camera sees them in a run.
    for (Mannequin& m : line) m.body.object->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    if (!rc)
        rc = page("hats_back", 12, [&](Mannequin& m, const CharacterLook& l) {
            const size_t id = 1 + size_t(&m - line.data());
            if (id < hats.size()) wearHat(m, l, hats[id]);
        });
    // The remaining pages are seen from the front again.
    for (Mannequin& m : line) m.body.object->transform().setEulerAngles(glm::vec3(0.0f));
    const auto& hair = *cat.items(item_Type::hair);
    // Rows: the style bare (variant 1, helmet off), under the helmet (0), under a beanie (2).
    if (!rc)
        rc = page("hair", kColumns * 3, [&](Mannequin& m, const CharacterLook& l) {
            // Figure 9, for example, is in column 2 of row 1: style 3, shown with variant 0.
            const int i = int(&m - line.data()), style = 1 + i % kColumns, row = i / kColumns;
            // A column past the last style keeps the starting outfit from undress.
            if (size_t(style) >= hair.size()) return;
            const int variant = row == 0 ? 1 : row == 1 ? 0 : 2;
            wearHair(m, l, style, variant);
            m.layers->setColor("shirt_color", glm::vec4(0.4f + 0.1f * float(row), 0.7f, 0.9f, 1.0f));
            if (row == 0) m.worn.hats[0]->setActive(false), m.body.helmetObject->setActive(false);
            // The hat is switched on directly, because wearHat would replace the style under test
            // with style 1.
            if (row == 2 && hats.size() > 2) m.worn.hats[2]->setActive(true);
        });
    const auto& snor = *cat.items(item_Type::mustache);
    if (!rc)
        rc = page("mustache", snor.size() - 1, [&](Mannequin& m, const CharacterLook&) {
            // Mustache 0 means none, so figure 0 starts at id 1; the page's count is one less than
            // the list for the same reason.
            const size_t i = size_t(&m - line.data()) + 1;
            m.worn.mustaches[i]->setActive(true);
        });
    // Closer: the gender is in the body's shape.
    camObj.transform().setPosition({0.0f, 1.2f, 8.5f});
    camObj.transform().lookAt({0.0f, 0.9f, 0.0f});
    if (!rc)
        rc = page("gender", 6, [&](Mannequin& m, const CharacterLook& l) {
            const size_t i = size_t(&m - line.data());
            // Figures stand in pairs that differ in body shape: even ones have weight 0, odd ones
            // 100.
            m.body.bodyRenderer->setBlendShapeWeight(0, i % 2 ? 100.0f : 0.0f);
            // Integer division gives both figures of a pair the same layers: shirts 1, 3, 5 and
            // skins 0, 2, 4 for the three pairs, held to the last entry when a list is shorter.
            m.layers->setTexture("shirt", l.shirts[std::min(l.shirts.size() - 1, 1 + i / 2 * 2)]);
            m.layers->setTexture("skin", l.skins[std::min(l.skins.size() - 1, i / 2 * 2)]);
            wearHair(m, l, int(std::min(hair.size() - 1, 2 + i)), 0);
        });
    return rc;
}

} // namespace tp
