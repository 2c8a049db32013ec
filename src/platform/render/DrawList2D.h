#pragma once
// Screen-space triangles for the UI and the overlay, in draw order, batched by texture. Each
// vertex may carry a rounded-box shape evaluated per pixel, which gives vector images smooth
// edges without extra geometry. Positions in pixels, origin bottom-left. Reused every frame
// (clear() keeps the capacity).
#include "platform/render/Texture.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace tp {

struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    uint32_t color;  // RGBA8, little-endian (r in the low byte)
    glm::vec2 local; // position relative to the shape's centre, pixels
    glm::vec4 shape; // half width, half height, corner radius, ring thickness; zero = no shape
};

// A vertex with uv.x < 0 is untextured (plain colour), so it can sit in any batch.
struct DrawCommand2D {
    const Texture* texture; // nullptr = the white texture
    uint32_t firstIndex;
    uint32_t indexCount;
    glm::ivec4 clip{0, 0, -1, -1}; // scissor x, y, width, height in pixels; negative = none
};

class DrawList2D {
  public:
    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        clip_ = glm::ivec4(0, 0, -1, -1);
    }
    // Starts (or continues) a batch using the texture; nullptr continues any batch (for
    // untextured vertices).
    void useTexture(const Texture* texture);
    // Later triangles are clipped to the pixel rectangle (width < 0: no clipping).
    void setClip(glm::ivec4 clip);
    uint32_t addVertex(const Vertex2D& v) {
        vertices.push_back(v);
        return uint32_t(vertices.size() - 1);
    }
    void addTriangle(uint32_t a, uint32_t b, uint32_t c);
    // An axis-free quad from four corners (counter-clockwise from bottom-left).
    void addQuad(const glm::vec2 p[4], const glm::vec2 uv[4], uint32_t color,
                 const glm::vec2 local[4] = nullptr, glm::vec4 shape = glm::vec4(0.0f));

    static uint32_t packColor(glm::vec4 c);

    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;

  private:
    glm::ivec4 clip_{0, 0, -1, -1};
};

// Something that adds to the screen overlay each rendered frame (the UI system).
class OverlaySource {
  public:
    virtual ~OverlaySource() = default;
    virtual void buildOverlay(DrawList2D& out, glm::ivec2 screenPixels) = 0;
};

} // namespace tp
