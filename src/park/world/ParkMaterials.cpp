/*
 * Looks materials up by name and builds the missing ones.
 */
#include "park/world/ParkMaterials.h"

std::shared_ptr<tp::Material> ParkMaterials::get(std::string_view name, glm::vec4 color) {
    // The map's std::less<> compares the view directly, without a temporary string.
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    auto m = std::make_shared<tp::Material>(std::string(name));
    m->setColor("_BaseColor", color);
    materials_.emplace(std::string(name), m);
    return m;
}
