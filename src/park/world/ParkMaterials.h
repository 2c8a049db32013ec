#pragma once
// The park's shared flat colours, one material per name, so everything painted the same colour
// folds into one static batch. Lives as long as the world builder needs it; the materials are
// shared pointers and outlive it in the renderers. Main thread only.
#include "platform/render/Material.h"

#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class ParkMaterials {
public:
    // The material called name, created with the colour on first use (later colours are ignored).
    std::shared_ptr<tp::Material> get(std::string_view name, glm::vec4 color);
    size_t count() const { return materials_.size(); }

private:
    std::map<std::string, std::shared_ptr<tp::Material>, std::less<>> materials_;
};
