#include "platform/core/Input.h"
#include "platform/core/Scene.h"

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
