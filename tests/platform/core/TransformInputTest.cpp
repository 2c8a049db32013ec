#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace tp;

TEST(Transform, WorldValuesFollowTheParentChain) {
    Scene scene;
    SceneObject& parent = scene.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& child = scene.createObject("child", &parent);
    child.transform().setLocalPosition({0, 0, 1}); // one unit along the parent's forward (+x)
    const glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    child.transform().setPosition({10, 0, -4});
    EXPECT_NEAR(child.transform().localPosition().x, 2, 1e-4);
    EXPECT_NEAR(child.transform().forward().x, 1, 1e-5);

    child.setParent(nullptr); // keeps the world pose
    EXPECT_NEAR(child.transform().position().z, -4, 1e-4);
    EXPECT_NEAR(child.transform().localScale().x, 2, 1e-4);
    EXPECT_EQ(parent.findChild("child"), nullptr);
}

// A change anywhere above must show in version() and the world matrix below, whatever was read
// in between: a read clears the marks on its way up, and a change of a marked subtree stops early.
TEST(Transform, VersionAndWorldFollowChangesAboveAfterEveryKindOfRead) {
    struct Case {
        const char* what;
        void (*change)(SceneObject& root, SceneObject& middle, SceneObject& leaf, SceneObject& other);
    };
    const Case cases[] = {
        {"root moved", [](SceneObject& r, SceneObject&, SceneObject&, SceneObject&) {
             r.transform().setLocalPosition({1, 2, 3});
         }},
        {"middle then root moved", [](SceneObject& r, SceneObject& m, SceneObject&, SceneObject&) {
             m.transform().setLocalPosition({0, 1, 0});
             r.transform().setLocalPosition({5, 0, 0});
         }},
        {"leaf moved under an unread moved root", [](SceneObject& r, SceneObject&, SceneObject& l, SceneObject&) {
             r.transform().setLocalScale({2, 2, 2});
             l.transform().setLocalPosition({0, 0, 1});
         }},
        {"middle moved to another parent", [](SceneObject&, SceneObject& m, SceneObject&, SceneObject& o) {
             m.setParent(&o, false);
         }},
        {"root turned and scaled", [](SceneObject& r, SceneObject&, SceneObject&, SceneObject&) {
             r.transform().setLocalEulerAngles({0, 90, 0});
             r.transform().setLocalScale({1, 3, 1});
         }},
        {"middle turned after the leaf's own turn", [](SceneObject&, SceneObject& m, SceneObject& l, SceneObject&) {
             l.transform().setLocalPosition({1, 0, 0});
             l.transform().setLocalEulerAngles({30, 0, 0});
             (void)l.transform().rotation();
             m.transform().setLocalEulerAngles({0, 0, 45});
         }},
    };
    for (const Case& c : cases) {
        Scene scene;
        SceneObject& root = scene.createObject("root");
        SceneObject& other = scene.createObject("other");
        other.transform().setLocalPosition({0, 7, 0});
        SceneObject& middle = scene.createObject("middle", &root);
        SceneObject& leaf = scene.createObject("leaf", &middle);
        middle.transform().setLocalPosition({0, 0, 2});
        const uint64_t before = leaf.transform().version();
        const glm::vec3 was = leaf.transform().position();
        (void)leaf.transform().rotation();
        (void)leaf.transform().lossyScale();
        (void)middle.transform().version(); // one level read, the leaf not
        c.change(root, middle, leaf, other);
        EXPECT_GT(leaf.transform().version(), before) << c.what;
        EXPECT_GE(leaf.transform().version(), root.transform().version()) << c.what;
        // The cached world matrix is the one computed afresh from the locals.
        glm::mat4 fresh = leaf.transform().localMatrix();
        for (SceneObject* p = leaf.parent(); p; p = p->parent()) fresh = p->transform().localMatrix() * fresh;
        EXPECT_NE(leaf.transform().position(), was) << c.what;
        EXPECT_NEAR(glm::length(leaf.transform().position() - glm::vec3(fresh[3])), 0.0f, 1e-5f) << c.what;
        // World rotation and scale, kept between reads, are the products of the locals too.
        glm::quat turn = leaf.transform().localRotation();
        glm::vec3 scale = leaf.transform().localScale();
        for (SceneObject* p = leaf.parent(); p; p = p->parent()) {
            turn = p->transform().localRotation() * turn;
            scale = p->transform().localScale() * scale;
        }
        EXPECT_NEAR(std::abs(glm::dot(leaf.transform().rotation(), turn)), 1.0f, 1e-6f) << c.what;
        EXPECT_NEAR(glm::length(leaf.transform().lossyScale() - scale), 0.0f, 1e-6f) << c.what;
        // Created under a parent moved earlier: the child's version counts the parent's change.
        SceneObject& late = scene.createObject("late", &leaf);
        EXPECT_EQ(late.transform().version(), leaf.transform().version()) << c.what;
    }
}

TEST(Transform, NaNWritesAreIgnored) {
    Scene scene;
    SceneObject& o = scene.createObject("o");
    o.transform().setPosition({1, 2, 3});
    o.transform().setPosition({NAN, 0, 0});
    EXPECT_EQ(o.transform().position(), glm::vec3(1, 2, 3));
}

TEST(Transform, FindChildByPath) {
    Scene scene;
    SceneObject& root = scene.createObject("Canvas");
    SceneObject& menu = scene.createObject("home", &root);
    SceneObject& play = scene.createObject("play_btn", &menu);
    EXPECT_EQ(root.findChild("home/play_btn"), &play);
    EXPECT_EQ(root.findChild("home/missing"), nullptr);
    EXPECT_EQ(root.findDescendant("play_btn"), &play);
}

TEST(Input, KeyTapGivesPressAndReleaseInSeparateFrames) {
    Scene scene;
    Input& in = Input::instance();
    in.queueKey(Key::Space, true);
    in.queueKey(Key::Space, false);
    scene.runFrame(0.016f);
    EXPECT_TRUE(in.getKeyDown(Key::Space));
    EXPECT_TRUE(in.getKey(Key::Space));
    scene.runFrame(0.016f);
    EXPECT_FALSE(in.getKeyDown(Key::Space));
    EXPECT_TRUE(in.getKeyUp(Key::Space));
    EXPECT_FALSE(in.getKey(Key::Space));
    scene.runFrame(0.016f);
    EXPECT_FALSE(in.getKeyUp(Key::Space));
}

TEST(Input, TouchPhasesIncludingCancel) {
    Scene scene;
    Input& in = Input::instance();
    in.queueTouch(0, TouchPhase::Began, {10, 20});
    scene.runFrame(0.016f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    scene.runFrame(0.016f);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    in.queueTouch(0, TouchPhase::Moved, {15, 20});
    scene.runFrame(0.016f);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, glm::vec2(5, 0));
    in.queueTouch(0, TouchPhase::Canceled, {15, 20});
    scene.runFrame(0.016f);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    scene.runFrame(0.016f);
    EXPECT_EQ(in.touchCount(), 0);
    in.queueTouch(3, TouchPhase::Moved, {1, 1}); // a touch that never began is dropped
    scene.runFrame(0.016f);
    EXPECT_EQ(in.touchCount(), 0);
}

// What a component reading input on physics steps sees: every touch that began and ended, and
// every key release, counted once.
class StepReader : public Component {
  public:
    int began = 0, ended = 0, quickTaps = 0, releases = 0, steps = 0;
    void fixedUpdate() override {
        ++steps;
        const Input& in = Input::instance();
        for (const Touch& t : in.touches()) {
            began += t.began;
            const bool end = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            ended += end;
            quickTaps += t.began && end;
        }
        releases += in.getKeyUp(Key::C);
    }
};

struct TapCase {
    int fps;
    double seconds; // how long the finger stays down; 0 = two frames, as `touch tap` does
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.fps << " fps, " << c.seconds << " s";
}

class StepInput : public ::testing::TestWithParam<TapCase> {};

// Taps are short against the 50 Hz physics step: at 60 fps a third of frames run no step, at
// 120 fps most do not, at 30 fps some run two. Started at every phase of the step, a tap is
// seen by exactly one step as beginning and by one as ending, and a key release by one step.
TEST_P(StepInput, EveryTapAndKeyReleaseReachesOneStep) {
    const TapCase c = GetParam();
    const float dt = 1.0f / float(c.fps);
    const int downFrames = c.seconds > 0 ? std::max(1, int(std::lround(c.seconds * c.fps))) : 1;
    for (int phase = 0; phase < 6; ++phase) {
        Scene scene;
        auto& reader = scene.createObject("reader").addComponent<StepReader>();
        Input& in = Input::instance();
        for (int i = 0; i < phase; ++i) scene.runFrame(dt);
        in.queueTouch(0, TouchPhase::Began, {10, 10});
        in.queueKey(Key::C, true);
        for (int i = 0; i < downFrames; ++i) scene.runFrame(dt);
        in.queueTouch(0, TouchPhase::Ended, {10, 10});
        in.queueKey(Key::C, false);
        for (int i = 0; i < 8; ++i) scene.runFrame(dt);
        SCOPED_TRACE("fps " + std::to_string(c.fps) + ", down frames " + std::to_string(downFrames) +
                     ", phase " + std::to_string(phase));
        EXPECT_EQ(reader.began, 1);
        EXPECT_EQ(reader.ended, 1);
        EXPECT_EQ(reader.releases, 1);
        EXPECT_GT(reader.steps, 2);
        EXPECT_EQ(in.touchCount(), 0) << "the frame view lets the touch go as before";
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, StepInput,
                         ::testing::Values(TapCase{30, 0}, TapCase{60, 0}, TapCase{120, 0}, TapCase{30, 0.05},
                                           TapCase{60, 0.05}, TapCase{120, 0.05}),
                         [](const auto& info) {
                             return std::to_string(info.param.fps) + "fps_" +
                                    (info.param.seconds > 0 ? "50ms" : "2frames");
                         });

// Between two steps a quick tap shows both ends on one touch; frame readers still see one phase
// per frame, and positions and moves add up over the frames a step spans.
TEST(StepInput, QuickTapBetweenStepsShowsBothEndsAndTheWholeMove) {
    Scene scene;
    auto& reader = scene.createObject("reader").addComponent<StepReader>();
    Input& in = Input::instance();
    const float dt = 1.0f / 200.0f; // four frames per step
    scene.runFrame(0.02f);          // one step: the next comes four frames on
    const int before = reader.steps;
    in.queueTouch(0, TouchPhase::Began, {10, 10});
    scene.runFrame(dt);
    EXPECT_TRUE(in.touch(0).began);
    in.queueTouch(0, TouchPhase::Moved, {14, 10});
    scene.runFrame(dt);
    EXPECT_FALSE(in.touch(0).began);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    in.queueTouch(0, TouchPhase::Ended, {20, 13});
    scene.runFrame(dt);
    EXPECT_EQ(reader.steps, before) << "no step yet";
    scene.runFrame(dt);
    EXPECT_EQ(reader.steps, before + 1);
    EXPECT_EQ(reader.quickTaps, 1);
    EXPECT_EQ(in.touchCount(), 0);
}

// Taps and key presses faster than the steps (a script, or a frantic player at 200 fps) are not
// merged into one: each comes to the step after the one that saw the last.
TEST(StepInput, TapsFasterThanTheStepsComeOneStepEach) {
    Scene scene;
    auto& reader = scene.createObject("reader").addComponent<StepReader>();
    Input& in = Input::instance();
    const float dt = 1.0f / 200.0f;
    for (int tap = 0; tap < 3; ++tap) {
        in.queueTouch(0, TouchPhase::Began, {10, 10});
        in.queueKey(Key::C, true);
        scene.runFrame(dt);
        in.queueTouch(0, TouchPhase::Ended, {10, 10});
        in.queueKey(Key::C, false);
        scene.runFrame(dt);
    }
    EXPECT_LT(reader.steps, 3) << "the taps came faster than the steps";
    for (int i = 0; i < 16; ++i) scene.runFrame(dt);
    EXPECT_EQ(reader.began, 3);
    EXPECT_EQ(reader.ended, 3);
    EXPECT_EQ(reader.releases, 3);
}

// Losing the window's focus lets go of the keys, also of one pressed in the same poll, without a
// release that would act (R restarts a run on release) in a frame or a step.
TEST(StepInput, LettingGoOfEverythingReleasesNothing) {
    Scene scene;
    auto& reader = scene.createObject("reader").addComponent<StepReader>();
    Input& in = Input::instance();
    in.queueKey(Key::C, true);
    scene.runFrame(0.02f);
    in.queueKey(Key::R, true);
    in.releaseAll();
    scene.runFrame(0.02f);
    EXPECT_FALSE(in.getKey(Key::C));
    EXPECT_FALSE(in.getKeyUp(Key::C));
    EXPECT_TRUE(in.getKeyDown(Key::R)) << "a press queued before the focus went still happened";
    scene.runFrame(0.02f);
    EXPECT_FALSE(in.getKey(Key::R));
    EXPECT_FALSE(in.getKeyUp(Key::R));
    for (int i = 0; i < 3; ++i) scene.runFrame(0.02f);
    EXPECT_EQ(reader.releases, 0);
    EXPECT_FALSE(in.anyKey());
}

// A paused game runs no step; what is pressed and tapped meanwhile does not wait for the first
// step after the pause.
TEST(StepInput, PausedFramesKeepNothingForTheNextStep) {
    Scene scene;
    auto& reader = scene.createObject("reader").addComponent<StepReader>();
    Input& in = Input::instance();
    scene.runFrame(0.02f);
    Time::setTimeScale(0.0f);
    in.queueTouch(0, TouchPhase::Began, {10, 10});
    in.queueKey(Key::C, true);
    scene.runFrame(0.02f);
    in.queueTouch(0, TouchPhase::Ended, {10, 10});
    in.queueKey(Key::C, false);
    scene.runFrame(0.02f);
    scene.runFrame(0.02f);
    Time::setTimeScale(1.0f);
    for (int i = 0; i < 4; ++i) scene.runFrame(0.02f);
    EXPECT_EQ(reader.began + reader.ended + reader.releases, 0);
}
