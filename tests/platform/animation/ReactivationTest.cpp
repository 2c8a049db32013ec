// An element switched off and on again comes back as the scene set it up: entry state from its
// start, bound properties and parameters at their defaults (a pause panel or a popup's back
// button shown a second time must not keep the invisible pose its last "hide" left).
#include "AnimationFixture.h"
#include "platform/animation/Animator.h"
#include "platform/animation/UiClips.h"

namespace tp::test {
namespace {

using V = glm::vec3;

// A panel (alpha, tint, position) with a badge child it switches on while shown.
class AnimatorReactivationTest : public AnimationFixture {
  protected:
    void SetUp() override {
        AnimationFixture::SetUp();
        panel.transform().setLocalPosition(V(5, 0, 0));
        badge.setActive(false);
        element.alpha = 0.5f;
        element.tint = {0.2f, 0.3f, 0.4f, 1.0f};

        auto rest = std::make_shared<AnimationClip>("rest");
        rest->floatProperty("", "alpha", {{0.0f, 0.5f}}).setLength(1.0f);
        rest->event(0.5f, "ping");
        auto shown = std::make_shared<AnimationClip>("shown");
        shown->position("", {{0.0f, V(0)}, {0.5f, V(9, 0, 0)}});
        shown->floatProperty("", "alpha", {{0.0f, 1.0f}});
        shown->color("", "color", {{0.0f, glm::vec4(1, 0, 0, 1)}});
        shown->active("badge", {{0.0f, true}});
        animator.addState({"rest", rest, 1.0f, true});
        animator.addState({"shown", shown});
        animator.addTransition({"rest", "shown", {{"open", AnimatorCondition::Mode::IsTrue}}, -1.0f, 0.0f});
        animator.setFloat("speedUp", 2.0f);
    }

    // Runs the panel into its "shown" pose with the bool that took it there still set.
    void showIt() {
        run(0.1f);
        animator.setBool("open", true);
        run(0.1f, 8);
        ASSERT_EQ(animator.currentStateName(), "shown");
        ASSERT_FLOAT_EQ(panel.transform().localPosition().x, 9.0f);
        ASSERT_TRUE(badge.activeSelf());
    }

    void expectAtDefaults() {
        EXPECT_FLOAT_EQ(panel.transform().localPosition().x, 5.0f);
        EXPECT_FLOAT_EQ(element.alpha, 0.5f);
        EXPECT_FLOAT_EQ(element.tint.x, 0.2f);
        EXPECT_FALSE(badge.activeSelf());
        EXPECT_FALSE(animator.getBool("open"));
        EXPECT_FLOAT_EQ(animator.getFloat("speedUp"), 2.0f);
    }

    SceneObject& screen = scene.createObject("screen");
    SceneObject& panel = scene.createObject("panel", &screen);
    SceneObject& badge = scene.createObject("badge", &panel);
    TestElement& element = panel.addComponent<TestElement>();
    Animator& animator = panel.addComponent<Animator>();
};

TEST_F(AnimatorReactivationTest, SwitchedOffItselfOrThroughAParentItComesBackAtItsEntry) {
    for (SceneObject* off : {&panel, &screen}) {
        SCOPED_TRACE(off->name());
        showIt();
        off->setActive(false);
        expectAtDefaults(); // at once, also for whoever reads them while it is off
        off->setActive(true);
        run(0.1f);
        EXPECT_EQ(animator.currentStateName(), "rest");
        EXPECT_NEAR(animator.normalizedTime(), 0.1f, 1e-4f);
        expectAtDefaults();
        element.calls.clear();
        run(0.1f, 5); // the entry state plays from its start again: its event fires
        EXPECT_EQ(element.calls["ping"], 1);
    }
}

// Warmed up at load while switched off, then set up by the game before it first comes out: what
// it goes back to is what the game set, recorded when it first played, not at the warm-up.
TEST_F(AnimatorReactivationTest, WarmedUpWhileOffItGoesBackToWhatWasSetBeforeItCameOut) {
    screen.setActive(false);
    scene.warmUp();
    panel.transform().setLocalPosition(V(7, 0, 0));
    element.alpha = 0.6f;
    screen.setActive(true);
    showIt();
    screen.setActive(false);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(element.alpha, 0.6f);
    EXPECT_FLOAT_EQ(element.tint.x, 0.2f);
    EXPECT_FALSE(badge.activeSelf());
}

TEST_F(AnimatorReactivationTest, KeepStateOnDisableAndComponentDisableLeaveItWhereItWas) {
    struct Case {
        const char* name;
        bool keep;
        std::function<void(bool)> toggle;
    };
    const Case cases[] = {
        {"object off, keeping its state", true, [this](bool on) { panel.setActive(on); }},
        {"component off", false, [this](bool on) { animator.setEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        animator.keepStateOnDisable = c.keep;
        animator.returnToEntry();
        showIt();
        c.toggle(false);
        c.toggle(true);
        run(0.1f);
        EXPECT_EQ(animator.currentStateName(), "shown");
        EXPECT_FLOAT_EQ(panel.transform().localPosition().x, 9.0f);
        EXPECT_TRUE(animator.getBool("open"));
        EXPECT_TRUE(badge.activeSelf());
    }
}

// The stock "hide" that switches the element off: it ends inactive with no event of the old state
// after that, and the next switch-on scales it in afresh from the scene's alpha and scale.
TEST_F(AnimationFixture, HideThatSwitchesOffEndsInactiveAndTheNextShowStartsAfresh) {
    SceneObject& o = scene.createObject("pause_panel");
    auto& e = o.addComponent<TestElement>();
    auto& a = o.addComponent<Animator>();
    a.useUnscaledTime = true;
    UiClips::addStandardStates(a);
    auto hide = std::make_shared<AnimationClip>(*UiClips::hideSwitchingOff());
    hide->event(0.2f, "ping");
    a.addState({"hide", hide});
    a.setDefaultState("show");
    Time::setTimeScale(0.0f); // a paused game: the panel still moves
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        o.setActive(true);
        run(0.05f);
        EXPECT_LT(e.alpha, 1.0f); // on its way in, not left at the end of the last "hide"
        run(0.05f, 10);
        EXPECT_FLOAT_EQ(e.alpha, 1.0f);
        EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.0f);
        a.play("hide");
        run(0.05f, 10);
        EXPECT_FALSE(o.activeSelf());
        EXPECT_EQ(e.calls["ping"], 0);
        EXPECT_FLOAT_EQ(e.alpha, 1.0f);
        EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.0f);
    }
}

// A screen builder sets parameters and switches the element off before the game's first frame:
// there is nothing to go back from yet, so what it set stays.
TEST_F(AnimationFixture, SwitchedOffBeforeItsFirstFrameItKeepsWhatTheSceneSet) {
    SceneObject& o = scene.createObject("powerup_btn");
    o.addComponent<TestElement>();
    auto& a = o.addComponent<Animator>();
    auto timer = std::make_shared<AnimationClip>("enable");
    timer->floatProperty("", "alpha", {{0.0f, 1.0f}, {1.0f, 0.0f}});
    a.addState({"enable", timer, 1.0f, false, "duration"});
    a.setFloat("duration", 1.0f);
    o.setActive(false);
    o.setActive(true);
    run(0.1f, 3);
    EXPECT_FLOAT_EQ(a.getFloat("duration"), 1.0f);
    EXPECT_NEAR(a.normalizedTime(), 0.3f, 1e-4f);
}

} // namespace
} // namespace tp::test
