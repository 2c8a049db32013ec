#pragma once
// The Mesa / EGL driver keeps a few kilobytes it never frees once a GL context has been made
// (a bare SDL program leaks the same 7 KB). Under the leak checker, tests make their context
// inside this scope so the driver's own allocations are not reported; everything of ours
// allocated later is still checked.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tp::test {

struct DriverInitScope {
#if defined(__SANITIZE_ADDRESS__)
    DriverInitScope() { __lsan_disable(); }
    ~DriverInitScope() { __lsan_enable(); }
#else
    DriverInitScope() {} // user-provided, so a scope variable is not "unused"
    ~DriverInitScope() {}
#endif
};

} // namespace tp::test

#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace tp::test {

// Draws one frame with every pass (shadow, sky, meshes, billboards, overlay) inside the scope:
// llvmpipe builds its per-state code on first use and keeps part of it for good.
inline void warmUpDriver(RenderSystem& rs) {
    if (rs.mode() == RenderSystem::Mode::Null) return;
    DriverInitScope driver;
    Scene scene;
    Input::instance().setScreenSize({64, 64});
    SceneObject& cam = scene.createObject("cam");
    cam.transform().setPosition({0, 1, -5});
    cam.addComponent<Camera>();
    scene.createObject("sun").addComponent<DirectionalLight>();
    scene.createObject("box").addComponent<MeshRenderer>(MeshFactory::box(), std::make_shared<Material>());
    scene.createObject("bb").addComponent<BillboardBatch>().add({0, 1, 0}, 1.0f, glm::vec4(1.0f));
    struct Quad : OverlaySource {
        void buildOverlay(DrawList2D& out, glm::ivec2) override {
            const glm::vec2 p[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, uv[4] = {};
            out.addQuad(p, uv, 0xffffffffu, p, glm::vec4(5, 5, 2, 1));
        }
    } quad;
    rs.addOverlay(&quad);
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    rs.capture(scene, rgba, size);
    rs.removeOverlay(&quad);
}

} // namespace tp::test
