/*
 * Gathers triangles into shared vertex and index arrays and cuts the indices into commands, each a
 * run with one texture and one clip. useTexture and setClip decide whether a new command opens;
 * addTriangle extends the last one. Both must therefore be called before the geometry they are
 * meant for.
 */
#include "platform/render/DrawList2D.h"

#include <algorithm>

namespace tp {

void DrawList2D::useTexture(const Texture* texture) {
    if (!commands.empty() && commands.back().clip == clip_) {
        DrawCommand2D& last = commands.back();
        // Untextured triangles (uv < 0) join whatever batch is open, and an untextured batch
        // takes the first texture that comes: shapes and text then share one draw.
        if (!texture || last.texture == texture) return;
        if (!last.texture || last.indexCount == 0) {
            last.texture = texture;
            return;
        }
    }
    // A command without triangles is reused, so repeated state changes leave no empty draws
    // behind.
    if (!commands.empty() && commands.back().indexCount == 0) {
        commands.back().texture = texture;
        commands.back().clip = clip_;
        return;
    }
    commands.push_back({texture, uint32_t(indices.size()), 0, clip_});
}

void DrawList2D::setClip(glm::ivec4 clip) {
    if (clip.z < 0) clip = glm::ivec4(0, 0, -1, -1);
    if (clip == clip_) return;
    clip_ = clip;
    // A clip change keeps the current texture and only needs a new command if triangles were
    // already added.
    const Texture* t = commands.empty() ? nullptr : commands.back().texture;
    useTexture(t);
}

void DrawList2D::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (commands.empty()) commands.push_back({nullptr, uint32_t(indices.size()), 0, clip_});
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    commands.back().indexCount += 3;
}

void DrawList2D::addQuad(const glm::vec2 p[4], const glm::vec2 uv[4], uint32_t color,
                         const glm::vec2 local[4], glm::vec4 shape) {
    const uint32_t base = uint32_t(vertices.size());
    for (int i = 0; i < 4; ++i)
        vertices.push_back({p[i], uv[i], color, local ? local[i] : glm::vec2(0.0f), shape});
    addTriangle(base, base + 1, base + 2);
    addTriangle(base, base + 2, base + 3);
}

uint32_t DrawList2D::packColor(glm::vec4 c) {
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto b = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

} // namespace tp
