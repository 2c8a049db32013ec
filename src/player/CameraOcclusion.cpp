/*
 * Switches cover objects to shadow-only drawing while they block the view of the target. start
 * flattens the renderers of all cover into one array and gives each object a world box and a range
 * in that array. lateUpdate tests two sight lines against each box, and setHidden passes a change
 * on to the range.
 */
#include "player/CameraOcclusion.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>

using namespace tp;

namespace {

// The line of sight ends at the chest and at the top of the head.
constexpr float kChest = 1.1f;
constexpr float kHeadTop = 2.1f;

// Transforms all eight corners, since under rotation any of them can become an extreme. The bits
// of i pick max over min per axis: i = 5 is max x, min y, max z.
void growBox(const glm::mat4& m, const Mesh& mesh, glm::vec3& lo, glm::vec3& hi) {
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                               (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
        const glm::vec3 w(m * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
}

} // namespace

// Narrows t0..t1, the part of the segment inside the box, axis by axis. From x = 0 to 10, a box at
// 4 to 6 leaves 0.4..0.6; one at 12 to 14 gives near = 1.2, past t1 = 1, so it misses.
bool CameraOcclusion::segmentHitsBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& min,
                                     const glm::vec3& max, float pad) {
    const glm::vec3 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float lo = min[i] - pad, hi = max[i] + pad;
        // Parallel to this pair of faces: dividing by d would blow up, so the start point alone
        // decides.
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo || a[i] > hi) return false;
            continue;
        }
        float near = (lo - a[i]) / d[i], far = (hi - a[i]) / d[i];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}

void CameraOcclusion::start() {
    entries_.clear();
    renderers_.clear();
    std::vector<MeshRenderer*> found;
    for (SceneObject* o : cover) {
        if (!o) continue;
        found.clear();
        o->getComponentsInChildren(found, true);
        Entry e;
        e.first = uint32_t(renderers_.size());
        // Inverted bounds, so the first corner replaces both.
        e.min = glm::vec3(1e30f);
        e.max = glm::vec3(-1e30f);
        for (MeshRenderer* r : found) {
            // Pieces already folded into a batch are drawn by the batch's renderer.
            if (!r->enabled() || !r->mesh()) continue;
            growBox(r->transform().worldMatrix(), *r->mesh(), e.min, e.max);
            renderers_.push_back(r);
        }
        e.count = uint32_t(renderers_.size()) - e.first;
        // An object without usable renderers gets no entry, as its box would still be inverted.
        if (e.count > 0) entries_.push_back(e);
    }
}

void CameraOcclusion::setHidden(Entry& e, bool hidden) {
    if (e.hidden == hidden) return;
    e.hidden = hidden;
    for (uint32_t i = e.first; i < e.first + e.count; ++i) renderers_[i]->shadowOnly = hidden;
}

void CameraOcclusion::showAll() {
    for (Entry& e : entries_) setHidden(e, false);
}

void CameraOcclusion::lateUpdate() {
    const Camera* cam = gameObject().getComponent<Camera>();
    if (!target || (cam && !cam->enabled())) return showAll();
    const glm::vec3 eye = transform().position();
    const glm::vec3 chest = target->position() + glm::vec3(0.0f, kChest, 0.0f);
    const glm::vec3 head = target->position() + glm::vec3(0.0f, kHeadTop, 0.0f);
    for (Entry& e : entries_) {
        // Only a hidden object gets the padding: with margin 0.4, a face at x = 2 hides at 2 but
        // releases beyond 2.4.
        const float pad = e.hidden ? margin : 0.0f;
        setHidden(e, segmentHitsBox(eye, chest, e.min, e.max, pad) || segmentHitsBox(eye, head, e.min, e.max, pad));
    }
}

// No lateUpdate would bring hidden cover back once this component is off.
void CameraOcclusion::onDisable() { showAll(); }

int CameraOcclusion::hiddenCount() const {
    return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.hidden; }));
}

void CameraOcclusion::expose(FieldTable& t) {
    t.computed("hidden", [this] { return Value(int64_t(hiddenCount())); });
}
