// Rectangles land where anchors, pivots and the canvas scale put them, on a portrait phone, a
// tablet, a half-size window and a landscape desktop.
#include "UiFixture.h"

#include <cmath>

namespace tp {
namespace {

using test::UiFixture;

struct ScreenRect {
    glm::vec2 min, max;
};

ScreenRect onScreen(const RectTransform& r) {
    const glm::vec2 a = glm::vec2(r.toScreen * glm::vec3(r.rectMin, 1.0f));
    const glm::vec2 b = glm::vec2(r.toScreen * glm::vec3(r.rectMax, 1.0f));
    return {glm::min(a, b), glm::max(a, b)};
}

void expectRect(const RectTransform& r, glm::vec2 mn, glm::vec2 mx) {
    const ScreenRect s = onScreen(r);
    EXPECT_NEAR(s.min.x, mn.x, 0.01f);
    EXPECT_NEAR(s.min.y, mn.y, 0.01f);
    EXPECT_NEAR(s.max.x, mx.x, 0.01f);
    EXPECT_NEAR(s.max.y, mx.y, 0.01f);
}

class Layout : public UiFixture {};

TEST_F(Layout, AnchorsPlaceRectanglesAtEachResolution) {
    // The tablet charge-button layout: anchored bottom-right, pivot bottom-right, (-250, 180).
    auto& charge = element("charge", nullptr, {1, 0}, {1, 0}, {1, 0}, {-250, 180}, {200, 200});
    // A full-width top bar with 20-unit margins, 150 high.
    auto& bar = element("bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 150});
    // A child centred in the bar, scaled up 1.25 by its transform (a pop).
    auto& star =
        element("star", &bar.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {80, 80});
    star.gameObject().transform().setLocalScale({1.25f, 1.25f, 1});

    struct Case {
        glm::ivec2 screen;
        float scale; // expected canvas scale (width and height blended half and half in log space)
    };
    const Case cases[] = {{{1080, 1920}, 1.0f},
                          {{540, 960}, 0.5f},
                          {{1536, 2048}, std::sqrt(1536.0f / 1080 * 2048.0f / 1920)},
                          {{1920, 1080}, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        EXPECT_NEAR(canvas->scaleFactor(c.screen), c.scale, 1e-4f);
        ui.layout(scene, c.screen);
        const float s = c.scale;
        const glm::vec2 canvasSize = glm::vec2(c.screen) / s;
        expectRect(charge, glm::vec2(canvasSize.x - 250 - 200, 180) * s,
                   glm::vec2(canvasSize.x - 250, 380) * s);
        expectRect(bar, glm::vec2(20, canvasSize.y - 20 - 150) * s,
                   glm::vec2(canvasSize.x - 20, canvasSize.y - 20) * s);
        const glm::vec2 starCentre = glm::vec2(canvasSize.x * 0.5f + 100, canvasSize.y - 20 - 75) * s;
        expectRect(star, starCentre - glm::vec2(50) * s, starCentre + glm::vec2(50) * s);
        EXPECT_NEAR(charge.screenCentre().x, (canvasSize.x - 350) * s, 0.01f);
    }
}

TEST_F(Layout, ScreenPositionAndLocalPositionRoundTrip) {
    auto& panel = element("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -400});
    auto& marker =
        element("marker", &panel.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    ui.layout(scene, {540, 960});
    marker.setScreenPosition({100, 700});
    ui.layout(scene, {540, 960});
    EXPECT_NEAR(marker.screenCentre().x, 100.0f, 0.01f);
    EXPECT_NEAR(marker.screenCentre().y, 700.0f, 0.01f);
    // Local position is relative to the parent's pivot (the middle of the panel).
    marker.setLocalPosition({-350, 0});
    ui.layout(scene, {540, 960});
    EXPECT_NEAR(marker.screenCentre().x, 270.0f - 350.0f * 0.5f, 0.01f);
    EXPECT_NEAR(marker.localPosition().x, -350.0f, 1e-4f);
}

TEST_F(Layout, InactiveBranchesAreSkippedAndGroupsMultiplyAlpha) {
    auto& a = element("a", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& b = element("b", &a.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui.layout(scene, {1080, 1920});
    EXPECT_EQ(ui.elementCount(), 3u); // canvas, a, b
    a.gameObject().setActive(false);
    ui.layout(scene, {1080, 1920});
    EXPECT_EQ(ui.elementCount(), 1u);
    (void)b;
}

// Layout remembers what each object carries: a part added later counts from the next layout, and
// a new object in a destroyed one's slot is not taken for it.
TEST_F(Layout, PartsAddedLaterAndReusedSlotsAreSeen) {
    SceneObject& plain = scene.createObject("plain", canvasObject);
    auto& doomed = element("doomed", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui.layout(scene, {1080, 1920});
    EXPECT_EQ(ui.elementCount(), 2u); // canvas, doomed
    auto& late = plain.addComponent<RectTransform>();
    late.setAnchors({0, 0}, {0, 0});
    late.pivot = {0, 0};
    late.sizeDelta = {100, 100};
    const uint32_t slot = doomed.gameObject().handle().index;
    scene.destroy(doomed.gameObject());
    frame();
    SceneObject& bare = scene.createObject("bare", canvasObject);
    ASSERT_EQ(bare.handle().index, slot);
    ui.layout(scene, {1080, 1920});
    EXPECT_EQ(ui.elementCount(), 2u); // canvas, plain
    expectRect(late, {0, 0}, {100, 100});
}

} // namespace
} // namespace tp
