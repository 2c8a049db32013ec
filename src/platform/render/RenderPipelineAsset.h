#pragma once
// A quality preset: shadows, their resolution, anti-aliasing, post-processing and the render
// scale (the 3D view draws at this fraction of the screen resolution; the UI stays sharp).
// The three built-in presets are low, medium and high; game code keeps its own pointers to them
// and makes one current.
#include "platform/core/FieldTable.h"

#include <string>

namespace tp {

class RenderPipelineAsset {
  public:
    std::string name;
    bool shadows = true;
    int shadowResolution = 2048;
    int msaaSamples = 4;
    bool postProcessing = true;
    float renderScale = 1.0f;

    static RenderPipelineAsset& low();
    static RenderPipelineAsset& medium();
    static RenderPipelineAsset& high();
    // The preset in use (high until set).
    static RenderPipelineAsset& current();
    static void setCurrent(RenderPipelineAsset& preset);
};

// A preset held by a component field reads on the console as its name, render scale,
// post-processing and shadows (read-only: the settings change them, not the console).
std::shared_ptr<Node> makePresetNode(RenderPipelineAsset* preset);

template <>
struct ValueCodec<RenderPipelineAsset*> {
    static Value to(RenderPipelineAsset* p) { return Value(makePresetNode(p)); }
    static constexpr bool readOnly = true;
    static bool from(const Value&, RenderPipelineAsset*&) { return false; }
};

} // namespace tp
