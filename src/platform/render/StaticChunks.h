#pragma once
// Merges what stays put, at draw time: the renderers of a scene that have not changed for a
// while (transform, mesh, material colour, flags) and whose material is only a colour are baked,
// per square cell of the ground and draw group, into one mesh for the colour passes and one for
// the shadow casters. Anything that moves, changes colour, is switched off or destroyed leaves
// its chunk on the next frame (the chunk is rebuilt without it) and comes back once it has
// stayed unchanged for kStillFrames rendered frames; a renderer seen for the first time joins
// at once. Textured, character, transparent and blend-shaped renderers are never merged.
//
// Small meshes that move (people's limbs, spinning pickups) are merged too, per draw group, in
// their own space: each vertex carries its renderer's slot, and the renderer reads the slot's
// model matrix from a texture the collector fills every pass (a zero matrix for what is out of
// view). Such a group is rebuilt only when its members or their looks change, not as they move.
//
// Owned by a backend; update() once per rendered frame before collecting. The per-renderer
// bookkeeping lives on MeshRenderer (chunkState), so a renderer never has to be told apart from
// one destroyed: chunks only hold what the last update() gathered from MeshRenderer::all().
// Single-threaded; rebuilds allocate only when a chunk outgrows its buffers.
#include "platform/render/Mesh.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace tp {

class Scene;
class Material;
class MeshRenderer;

class StaticChunks {
  public:
    static constexpr float kCellSize = 24.0f;
    // Meshes wider than this (ground, paths) share one chunk per group instead of a cell.
    static constexpr float kWideMesh = 2.0f * kCellSize;
    static constexpr uint16_t kStillFrames = 30;
    // Largest mesh (vertices) merged while it moves; bigger ones draw instanced.
    static constexpr size_t kMovingVertices = 640;

    struct Chunk {
        uint64_t group = 0; // as the collector's colour group, plus the layer
        int32_t cellX = 0, cellZ = 0;
        int layer = 0;
        std::shared_ptr<Material> material; // a member's: shader and shadow receiving
        bool receiveShadows = true;
        Mesh colour;  // members drawn by cameras, in world space, tints baked into the colours
        Mesh casters; // members casting shadows (positions only)
        uint64_t builtHash = 0, hash = 0;
        uint32_t builtMembers = 0, members = 0;
    };

    struct MovingGroup {
        uint64_t group = 0;
        int layer = 0;
        std::shared_ptr<Material> material;
        bool receiveShadows = true;
        Mesh colour, casters; // members in their own space, the slot in the first uv
        std::vector<MeshRenderer*> members; // this update's, by slot
        // The pass's model matrix per slot, written by the collector (zero: not drawn).
        std::vector<glm::mat4> models;
        uint32_t inView = 0; // members the collector found in view this pass
        // Where each slot's triangles sit in colour and casters (first index, index count), and
        // the pass's indices of the members in view (so only they are drawn).
        struct Range {
            uint32_t first = 0, count = 0;
        };
        std::vector<Range> colourRanges, casterRanges;
        std::vector<uint32_t> inViewIndices;
        uint64_t builtHash = 0, hash = 0;
    };

    StaticChunks();
    // Gathers the scene's renderers into chunks and rebuilds the chunks whose members changed.
    void update(Scene& scene);
    // Forgets every chunk (a scene goes away, or tests start over).
    void clear();

    // Whether the collector draws this renderer through its chunk (checked during collection).
    bool merged(const MeshRenderer& r) const;
    // The moving group and slot of a renderer merged while it moves, or nullptr.
    MovingGroup* movingGroupOf(const MeshRenderer& r, uint32_t& slot) const;
    const std::vector<std::unique_ptr<MovingGroup>>& movingGroups() const { return moving_; }
    const std::vector<std::unique_ptr<Chunk>>& chunks() const { return chunks_; }
    // Chunks rebuilt by the last update() (to measure churn).
    uint32_t rebuiltLastUpdate() const { return rebuilt_; }

  private:
    uint32_t findOrAdd(const MeshRenderer& r);
    uint32_t findOrAddMoving(const MeshRenderer& r);
    void joinMoving(MeshRenderer& r);
    void rebuildMoving(MovingGroup& g);
    void rebuild(uint32_t chunk);

    uint32_t id_;
    Scene* scene_ = nullptr;
    uint64_t frame_ = 0;
    uint32_t rebuilt_ = 0;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<std::unique_ptr<MovingGroup>> moving_;
    struct Member {
        uint32_t chunk;
        MeshRenderer* renderer;
    };
    std::vector<Member> gathered_; // this update's members, valid until the next
};

} // namespace tp
