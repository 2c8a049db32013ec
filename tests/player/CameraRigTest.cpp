/*
 * Runs the camera behaviours in a bare scene, with no physics and no renderer, and judges them by
 * the transforms they leave behind. Each test places its objects, runs frames and compares the
 * result with a formula, a bound or the starting pose. The time scale, the log setting, the random
 * seed and the shake state are global and not part of the scene, so the base fixture sets or
 * resets what it can around each test. Components that look something up or record a pose do so
 * while frames run, which is why checks follow at least one frame.
 */
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/ImmediateOverlay.h"
#include "player/CameraMovement.h"
#include "player/CameraShake.h"
#include "player/LookAtCamera.h"
#include "player/LookatAndFollowTarget.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace tp::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class RigTest : public ::testing::Test {
  protected:
    // The seed makes the random shake offsets repeat from run to run, and the screen size fixes
    // the rectangle the dead-zone test expects. Derived fixtures call this first and then add
    // their own objects.
    void SetUp() override {
        Time::reset();
        Random::seed(5);
        Log::setQuiet(true);
        Input::instance().setScreenSize({1080, 1920});
    }
    void TearDown() override {
        // Global settings outlive the fixture's scene, so they are put back for whichever test
        // comes next.
        Time::setTimeScale(1.0f);
        Log::setQuiet(false);
    }
    void frame(float dt = kDt) { scene.runFrame(dt); }

    Scene scene;
};

// --- follow camera ---

struct FollowRun {
    glm::vec3 position;
    float yaw;
};

// Follows a standing target and returns where the rig ended, with the yaw in degrees. Each call
// builds its own scene and resets the clock, so two runs differ only in the time scale and can be
// compared directly. The frame length passed in is unscaled, so the same count means the same real
// time.
FollowRun runFollow(float timeScale, int frames) {
    Time::reset();
    Time::setTimeScale(timeScale);
    Scene scene;
    SceneObject& target = scene.createObject("character");
    // The rig starts 10 m behind the target (7 against -3) and has both a turn of 120 degrees and
    // a climb to make.
    target.transform().setPosition({4, 2, 7});
    target.transform().setEulerAngles({0, 120, 0});
    SceneObject& rig = scene.createObject("rig");
    rig.transform().setPosition({4, 0, -3}); // behind, facing +z (yaw 0), low
    auto& follow = rig.addComponent<LookatAndFollowTarget>();
    follow.target = &target.transform();
    for (int i = 0; i < frames; ++i) scene.runFrame(kDt);
    Time::setTimeScale(1.0f);
    return {rig.transform().position(), rig.transform().eulerAngles().y};
}

TEST_F(RigTest, FollowTurnsAndRisesAtFullPaceInSlowMotion) {
    // Ten frames catch the rig in mid-turn and sixty near the end. With scaled time, sixty frames
    // at 0.01 would be worth less than one normal frame, so the slow rig would hardly have moved.
    for (int frames : {10, 60}) {
        SCOPED_TRACE(frames);
        const FollowRun normal = runFollow(1.0f, frames);
        const FollowRun slow = runFollow(0.01f, frames);
        EXPECT_NEAR(slow.yaw, normal.yaw, 1e-3f);
        EXPECT_NEAR(glm::distance(slow.position, normal.position), 0.0f, 1e-4f);
    }
    // And it really moves: after a second the remaining turn and climb have shrunk to about
    // (1 - 3/60)^60 and (1 - 2/60)^60 of what they were.
    const FollowRun second = runFollow(0.01f, 60);
    // Each frame closes 3/60 of the turn that is left: 0.95^60 is about 0.046, which leaves about
    // 5.5 of the 120 degrees.
    EXPECT_NEAR(math::deltaAngle(second.yaw, 120.0f), 120.0f * std::pow(1.0f - 3.0f / 60.0f, 60.0f), 1.0f);
    // The rig aims 5 m above the target and started at height 0, so it has 7 m to climb. Closing
    // 2/60 a frame leaves a factor of about 0.131, or 0.92 m.
    const float wantedHeight = 2.0f + 5.0f;
    EXPECT_NEAR(wantedHeight - second.position.y, wantedHeight * std::pow(1.0f - 2.0f / 60.0f, 60.0f), 0.05f);
}

TEST_F(RigTest, FollowKeepsItsDistanceBehindAndLooksAtTheTarget) {
    SceneObject& target = scene.createObject("character");
    target.transform().setPosition({0, 1, 0});
    SceneObject& rig = scene.createObject("rig");
    rig.transform().setPosition({0, 6, -10});
    auto& follow = rig.addComponent<LookatAndFollowTarget>();
    follow.target = &target.transform();
    // The target moves before each frame, so the rig is measured against a position it has already
    // seen, the last being z = 119 * 0.1 = 11.9.
    for (int i = 0; i < 120; ++i) {
        target.transform().setPosition({0, 1, float(i) * 0.1f}); // runs straight ahead
        frame();
    }
    const glm::vec3 t = target.transform().position(), r = rig.transform().position();
    // Distance is taken in the ground plane, apart from height. The rig starts 10 m behind and at
    // the wanted height of 1 + 5 = 6, so neither value should drift during the run.
    EXPECT_NEAR(glm::distance(glm::vec2(t.x, t.z), glm::vec2(r.x, r.z)), 10.0f, 1e-3f);
    EXPECT_NEAR(r.y, 6.0f, 1e-3f);
    EXPECT_LT(r.z, t.z);
    // A dot product above 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(glm::dot(rig.transform().forward(), glm::normalize(t - r)), 0.9999f);

    follow.target = nullptr; // nothing to follow: the rig stays put
    frame();
    EXPECT_EQ(rig.transform().position(), r);
}

// --- camera shake ---

class ShakeTest : public RigTest {
  protected:
    void SetUp() override {
        RigTest::SetUp();
        // The pose is set before the component's first frame, because offset() measures against
        // the same position the component records there.
        SceneObject& o = scene.createObject("game camera");
        o.transform().setLocalPosition(kRest);
        o.transform().setLocalEulerAngles({10, 0, 0});
        camera = &o;
        o.addComponent<CameraShake>();
        frame(); // the component's first frame records the rest position
    }
    glm::vec3 offset() const { return camera->transform().localPosition() - kRest; }

    const glm::vec3 kRest{0.0f, 3.0f, -6.0f};
    SceneObject* camera = nullptr;
};

TEST_F(ShakeTest, ShakeStaysInBoundsFadesOverTheLastQuarterAndComesToRest) {
    const glm::quat restRotation = camera->transform().localRotation();
    CameraShake::Shake(0.5f, 0.25f);
    float fullMax = 0.0f;
    double t = 0.0;
    bool rested = false;
    // Thirty frames make 0.5 s, twice the length of the shake, so the second half watches the
    // camera at rest.
    for (int i = 0; i < 30; ++i) {
        frame();
        t += kDt;
        const glm::vec3 d = offset();
        EXPECT_FLOAT_EQ(d.z, 0.0f);
        // kDt rounds up as a float, so fifteen frames add up to slightly more than 0.25. The
        // margin keeps the fifteenth frame counted as part of the shake.
        if (t > 0.25 + 1e-6) {
            // The first frame after the time ran out puts the camera at rest, and it stays there.
            EXPECT_EQ(d, glm::vec3(0.0f)) << "frame " << i;
            rested = true;
            continue;
        }
        // The damper is 1 up to three quarters of the time and then falls to 0 in a straight line.
        // At t = 0.2 it is 1 - (4 * 0.8 - 3) = 0.8, so the offset may reach 0.4.
        const float damper = 1.0f - math::clamp01(4.0f * float(t / 0.25) - 3.0f);
        EXPECT_LE(std::abs(d.x), 0.5f * damper + 1e-5f) << "frame " << i;
        EXPECT_LE(std::abs(d.y), 0.5f * damper + 1e-5f) << "frame " << i;
        // Takes in the first eleven frames, up to 11/60 = 0.183 s, where nothing is damped yet.
        // Single offsets are random and may be small, so the largest one is kept.
        if (t <= 0.1875) fullMax = std::max({fullMax, std::abs(d.x), std::abs(d.y)});
    }
    EXPECT_TRUE(rested);
    EXPECT_GT(fullMax, 0.3f); // at full strength for the first three quarters
    EXPECT_FALSE(CameraShake::start_shake);
    EXPECT_EQ(camera->transform().localRotation(), restRotation);
}

TEST_F(ShakeTest, ANewShakeRestartsFromRestAndBadDurationsEndAtOnce) {
    CameraShake::Shake(0.5f, 0.25f);
    for (int i = 0; i < 10; ++i) frame();
    // The first shake is still running here, at 0.167 of 0.25 s. The new one is ten times weaker,
    // so strength or displacement carried over from the old one would break the 0.05 bound below.
    CameraShake::Shake(0.05f, 1.0f);
    EXPECT_EQ(offset(), glm::vec3(0.0f)); // back at rest at the call
    EXPECT_FLOAT_EQ(CameraShake::shakeTime, 0.0f);
    for (int i = 0; i < 30; ++i) {
        frame();
        EXPECT_LE(std::abs(offset().x), 0.05f + 1e-6f);
    }
    EXPECT_TRUE(CameraShake::start_shake); // the new second is not over yet

    // NaN makes every ordered comparison false, so an end test written as elapsed > duration would
    // never fire for it and the shake would run on for ever.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(bad);
        CameraShake::Shake(0.5f, bad);
        frame();
        EXPECT_FALSE(CameraShake::start_shake);
        EXPECT_EQ(offset(), glm::vec3(0.0f));
    }
}

TEST_F(ShakeTest, ShakeWithTheCameraGoneDoesNothingHarmful) {
    // The camera pointer is static and outlives the object, so it has to read null once the camera
    // is gone. The rest of the test passes by reaching its end without a crash.
    scene.destroy(*camera);
    frame();
    EXPECT_EQ(CameraShake::cam, nullptr);
    CameraShake::Shake(0.5f, 0.25f); // must not touch the destroyed transform
    frame();
    SUCCEED();
}

// --- dead-zone follower ---

class DeadZoneTest : public RigTest {
  protected:
    // Nothing here hands the player to the follower. The tagged character exists before the first
    // frame, and the test checks that playerObject points at it afterwards.
    void SetUp() override {
        RigTest::SetUp();
        SceneObject& p = scene.createObject("character");
        p.setTag("Player");
        player = &p;
        SceneObject& c = scene.createObject("camera");
        c.setTag("MainCamera");
        c.addComponent<Camera>();
        c.transform().setPosition({0, 10, 0});
        follower = &c.addComponent<CameraMovement>();
        camera = &c;
    }
    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;
    CameraMovement* follower = nullptr;
};

TEST_F(DeadZoneTest, DeadZoneIsACentredSquareAndIsDrawn) {
    player->transform().setPosition({0, 10, 30}); // straight ahead: screen centre
    frame();
    EXPECT_EQ(follower->playerObject, &player->transform());
    EXPECT_EQ(follower->_pos, glm::vec3(0, 10, 0));
    // The screen centre is (540, 960), so a square 20 wide starts at (530, 950).
    EXPECT_EQ(follower->_moveArea, glm::vec4(530, 950, 20, 20));
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(ImmediateOverlay::items().empty());
    const auto& box = ImmediateOverlay::items().back();
    EXPECT_EQ(box.rect, follower->_moveArea);
    EXPECT_GT(box.lineWidth, 0.0f); // an empty box
    EXPECT_EQ(box.color, glm::vec4(1, 1, 1, 0.25f));
    // Inside the dead zone the camera holds still.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(camera->transform().position(), glm::vec3(0, 10, 0));
}

TEST_F(DeadZoneTest, FollowerEasesSidewaysAndNeverPassesItsDepth) {
    // With its height kept the camera stays above the player, which never enters the dead zone,
    // so the camera goes all the way to its depth; following the height too, it stops short
    // once the player is centred.
    const struct {
        float dt;
        bool keepHeight;
    } cases[] = {{kDt, true}, {kDt, false}, {2.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        // The cases share one camera, so each begins again from depth 0, which is also where lastZ
        // starts.
        camera->transform().setPosition({0, 10, 0});
        follower->keepHeight = c.keepHeight;
        player->transform().setPosition({25, 4, 30}); // far to the right: outside the dead zone
        float lastZ = 0.0f;
        bool reached = false;
        // Depth may only fall and has to stop at -20. Checking each frame catches an overshoot or
        // a step back that the final position would hide.
        for (int i = 0; i < 900; ++i) {
            frame(c.dt);
            const glm::vec3 p = camera->transform().position();
            EXPECT_GE(p.z, -20.0f);
            EXPECT_LE(p.z, lastZ);
            if (reached) {
                EXPECT_EQ(p.z, -20.0f);
            }
            reached = reached || p.z == -20.0f;
            lastZ = p.z;
            if (c.keepHeight) {
                EXPECT_EQ(p.y, 10.0f);
            }
        }
        const glm::vec3 p = camera->transform().position();
        EXPECT_GT(p.x, 5.0f); // moved towards the player's side
        if (c.keepHeight) {
            EXPECT_NEAR(p.z, -20.0f, 1e-4f);
            if (c.dt > 1.0f) {
                EXPECT_TRUE(reached); // a whole-way step lands exactly on it
            }
        } else {
            // The player is 6 m lower, so following its height brings the camera down. Where it
            // stops depends on the dead zone, so only more than half the way to -20 is asked for.
            EXPECT_LT(p.y, 10.0f);
            EXPECT_LT(p.z, -10.0f);
        }
    }
}

// --- billboards ---

TEST_F(RigTest, LookAtCameraFacesTheMainCamera) {
    SceneObject& c = scene.createObject("camera");
    c.setTag("MainCamera");
    c.addComponent<Camera>();
    c.transform().setPosition({10, 5, -10});
    SceneObject& banner = scene.createObject("banner");
    banner.transform().setPosition({0, 1, 0});
    banner.addComponent<LookAtCamera>();
    frame();
    // The banner is given no camera either; the MainCamera tag is all that marks it. Its forward
    // axis has to point along (10, 4, -10), from the banner towards the camera and not away from
    // it.
    const glm::vec3 toCamera = glm::normalize(c.transform().position() - banner.transform().position());
    EXPECT_GT(glm::dot(banner.transform().forward(), toCamera), 0.9999f);
}

} // namespace
} // namespace tp::test
