// The real GL backend under SDL's offscreen driver (EGL on Mesa): what the projections say is
// where the renderer draws. Skips only when no GL context can be made on this machine.
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/PngCodec.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/StaticChunks.h"
#include "platform/render/Texture.h"

#include "DriverInitScope.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tp {
namespace {

// Draws small scenes through the GL render system into a byte image and compares pixels, draw
// counts and visibility flags with what the camera's projections predict. One render system serves
// the whole suite, while each test gets a fresh scene, adds objects to it, captures a frame and
// looks up the pixel at a projected world point. That lookup turns y over, because screen y counts
// up from the bottom and image rows run down from the top. Presets and settings outlive a test, so
// the fixture puts back those it relies on. The closing tests cover the null renderer and
// visibility without a picture.
glm::vec3 colorAt(const std::vector<uint8_t>& rgba, glm::ivec2 size, glm::vec2 screen) {
    const int x = std::clamp(int(screen.x), 0, size.x - 1);
    // In an image 240 high, screen y 24 becomes row 240 - 1 - 24 = 215. The clamp keeps a point
    // outside the image on its edge, so the index below stays in range.
    const int y = std::clamp(size.y - 1 - int(screen.y), 0, size.y - 1); // rows are top first
    const uint8_t* p = &rgba[(size_t(y) * size_t(size.x) + size_t(x)) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

// Each channel must be within the tolerance on its own; the default 0.03 is a little over 7 steps
// of 255.
bool near(glm::vec3 a, glm::vec3 b, float tol = 0.03f) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(tol)));
}

// The render system is shared because making a GL context is costly and needs the leak checker's
// exemption; everything else is rebuilt for each test.
class OffscreenRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Has to be set before the render system is made, since SDL picks its video driver when
        // video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::setQuiet(true);
        {
            // The inner block ends the exemption as soon as the context exists. The released
            // pointer is owned by the suite and deleted in TearDownTestSuite.
            test::DriverInitScope driver;
            system_ = RenderSystem::create(RenderSystem::Mode::Offscreen).release();
        }
        // Returns at once for the null renderer, so this also works where no context could be
        // made. It leaves the screen size at 64 by 64, which SetUp replaces.
        test::warmUpDriver(*system_);
    }
    static void TearDownTestSuite() {
        delete system_;
        system_ = nullptr;
    }
    void SetUp() override {
        // The skip returns from SetUp and keeps the test body from running, so nothing below or in
        // the tests meets a renderer without pixels.
        if (system_->mode() == RenderSystem::Mode::Null)
            GTEST_SKIP() << "no GL context can be made here (offscreen EGL)";
        Input::instance().reset();
        Input::instance().setScreenSize({160, 240});
        // The first test leaves this at 0.5; without the reset the tests after it would draw at
        // half resolution.
        RenderPipelineAsset::high().renderScale = 1.0f;
        RenderPipelineAsset::setCurrent(RenderPipelineAsset::high());
        // Fog would mix its own colour into the objects and spoil the comparison with their plain
        // colours.
        RenderSettings::instance().fog = false;
        SceneObject& camObj = scene.createObject("camera");
        camObj.setTag("MainCamera");
        camObj.transform().setPosition({0, 2, -10});
        camObj.transform().lookAt({0, 1, 0});
        camera = &camObj.addComponent<Camera>();
        camera->fieldOfView = 50.0f;
        SceneObject& sun = scene.createObject("sun");
        sun.transform().lookAt(glm::vec3(0.3f, -1.0f, 0.4f));
        light = &sun.addComponent<DirectionalLight>();
    }

    // Each call makes a material of its own, so recolouring one object leaves the others alone.
    // Unlit is the default so that a pixel can be compared directly with the given colour,
    // whatever the sun does.
    MeshRenderer& add(const char* name, std::shared_ptr<Mesh> mesh, glm::vec3 at, glm::vec4 color,
                      Material::Shader shader = Material::Shader::Unlit) {
        auto mat = std::make_shared<Material>(name, shader);
        mat->setColor("_BaseColor", color);
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    }

    // Also sets the size member, which colorAt needs to find a pixel. A failure is reported with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<uint8_t> capture() {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(system_->capture(scene, rgba, size));
        return rgba;
    }

    // Stays null until SetUpTestSuite has run; static because GoogleTest makes a new fixture
    // object for each test.
    static inline RenderSystem* system_ = nullptr;
    Scene scene;
    // This and the light point at components that belong to objects in the scene, so they are good
    // only as long as those objects are.
    Camera* camera = nullptr;
    DirectionalLight* light = nullptr;
    glm::ivec2 size{0};
};

TEST_F(OffscreenRender, ObjectsShowTheirColourWhereTheCameraProjectsThem) {
    const glm::vec3 red(0.9f, 0.1f, 0.1f), green(0.1f, 0.8f, 0.2f), blue(0.15f, 0.3f, 0.9f);
    add("red box", MeshFactory::box(glm::vec3(1.2f)), {2.0f, 1.0f, 0.0f}, glm::vec4(red, 1));
    add("green sphere", MeshFactory::sphere(0.7f), {-2.0f, 1.0f, 0.0f}, glm::vec4(green, 1));
    add("blue cone", MeshFactory::cone(0.6f, 1.2f), {0.0f, 3.0f, 2.0f}, glm::vec4(blue, 1));
    struct Probe {
        glm::vec3 world;
        glm::vec3 color;
    };
    const Probe probes[] = {
        {{2.0f, 1.0f, 0.0f}, red}, {{-2.0f, 1.0f, 0.0f}, green}, {{0.0f, 3.0f, 2.0f}, blue}};
    // The scale changes the resolution drawn at, not the image handed back: the size stays 160 by
    // 240, so the same projected points must hit the same objects at both scales.
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        RenderPipelineAsset::high().renderScale = scale;
        auto rgba = capture();
        ASSERT_EQ(size, glm::ivec2(160, 240));
        for (const Probe& p : probes) {
            const glm::vec3 s = camera->worldToScreenPoint(p.world);
            // A depth of zero or less would put the point at or behind the camera, where its x and
            // y lead to no meaningful pixel.
            ASSERT_GT(s.z, 0.0f);
            EXPECT_TRUE(near(colorAt(rgba, size, s), p.color, 0.06f))
                << "at " << s.x << "," << s.y << " got " << colorAt(rgba, size, s).x << " "
                << colorAt(rgba, size, s).y << " " << colorAt(rgba, size, s).z;
        }
        // Between the objects there is only sky.
        const glm::vec3 gap = camera->worldToScreenPoint({0.0f, 1.0f, 0.0f});
        // The red box begins at x 1.4 and the green sphere ends at x -1.3, so the view through x 0
        // passes between them, and below the cone.
        const glm::vec3 sky = colorAt(rgba, size, gap);
        EXPECT_GT(sky.z, sky.x) << "sky is bluish";
        EXPECT_FALSE(near(sky, red, 0.2f));
    }
}

TEST_F(OffscreenRender, ViewportAndScreenProjectionsAgreeWithTheImageEdges) {
    // A thin pole at the left edge of the view: its viewport x is near 0 and the pixel there is
    // the pole's colour; its screen point is the viewport point times the image size.
    const glm::vec3 target(0, 1, 0);
    // This is the point SetUp aims the camera at, hence the exact middle of the view. On that axis
    // depth equals plain distance, here the root of 101, about 10.05.
    const glm::vec3 v = camera->worldToViewportPoint(target);
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    EXPECT_NEAR(v.z, glm::length(target - camera->transform().position()), 1e-3f);

    // Project a point one tenth in from the bottom-left corner back into the world and draw there.
    glm::vec3 origin, dir;
    // 16 of 160 and 24 of 240 pixels are both one tenth, which is the 0.1 expected of the viewport
    // point below.
    camera->screenPointToRay({16.0f, 24.0f}, origin, dir);
    const glm::vec3 spot = origin + dir * 8.0f;
    add("marker", MeshFactory::sphere(0.15f), spot, glm::vec4(1, 1, 0, 1));
    const glm::vec3 vp = camera->worldToViewportPoint(spot);
    EXPECT_NEAR(vp.x, 0.1f, 1e-3f);
    EXPECT_NEAR(vp.y, 0.1f, 1e-3f);
    // Away from the middle, depth is the distance along the camera's forward axis, not along the
    // slanted ray.
    EXPECT_NEAR(vp.z, glm::dot(spot - camera->transform().position(), camera->transform().forward()), 1e-3f);
    const glm::vec3 s = camera->worldToScreenPoint(spot);
    EXPECT_NEAR(s.x, vp.x * 160.0f, 1e-2f);
    EXPECT_NEAR(s.y, vp.y * 240.0f, 1e-2f);
    auto rgba = capture();
    // Closes the circle: a screen point turned into a ray, then a world position, then drawn,
    // shows up at the pixel it started from.
    EXPECT_TRUE(near(colorAt(rgba, size, s), glm::vec3(1, 1, 0), 0.05f));
    // Behind the camera the depth is negative and x, y mirror (edge markers rely on it).
    const glm::vec3 behind = camera->worldToViewportPoint(
        camera->transform().position() - camera->transform().forward() * 5.0f + camera->transform().right());
    // The point lies 5 behind and 1 to the right. Dividing by the negative depth turns the sign of
    // x, so it lands left of the middle.
    EXPECT_LT(behind.z, 0.0f);
    EXPECT_LT(behind.x, 0.5f);
}

TEST_F(OffscreenRender, VisibilityFollowsTheFrustum) {
    auto& inView = add("in view", MeshFactory::box(), {0, 1, 0}, glm::vec4(1));
    // The camera stands at z -10 and looks towards positive z, so z -20 is behind it.
    auto& behind = add("behind", MeshFactory::box(), {0, 1, -20}, glm::vec4(1));
    auto& aside = add("aside", MeshFactory::box(), {40, 1, 0}, glm::vec4(1));
    capture();
    EXPECT_TRUE(inView.isVisible());
    EXPECT_FALSE(behind.isVisible());
    EXPECT_FALSE(aside.isVisible());
    // The null renderer culls the same way.
    NullRenderer null;
    // Both flags are set to the wrong answer first, so that they come out right only if the null
    // renderer really writes them.
    inView.setVisible(false);
    aside.setVisible(true);
    null.renderFrame(scene, {160, 240}, nullptr, nullptr);
    EXPECT_TRUE(inView.isVisible());
    EXPECT_FALSE(aside.isVisible());
    inView.gameObject().setActive(false);
    capture();
    EXPECT_FALSE(inView.isVisible());
}

TEST_F(OffscreenRender, SunCastsAShadowOnlyWhenThePresetHasShadows) {
    // Adding the light's own position turns the target into a direction. The small z keeps it off
    // the exact vertical, where a look-at has no defined sideways axis.
    light->transform().lookAt(light->transform().position() + glm::vec3(0.0f, -1.0f, 0.01f));
    light->shadowStrength = 0.6f;
    auto& ground = add("ground", MeshFactory::plane({30, 30}), {0, 0, 0}, glm::vec4(0.5f, 0.5f, 0.5f, 1),
                       Material::Shader::Standard);
    (void)ground;
    // Spans -1 to 1 in x and z, 3 above the ground. The camera at height 2 looks in below it, so
    // the slab does not hide the ground it shades.
    add("caster", MeshFactory::box({2, 0.3f, 2}), {0, 3, 0}, glm::vec4(1, 0, 0, 1),
        Material::Shader::Standard);
    // One point lies within the slab's outline and one well outside it, on the same flat plane, so
    // a difference in brightness between them comes from the shadow.
    const glm::vec3 under = camera->worldToScreenPoint({0.0f, 0.0f, -0.5f});
    const glm::vec3 open = camera->worldToScreenPoint({4.0f, 0.0f, -0.5f});
    // Selects the preset before capturing, and returns the pixel under the slab first and the open
    // one second.
    auto lit = [&](RenderPipelineAsset& preset) {
        RenderPipelineAsset::setCurrent(preset);
        auto rgba = capture();
        return std::pair(colorAt(rgba, size, under), colorAt(rgba, size, open));
    };
    auto [shadowed, bright] = lit(RenderPipelineAsset::high());
    EXPECT_LT(shadowed.x, bright.x * 0.75f) << "no shadow under the slab";
    auto [flatUnder, flatOpen] = lit(RenderPipelineAsset::low());
    EXPECT_NEAR(flatUnder.x, flatOpen.x, 0.04f) << "low preset should have no shadows";
}

TEST_F(OffscreenRender, AShadowOnlyRendererIsSeenThroughButKeepsItsShadow) {
    light->transform().lookAt(light->transform().position() + glm::vec3(0.0f, -1.0f, 0.01f));
    light->shadowStrength = 0.6f;
    RenderPipelineAsset::setCurrent(RenderPipelineAsset::high());
    add("ground", MeshFactory::plane({30, 30}), {0, 0, 0}, glm::vec4(0.5f, 0.5f, 0.5f, 1), Material::Shader::Standard);
    MeshRenderer& slab = add("slab", MeshFactory::box({2, 0.3f, 2}), {0, 3, 0}, glm::vec4(1, 0, 0, 1),
                             Material::Shader::Standard);
    // The middle of the slab's front face at z -1, which the camera sees from slightly below.
    const glm::vec3 onSlab = camera->worldToScreenPoint({0.0f, 3.0f, -1.0f});
    const glm::vec3 under = camera->worldToScreenPoint({0.0f, 0.0f, -0.5f});
    const glm::vec3 open = camera->worldToScreenPoint({4.0f, 0.0f, -0.5f});
    auto seen = capture();
    const glm::vec3 slabColour = colorAt(seen, size, onSlab);
    // Compares red with blue instead of expecting an exact red, because this material is shaded by
    // the light.
    EXPECT_GT(slabColour.x, slabColour.z + 0.05f) << "the red slab is drawn";
    // Changed between two captures of the same scene, so the flag alone accounts for what differs.
    slab.shadowOnly = true;
    auto through = capture();
    const glm::vec3 behind = colorAt(through, size, onSlab);
    EXPECT_GT(behind.z, behind.x) << "the camera sees the sky through it";
    // The same ratio as for the visible slab: hiding it from the camera must not lighten its
    // shadow.
    EXPECT_LT(colorAt(through, size, under).x, colorAt(through, size, open).x * 0.75f) << "its shadow stays";
}

TEST_F(OffscreenRender, BlendShapeWeightMovesTheSurface) {
    auto mesh = MeshFactory::box(glm::vec3(1.0f));
    // Every vertex gets the same offset of 2 up, so the shape moves the whole box without
    // deforming it.
    BlendShape up{"up", std::vector<glm::vec3>(mesh->positions.size(), glm::vec3(0, 2, 0)), {}};
    mesh->blendShapes.push_back(up);
    mesh->recalculateBounds();
    auto& r = add("body", mesh, {0, 1, 0}, glm::vec4(1, 0, 1, 1));
    const glm::vec3 rest = camera->worldToScreenPoint({0, 1, 0}),
                    raised = camera->worldToScreenPoint({0, 3, 0});
    auto rgba = capture();
    EXPECT_TRUE(near(colorAt(rgba, size, rest), {1, 0, 1}));
    EXPECT_FALSE(near(colorAt(rgba, size, raised), {1, 0, 1}));
    // Weights are percentages: 100 applies the full offset and takes the box from y 1 to y 3.
    // Being 1 high, it then clears its old place entirely, so the two probes must swap their
    // answers.
    r.setBlendShapeWeight(0, 100.0f);
    rgba = capture();
    EXPECT_FALSE(near(colorAt(rgba, size, rest), {1, 0, 1}));
    EXPECT_TRUE(near(colorAt(rgba, size, raised), {1, 0, 1}));
}

TEST_F(OffscreenRender, SharedMeshesDrawInstancedAndBillboardsInOneCall) {
    auto mesh = MeshFactory::box(glm::vec3(0.3f));
    auto mat = std::make_shared<Material>("crowd");
    for (int i = 0; i < 100; ++i) {
        SceneObject& o = scene.createObject("box");
        o.transform().setPosition({float(i % 10) * 0.35f + 0.3f, 0.5f + float(i / 10) * 0.3f, 0});
        // All 100 share one mesh and one material, which lets a single draw cover them.
        o.addComponent<MeshRenderer>(mesh, mat);
    }
    RenderPipelineAsset::setCurrent(RenderPipelineAsset::low()); // no shadow pass
    camera->transform().setPosition({1.9f, 2.0f, -10.0f}); // the boxes in one cell of the ground
    camera->transform().lookAt({1.9f, 1.0f, 0.0f});
    capture();
    const RenderStats base = system_->lastStats();
    EXPECT_EQ(base.visibleRenderers, 100u);
    EXPECT_EQ(base.drawCalls, 3u) << "sky, one draw of the boxes, composite";
    // The sky and the composite together add the 2 extra triangles.
    EXPECT_EQ(base.triangles, 100u * mesh->triangleCount() + 2u);

    auto& a = scene.createObject("sparks").addComponent<BillboardBatch>();
    auto& b = scene.createObject("smoke").addComponent<BillboardBatch>();
    // Spark 10 sits at x 1.0, the point probed below. At z -2 the sparks are nearer to the camera
    // than the boxes at z 0.
    for (int i = 0; i < 30; ++i) a.add({float(i) * 0.1f, 2, -2}, 0.2f, {1, 0.8f, 0.2f, 1});
    for (int i = 0; i < 20; ++i) b.add({float(i) * 0.1f, 3, 0}, 0.4f, {1, 1, 1, 0.5f});
    auto rgba = capture();
    EXPECT_EQ(system_->lastStats().billboards, 50u);
    // Two separate batches, 30 and 20 billboards, cost one more draw between them.
    EXPECT_EQ(system_->lastStats().drawCalls, base.drawCalls + 1);
    const glm::vec3 spark = camera->worldToScreenPoint({1.0f, 2.0f, -2.0f});
    EXPECT_GT(colorAt(rgba, size, spark).x, 0.9f);
}

// Moving things with big meshes: materials that are only a colour share one draw per mesh and
// keep their colours; a textured one draws apart. The shadow pass draws each mesh once whatever
// its materials, and leaves out casters whose shadow cannot reach what the camera sees.
TEST_F(OffscreenRender, ColourOnlyMaterialsShareADrawAndShadowsBatchByMesh) {
    light->transform().lookAt(light->transform().position() + glm::vec3(0.0f, -1.0f, 0.01f));
    light->shadowStrength = 0.6f;
    // Each call builds a new mesh, so the two balls made later share nothing with the three
    // coloured ones and would add draws of their own if they were not culled.
    auto bigBall = [] { return MeshFactory::sphere(0.5f, 24, 16); };
    auto cube = bigBall();
    // With fewer vertices the moving objects would take the merging path, and the draw counts
    // below would say nothing about instancing.
    ASSERT_GT(cube->vertexCount(), StaticChunks::kMovingVertices) << "drawn instanced, not merged";
    const glm::vec3 colours[3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.2f}, {0.15f, 0.3f, 0.9f}};
    const glm::vec3 places[3] = {{-2.5f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {2.5f, 1.0f, 0.0f}};
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 3; ++i) all.push_back(&add("cube", cube, places[i], glm::vec4(colours[i], 1)));
    MeshRenderer& textured = add("textured", cube, {0.0f, 3.0f, 0.0f}, glm::vec4(1));
    textured.material()->setTexture("_MainTex", Texture::solid({1.0f, 0.9f, 0.1f, 1.0f}));
    // Behind the camera, where no shadow of it can fall in view, and far aside.
    all.push_back(&add("behind", bigBall(), {0.0f, 1.0f, -24.0f}, glm::vec4(1)));
    all.push_back(&add("aside", bigBall(), {80.0f, 1.0f, 20.0f}, glm::vec4(1)));
    // Set every frame, as a running body is: never still long enough to be merged.
    auto moving = [&] {
        // Writing the position it already has is enough to count as moving, while the object stays
        // at the place the colour probes expect.
        for (MeshRenderer* r : all) r->transform().setPosition(r->transform().position());
        return capture();
    };

    RenderPipelineAsset::setCurrent(RenderPipelineAsset::low()); // no shadow pass
    // The result of this first frame is dropped; counts and colours are read from the second.
    moving();
    auto rgba = moving();
    EXPECT_EQ(system_->lastStats().drawCalls, 4u) << "sky, the colour-only cubes, the textured cube, composite";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(colorAt(rgba, size, camera->worldToScreenPoint(places[i])), colours[i], 0.06f)) << i;
    EXPECT_TRUE(near(colorAt(rgba, size, camera->worldToScreenPoint({0.0f, 3.0f, 0.0f})), {1.0f, 0.9f, 0.1f}, 0.06f));

    RenderPipelineAsset::setCurrent(RenderPipelineAsset::high());
    moving();
    // Four renderers with three colours and a texture use this mesh, yet depth needs none of that,
    // so one draw serves them. The ball behind the camera and the one far aside must add no draw.
    EXPECT_EQ(system_->lastStats().shadowDrawCalls, 1u) << "one depth draw of the cube mesh, nothing else";
}

// Things that stay put are merged into one draw per cell; what moves, changes colour or is
// switched off shows its new state on the very next frame, and rejoins once it keeps still.
TEST_F(OffscreenRender, StillObjectsMergeAndChangesShowAtOnce) {
    RenderPipelineAsset::setCurrent(RenderPipelineAsset::low()); // no shadow pass
    camera->transform().setPosition({2.0f, 3.0f, -8.0f});
    camera->transform().lookAt({2.0f, 1.0f, 2.0f});
    std::vector<MeshRenderer*> boxes;
    std::vector<glm::vec3> places, colours;
    for (int i = 0; i < 9; ++i) {
        // A grid of three by three, 1.2 apart for boxes 0.8 wide. The slight shift in depth and
        // the separate colours make a box drawn in the wrong place show up.
        places.push_back({0.8f + 1.2f * float(i % 3), 0.5f + 1.2f * float(i / 3), 1.0f + 0.1f * float(i)});
        colours.push_back({0.2f + 0.09f * float(i), 0.9f - 0.08f * float(i), 0.3f + 0.05f * float(i % 4)});
        // A mesh of its own each, as generated props have: instancing cannot share these.
        boxes.push_back(&add("box", MeshFactory::box(glm::vec3(0.8f)), places.back(), glm::vec4(colours.back(), 1)));
    }
    auto colourOf = [&](const std::vector<uint8_t>& rgba, glm::vec3 at) {
        return colorAt(rgba, size, camera->worldToScreenPoint(at));
    };
    auto rgba = capture();
    // Merged on the very first capture, with no waiting period for objects that have not changed
    // yet.
    EXPECT_EQ(system_->lastStats().drawCalls, 3u) << "sky, the merged boxes, composite";
    EXPECT_EQ(system_->lastStats().visibleRenderers, 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(boxes[i]->isVisible()) << i;
        EXPECT_TRUE(near(colourOf(rgba, places[i]), colours[i], 0.06f)) << i;
    }

    // Knocked away, recoloured, switched off: each shows on the next frame.
    const glm::vec3 away(4.5f, 0.4f, 3.0f);
    boxes[0]->transform().setPosition(away);
    // Reaches this box only, as add gave each its own material.
    boxes[4]->material()->setColor("_BaseColor", {1.0f, 1.0f, 0.0f, 1.0f});
    boxes[8]->gameObject().setActive(false);
    rgba = capture();
    EXPECT_TRUE(near(colourOf(rgba, away), colours[0], 0.06f)) << "drawn where it is now";
    EXPECT_FALSE(near(colourOf(rgba, places[0]), colours[0], 0.1f)) << "and no longer where it was";
    EXPECT_TRUE(near(colourOf(rgba, places[4]), {1.0f, 1.0f, 0.0f}, 0.06f));
    EXPECT_FALSE(near(colourOf(rgba, places[8]), colours[8], 0.1f));
    // Six boxes remain in the merged draw, boxes 0 and 4 share the extra one, and box 8 is
    // switched off.
    EXPECT_EQ(system_->lastStats().drawCalls, 4u) << "the still ones merged, the changed ones in one draw of their own";

    // The changed boxes must go this many frames without a change before they rejoin. Their new
    // place and colour have to survive the merge, which the probes after it confirm.
    for (int i = 0; i < StaticChunks::kStillFrames; ++i) rgba = capture();
    EXPECT_EQ(system_->lastStats().drawCalls, 3u) << "back in the merged draw once still";
    EXPECT_TRUE(near(colourOf(rgba, away), colours[0], 0.06f));
    EXPECT_TRUE(near(colourOf(rgba, places[4]), {1.0f, 1.0f, 0.0f}, 0.06f));

    // All of them moving every frame, as people do: one draw, each where it is this frame.
    places[0] = away;
    for (int frame = 1; frame <= 3; ++frame) {
        // Measured from the starting places, not from the last frame: -0.4, -0.8, then -1.2. A
        // picture one frame late would therefore miss the probes.
        const glm::vec3 step(0.0f, 0.0f, -0.4f * float(frame));
        // Stops at 8 because the last box is still inactive.
        for (int i = 0; i < 8; ++i) boxes[i]->transform().setPosition(places[i] + step);
        rgba = capture();
        SCOPED_TRACE(frame);
        EXPECT_EQ(system_->lastStats().drawCalls, 3u) << "sky, the moving boxes, composite";
        // Box 4 is left out because it was painted yellow and no longer matches its entry in
        // colours.
        for (int i : {0, 1, 2, 3, 5, 6, 7})
            EXPECT_TRUE(near(colourOf(rgba, places[i] + step), colours[i], 0.06f)) << i;
    }
}

TEST_F(OffscreenRender, CameraIntoAnImageAndPngRoundTrip) {
    add("red box", MeshFactory::box(glm::vec3(3.0f)), {0, 1, 0}, glm::vec4(1, 0, 0, 1));
    std::vector<uint8_t> rgba;
    // Takes its own size, independent of the 160 by 240 screen.
    ASSERT_TRUE(system_->renderCamera(scene, *camera, 64, 64, rgba)); // square, like the character picture
    // An empty size is refused. The refused call must leave the buffer as it was, since the lines
    // below still read the first picture from it.
    EXPECT_FALSE(system_->renderCamera(scene, *camera, 0, 64, rgba));
    EXPECT_TRUE(near(colorAt(rgba, {64, 64}, {32, 32}), {1, 0, 0}));
    const std::vector<uint8_t> png = PngCodec::encode(rgba, 64, 64);
    // A PNG file opens with an 8 byte signature whose second byte is the letter P, so a real image
    // must be longer than that.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    std::string error;
    // Gives null on failure and puts the reason in error. PNG loses nothing, so the centre pixel
    // is compared exactly.
    auto decoded = Texture::decode(png, error);
    ASSERT_TRUE(decoded) << error;
    // Decoded textures are bottom-up; the centre is the same either way, a corner is not red.
    EXPECT_EQ(decoded->pixel(32, 32), glm::vec4(rgba[(32 * 64 + 32) * 4] / 255.0f, 0, 0, 1));
    EXPECT_FALSE(Texture::decode(std::vector<uint8_t>{1, 2, 3}, error));
    EXPECT_FALSE(error.empty());
}

TEST(RenderSystemFallback, NoGlContextMeansTheNullRendererAndAClearLine) {
    std::vector<std::string> lines;
    Log::setQuiet(true);
    // The sink is a plain function pointer, so the lambda captures nothing and gets the vector
    // through the user pointer.
    Log::setSink(
        [](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
        &lines);
    WindowOptions o;
    // SDL refuses an unknown driver name, which makes context creation fail on any machine.
    o.driver = "no-such-video-driver";
    test::DriverInitScope driver;
    auto rs = RenderSystem::create(RenderSystem::Mode::Offscreen, o);
    // Taken off before the first assertion that can leave the test early; otherwise the log would
    // keep a pointer to a vector that is gone.
    Log::setSink(nullptr, nullptr);
    EXPECT_EQ(rs->mode(), RenderSystem::Mode::Null);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("null renderer"), std::string::npos) << lines.back();
    // The game goes on: frames run, culling still marks visibility, screenshots say why not.
    Scene scene;
    // The scene is handed a plain pointer while rs keeps ownership, so the system is removed again
    // at the end, before either is destroyed.
    scene.addSystem(rs.get());
    SceneObject& cam = scene.createObject("cam");
    cam.transform().setPosition({0, 0, -5});
    cam.addComponent<Camera>();
    auto mat = std::make_shared<Material>();
    auto& box = scene.createObject("box").addComponent<MeshRenderer>(MeshFactory::box(), mat);
    scene.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(box.isVisible());
    // The returned text carries the reason for the failure, so a caller can show it.
    EXPECT_NE(rs->screenshot(scene, "/tmp/never-written.png").find("null renderer"), std::string::npos);
    scene.removeSystem(rs.get());
}

// Frames without a picture cull only the renderers somebody asks about: a first question is
// answered against the last frame's cameras, and the frames after it follow every move of the
// renderer and the camera, and either going inactive.
TEST(HeadlessVisibility, AskedRenderersFollowTheFrustumFrameByFrame) {
    auto rs = RenderSystem::createHeadless();
    Scene scene;
    scene.addSystem(rs.get());
    SceneObject& cam = scene.createObject("cam");
    cam.transform().setPosition({0, 0, -5});
    cam.addComponent<Camera>();
    auto mat = std::make_shared<Material>();
    auto box = [&](const char* name, glm::vec3 at) -> MeshRenderer& {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<MeshRenderer>(MeshFactory::box(), mat);
    };
    MeshRenderer& front = box("front", {0, 0, 0});
    MeshRenderer& aside = box("aside", {40, 0, 0});
    // Left unasked until the last lines, so that its first question comes after several frames
    // have run.
    MeshRenderer& late = box("late", {40, 0, 0});
    scene.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(front.isVisible());
    EXPECT_FALSE(aside.isVisible());
    front.transform().setPosition({0, 0, -20}); // behind the camera
    aside.transform().setPosition({0, 0, 0});
    scene.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(front.isVisible());
    EXPECT_TRUE(aside.isVisible());
    // From z -30 the renderer at z -20 is in front again: moving the camera alone must change the
    // answer.
    cam.transform().setPosition({0, 0, -30});
    scene.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(front.isVisible());
    // Without an active camera nothing counts as visible, not even what stood in view a frame ago.
    cam.setActive(false);
    scene.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(front.isVisible());
    EXPECT_FALSE(aside.isVisible());
    cam.setActive(true);
    // The camera is back but this renderer is off, so the two must now get different answers.
    aside.gameObject().setActive(false);
    scene.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(front.isVisible());
    EXPECT_FALSE(aside.isVisible());
    // Never asked until now, and moved into view since the last frame: judged where it stands.
    late.transform().setPosition({0, 0, 0});
    // No frame runs between the move and this question. The answer combines the new position with
    // the last frame's camera at z -30, which has the origin in view.
    EXPECT_TRUE(late.isVisible());
    scene.removeSystem(rs.get());
}

TEST(NullRenderer, HasNoPixelsAndSaysSo) {
    NullRenderer null;
    RenderTarget t(4, 4);
    std::vector<uint8_t> rgba;
    // False tells the caller that the buffer holds no picture, instead of passing off a blank one
    // as a result.
    EXPECT_FALSE(null.readPixels(t, rgba));
    EXPECT_TRUE(null.isNull());
}

} // namespace
} // namespace tp
