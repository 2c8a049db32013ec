#pragma once
// The six kinds with a tab come in three different orders, each fixed by what uses it: the
// grids (and the tab buttons, the equipped keys, the colour slots), the badges, and the
// level-up unlock schedule (progression). Each order is one table; nothing else numbers kinds.
#include "customize/item_Type.h"

#include <array>
#include <string_view>

namespace wardrobe {

// Which of the wardrobe's materials a tab colours.
enum class ColorMaterial { Character, Hat, Hair, Mustache };

struct Tab {
    std::string_view name;       // active_tab
    item_Type kind;              // the kind word of the item keys
    float markerX;               // the tab marker's local x
    std::string_view equipedKey; // the saved equipped id
    int startId;                 // the starting outfit's id (the fallback for a bad saved id)
    ColorMaterial material;
    std::string_view colorSlot;
};

// Grid order: the index of `containers`, `scroll_containers` and the argument of moveHandle.
inline constexpr std::array<Tab, 6> kTabs = {{
    {"shirts", item_Type::shirt, -360.0f, "tp_equiped_shirt", 1, ColorMaterial::Character, "shirt_color"},
    {"pants", item_Type::pants, -217.5f, "tp_equiped_pants", 1, ColorMaterial::Character, "pants_color"},
    {"facepaint", item_Type::facepaint, -75.0f, "tp_equiped_facepaint", 0, ColorMaterial::Character,
     "facepaint_color"},
    {"hats", item_Type::hats, 360.0f, "tp_equiped_hat", 0, ColorMaterial::Hat, "_BaseColor"},
    {"mustache", item_Type::mustache, 217.5f, "tp_equiped_snor", 0, ColorMaterial::Mustache, "_BaseColor"},
    {"hair", item_Type::hair, 70.0f, "tp_equiped_hair", 1, ColorMaterial::Hair, "_BaseColor"},
}};
inline constexpr int kShirts = 0, kPants = 1, kFacepaint = 2, kHats = 3, kMustache = 4, kHair = 5;

// Badge order: the index of `unlocks` and `unlock_icons` (entry 6 of the icons is the total).
inline constexpr std::array<item_Type, 6> kBadgeKinds = {item_Type::shirt,    item_Type::pants,
                                                         item_Type::facepaint, item_Type::hair,
                                                         item_Type::mustache,  item_Type::hats};
inline constexpr int kTotalBadge = 6;

// The grid index of a kind, or of a tab name; -1 when it has none.
constexpr int gridOf(item_Type kind) {
    for (int i = 0; i < int(kTabs.size()); ++i)
        if (kTabs[size_t(i)].kind == kind) return i;
    return -1;
}
constexpr int gridOf(std::string_view tab) {
    for (int i = 0; i < int(kTabs.size()); ++i)
        if (kTabs[size_t(i)].name == tab) return i;
    return -1;
}
constexpr int badgeOf(item_Type kind) {
    for (int i = 0; i < int(kBadgeKinds.size()); ++i)
        if (kBadgeKinds[size_t(i)] == kind) return i;
    return -1;
}

} // namespace wardrobe
