// The UI drawn by the real GL backend offscreen: shapes, fills and text show up where the
// layout puts them.
#include "UiFixture.h"
#include "../render/DriverInitScope.h"

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateOverlay.h"
#include "platform/ui/Text.h"
#include "platform/ui/VectorImage.h"

#include <cstdlib>

namespace tp {
namespace {

glm::vec4 pixel(const std::vector<uint8_t>& rgba, glm::ivec2 size, glm::vec2 p) {
    const int x = std::clamp(int(p.x), 0, size.x - 1), y = std::clamp(size.y - 1 - int(p.y), 0, size.y - 1);
    const uint8_t* q = &rgba[(size_t(y) * size_t(size.x) + size_t(x)) * 4];
    return glm::vec4(q[0], q[1], q[2], q[3]) / 255.0f;
}

class UiRender : public test::UiFixture {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::setQuiet(true);
        {
            test::DriverInitScope driver;
            render_ = RenderSystem::create(RenderSystem::Mode::Offscreen).release();
        }
        test::warmUpDriver(*render_);
    }
    static void TearDownTestSuite() { delete render_; }
    void SetUp() override {
        UiFixture::SetUp();
        if (render_->mode() == RenderSystem::Mode::Null)
            GTEST_SKIP() << "no GL context can be made here (offscreen EGL)";
        render_->addOverlay(&ui);
        Input::instance().setScreenSize({270, 480});
    }
    void TearDown() override {
        if (render_) render_->removeOverlay(&ui);
        UiFixture::TearDown();
    }
    std::vector<uint8_t> capture() {
        frame();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(render_->capture(scene, rgba, size));
        return rgba;
    }
    static inline RenderSystem* render_ = nullptr;
    glm::ivec2 size{0};
};

TEST_F(UiRender, ShapesFillsAndTextAppearWhereLaidOut) {
    // A red rounded panel in the middle; corners left open by the rounding.
    auto& panel = element("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
    auto& shape = panel.gameObject().addComponent<VectorImage>();
    shape.color = {1, 0, 0, 1};
    shape.cornerRadius = 200;
    // A green bar filled halfway from the left at the bottom.
    auto& bar = element("bar", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {-80, 100});
    auto& fill = bar.gameObject().addComponent<Image>();
    fill.color = {0, 1, 0, 1};
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.5f;
    // White text near the top.
    auto& label = element("label", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 300});
    auto& text = label.gameObject().addComponent<Text>();
    text.setText("<size=200>##</size>");
    text.color = {1, 1, 1, 1};
    auto rgba = capture();
    ASSERT_EQ(size, glm::ivec2(270, 480));
    const glm::vec2 c = panel.screenCentre();
    EXPECT_EQ(pixel(rgba, size, c), glm::vec4(1, 0, 0, 1));
    // The panel's corner is outside the rounding: not red.
    const glm::vec2 corner = glm::vec2(panel.toScreen * glm::vec3(panel.rectMin + glm::vec2(8.0f), 1.0f));
    EXPECT_LT(pixel(rgba, size, corner).x, 0.9f);
    // Left quarter of the bar green, right quarter not.
    const glm::vec2 barLeft =
        glm::vec2(bar.toScreen * glm::vec3(glm::mix(bar.rectMin, bar.rectMax, glm::vec2(0.25f, 0.5f)), 1.0f));
    const glm::vec2 barRight =
        glm::vec2(bar.toScreen * glm::vec3(glm::mix(bar.rectMin, bar.rectMax, glm::vec2(0.75f, 0.5f)), 1.0f));
    EXPECT_EQ(pixel(rgba, size, barLeft), glm::vec4(0, 1, 0, 1));
    EXPECT_NE(pixel(rgba, size, barRight), glm::vec4(0, 1, 0, 1));
    // Some white text pixels in the label's band.
    int white = 0;
    const glm::vec2 lo = glm::vec2(label.toScreen * glm::vec3(label.rectMin, 1.0f));
    const glm::vec2 hi = glm::vec2(label.toScreen * glm::vec3(label.rectMax, 1.0f));
    for (int y = int(lo.y); y < int(hi.y); ++y)
        for (int x = int(lo.x); x < int(hi.x); ++x)
            if (pixel(rgba, size, {float(x), float(y)}) == glm::vec4(1)) ++white;
    EXPECT_GT(white, 50);
    // Fading the panel to nothing removes it.
    shape.color.w = 0.0f;
    rgba = capture();
    EXPECT_NE(pixel(rgba, size, c), glm::vec4(1, 0, 0, 1));
}

TEST_F(UiRender, ImmediateOverlayBoxIsAnOutline) {
    struct Boxer : Component {
        void lateUpdate() override {
            ImmediateOverlay::setColor({1, 1, 0, 1});
            ImmediateOverlay::box({100, 200, 40, 40}, 3.0f);
        }
    };
    scene.createObject("boxer").addComponent<Boxer>();
    auto rgba = capture();
    EXPECT_EQ(pixel(rgba, size, {101, 220}), glm::vec4(1, 1, 0, 1));
    EXPECT_NE(pixel(rgba, size, {120, 220}), glm::vec4(1, 1, 0, 1)) << "the inside stays open";
}

} // namespace
} // namespace tp
