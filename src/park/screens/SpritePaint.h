#pragma once
// Internal to the sprite factory: a picture painted in code, shape by shape.
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace spritepaint {

// A straight-alpha RGBA picture being painted, rows bottom-up like Texture.
struct Paint {
    int w, h;
    std::vector<glm::vec4> px;
    Paint(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height), glm::vec4(0.0f)) {}
    void over(int x, int y, glm::vec4 c, float coverage) {
        if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0.0f) return;
        glm::vec4& d = px[size_t(y) * size_t(w) + size_t(x)];
        const float a = c.w * coverage;
        const float outA = a + d.w * (1.0f - a);
        if (outA <= 0.0f) return;
        const glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(d) * d.w * (1.0f - a)) / outA;
        d = glm::vec4(rgb, outA);
    }
    tp::Sprite sprite() const {
        auto t = std::make_shared<tp::Texture>(w, h, glm::vec4(0.0f));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->setPixel(x, y, px[size_t(y) * size_t(w) + size_t(x)]);
        return tp::Sprite{t};
    }
};

// Supersampled coverage of a shape given by an inside test, painted over the picture.
template <class Inside> void fillShape(Paint& p, glm::vec4 colour, Inside inside, int n = 4) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                    hits += inside((float(x) + (float(sx) + 0.5f) / n) / float(p.w),
                                   (float(y) + (float(sy) + 0.5f) / n) / float(p.h));
            p.over(x, y, colour, float(hits) / float(n * n));
        }
}

} // namespace spritepaint
