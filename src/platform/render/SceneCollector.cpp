#include "platform/render/SceneCollector.h"

#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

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
    glm::vec3 we(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) we[i] += std::abs(m[j][i]) * e[j];
    outMin = wc - we;
    outMax = wc + we;
}

bool SceneCollector::boxInFrustum(const glm::mat4& vp, const glm::vec3& mn, const glm::vec3& mx) {
    const glm::vec4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
    const glm::vec4 row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    const glm::vec4 row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
    const glm::vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1,
                                 row3 - row1, row3 + row2, row3 - row2};
    for (const glm::vec4& p : planes) {
        // The box corner furthest along the plane normal.
        const glm::vec3 v(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f) return false;
    }
    return true;
}

namespace {
bool drawnBy(const MeshRenderer& r, const Scene& scene, uint32_t layerMask, bool castersOnly) {
    if (&r.scene() != &scene || !r.mesh() || !r.material() || !r.isActiveAndEnabled()) return false;
    if (castersOnly ? !r.castShadows : r.shadowOnly) return false;
    const int layer = r.gameObject().layer();
    return !(layer >= 0 && layer < 32 && !(layerMask & (1u << layer)));
}
} // namespace

bool SceneCollector::sees(const Scene& scene, const MeshRenderer& r, const glm::mat4& viewProj, uint32_t layerMask) {
    if (!drawnBy(r, scene, layerMask, false)) return false;
    glm::vec3 mn, mx;
    r.worldBounds(mn, mx);
    return boxInFrustum(viewProj, mn, mx);
}

void SceneCollector::collect(Scene& scene, const glm::mat4& viewProj, uint32_t layerMask, bool markVisible,
                             bool castersOnly) {
    items_.clear();
    batches_.clear();
    instances_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!drawnBy(*r, scene, layerMask, castersOnly)) continue;
        const glm::mat4 model = r->transform().worldMatrix();
        glm::vec3 mn, mx;
        r->worldBounds(mn, mx);
        if (!boxInFrustum(viewProj, mn, mx)) continue;
        if (markVisible) r->setVisible(true);
        // A blend-shaped renderer draws on its own (its weight is per renderer).
        const bool own = r->blendShapeWeight(0) > 0.0f && !r->mesh()->blendShapes.empty();
        const uint64_t meshKey = own ? uint64_t(uintptr_t(r)) : uint64_t(uintptr_t(r->mesh()));
        const uint64_t key = (uint64_t(r->material()->id()) << 40) ^ (meshKey & 0xffffffffffull) ^
                             (uint64_t(r->receiveShadows) << 63);
        items_.push_back({key, r, model});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (batches_.empty() || items_[i - 1].key != it.key || batches_.back().mesh != it.renderer->mesh()) {
            batches_.push_back({it.renderer->mesh(), it.renderer->material(),
                                it.renderer->blendShapeWeight(0) / 100.0f, it.renderer->receiveShadows,
                                uint32_t(instances_.size()), 0});
        }
        instances_.push_back(it.model);
        ++batches_.back().instanceCount;
    }
}

uint64_t SceneCollector::triangles() const {
    uint64_t n = 0;
    for (const DrawBatch& b : batches_) n += uint64_t(b.mesh->triangleCount()) * b.instanceCount;
    return n;
}

} // namespace tp
