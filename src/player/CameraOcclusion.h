#pragma once
// Hides what stands between the game camera and the character (trees, bushes, walls, fences)
// and shows it again once the view is clear. Sits on the game camera. The line of sight runs
// from the camera to the character's chest and to the top of its head; each cover object is
// tested by the box around its renderers, measured once when the component starts (cover
// never moves). A hidden object comes back only when both lines pass it by `margin`, so its
// edge does not flicker. While the camera is off (menus) everything is shown. A hidden object
// still casts its shadow (its renderers draw into shadow maps only) and keeps its colliders.
// No allocation after start; main thread only, after the camera rig has moved (lateUpdate).
#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <vector>

namespace tp {
class MeshRenderer;
}

class CameraOcclusion : public tp::Component {
    TP_COMPONENT(CameraOcclusion, tp::Component)
    tp::Transform* target = nullptr;   // the character
    std::vector<tp::SceneObject*> cover; // set before start
    TP_FIELD(float, margin, 0.4f);

    int hiddenCount() const;

    void start() override;
    void lateUpdate() override;
    void onDisable() override;
    void expose(tp::FieldTable& t) override;

    // True when the segment from a to b passes through the box grown by pad on every side.
    static bool segmentHitsBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& min, const glm::vec3& max,
                               float pad);

  private:
    struct Entry {
        glm::vec3 min{0.0f}, max{0.0f};
        uint32_t first = 0, count = 0;
        bool hidden = false;
    };
    void setHidden(Entry& e, bool hidden);
    void showAll();
    std::vector<Entry> entries_;
    std::vector<tp::MeshRenderer*> renderers_;
};
