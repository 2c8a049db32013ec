#pragma once
// Gathers what a camera sees: frustum-culls the scene's mesh renderers, marks them visible, and
// sorts them into batches of one mesh and one material (drawn instanced). Shared by every
// backend; buffers are reused between frames.
#include <glm/mat4x4.hpp>
#include <vector>

namespace tp {

class Scene;
class Camera;
class Mesh;
class Material;
class MeshRenderer;

struct DrawBatch {
    Mesh* mesh;
    Material* material;
    float blendWeight; // 0..1
    bool receiveShadows;
    uint32_t firstInstance;
    uint32_t instanceCount;
};

class SceneCollector {
  public:
    // Clears the visible flags of the scene's renderers (once per rendered frame).
    void resetVisibility(Scene& scene);
    // Whether collect would take r for viewProj (camera view, layer mask): a frame that draws
    // nothing still answers visibility with it.
    static bool sees(const Scene& scene, const MeshRenderer& r, const glm::mat4& viewProj, uint32_t layerMask);
    // Renderers in front of viewProj (camera view, layer mask). markVisible sets their flags.
    void collect(Scene& scene, const glm::mat4& viewProj, uint32_t layerMask, bool markVisible,
                 bool castersOnly);

    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<glm::mat4>& instances() const { return instances_; }
    uint64_t triangles() const;

    // Frustum test of a world-space box against a view-projection matrix.
    static bool boxInFrustum(const glm::mat4& viewProj, const glm::vec3& mn, const glm::vec3& mx);
    static void worldBounds(const glm::mat4& model, const glm::vec3& mn, const glm::vec3& mx,
                            glm::vec3& outMin, glm::vec3& outMax);

  private:
    struct Item {
        uint64_t key;
        MeshRenderer* renderer;
        glm::mat4 model;
    };
    std::vector<Item> items_;
    std::vector<DrawBatch> batches_;
    std::vector<glm::mat4> instances_;
};

} // namespace tp
