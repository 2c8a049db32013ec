#pragma once
// Wardrobe item kinds and material kinds, with the values the saved keys and the scene use.
#include <string_view>

enum class item_Type {
    skin = 0,
    shirt = 1,
    pants = 2,
    eyes = 3,
    facepaint = 4,
    hats = 5,
    hair = 6,
    mustache = 7
};
enum class mat_Type { character = 0, hair = 1, mustache = 2, hat = 3 };

// The kind word of an item's saved keys ("shirt", "pants", "facepaint", "hats", "hair",
// "mustache", and "skin", "eyes" for the kinds without a tab).
std::string_view itemTypeName(item_Type kind);
// The name of a material kind ("character", "hair", "mustache", "hat").
std::string_view matTypeName(mat_Type kind);
