/*
 * Sorts the usable renderers under a root by material, switches them off, then merges each
 * material's parts into one mesh and adds a renderer for it to the root. The count returned is of
 * renderers switched off, so zero means nothing was added.
 */
#include "platform/render/StaticBatcher.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"

#include <map>

namespace tp {

int StaticBatcher::combine(SceneObject& root) {
    std::vector<MeshRenderer*> renderers;
    root.getComponentsInChildren(renderers);
    // Parts are baked in the root's space because the new renderers sit on the root, whose own
    // matrix is applied again when they are drawn.
    const glm::mat4 toRoot = glm::inverse(root.transform().worldMatrix());
    std::map<Material*, std::vector<MeshFactory::Part>> parts;
    std::map<Material*, std::shared_ptr<Material>> owners;
    int folded = 0;
    for (MeshRenderer* r : renderers) {
        // Blend-shaped meshes keep their own renderer (their weight changes).
        if (!r->isActiveAndEnabled() || !r->mesh() || !r->material() || !r->mesh()->blendShapes.empty())
            continue;
        parts[r->material()].push_back({r->mesh(), toRoot * r->transform().worldMatrix(), glm::vec4(1.0f)});
        owners[r->material()] = r->sharedMaterial();
        r->setEnabled(false);
        ++folded;
    }
    for (auto& [material, list] : parts) {
        auto mesh = MeshFactory::merge(list);
        root.addComponent<MeshRenderer>(mesh, owners[material]);
    }
    return folded;
}

} // namespace tp
