/*
 * Builds wardrobe item keys: "hats", "Cap" and "new" give "hats_item_CAP_new".
 */
#include "session/prefKeys.h"

#include <cctype>

namespace prefKeys {

std::string itemKey(std::string_view kind, std::string_view itemName, std::string_view suffix) {
    std::string upper(itemName);
    // toupper is undefined for negative values, which a plain char can hold.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return std::string(kind) + "_item_" + upper + "_" + std::string(suffix);
}

} // namespace prefKeys
