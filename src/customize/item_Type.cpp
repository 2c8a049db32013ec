/*
 * Maps the two wardrobe enums to fixed words; unlockItem builds its preference keys from the item
 * words, so changing one would orphan values already saved under the old word.
 */
#include "customize/item_Type.h"

std::string_view itemTypeName(item_Type kind) {
    switch (kind) {
    case item_Type::skin:
        return "skin";
    case item_Type::shirt:
        return "shirt";
    case item_Type::pants:
        return "pants";
    case item_Type::eyes:
        return "eyes";
    case item_Type::facepaint:
        return "facepaint";
    case item_Type::hats:
        return "hats";
    case item_Type::hair:
        return "hair";
    case item_Type::mustache:
        return "mustache";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "skin";
}

std::string_view matTypeName(mat_Type kind) {
    switch (kind) {
    case mat_Type::character:
        return "character";
    case mat_Type::hair:
        return "hair";
    case mat_Type::mustache:
        return "mustache";
    case mat_Type::hat:
        return "hat";
    }
    return "character";
}
