#pragma once
// What one rendered frame cost: draw calls and triangles, counted by the backend.
#include <cstdint>

namespace tp {

struct RenderStats {
    uint32_t drawCalls = 0;
    uint64_t triangles = 0;
    uint32_t shadowDrawCalls = 0; // included in drawCalls
    uint32_t uiDrawCalls = 0;     // included in drawCalls
    uint64_t shadowTriangles = 0; // included in triangles
    uint64_t uiTriangles = 0;     // included in triangles
    uint32_t visibleRenderers = 0;
    uint32_t billboards = 0;
};

} // namespace tp
