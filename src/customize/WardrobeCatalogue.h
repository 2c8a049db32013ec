#pragma once
// The wardrobe's item catalogue as data (assets/wardrobe.json): every item of the six kinds with
// its id, name, price, description, hidden flag, colours and whether it starts owned. The
// loader checks what the game relies on and reports the first mistake as
// "FILE:LINE: FIELD: message":
//   - every item names a known kind; ids of a kind run 0, 1, 2, ... in file order (the id is
//     the item's place in its list); names are unique per kind, compared in upper case as the
//     saved keys use them;
//   - item 0 of face paint, hats and mustaches is "none" and starts owned; the starting shirt,
//     pants and hair are id 1 named SHIRT, SHORT and DEFAULT and start owned;
//   - hats run 0 to 24 (their abilities go by id), there are at least 11 pants.
#include "customize/WardrobeTabs.h"
#include "customize/item_Type.h"

#include <array>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

struct WardrobeItemDef {
    item_Type kind = item_Type::shirt;
    int id = 0;
    std::string name; // upper case
    int price = 100;
    std::string description;
    bool hidden = false;
    bool owned = false; // owned from the first start
    std::vector<glm::vec4> colors;
    int changeHair = 0;   // hats: hair variant under the hat (6 hides it)
    bool no_hair = false; // hats: no hair at all
    int line = 0;         // where the item is in the file, for messages
    int entry = 0;        // its place in the file's item list
};

struct WardrobeCatalogue {
    // The kinds with a tab, in the grid order of the wardrobe controller's containers (the
    // order of wardrobe::kTabs).
    static constexpr std::array<item_Type, 6> kGridKinds = [] {
        std::array<item_Type, 6> kinds{};
        for (size_t i = 0; i < kinds.size(); ++i) kinds[i] = wardrobe::kTabs[i].kind;
        return kinds;
    }();
    std::array<std::vector<WardrobeItemDef>, 6> grids;

    // The list of a kind with a tab; nullptr for skin and eyes.
    const std::vector<WardrobeItemDef>* items(item_Type kind) const;
};

bool parseWardrobeCatalogue(std::string_view text, const std::string& fileName, WardrobeCatalogue& out,
                            std::string& error);
bool loadWardrobeCatalogue(const std::string& path, WardrobeCatalogue& out, std::string& error);
