#pragma once
// An offscreen image a camera renders into (with a depth buffer). The GL renderer allocates it
// on first use; readPixels copies it back as RGBA8 rows, top row first (ready for PNG).
#include <cstdint>
#include <vector>

namespace tp {

class RenderTarget {
  public:
    RenderTarget(int width, int height) : width_(width), height_(height) {}
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Backend side.
    uint32_t framebuffer = 0, colorTexture = 0, depthBuffer = 0;
    uint32_t context = 0; // the backend instance that made them

  private:
    int width_;
    int height_;
};

} // namespace tp
