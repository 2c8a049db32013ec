#pragma once
// A quality preset: shadows, their resolution, anti-aliasing, post-processing and the render
// scale (the 3D view draws at this fraction of the screen resolution; the UI stays sharp).
// The three built-in presets are low, medium and high; game code keeps its own pointers to them
// and makes one current.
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

} // namespace tp
