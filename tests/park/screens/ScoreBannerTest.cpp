// A floating score banner: each physics step it measures its distance to the camera point and,
// while farther than 2 units, turns to face it and drifts towards the player; its label follows
// it on screen, and it fades out and switches itself off after its display time.
#include "ScreensFixture.h"

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "session/scoreBannerController.h"

#include <glm/geometric.hpp>

namespace screens_test {
namespace {

// Sets a banner from the built screens between a camera and a player at known places, so each test
// can work out by hand where the banner should go.
class Banner : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        build();
        // The session object is inactive, so the fixture sets the shared controller pointer
        // itself; the base class clears it again after the test.
        gameController::ggc = ggc;
        ggc->char_obj = player;
        camera = &scene.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0.0f, 6.0f, -10.0f});
        camera->transform().lookAt({0.0f, 0.0f, 5.0f});
        camera->addComponent<tp::Camera>();
        // The camera point and the rendering camera are one transform here, so the expected
        // distances and directions can be read straight off the camera.
        ggc->cam_pos = &camera->transform();
        character->transform().setPosition({4.0f, 0.0f, 8.0f});
        banner = ggc->score_banners[0];
        controller = banner->getComponent<scoreBannerController>();
    }
    void show(glm::vec3 at, const std::string& text) {
        // The order matters: setScoreText turns the banner to the camera point from where it
        // stands, so it must already be switched on and in place.
        banner->setActive(true);
        banner->transform().setPosition(at);
        controller->setScoreText(text);
    }
    // One frame that runs exactly one physics step.
    void step() {
        // A frame one fixed step long may still run no physics step, depending on the time carried
        // over, so frames repeat until the counter moves.
        const uint64_t before = scene.physicsStepCount();
        while (scene.physicsStepCount() == before) scene.runFrame(tp::Time::kFixedDeltaTime);
    }
    float facing() const {
        // The result is the cosine of the angle between the banner's forward and the camera point:
        // 1 is straight at it, 0 is side-on. The tests' 0.999 allows about 2.6 degrees.
        const glm::vec3 to = glm::normalize(camera->transform().position() - banner->transform().position());
        return glm::dot(banner->transform().forward(), to);
    }
    tp::SceneObject* camera = nullptr;
    tp::SceneObject* banner = nullptr;
    scoreBannerController* controller = nullptr;
};

TEST_F(Banner, DriftsTowardsThePlayerByItsSpeedEachStepWhileFacingTheCameraPoint) {
    show({0.0f, 1.0f, 0.0f}, "+125");
    EXPECT_EQ(controller->score_text->text(), "+125");
    EXPECT_GT(facing(), 0.999f) << "setScoreText turns it to the camera point";
    controller->speed = 2.0f;
    for (int i = 0; i < 10; ++i) {
        // Taken before the step because the controller measures its distance before it moves; the
        // check below compares against this position, not the new one.
        const glm::vec3 before = banner->transform().position();
        const glm::vec3 toPlayer = glm::normalize(character->transform().position() - before);
        step();
        const glm::vec3 after = banner->transform().position();
        EXPECT_NEAR(controller->distance, glm::distance(before, camera->transform().position()), 1e-3f);
        // The length of the move is speed times the fixed step, whatever the distance left to the
        // player.
        EXPECT_NEAR(glm::distance(before, after), 2.0f * tp::Time::kFixedDeltaTime, 1e-4f);
        // The direction of the actual move against the direction to the player: 0.9999 allows
        // under one degree.
        EXPECT_GT(glm::dot(glm::normalize(after - before), toPlayer), 0.9999f);
        EXPECT_GT(facing(), 0.999f);
    }
}

TEST_F(Banner, StaysWhereItIsWithinTwoUnitsOfTheCameraPointAndNeverOvershootsThePlayer) {
    // 1.5 units from the camera point, inside the limit of 2, so the banner should measure but not
    // move.
    show(camera->transform().position() + glm::vec3(0.0f, 0.0f, 1.5f), "+25");
    const glm::vec3 at = banner->transform().position();
    step();
    step();
    // Compared exactly: a banner that is not moved keeps the very same coordinates, so even a tiny
    // drift fails. The distance is still updated while it stands still.
    EXPECT_EQ(banner->transform().position(), at);
    EXPECT_NEAR(controller->distance, 1.5f, 1e-4f);

    // A fast banner next to the player lands on it rather than jumping past.
    controller->speed = 1000.0f;
    // Half a unit from the player and about 19 from the camera point, so the drift applies, and
    // the move must be cut to the half unit left.
    show(character->transform().position() + glm::vec3(0.0f, 0.0f, -0.5f), "+25");
    step();
    EXPECT_LT(glm::distance(banner->transform().position(), character->transform().position()), 1e-4f);
}

TEST_F(Banner, ItsLabelFollowsItOnScreenThenFadesAndTheBannerSwitchesOff) {
    show({-2.0f, 1.5f, 3.0f}, "+250");
    tp::SceneObject& labelObject = controller->score_text->gameObject();
    EXPECT_TRUE(labelObject.activeSelf());
    frames(2);
    // Laid out by hand after the frames, so the rectangle read below matches the label's latest
    // position.
    ui.layout(scene, {1080, 1920});
    const glm::vec3 expected = tp::Camera::main()->worldToScreenPoint(banner->transform().position());
    const glm::vec2 centre = labelObject.getComponent<tp::RectTransform>()->screenCentre();
    EXPECT_NEAR(centre.x, expected.x, 3.0f);
    EXPECT_NEAR(centre.y, expected.y, 3.0f);
    EXPECT_FLOAT_EQ(controller->score_text->color.w, 1.0f);

    // Minus one means "not sampled yet". If the banner went off before the fade was seen, the
    // value stays negative and the check after the loop fails.
    float alphaDuringFade = -1.0f;
    // At most 120 frames, which is two seconds; the loop ends earlier once the banner switches
    // itself off.
    for (int i = 0; i < 120 && banner->activeSelf(); ++i) {
        frames(1);
        // Takes the alpha once, on the first frame more than 0.1 s past the display time, when the
        // fade should be partly done.
        if (controller->age() > controller->showSeconds + 0.1f && alphaDuringFade < 0.0f)
            alphaDuringFade = controller->score_text->color.w;
    }
    EXPECT_GT(alphaDuringFade, 0.0f);
    EXPECT_LT(alphaDuringFade, 1.0f);
    EXPECT_FALSE(banner->activeSelf()) << "gone within two seconds";
    EXPECT_FALSE(labelObject.activeSelf());

    // Used again from the pool: fully visible once more.
    show({1.0f, 1.0f, 2.0f}, "+125");
    EXPECT_TRUE(labelObject.activeSelf());
    EXPECT_FLOAT_EQ(controller->score_text->color.w, 1.0f);
}

// Hits in a row on one spot (a bench and its pieces) each get their own line instead of one
// unreadable pile; a hit elsewhere keeps its label on its spot.
TEST_F(Banner, LabelsOfHitsOnOneSpotStackALineApart) {
    const glm::vec3 spot{-1.0f, 1.0f, 3.0f};
    std::vector<scoreBannerController*> shown;
    for (int i = 0; i < 3; ++i) {
        // Three banners of the pool at exactly the same point; without stacking, their labels
        // would be drawn on top of each other.
        tp::SceneObject* b = ggc->score_banners[size_t(i)];
        b->setActive(true);
        b->transform().setPosition(spot);
        auto* c = b->getComponent<scoreBannerController>();
        c->setScoreText("+" + std::to_string(100 * (i + 1)));
        shown.push_back(c);
    }
    // A fourth banner far from the others, shown last, to prove that the stacking depends on the
    // place and not just on the order of hits.
    tp::SceneObject* far = ggc->score_banners[3];
    far->setActive(true);
    far->transform().setPosition({6.0f, 1.0f, 12.0f});
    far->getComponent<scoreBannerController>()->setScoreText("+50");
    frames(1);
    ui.layout(scene, {1080, 1920});
    auto centre = [](scoreBannerController* c) {
        return c->score_text->gameObject().getComponent<tp::RectTransform>()->screenCentre();
    };
    // The line height is a share of the screen height, so it is turned into pixels for the 1920
    // high screen laid out above.
    const float line = 1920.0f * scoreBannerController::kLabelLine;
    const glm::vec3 at = tp::Camera::main()->worldToScreenPoint(spot);
    EXPECT_NEAR(centre(shown[0]).y, at.y, 3.0f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_NEAR(centre(shown[size_t(i)]).x, centre(shown[0]).x, 3.0f) << i;
        // Each later label sits one line higher in y than the one before, while x stays put: the
        // second at one line above the spot, the third at two.
        EXPECT_NEAR(centre(shown[size_t(i)]).y - centre(shown[size_t(i - 1)]).y, line, 3.0f) << i;
    }
    const glm::vec3 farAt = tp::Camera::main()->worldToScreenPoint(far->transform().position());
    EXPECT_NEAR(centre(far->getComponent<scoreBannerController>()).y, farAt.y, 3.0f);
}

} // namespace
} // namespace screens_test
