#pragma once
// Boxes drawn over everything for this frame only (debug rectangles such as a camera's dead
// zone). Call box() during the frame (update or lateUpdate); the list is cleared when the next
// frame starts. Rectangles are screen pixels, origin bottom-left.
#include <glm/vec4.hpp>
#include <vector>

namespace tp {

class ImmediateOverlay {
  public:
    // The colour of the following boxes (white at first each frame).
    static void setColor(glm::vec4 c) { color_ = c; }
    static glm::vec4 color() { return color_; }
    // An empty box: x, y, width, height.
    static void box(glm::vec4 rect, float lineWidth = 2.0f) { items_.push_back({rect, color_, lineWidth}); }
    // A filled box.
    static void fill(glm::vec4 rect) { items_.push_back({rect, color_, 0.0f}); }

    struct Item {
        glm::vec4 rect;
        glm::vec4 color;
        float lineWidth; // 0 = filled
    };
    static const std::vector<Item>& items() { return items_; }
    static void clear() {
        items_.clear();
        color_ = glm::vec4(1.0f);
    }

  private:
    static inline std::vector<Item> items_;
    static inline glm::vec4 color_{1.0f};
};

} // namespace tp
