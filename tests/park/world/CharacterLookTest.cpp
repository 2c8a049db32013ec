/*
 * Checks the character looks built from the wardrobe catalogue in the assets folder: the built
 * lists must match the catalogue index by index, items must not look alike, and hair must fit
 * under what covers it. The catalogue is loaded and its look built once, on first use, and the
 * tests then share both. The fixture dresses two characters in one scene from that same look, so
 * its tests can tell what the characters share, such as material and meshes, from what each has of
 * its own, such as scene objects and their active state.
 */
#include "park/world/CharacterLook.h"

#include "customize/WardrobeCatalogue.h"
#include "park/world/CharacterParts.h"
#include "park/world/CharacterTextures.h"
#include "park/world/PlayerCharacter.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace tp;

// The load is checked with EXPECT because gtest's ASSERT macros need a function returning void and
// this lambda returns the catalogue. A failed load is therefore reported, but the calling test
// still runs on with whatever was read.
const WardrobeCatalogue& shipped() {
    static const WardrobeCatalogue cat = [] {
        WardrobeCatalogue c;
        std::string error;
        EXPECT_TRUE(loadWardrobeCatalogue(TP_ASSETS_DIR "/wardrobe.json", c, error)) << error;
        return c;
    }();
    return cat;
}

// The fixture tests compare pointers with this look, which works only because dressing and
// checking both use this one instance. A second build would have its own material and meshes.
const CharacterLook& shippedLook() {
    static const CharacterLook look = buildCharacterLook(shipped());
    return look;
}

// Two generated things are the same design when their data are equal.
bool same(const Texture& a, const Texture& b) { return a.width() == b.width() && a.pixels() == b.pixels(); }
// Exact and order-sensitive: the same shape with its vertices listed in another order counts as a
// different design.
bool same(const Mesh& a, const Mesh& b) {
    return a.positions == b.positions && a.colors == b.colors && a.indices == b.indices;
}

TEST(CharacterLook, EveryCatalogueItemWearsItsOwnLayerOrModel) {
    const CharacterLook& look = shippedLook();
    // Exactly one of the two pointers is set per row: layers for kinds painted as textures, models
    // for kinds worn as meshes. The code below picks its branch by testing which one is null.
    struct Kind {
        item_Type kind;
        const std::vector<std::shared_ptr<Texture>>* layers;
        const std::vector<CharacterModel>* models;
    };
    for (Kind k : {Kind{item_Type::shirt, &look.shirts, nullptr}, Kind{item_Type::pants, &look.pants, nullptr},
                   Kind{item_Type::facepaint, &look.facepaint, nullptr}, Kind{item_Type::hats, nullptr, &look.hats},
                   Kind{item_Type::mustache, nullptr, &look.mustaches}}) {
        const auto& items = *shipped().items(k.kind);
        const size_t built = k.layers ? k.layers->size() : k.models->size();
        // Must stop the test on a mismatch, since the loops below index the built list with
        // catalogue positions.
        ASSERT_EQ(built, items.size()) << itemTypeName(k.kind);
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(std::string(itemTypeName(k.kind)) + " " + items[i].name);
            const bool designed = k.layers ? characterTextures::hasDesign(k.kind, items[i].name)
                                           : characterParts::hasDesign(k.kind, items[i].name);
            EXPECT_TRUE(designed) << "falls back to the plain look";
            if (k.models) {
                EXPECT_EQ((*k.models)[i].mesh == nullptr, i == 0) << "item 0 is worn as nothing, every other item shows";
                // Checked for item 0 as well, which has a material although it has no mesh.
                EXPECT_TRUE((*k.models)[i].material);
            }
            // Looking only at earlier items compares each pair once: item 3 is held against 0, 1
            // and 2.
            for (size_t j = 0; j < i; ++j) {
                // Item 0 has no mesh, so the index checks must come before the dereference.
                // Texture layers need no such guard, and there item 0 is compared too.
                const bool twin = k.layers ? same(*(*k.layers)[i], *(*k.layers)[j])
                                           : i > 0 && j > 0 && same(*(*k.models)[i].mesh, *(*k.models)[j].mesh);
                EXPECT_FALSE(twin) << "looks exactly like " << items[j].name;
            }
        }
    }
    // Hair is handled apart because each style holds several variant meshes. Variant 1, the
    // uncovered style, stands for the design.
    const auto& hair = *shipped().items(item_Type::hair);
    ASSERT_EQ(look.hair.size(), hair.size());
    for (size_t i = 1; i < hair.size(); ++i) {
        EXPECT_TRUE(characterParts::hasDesign(item_Type::hair, hair[i].name)) << hair[i].name;
        for (size_t j = 1; j < i; ++j) EXPECT_FALSE(same(*look.hair[i].variants[1], *look.hair[j].variants[1])) << hair[i].name;
    }
}

TEST(CharacterLook, EveryHairStyleHasTheVariantEveryHatWearsItUnder) {
    const CharacterLook& look = shippedLook();
    const auto& hair = *shipped().items(item_Type::hair);
    // Holds each variant number once, however many hats ask for it. Hats with changeHair values 2,
    // 2 and 6 would leave 2, and the helmet adds 0.
    std::set<int> used;
    for (const WardrobeItemDef& hat : *shipped().items(item_Type::hats))
        if (!hat.no_hair && hat.changeHair != 6) used.insert(hat.changeHair);
    used.insert(0); // the helmet, worn with no hat
    for (size_t style = 1; style < hair.size(); ++style)
        for (int v : used) {
            SCOPED_TRACE(hair[style].name + " under variant " + std::to_string(v));
            const auto& mesh = look.hair[style].variants[size_t(v)];
            ASSERT_TRUE(mesh);
            EXPECT_FALSE(mesh->indices.empty()) << "some hair must still show under the cover";
            // A cover hides hair: what is left reaches no higher than the uncovered style.
            mesh->recalculateBounds();
            look.hair[style].variants[1]->recalculateBounds();
            // The comparison allows equality because variant 1 may itself be in the set, and the
            // small margin absorbs float rounding.
            EXPECT_LE(mesh->boundsMax.y, look.hair[style].variants[1]->boundsMax.y + 1e-5f);
        }
    // The helmet's variant leaves the crown bare: nothing of it rises above the rim's top.
    for (size_t style = 1; style < hair.size(); ++style) {
        look.hair[style].variants[0]->recalculateBounds();
        // The limit is relative to the skull: with its centre at a height of 1.5, the hair would
        // have to stay below 1.85.
        EXPECT_LT(look.hair[style].variants[0]->boundsMax.y, characterParts::kSkullCentre.y + 0.35f) << hair[style].name;
    }
}

TEST(CharacterLook, NamesWithoutADesignStillDressSafely) {
    // A copy, so the renaming cannot reach the catalogue the other tests share. Items with id 0
    // keep their names.
    WardrobeCatalogue odd = shipped();
    for (auto& list : odd.grids)
        for (WardrobeItemDef& d : list)
            if (d.id > 0) d.name = "MYSTERY " + std::to_string(d.id);
    const CharacterLook look = buildCharacterLook(odd);
    EXPECT_EQ(look.shirts.size(), odd.items(item_Type::shirt)->size());
    for (size_t i = 1; i < look.hats.size(); ++i) EXPECT_TRUE(look.hats[i].mesh) << "a plain hat, not an invisible one";
    for (const HairModel& h : look.hair)
        for (const auto& v : h.variants) EXPECT_TRUE(v);
    for (int extra : look.facePaintExtra) EXPECT_EQ(extra, -1);
    // An empty catalogue gives empty lists and a body still wearing something.
    const CharacterLook none = buildCharacterLook(WardrobeCatalogue{});
    EXPECT_TRUE(none.hats.empty());
    EXPECT_TRUE(none.body->getTexture("schoenen"));
    EXPECT_TRUE(none.body->getTexture("skin"));
}

// The preview and the game character share one body material and the item models.
class DressedCharacters : public ::testing::Test {
  protected:
    // gtest constructs the fixture anew for each test, so items switched on in one test are off
    // again in the next. Each character must be made before it can be dressed.
    DressedCharacters() {
        Log::setQuiet(true);
        PlayerCharacterDef def;
        def.playable = false;
        def.body = shippedLook().body;
        def.name = "Preview";
        preview = makePlayerCharacter(scene, nullptr, def);
        def.name = "Runner";
        runner = makePlayerCharacter(scene, nullptr, def);
        previewWorn = dressCharacter(scene, preview, shippedLook());
        runnerWorn = dressCharacter(scene, runner, shippedLook());
    }
    // Declared first so that it is destroyed last, after the characters and outfits that point to
    // objects made in it.
    Scene scene;
    PlayerCharacter preview, runner;
    CharacterOutfit previewWorn, runnerWorn;
};

TEST_F(DressedCharacters, BothBodiesShareTheMaterialAndCarryTheGenderBlend) {
    for (const CharacterOutfit* worn : {&previewWorn, &runnerWorn}) {
        ASSERT_TRUE(worn->body);
        EXPECT_EQ(worn->body->sharedMaterial(), shippedLook().body);
        ASSERT_FALSE(worn->body->mesh()->blendShapes.empty());
        const auto& delta = worn->body->mesh()->blendShapes[0].deltaPositions;
        EXPECT_EQ(delta.size(), worn->body->mesh()->positions.size());
        float moved = 0.0f;
        // Keeps the longest offset: lengths of 0.01 and 0.05 give 0.05, which passes. One clearly
        // moved vertex is enough.
        for (const glm::vec3& d : delta) moved = std::max(moved, glm::length(d));
        EXPECT_GT(moved, 0.03f) << "the female shape must change the body visibly";
    }
    EXPECT_NE(previewWorn.body, runnerWorn.body);
    EXPECT_EQ(previewWorn.body->sharedMesh(), runnerWorn.body->sharedMesh());
    EXPECT_EQ(previewWorn.hats[5]->getComponent<MeshRenderer>()->sharedMesh(),
              runnerWorn.hats[5]->getComponent<MeshRenderer>()->sharedMesh());
}

TEST_F(DressedCharacters, AHatReplacesTheHelmetAndGivesItBackWhenTakenOff) {
    // These indices are catalogue positions, so the test relies on the shipped list having at
    // least nine hats.
    SceneObject& hat = *runnerWorn.hats[4];
    SceneObject& helmet = *runner.helmetObject;
    EXPECT_TRUE(helmet.activeSelf());
    hat.setActive(true);
    // No scene update runs in between, so the helmet has to react within the setActive call
    // itself.
    EXPECT_FALSE(helmet.activeSelf());
    EXPECT_TRUE(preview.helmetObject->activeSelf()) << "each character has its own helmet";
    // Another hat, then this one off: the other hat still covers.
    runnerWorn.hats[8]->setActive(true);
    hat.setActive(false);
    EXPECT_FALSE(helmet.activeSelf());
    runnerWorn.hats[8]->setActive(false);
    EXPECT_TRUE(helmet.activeSelf());
    // Switched while the character is away (a run's character during the menus): it comes
    // back with the helmet matching what it wears, both ways.
    runner.object->setActive(false);
    hat.setActive(true);
    runner.object->setActive(true);
    EXPECT_FALSE(helmet.activeSelf());
    runner.object->setActive(false);
    hat.setActive(false);
    runner.object->setActive(true);
    EXPECT_TRUE(helmet.activeSelf());
}

TEST_F(DressedCharacters, StartsWithTheStartingHairUnderTheHelmetAndNothingElse) {
    for (const CharacterOutfit* worn : {&previewWorn, &runnerWorn}) {
        for (auto* list : {&worn->hats, &worn->mustaches, &worn->extras})
            for (SceneObject* o : *list) EXPECT_FALSE(o->activeSelf()) << o->name();
        for (size_t i = 0; i < worn->hair.size(); ++i) EXPECT_EQ(worn->hair[i]->activeSelf(), i == 1) << worn->hair[i]->name();
        // Style 1 must show the very mesh held by the look, in variant 0, because the helmet is on
        // at the start.
        EXPECT_EQ(worn->hair[1]->getComponent<MeshRenderer>()->sharedMesh(), shippedLook().hair[1].variants[0]);
    }
}

} // namespace
