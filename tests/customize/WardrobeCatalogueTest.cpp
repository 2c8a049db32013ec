// The wardrobe catalogue loader: the shipped file holds what the game relies on, and each rule
// the game builds on is refused with the item's line and field when broken.
#include "customize/WardrobeCatalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One catalogue entry in editable form. The tests break a rule by changing these members, and
// text() then turns the list into JSON.
struct Item {
    std::string kind, name;
    int id;
    bool owned;
    std::string extra; // further members, or replacements of the usual ones
};

// The smallest catalogue the rules accept: 2 shirts, 11 pants, 1 face paint, 25 hats, 2 hair,
// 1 mustache.
std::vector<Item> minimal() {
    // Ids count up from 0 within a kind. Shirt 1, pants 1, both hair items and item 0 of the last
    // three single-choice or hat kinds start owned, and the broken-rule cases start from exactly
    // this state.
    std::vector<Item> v = {{"shirt", "Tank", 0, false, ""}, {"shirt", "Shirt", 1, true, ""}};
    for (int i = 0; i < 11; ++i)
        v.push_back({"pants", i == 1 ? "Short" : "P" + std::to_string(i), i, i == 1, ""});
    v.push_back({"facepaint", "None", 0, true, ""});
    for (int i = 0; i < 25; ++i) v.push_back({"hats", "H" + std::to_string(i), i, i == 0, ""});
    v.push_back({"hair", "Bald", 0, true, ""});
    v.push_back({"hair", "Default", 1, true, ""});
    v.push_back({"mustache", "None", 0, true, ""});
    return v;
}

// Writes two header lines and then one line per item, so item i stands on line i + 3, which the
// expected messages count on. A non-empty extra replaces price, description, hidden and colors as
// a whole, so a case that changes one of them must spell out the others.
std::string text(const std::vector<Item>& items) {
    std::string s = "{\n  \"items\": [\n";
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        s += "    {\"kind\": \"" + it.kind + "\", \"id\": " + std::to_string(it.id) + ", \"name\": \"" +
             it.name + "\"" +
             (it.extra.empty()
                  ? ", \"price\": 100, \"description\": \"d\", \"hidden\": false, \"colors\": [\"#FF0000\"]"
                  : it.extra) +
             ", \"owned\": " + (it.owned ? "true" : "false") + "}" + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return s + "  ]\n}\n";
}

TEST(WardrobeCatalogue, TheShippedCatalogueHoldsEveryKindWithItsFixedItems) {
    WardrobeCatalogue cat;
    std::string error;
    ASSERT_TRUE(loadWardrobeCatalogue(std::string(TP_ASSETS_DIR) + "/wardrobe.json", cat, error)) << error;
    EXPECT_EQ(cat.items(item_Type::hats)->size(), 25u);
    EXPECT_GE(cat.items(item_Type::pants)->size(), 11u);
    EXPECT_EQ((*cat.items(item_Type::shirt))[1].name, "SHIRT");
    EXPECT_EQ((*cat.items(item_Type::pants))[1].name, "SHORT");
    EXPECT_EQ((*cat.items(item_Type::hair))[1].name, "DEFAULT");
    // skin has no item list and gives a null pointer, while the kinds in kGridKinds are
    // dereferenced below without a check.
    EXPECT_EQ(cat.items(item_Type::skin), nullptr);
    // Id equals position within a grid, so an id can serve directly as an index into items().
    for (item_Type k : WardrobeCatalogue::kGridKinds)
        for (size_t i = 0; i < cat.items(k)->size(); ++i) EXPECT_EQ((*cat.items(k))[i].id, int(i));
}

TEST(WardrobeCatalogue, TheMinimalCatalogueIsAcceptedWithNamesInUpperCase) {
    WardrobeCatalogue cat;
    std::string error;
    ASSERT_TRUE(parseWardrobeCatalogue(text(minimal()), "w.json", cat, error)) << error;
    EXPECT_EQ((*cat.items(item_Type::shirt))[0].name, "TANK");
    EXPECT_EQ((*cat.items(item_Type::shirt))[0].colors.size(), 1u);
}

TEST(WardrobeCatalogue, EachBrokenRuleIsOneLineWithItsFieldAndNothingIsLoaded) {
    // Item 0 is on line 3; items are one per line.
    const std::vector<Item> base = minimal();
    // Gives the position in base, which differs from the id because ids start again for each kind.
    // With no match it returns 0, the first shirt.
    auto find = [&](const std::string& kind, int id) {
        for (size_t i = 0; i < base.size(); ++i)
            if (base[i].kind == kind && base[i].id == id) return i;
        return size_t(0);
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<Item>&)> edit;
        std::string expected;
    };
    const size_t pants2 = find("pants", 2), hat24 = find("hats", 24), hat0 = find("hats", 0);
    // expected is a piece of the message. Renaming shirt 1 to tank breaks two rules, the repeated
    // name and the required SHIRT; the repeated name is the one that must be reported.
    const Case cases[] = {
        {"name differs only in case", [](auto& v) { v[1].name = "tank"; },
         "w.json:4: items[1].name: duplicate name TANK"},
        {"ids out of order", [&](auto& v) { v[pants2].id = 5; },
         "w.json:" + std::to_string(pants2 + 3) + ": items[" + std::to_string(pants2) +
             "].id: expected id 2"},
        {"a name that cannot be part of a saved key", [](auto& v) { v[0].name = "TANK_TOP"; },
         "w.json:3: items[0].name: must be"},
        {"a negative price",
         [](auto& v) {
             v[0].extra = ", \"price\": -5, \"description\": \"d\", \"hidden\": false, \"colors\": []";
         },
         "w.json:3: items[0].price: must lie in 0..1e+06"},
        {"a colour that is no colour",
         [](auto& v) {
             v[0].extra = ", \"price\": 5, \"description\": \"d\", \"hidden\": false, \"colors\": [\"red\"]";
         },
         "w.json:3: items[0].colors[0]"},
        {"hat 0 (none) not owned", [&](auto& v) { v[hat0].owned = false; },
         "items[" + std::to_string(hat0) + "].owned: hats 0 means none and must start owned"},
        {"a 26th hat",
         [&](auto& v) {
             // Goes right behind hat 24 with id 25, so the ids still run in order and it is the
             // number of hats that fails.
             v.insert(v.begin() + long(hat24) + 1, Item{"hats", "H25", 25, false, ""});
         },
         "items[" + std::to_string(hat24 + 1) + "].id: hats run 0 to 24, found 26"},
        {"only 10 pants", [&](auto& v) { v.erase(v.begin() + long(find("pants", 10))); },
         ".id: at least 11 pants are needed, found 10"},
        {"starting shirt renamed", [](auto& v) { v[1].name = "Tee"; },
         "items[1].name: shirt 1 must be the starting SHIRT"},
        {"no mustaches", [&](auto& v) { v.pop_back(); }, "items: no mustache items"},
    };
    for (const Case& c : cases) {
        // A copy, so that one case's edit does not carry over into the next.
        std::vector<Item> items = base;
        c.edit(items);
        WardrobeCatalogue cat;
        // An entry put in beforehand shows whether a failed parse leaves the output alone: the
        // grid must still hold exactly one afterwards.
        cat.grids[0].push_back({});
        std::string error;
        EXPECT_FALSE(parseWardrobeCatalogue(text(items), "w.json", cat, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(cat.grids[0].size(), 1u) << c.name << ": the output was changed";
    }
}

} // namespace
