/*
 * Keeps scenery and small moving meshes baked into shared meshes. Each update() walks every
 * renderer, compares a signature of its look and transform with the one stored on it, and sends it
 * to a chunk when it has been still long enough, or to a moving group while it has not. Hashes
 * gathered on that walk then tell which chunks and groups differ from what was last built, and
 * only those are rebuilt. Results are valid until the next update(), which must therefore come
 * before merged() and movingGroupOf() are asked.
 */
#include "platform/render/StaticChunks.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneCollector.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

namespace tp {
namespace {

// Shared by all StaticChunks objects, so state one of them left on a renderer is not taken by
// another for its own.
uint32_t nextOwnerId = 1;
constexpr uint32_t kNone = ~0u;

uint64_t mix(uint64_t h, uint64_t v) {
    // splitmix64 step: spreads each input over all bits so sums of member hashes do not collide.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

uint64_t bitsOf(const glm::vec4& v) {
    uint64_t b[2];
    std::memcpy(b, &v, sizeof b);
    return mix(b[0], b[1]);
}

// Also the guard for lookOf() and the append functions, which read the mesh and material without a
// null check.
bool mergeable(const MeshRenderer& r) {
    const Mesh* mesh = r.mesh();
    const Material* m = r.material();
    if (!mesh || !m || !r.isActiveAndEnabled() || !mesh->blendShapes.empty() || mesh->indices.empty()) return false;
    return !m->hasTextures() && !m->transparent && m->shader() != Material::Shader::Character;
}

// Everything but the transform that, when it changes, changes how the renderer looks.
uint64_t lookOf(const MeshRenderer& r) {
    // The transform is left out on purpose: update() mixes its version in separately, so a moving
    // group, hashed by look alone, is not rebuilt for mere movement.
    uint64_t h = mix(0, uint64_t(uintptr_t(r.mesh())));
    h = mix(h, r.mesh()->version());
    h = mix(h, uint64_t(uintptr_t(r.material())));
    h = mix(h, bitsOf(r.material()->baseColor()));
    h = mix(h, SceneCollector::colourGroup(r));
    h = mix(h, uint64_t(r.castShadows) | uint64_t(r.shadowOnly) << 1 | uint64_t(r.receiveShadows) << 2 |
                   uint64_t(uint32_t(r.gameObject().layer())) << 3);
    return h;
}

// Adds src to out, moved by model. A null tint means a caster mesh: positions and indices only.
// With a tint, each vertex gets every attribute even if src lacks it (normal up, white, uv zero),
// so the arrays stay as long as positions.
void append(Mesh& out, const Mesh& src, const glm::mat4& model, const glm::vec4* tint) {
    const uint32_t base = uint32_t(out.positions.size());
    for (const glm::vec3& p : src.positions) out.positions.push_back(glm::vec3(model * glm::vec4(p, 1.0f)));
    if (tint) {
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale;
        // they are normalised below because it changes their length.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const size_t n = src.positions.size();
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3 nr = i < src.normals.size() ? normalMatrix * src.normals[i] : glm::vec3(0, 1, 0);
            const float len = std::sqrt(nr.x * nr.x + nr.y * nr.y + nr.z * nr.z);
            out.normals.push_back(len > 0.0f ? nr / len : glm::vec3(0, 1, 0));
            out.colors.push_back((i < src.colors.size() ? src.colors[i] : glm::vec4(1.0f)) * *tint);
            out.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0.0f));
        }
    }
    // Indices count from src's own first vertex, so they shift by what out already held: index 2
    // appended after 100 vertices becomes 102.
    for (uint32_t index : src.indices) out.indices.push_back(base + index);
}

// Into a moving group's mesh: in the renderer's own space, with its slot in the first uv (the
// uvs of a material that is only a colour are not read; the casters carry them for the slot).
void appendMoving(Mesh& out, const Mesh& src, float slot, const glm::vec4* tint) {
    append(out, src, glm::mat4(1.0f), tint);
    // Caster meshes get no uvs from append(), so the array is grown here; the loop then writes
    // only the tail that belongs to src.
    out.uvs.resize(out.positions.size());
    for (size_t i = out.uvs.size() - src.positions.size(); i < out.uvs.size(); ++i) out.uvs[i] = glm::vec2(slot, 0.0f);
}

// clear() keeps the vectors' capacity, so a rebuild of similar size need not allocate.
void reset(Mesh& m) {
    m.positions.clear();
    m.normals.clear();
    m.colors.clear();
    m.uvs.clear();
    m.indices.clear();
}

} // namespace

StaticChunks::StaticChunks() : id_(nextOwnerId++) {}

void StaticChunks::clear() {
    chunks_.clear();
    moving_.clear();
    gathered_.clear();
    id_ = nextOwnerId++; // every renderer's bookkeeping is about the old chunks: start it over
}

bool StaticChunks::merged(const MeshRenderer& r) const {
    const MeshRenderer::ChunkState& s = r.chunkState;
    // The frame check rejects a renderer the latest update() did not gather, whose chunk number
    // may still be set from an earlier one.
    return s.owner == id_ && s.chunk != kNone && s.mergedIn == frame_;
}

uint32_t StaticChunks::findOrAdd(const MeshRenderer& r) {
    glm::vec3 mn, mx;
    r.worldBounds(mn, mx);
    const bool wide = mx.x - mn.x > kWideMesh || mx.z - mn.z > kWideMesh;
    const glm::vec3 c = (mn + mx) * 0.5f;
    // floor, not a plain cast, so cells stay even across zero: a centre at x = -5 falls in cell
    // -1, not in cell 0 with x = 5. Wide meshes take INT32_MIN as a cell of their own, since they
    // would span several.
    const int32_t cx = wide ? INT32_MIN : int32_t(std::floor(c.x / kCellSize));
    const int32_t cz = wide ? INT32_MIN : int32_t(std::floor(c.z / kCellSize));
    const uint64_t group = SceneCollector::colourGroup(r);
    const int layer = r.gameObject().layer();
    for (uint32_t i = 0; i < chunks_.size(); ++i) {
        const Chunk& k = *chunks_[i];
        if (k.group == group && k.cellX == cx && k.cellZ == cz && k.layer == layer) return i;
    }
    auto k = std::make_unique<Chunk>();
    k->group = group;
    k->cellX = cx;
    k->cellZ = cz;
    k->layer = layer;
    k->material = r.sharedMaterial();
    k->receiveShadows = r.receiveShadows;
    k->colour.name = k->casters.name = "static chunk";
    chunks_.push_back(std::move(k));
    return uint32_t(chunks_.size() - 1);
}

void StaticChunks::update(Scene& scene) {
    if (scene_ != &scene) {
        clear();
        scene_ = &scene;
    }
    ++frame_;
    rebuilt_ = 0;
    // Chunks and groups are emptied but not removed, so the indices stored on renderers stay valid
    // until clear(). One that lost its last member differs from its built state and is rebuilt
    // empty.
    for (auto& k : chunks_) k->hash = 0, k->members = 0;
    for (auto& g : moving_) g->hash = 0, g->members.clear();
    gathered_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (&r->scene() != &scene) continue;
        MeshRenderer::ChunkState& s = r->chunkState;
        s.movingGroup = kNone;
        if (!mergeable(*r)) {
            s.chunk = kNone;
            s.stillFrames = 0;
            continue;
        }
        const uint64_t look = lookOf(*r);
        const uint64_t sig = mix(look, r->transform().version());
        if (s.owner != id_) {
            // Seen for the first time: most of a scene stands still, so it joins at once.
            s = {};
            s.owner = id_;
            s.signature = sig;
            s.stillFrames = kStillFrames;
        } else if (sig != s.signature) {
            s.signature = sig;
            s.stillFrames = 0;
            s.chunk = kNone;
        }
        s.look = look;
        // The update that sees the change already counts as 1, so a renderer spends 29 updates on
        // the moving path and joins a chunk on the 30th. Once the count is full the first test
        // fails and it stays put.
        if (s.stillFrames < kStillFrames && ++s.stillFrames < kStillFrames) {
            joinMoving(*r);
            continue;
        }
        if (s.chunk == kNone) s.chunk = findOrAdd(*r);
        Chunk& k = *chunks_[s.chunk];
        // A sum does not depend on the order of the walk, which is harmless here because a chunk's
        // vertices are in world space and need no slot. The member count is compared as well.
        k.hash += mix(uint64_t(uintptr_t(r)), sig);
        ++k.members;
        s.mergedIn = frame_;
        gathered_.push_back({s.chunk, r});
    }
    for (uint32_t i = 0; i < chunks_.size(); ++i) {
        Chunk& k = *chunks_[i];
        if (k.hash != k.builtHash || k.members != k.builtMembers) rebuild(i);
    }
    for (auto& g : moving_) {
        if (g->hash != g->builtHash) rebuildMoving(*g);
        // Done every update, rebuilt or not: slots start as zero matrices, which draw nothing
        // until the collector fills them in.
        g->models.assign(g->members.size(), glm::mat4(0.0f));
    }
}

StaticChunks::MovingGroup* StaticChunks::movingGroupOf(const MeshRenderer& r, uint32_t& slot) const {
    const MeshRenderer::ChunkState& s = r.chunkState;
    if (s.owner != id_ || s.movingGroup == kNone) return nullptr;
    slot = s.movingSlot;
    return moving_[s.movingGroup].get();
}

uint32_t StaticChunks::findOrAddMoving(const MeshRenderer& r) {
    const uint64_t group = SceneCollector::colourGroup(r);
    const int layer = r.gameObject().layer();
    for (uint32_t i = 0; i < moving_.size(); ++i)
        if (moving_[i]->group == group && moving_[i]->layer == layer) return i;
    auto g = std::make_unique<MovingGroup>();
    g->group = group;
    g->layer = layer;
    g->receiveShadows = r.receiveShadows;
    g->colour.name = g->casters.name = "moving batch";
    moving_.push_back(std::move(g));
    return uint32_t(moving_.size() - 1);
}

void StaticChunks::joinMoving(MeshRenderer& r) {
    // Leaves movingGroup at kNone, so movingGroupOf() returns nullptr and the renderer is drawn
    // outside the groups.
    if (r.mesh()->vertexCount() > kMovingVertices) return;
    MeshRenderer::ChunkState& s = r.chunkState;
    s.movingGroup = findOrAddMoving(r);
    MovingGroup& g = *moving_[s.movingGroup];
    // The slot is the index in members; rebuildMoving() writes that same index into the vertices,
    // and models is sized to match.
    s.movingSlot = uint32_t(g.members.size());
    g.members.push_back(&r);
    // In slot order: the same members in another order need new slots in the mesh.
    g.hash = mix(g.hash, mix(uint64_t(uintptr_t(&r)), s.look));
}

void StaticChunks::rebuildMoving(MovingGroup& g) {
    reset(g.colour);
    reset(g.casters);
    g.material = g.members.empty() ? nullptr : g.members[0]->sharedMaterial();
    g.colourRanges.assign(g.members.size(), {});
    g.casterRanges.assign(g.members.size(), {});
    for (size_t i = 0; i < g.members.size(); ++i) {
        const MeshRenderer& r = *g.members[i];
        // Ranges are noted for every slot, even when nothing is appended: colour meshes of 36 and
        // 60 indices give {0, 36} and {36, 60}, and a shadow-only member gets a count of 0.
        const uint32_t colourFirst = uint32_t(g.colour.indices.size()), casterFirst = uint32_t(g.casters.indices.size());
        if (!r.shadowOnly) appendMoving(g.colour, *r.mesh(), float(i), &r.material()->baseColor());
        if (r.castShadows) appendMoving(g.casters, *r.mesh(), float(i), nullptr);
        g.colourRanges[i] = {colourFirst, uint32_t(g.colour.indices.size()) - colourFirst};
        g.casterRanges[i] = {casterFirst, uint32_t(g.casters.indices.size()) - casterFirst};
    }
    g.colour.recalculateBounds();
    g.casters.recalculateBounds();
    g.colour.markChanged();
    g.casters.markChanged();
    g.builtHash = g.hash;
    ++rebuilt_;
}

// Reads gathered_, so it must run after the whole walk in update(). World matrices are baked in
// here; a later move changes the signature and takes the renderer out.
void StaticChunks::rebuild(uint32_t chunk) {
    Chunk& k = *chunks_[chunk];
    reset(k.colour);
    reset(k.casters);
    bool first = true;
    for (const Member& m : gathered_) {
        if (m.chunk != chunk) continue;
        const MeshRenderer& r = *m.renderer;
        if (first) k.material = r.sharedMaterial(), first = false; // the shader the group stands for
        const glm::mat4 model = r.transform().worldMatrix();
        if (!r.shadowOnly) append(k.colour, *r.mesh(), model, &r.material()->baseColor());
        if (r.castShadows) append(k.casters, *r.mesh(), model, nullptr);
    }
    k.colour.recalculateBounds();
    k.casters.recalculateBounds();
    k.colour.markChanged();
    k.casters.markChanged();
    // Recording what was built is what stops the next update() from rebuilding an unchanged chunk.
    k.builtHash = k.hash;
    k.builtMembers = k.members;
    ++rebuilt_;
}

} // namespace tp
