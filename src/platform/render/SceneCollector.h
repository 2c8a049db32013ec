#pragma once
// Gathers what a camera sees: frustum-culls the scene's mesh renderers, marks them visible, and
// sorts them into batches drawn instanced, each instance with its matrix and its material's
// base colour. Colour passes batch by mesh and shader: materials that are only a colour (no
// texture) share a draw, textured ones draw per material; transparent batches come last.
// Caster passes (depth only) batch by mesh whatever the material. Blend-shaped renderers with
// a weight draw on their own. Shared by every backend; buffers are reused between frames.
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace tp {

class Scene;
class Camera;
class Mesh;
class Material;
class MeshRenderer;
class StaticChunks;

struct DrawBatch {
    Mesh* mesh;
    Material* material; // the first instance's: shader, textures and blending of the batch
    float blendWeight;  // 0..1
    bool receiveShadows;
    uint32_t firstInstance;
    uint32_t instanceCount;
    // A moving group's draw: one model matrix per slot, read by the vertices (else nullptr).
    const std::vector<glm::mat4>* slotModels = nullptr;
    const std::vector<uint32_t>* slotIndices = nullptr; // what of its mesh to draw
};

// One instance as the GPU reads it: the model matrix's columns, then the tint.
struct DrawInstance {
    glm::mat4 model;
    glm::vec4 tint;
};

class SceneCollector {
  public:
    enum class Pass : uint8_t { Colour, Casters };

    // Clears the visible flags of the scene's renderers (once per rendered frame).
    void resetVisibility(Scene& scene);
    // Whether collect would take r for viewProj (camera view, layer mask): a frame that draws
    // nothing still answers visibility with it.
    static bool sees(const Scene& scene, const MeshRenderer& r, const glm::mat4& viewProj, uint32_t layerMask);
    // Renderers inside the volume cull (a view-projection: the camera's, or for casters the
    // light's box around what the camera sees), on the layers of layerMask. markVisible sets
    // their flags. With chunks (updated this frame), the renderers merged there are drawn
    // through their chunks' meshes.
    void collect(Scene& scene, const glm::mat4& cull, uint32_t layerMask, bool markVisible, Pass pass,
                 StaticChunks* chunks = nullptr);
    // The colour-pass group of a renderer: what must match for two renderers to share a draw
    // besides the mesh (transparency, shadow receiving, shader; the material when textured).
    static uint64_t colourGroup(const MeshRenderer& r);

    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<DrawInstance>& instances() const { return instances_; }
    uint64_t triangles() const;
    // Renderers the last collect found inside its volume, merged ones included.
    uint32_t inside() const { return inside_; }

    // Frustum test of a world-space box against a view-projection matrix.
    static bool boxInFrustum(const glm::mat4& viewProj, const glm::vec3& mn, const glm::vec3& mx);
    static void worldBounds(const glm::mat4& model, const glm::vec3& mn, const glm::vec3& mx,
                            glm::vec3& outMin, glm::vec3& outMax);

  private:
    struct Item {
        uint64_t group; // pass order and what must match to share a draw
        uintptr_t key;  // the mesh, or the renderer when it draws alone
        Mesh* mesh;
        Material* material;
        float blendWeight;
        bool receiveShadows;
        DrawInstance instance;
        const std::vector<glm::mat4>* slotModels;
        const std::vector<uint32_t>* slotIndices;
    };
    std::vector<Item> items_;
    std::vector<DrawBatch> batches_;
    std::vector<DrawInstance> instances_;
    uint32_t inside_ = 0;
};

} // namespace tp
