/*
 * Turns a scene and one camera or light matrix into sorted, instanced draw batches. collect
 * filters renderers by scene, layer and pass, tests their world boxes against the frustum, sorts
 * the survivors by group and key, and joins equal neighbours into batches. With StaticChunks
 * given, merged renderers are drawn through their chunk and moving ones through their group's
 * slots. Results stay in the members until the next collect, and visible flags are only ever
 * raised there, so resetVisibility has to run first.
 */
#include "platform/render/SceneCollector.h"

#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticChunks.h"

#include <algorithm>
#include <glm/vec4.hpp>

namespace tp {

void SceneCollector::resetVisibility(Scene& scene) {
    for (MeshRenderer* r : MeshRenderer::all())
        if (&r->scene() == &scene) r->setVisible(false);
}

void SceneCollector::worldBounds(const glm::mat4& m, const glm::vec3& mn, const glm::vec3& mx,
                                 glm::vec3& outMin, glm::vec3& outMax) {
    // Transformed box: centre plus the absolute matrix applied to the half extents.
    const glm::vec3 c = (mn + mx) * 0.5f, e = (mx - mn) * 0.5f;
    const glm::vec3 wc = glm::vec3(m * glm::vec4(c, 1.0f));
    // m[j][i] is column j, row i. With absolute values the box cannot shrink below its rotated
    // shape: a quarter turn about z takes half extents (2, 1, 0) to (1, 2, 0).
    glm::vec3 we(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) we[i] += std::abs(m[j][i]) * e[j];
    outMin = wc - we;
    outMax = wc + we;
}

bool SceneCollector::boxInFrustum(const glm::mat4& vp, const glm::vec3& mn, const glm::vec3& mx) {
    // glm stores columns first, so a row is gathered across the four columns.
    const glm::vec4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
    const glm::vec4 row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    const glm::vec4 row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
    const glm::vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    // A clip-space point is inside when each of x, y and z lies between -w and w; row3 + row0 >= 0
    // is x >= -w, and so on. The planes are not normalised, as only the sign is used.
    const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1,
                                 row3 - row1, row3 + row2, row3 - row2};
    for (const glm::vec4& p : planes) {
        // The box corner furthest along the plane normal.
        const glm::vec3 v(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
        // If even the furthest corner is behind a plane, the whole box is out. A box near a
        // frustum corner may pass while outside, which costs a draw but loses nothing visible.
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f) return false;
    }
    return true;
}

namespace {
bool drawnBy(const MeshRenderer& r, const Scene& scene, uint32_t layerMask, bool castersOnly) {
    if (&r.scene() != &scene || !r.mesh() || !r.material() || !r.isActiveAndEnabled()) return false;
    // The caster pass takes whatever casts shadows, shadowOnly included; the colour pass leaves
    // shadowOnly out.
    if (castersOnly ? !r.castShadows : r.shadowOnly) return false;
    const int layer = r.gameObject().layer();
    // Layer 3 tests mask bit 8. Layers outside 0 to 31 have no bit and are always accepted, which
    // also keeps the shift in range.
    return !(layer >= 0 && layer < 32 && !(layerMask & (1u << layer)));
}
} // namespace

bool SceneCollector::sees(const Scene& scene, const MeshRenderer& r, const glm::mat4& viewProj, uint32_t layerMask) {
    if (!drawnBy(r, scene, layerMask, false)) return false;
    glm::vec3 mn, mx;
    r.worldBounds(mn, mx);
    return boxInFrustum(viewProj, mn, mx);
}

uint64_t SceneCollector::colourGroup(const MeshRenderer& r) {
    // Transparent last. A material that is only a colour travels in the instance's tint, so it
    // groups by shader alone.
    const Material& m = *r.material();
    const bool perMaterial = m.hasTextures() || m.shader() == Material::Shader::Character;
    // Bit 63 is transparency, bit 62 shadow receiving, the shader starts at bit 56 and the id
    // fills the low bits, so sorting by this number applies them in that order of weight.
    return (uint64_t(m.transparent) << 63) | (uint64_t(r.receiveShadows) << 62) | (uint64_t(m.shader()) << 56) |
           (perMaterial ? uint64_t(m.id()) : 0);
}

void SceneCollector::collect(Scene& scene, const glm::mat4& cull, uint32_t layerMask, bool markVisible, Pass pass,
                             StaticChunks* chunks) {
    items_.clear();
    batches_.clear();
    instances_.clear();
    inside_ = 0;
    const bool casters = pass == Pass::Casters;
    if (chunks)
        for (auto& g : chunks->movingGroups()) {
            // Slots are cleared on every pass, so a renderer out of view keeps a zero matrix and
            // adds no indices.
            std::fill(g->models.begin(), g->models.end(), glm::mat4(0.0f));
            g->inView = 0;
            g->inViewIndices.clear();
        }
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!drawnBy(*r, scene, layerMask, casters)) continue;
        const bool merged = chunks && chunks->merged(*r);
        // A merged renderer is drawn by its chunk; it goes on from here only to have its visible
        // flag set and be counted in inside_.
        if (merged && !markVisible) continue;
        glm::vec3 mn, mx;
        r->worldBounds(mn, mx);
        if (!boxInFrustum(cull, mn, mx)) continue;
        ++inside_;
        if (markVisible) r->setVisible(true);
        if (merged) continue;
        uint32_t slot = 0;
        if (StaticChunks::MovingGroup* g = chunks ? chunks->movingGroupOf(*r, slot) : nullptr) {
            g->models[slot] = r->transform().worldMatrix();
            ++g->inView;
            const Mesh& mesh = casters ? g->casters : g->colour;
            const StaticChunks::MovingGroup::Range range = (casters ? g->casterRanges : g->colourRanges)[slot];
            // Copies just this slot's part of the group mesh: first 300 and count 60 takes indices
            // 300 to 359.
            g->inViewIndices.insert(g->inViewIndices.end(), mesh.indices.begin() + range.first,
                                    mesh.indices.begin() + range.first + range.count);
            continue;
        }
        // A blend-shaped renderer draws on its own (its weight is per renderer).
        const bool own = r->blendShapeWeight(0) > 0.0f && !r->mesh()->blendShapes.empty();
        // The key is the mesh address, so equal meshes can share a batch, or the renderer's own
        // address to keep it apart. Casters all use group 0 and so batch by key alone. A blend
        // weight of 25 is passed on as 0.25.
        items_.push_back({casters ? 0 : colourGroup(*r), own ? uintptr_t(r) : uintptr_t(r->mesh()), r->mesh(),
                          r->material(), r->blendShapeWeight(0) / 100.0f, r->receiveShadows,
                          {r->transform().worldMatrix(), r->material()->baseColor()}, nullptr, nullptr});
    }
    if (chunks) {
        for (const auto& k : chunks->chunks()) {
            Mesh& mesh = casters ? k->casters : k->colour;
            if (mesh.indices.empty() || (k->layer >= 0 && k->layer < 32 && !(layerMask & (1u << k->layer))))
                continue;
            // The mesh bounds are tested untransformed and the instance matrix is identity, so
            // chunk vertices must already be in world space.
            if (!boxInFrustum(cull, mesh.boundsMin, mesh.boundsMax)) continue;
            items_.push_back({casters ? 0 : k->group, uintptr_t(&mesh), &mesh, k->material.get(), 0.0f,
                              k->receiveShadows, {glm::mat4(1.0f), glm::vec4(1.0f)}, nullptr, nullptr});
        }
        for (const auto& g : chunks->movingGroups()) {
            Mesh& mesh = casters ? g->casters : g->colour;
            if (g->inViewIndices.empty()) continue;
            // The batch points at the group's models and indices instead of copying them, so it is
            // valid only until the next collect refills them.
            items_.push_back({casters ? 0 : g->group, uintptr_t(&mesh), &mesh, g->material.get(), 0.0f,
                              g->receiveShadows, {glm::mat4(1.0f), glm::vec4(1.0f)}, &g->models,
                              &g->inViewIndices});
        }
    }
    // Batching compares neighbours only, so equal group and key must end up side by side.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.group != b.group ? a.group < b.group : a.key < b.key;
    });
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        // Items with keys A, A, B in one group give a batch at instance 0 with count 2 and one at
        // instance 2 with count 1. The first item supplies the material; differing plain colours
        // travel in each instance.
        if (i == 0 || items_[i - 1].group != it.group || items_[i - 1].key != it.key)
            batches_.push_back({it.mesh, it.material, it.blendWeight, it.receiveShadows, uint32_t(instances_.size()), 0,
                                it.slotModels, it.slotIndices});
        instances_.push_back(it.instance);
        ++batches_.back().instanceCount;
    }
}

uint64_t SceneCollector::triangles() const {
    uint64_t n = 0;
    // Slot batches count the gathered indices; others multiply, so a 12-triangle mesh with 5
    // instances gives 60.
    for (const DrawBatch& b : batches_)
        n += b.slotIndices ? b.slotIndices->size() / 3 : uint64_t(b.mesh->triangleCount()) * b.instanceCount;
    return n;
}

} // namespace tp
