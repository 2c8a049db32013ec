#pragma once
// Camera-facing squares (particles): a batch holds this frame's billboards; whoever owns it
// (the particle system) rewrites them every frame. Every active batch of the scene is drawn in
// one instanced draw call, after opaque geometry, alpha-blended, soft round by default.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace tp {

struct Billboard {
    glm::vec3 position{0.0f}; // world
    float size = 1.0f;        // world units, full width
    glm::vec4 color{1.0f};
    float rotation = 0.0f; // radians, about the view axis
};

class BillboardBatch : public Component {
  public:
    enum class Shape : uint8_t { Disc, Square };

    void clear() { items_.clear(); }
    void reserve(size_t n) { items_.reserve(n); }
    void add(const glm::vec3& position, float size, const glm::vec4& color, float rotation = 0.0f) {
        items_.push_back({position, size, color, rotation});
    }
    std::vector<Billboard>& items() { return items_; }
    const std::vector<Billboard>& items() const { return items_; }
    Shape shape = Shape::Disc;

    static const std::vector<BillboardBatch*>& all() { return all_; }
    void onEnable() override;
    void onDisable() override;
    ~BillboardBatch() override;

  private:
    std::vector<Billboard> items_;
    static inline std::vector<BillboardBatch*> all_;
    bool registered_ = false;
};

} // namespace tp
