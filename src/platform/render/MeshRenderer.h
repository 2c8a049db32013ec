#pragma once
// Draws a mesh with a material at its object's transform. Several renderers sharing a mesh and
// material are drawn as one instanced draw. isVisible() tells whether any camera saw the bounds
// in the last rendered frame (headless too: culling runs without a GPU, for the renderers that
// are asked).
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace tp {

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : mesh_(std::move(mesh)), material_(std::move(material)) {}
    ~MeshRenderer() override;

    Mesh* mesh() const { return mesh_.get(); }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    Material* material() const { return material_.get(); }
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // Blend shape weight 0..100 (the first blend shape of the mesh).
    float blendShapeWeight(int index) const { return index == 0 ? blendWeight_ : 0.0f; }
    void setBlendShapeWeight(int index, float weight);

    bool castShadows = true;
    bool receiveShadows = true;
    // Drawn into shadow maps only: cameras see through it while its shadow stays.
    bool shadowOnly = false;
    // The first question puts the renderer on the watched list that frames without a picture
    // cull, and culls it at once.
    bool isVisible() const;

    float* animatedFloat(std::string_view property) override;
    // A colour property of the (shared) material, "_BaseColor" or "material._BaseColor".
    glm::vec4* animatedColor(std::string_view property) override;
    void expose(FieldTable& t) override;
    void onEnable() override;
    void onDisable() override;

    // Renderer side.
    static const std::vector<MeshRenderer*>& all() { return all_; }
    // The renderers asked whether they are visible, for culling that does not cover them all.
    static const std::vector<MeshRenderer*>& watched() { return watched_; }
    // What culls a renderer asked about for the first time; null when every frame culls all.
    struct OnDemandCulling {
        virtual void cullNow(MeshRenderer& r) = 0;

      protected:
        ~OnDemandCulling() = default;
    };
    static void setOnDemandCulling(OnDemandCulling* culling) { onDemand_ = culling; }
    static OnDemandCulling* onDemandCulling() { return onDemand_; }
    void setVisible(bool v) { visible_ = v; }
    // The world-space box of the mesh at the object's transform; kept until either changes
    // (most of a park never moves).
    void worldBounds(glm::vec3& mn, glm::vec3& mx) const;
    // StaticChunks' bookkeeping: whether this renderer stays put, and the chunk it is baked into.
    struct ChunkState {
        uint32_t owner = 0; // the StaticChunks the rest is about (0: none yet)
        uint32_t chunk = ~0u;
        uint32_t movingGroup = ~0u, movingSlot = 0; // while it moves
        uint64_t signature = 0;
        uint64_t look = 0; // the signature without the transform
        uint64_t mergedIn = 0; // the owner's update that last counted it in its chunk
        uint16_t stillFrames = 0;
    };
    mutable ChunkState chunkState;

  private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    float blendWeight_ = 0.0f;
    bool visible_ = false;
    struct BoundsCache {
        uint64_t version = ~uint64_t(0); // the transform's
        const Mesh* mesh = nullptr;
        glm::vec3 meshMin{0.0f}, meshMax{0.0f};
        glm::vec3 min{0.0f}, max{0.0f};
    };
    mutable BoundsCache bounds_;
    bool registered_ = false;
    mutable int watchSlot_ = -1; // in watched_
    static inline std::vector<MeshRenderer*> all_;
    static inline std::vector<MeshRenderer*> watched_;
    static inline OnDemandCulling* onDemand_ = nullptr;
};

} // namespace tp
