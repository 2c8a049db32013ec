/*
 * Checks where a marker for a place in the world lands on the screen and which picture it shows.
 * The first tests call markerPointFromViewport directly with a viewport point and a screen size,
 * and cover points behind the camera, margins that do not fit and values that are not numbers. The
 * scene tests build a camera, a canvas and one marker, move the place, run a few frames and read
 * the sprite, the mirroring and the position that the controller has set.
 */
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "props/targetController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tp;

namespace {

// With the margins checked below, 50 at the sides and 350 at top and bottom, this screen leaves a
// marker x from 50 to 1030 and y from 350 to 1570.
constexpr glm::vec2 kPhone{1080.0f, 1920.0f};
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The margins are written out here and not read from the controller, so a change to its defaults
// fails these tests. The finite check comes first and prints the point, since a value that is not
// a number would fail the comparisons without saying why.
void expectInsideMargins(glm::vec2 p, glm::vec2 screen = kPhone) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
    EXPECT_GE(p.x, 50.0f);
    EXPECT_LE(p.x, screen.x - 50.0f);
    EXPECT_GE(p.y, 350.0f);
    EXPECT_LE(p.y, screen.y - 350.0f);
}

// A negative depth means behind the camera, where the point is first flipped to (1 - x, 1 - y). So
// (-3, -2) becomes (4, 3), (1, 1) becomes the corner (0, 0), where scaling by the larger
// coordinate has nothing to divide by, and (1.5, 2.5) becomes (-0.5, -1.5).
TEST(TargetMarker, EveryViewportPointLandsInsideTheMargins) {
    const targetController t;
    const struct {
        const char* what;
        glm::vec3 viewport;
    } cases[] = {
        {"on screen", {0.5f, 0.5f, 10.0f}},
        {"far right", {4.0f, 0.5f, 10.0f}},
        {"below", {0.5f, -3.0f, 10.0f}},
        {"behind, below left", {0.2f, 0.3f, -5.0f}},
        {"behind, flipped point right of and above the corner", {-3.0f, -2.0f, -5.0f}},
        {"behind, flipped point exactly at the corner (divides by zero)", {1.0f, 1.0f, -5.0f}},
        {"behind, flipped point below left of the corner", {1.5f, 2.5f, -5.0f}},
        {"behind at the centre of a flip", {0.5f, 0.5f, -0.0001f}},
        {"huge", {1e30f, -1e30f, 3.0f}},
        {"depth not a number", {0.4f, 0.6f, kNaN}},
        {"x not a number, behind", {kNaN, 0.5f, -1.0f}},
        {"everything not a number", {kNaN, kNaN, kNaN}},
        {"infinite", {std::numeric_limits<float>::infinity(), 0.5f, 2.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectInsideMargins(t.markerPointFromViewport(c.viewport, kPhone));
    }
}

TEST(TargetMarker, APlaceBehindTheCameraSitsOnTheRightOrTopEdge) {
    const targetController t;
    // Flipped: (0.8, 0.3) scaled to (1, 0.375): the right edge.
    const glm::vec2 right = t.markerPointFromViewport({0.2f, 0.7f, -4.0f}, kPhone);
    // The right edge is at 1080, and the side margin of 50 pulls the marker back to 1030.
    EXPECT_FLOAT_EQ(right.x, 1030.0f);
    // This comes to 720, which lies between the margins, so the height passes through unchanged.
    EXPECT_NEAR(right.y, 0.375f * 1920.0f, 1e-3f);
    // Flipped: (0.25, 0.9) scaled to (0.28, 1): the top edge, held under the top margin.
    const glm::vec2 top = t.markerPointFromViewport({0.75f, 0.1f, -4.0f}, kPhone);
    // This comes to 300, free of the side margins, while the top edge at 1920 is held down to
    // 1570.
    EXPECT_NEAR(top.x, 0.25f / 0.9f * 1080.0f, 1e-2f);
    EXPECT_FLOAT_EQ(top.y, 1570.0f);
    // Nothing to the right or top after the flip: out from the centre towards it, to the
    // bottom-left quadrant's edge.
    const glm::vec2 corner = t.markerPointFromViewport({1.5f, 1.2f, -4.0f}, kPhone);
    EXPECT_FLOAT_EQ(corner.x, 50.0f);
    // The flip gives (-0.5, -0.2). The exact height is left open, and the test asks just for the
    // lower half of the screen, below 960.
    EXPECT_LT(corner.y, 960.0f);
}

TEST(TargetMarker, MarginsWiderThanTheScreenPutTheMarkerInTheMiddle) {
    targetController t;
    // Margins of 400 on a width of 600 would put the lower limit at 400 and the upper one at 200,
    // and the height is as impossible with 900 of 1000. No point satisfies both limits, so the
    // middle, (300, 500), is expected whatever the viewport point was.
    t.m_edgeBuffer = 400.0f;
    t.m_edgeBuffer_y = 900.0f;
    const glm::vec2 small{600.0f, 1000.0f};
    const glm::vec2 p = t.markerPointFromViewport({0.9f, 0.1f, 3.0f}, small);
    EXPECT_FLOAT_EQ(p.x, 300.0f);
    EXPECT_FLOAT_EQ(p.y, 500.0f);
}

// A camera at the origin looking north, a marker on a phone-sized canvas.
class TargetMarkerScene : public ::testing::Test {
protected:
    void SetUp() override {
        Time::reset();
        Input::instance().setScreenSize({1080, 1920});
        scene.addSystem(&ui);
        SceneObject& camera = scene.createObject("Camera");
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        SceneObject& canvas = scene.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        SceneObject& layer = scene.createObject("markers", &canvas);
        layer.addComponent<RectTransform>().stretch();
        markers = &layer.addComponent<targetController>();
        // The two sprites get textures of their own, because the tests tell the arrow from the
        // target marker by comparing texture pointers.
        markers->targetSprite = Sprite{std::make_shared<Texture>(4, 4)};
        markers->arrow = Sprite{std::make_shared<Texture>(4, 4)};
        SceneObject& marker = scene.createObject("marker", &layer);
        marker.addComponent<RectTransform>().sizeDelta = glm::vec2(100.0f);
        image = &marker.addComponent<Image>();
        place = &scene.createObject("place");
        beacon = &place->addComponent<MeshRenderer>();
        // The four lists run in parallel: entry 0 of each belongs to the same marker, so they must
        // be filled in the same order and to the same length.
        markers->targets = {&place->transform()};
        markers->arrows = {marker.getComponent<RectTransform>()};
        markers->arrowSprite = {image};
        markers->waypoints = {beacon};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(1.0f / 60.0f);
    }
    glm::vec2 markerOnScreen() const { return markers->arrows[0]->screenCentre(); }

    Scene scene;
    UiSystem ui;
    targetController* markers = nullptr;
    Image* image = nullptr;
    SceneObject* place = nullptr;
    MeshRenderer* beacon = nullptr;
};

TEST_F(TargetMarkerScene, AnUnseenPlaceGetsTheArrowFacingTheNearerSide) {
    const struct {
        const char* what;
        glm::vec3 at;
        float scaleX; // 1: the arrow points left, as drawn; -1: mirrored to the right
    } cases[] = {
        {"far to the left in front", {-60.0f, 0.0f, 10.0f}, 1.0f},
        {"far to the right in front", {60.0f, 0.0f, 10.0f}, -1.0f},
        {"behind on the left (on the top edge, left half)", {-5.0f, 0.0f, -20.0f}, 1.0f},
        {"behind on the right (on the top edge, right half)", {5.0f, 0.0f, -20.0f}, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        place->transform().setPosition(c.at);
        frames(3);
        EXPECT_EQ(image->sprite.texture, markers->arrow.texture);
        // The cases share one marker, and the third expects 1 right after the second left it at
        // -1, so the controller has to undo the mirroring as well as apply it.
        EXPECT_FLOAT_EQ(markers->arrows[0]->transform().localScale().x, c.scaleX);
        expectInsideMargins(markerOnScreen());
    }
}

TEST_F(TargetMarkerScene, ASeenPlaceGetsTheTargetMarkerAtItsScreenPoint) {
    place->transform().setPosition({3.0f, 1.0f, 20.0f});
    // The place lies ahead of the camera, and its renderer is marked visible by hand before the
    // frames run. The arrow cases above leave that flag as it was created.
    beacon->setVisible(true);
    frames(3);
    EXPECT_EQ(image->sprite.texture, markers->targetSprite.texture);
    // The camera's own projection gives the expected point. The comparison works because this
    // place projects inside the margins; nearer the edge the marker would be held back from it.
    const glm::vec3 s = Camera::main()->worldToScreenPoint(place->transform().position());
    EXPECT_NEAR(markerOnScreen().x, s.x, 1.0f);
    EXPECT_NEAR(markerOnScreen().y, s.y, 1.0f);
}

} // namespace
