#pragma once
// Merges the mesh renderers under a root that share a material into one mesh per material
// (a static batch): the parts are baked in their current world transforms relative to the
// root, their renderers are disabled, and one renderer per material is added on the root.
// For scenery that never moves again (fences, paths, flower beds).
namespace tp {

class SceneObject;

class StaticBatcher {
  public:
    // Returns how many renderers were folded into batches.
    static int combine(SceneObject& root);
};

} // namespace tp
