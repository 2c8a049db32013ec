#pragma once
// The OpenGL backend (3.3 core, shaders in the GLSL ES 3.00 subset so an ES 3.0 context runs
// them too). Per screen camera: a sun shadow map, the sky gradient, instanced flat-shaded
// meshes with hemisphere ambient and fog, billboards in one draw; the 3D view draws at the
// preset's render scale with its anti-aliasing, is graded when post-processing is on, and
// the UI overlay goes on top at full resolution. Needs a current GL context.
#include "platform/render/Renderer.h"
#include "platform/render/SceneCollector.h"

#include <glm/mat4x4.hpp>
#include <memory>

namespace tp {

class Mesh;
class Texture;
class Material;

class GlRenderer : public Renderer {
  public:
    // es: the context is OpenGL ES 3.0 (shader header differs).
    explicit GlRenderer(bool es);
    ~GlRenderer() override;
    // False (with error) when the shaders do not build on this context.
    bool init(std::string& error);

    bool isNull() const override { return false; }
    std::string describe() const override;
    void renderFrame(Scene& scene, glm::ivec2 screen, const DrawList2D* overlay, RenderTarget* into) override;
    void renderCamera(Scene& scene, Camera& camera, RenderTarget& into) override;
    bool readPixels(RenderTarget& target, std::vector<uint8_t>& rgba) override;

    struct Impl; // public so the resource release hook can reach it

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tp
