// A desktop keyboard reaches the UI the way a tap would: shortcut keys press the button that a
// tap on its centre would press, and keys push the on-screen joystick.
#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/VectorImage.h"

#include <string>

namespace tp {
namespace {

class Keys : public test::UiFixture {
  protected:
    // The anchor is the canvas's bottom-left corner and the pivot the middle, so pos is the
    // button's centre: {540, 400} covers x 390 to 690 and y 325 to 475. The click callback keeps a
    // reference to log and the bare name pointer, so both must outlive the button.
    Button& button(const char* name, glm::vec2 pos, std::vector<Key> keys, std::string& log) {
        auto& r = element(name, nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, pos, {300, 150});
        r.gameObject().addComponent<VectorImage>();
        auto& b = r.gameObject().addComponent<Button>();
        b.addOnClick([&log, name] { log += std::string(name) + " "; });
        r.gameObject().addComponent<KeyShortcut>().keys = std::move(keys);
        return b;
    }
    // Press and release go into separate frames, so a test sees a whole key stroke and the
    // button's reaction to the release before it checks the log.
    void tapKey(Key k) {
        Input::instance().queueKey(k, true);
        frame();
        Input::instance().queueKey(k, false);
        frame();
    }
    std::string log;
};

TEST_F(Keys, AShortcutPressesTheButtonOnlyWhereATapWould) {
    Button& play = button("play", {540, 400}, {Key::Return, Key::Space}, log);
    frame();
    tapKey(Key::Return);
    tapKey(Key::Space);
    tapKey(Key::Escape);
    EXPECT_EQ(log, "play play ") << "each of its keys, once per release; other keys nothing";

    struct Case {
        const char* name;
        std::function<void()> hide, show;
    };
    // Anchors {0, 0} to {1, 1} with no extra size stretch the cover over the whole canvas. It is
    // created after the button, so it lies on top, and its image is what stops a tap. It starts
    // inactive so that only its own case uses it.
    auto& cover = element("cover", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover.gameObject().addComponent<VectorImage>();
    cover.gameObject().setActive(false);
    auto& group = play.gameObject().addComponent<CanvasGroup>();
    const Case cases[] = {
        {"inactive", [&] { play.gameObject().setActive(false); }, [&] { play.gameObject().setActive(true); }},
        {"not interactable", [&] { play.interactable = false; }, [&] { play.interactable = true; }},
        {"faded out", [&] { group.alpha = 0.0f; }, [&] { group.alpha = 1.0f; }},
        {"group ignores touches", [&] { group.interactable = false; }, [&] { group.interactable = true; }},
        {"covered by a popup", [&] { cover.gameObject().setActive(true); },
         [&] { cover.gameObject().setActive(false); }},
    };
    // Each case is undone and the key tapped again. The second check shows that the condition
    // alone blocked the press, and that the key stroke made while blocked was dropped rather than
    // saved up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.hide();
        tapKey(Key::Return);
        EXPECT_EQ(log, "");
        c.show();
        tapKey(Key::Return);
        EXPECT_EQ(log, "play ");
    }
}

// Two screens' buttons on one key (pause and resume on Escape): the one on top takes it, and the
// one its press shows waits for the next release.
TEST_F(Keys, TheTopmostButtonTakesTheKeyAndWhatItShowsWaits) {
    Button& pause = button("pause", {540, 400}, {Key::Escape}, log);
    Button& resume = button("resume", {540, 1200}, {Key::Escape}, log);
    auto& panel = element("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel.gameObject().addComponent<VectorImage>();
    // As a child of the panel, resume appears and vanishes with it. The panel was created after
    // pause and fills the canvas, so while it is active it covers pause and resume is the one on
    // top.
    resume.gameObject().setParent(&panel.gameObject());
    panel.gameObject().setActive(false);
    pause.addOnClick([&] { panel.gameObject().setActive(true); });
    resume.addOnClick([&] { panel.gameObject().setActive(false); });
    frame();
    tapKey(Key::Escape);
    // The release that clicks pause also activates the panel. If resume could take that same
    // release, the log would already read "pause resume " and the panel would be closed again.
    EXPECT_EQ(log, "pause ");
    tapKey(Key::Escape);
    EXPECT_EQ(log, "pause resume ");
    tapKey(Key::Escape);
    EXPECT_EQ(log, "pause resume pause ");
}

TEST_F(Keys, KeysPushTheJoystickUntilATouchTakesIt) {
    Joystick& stick = joystick();
    RectTransform& knob = *stick.knob;
    stick.keys = Joystick::Keys{Key::W, Key::Down, Key::A, Key::D};
    Input& in = Input::instance();
    auto axes = [&] { return glm::vec2(in.joystickHorizontal(), in.joystickVertical()); };
    struct Held {
        std::vector<Key> keys;
        glm::vec2 axes;
    };
    // Each key adds a full unit on its axis, so opposite keys cancel to 0 and two neighbours give
    // {1, 1}. The axes are not shortened to the unit circle as they are for a touch.
    const Held table[] = {
        {{Key::W}, {0, 1}},         {{Key::W, Key::D}, {1, 1}},
        {{Key::A}, {-1, 0}},        {{Key::Down, Key::A}, {-1, -1}},
        {{Key::A, Key::D}, {0, 0}},
    };
    for (const Held& h : table) {
        for (Key k : h.keys) in.queueKey(k, true);
        frame();
        frame();
        EXPECT_EQ(axes(), h.axes);
        for (Key k : h.keys) in.queueKey(k, false);
        frame();
        frame();
        EXPECT_EQ(axes(), glm::vec2(0.0f)) << "letting go centres the stick";
    }
    in.queueKey(Key::W, true);
    in.queueKey(Key::D, true);
    frame();
    frame();
    // The axes are {1, 1} here, of length 1.414, yet the knob sits 100 units out, at about 70.7 on
    // each axis.
    EXPECT_NEAR(glm::length(knob.anchoredPosition), 100.0f, 0.01f) << "a corner keeps the knob on the rim";
    // A touch on the stick wins over the keys while it holds it.
    in.queueTouch(1, TouchPhase::Began, {250, 130});
    frame();
    // The stick's centre is {250, 180} and its radius 100, so a touch at {250, 130} gives (130 -
    // 180) / 100 = -0.5. W and D are still down, and neither may add to this.
    EXPECT_NEAR(in.joystickVertical(), -0.5f, 1e-3f);
    EXPECT_NEAR(in.joystickHorizontal(), 0.0f, 1e-3f);
    in.queueTouch(1, TouchPhase::Ended, {250, 130});
    frame();
    frame();
    EXPECT_EQ(axes(), glm::vec2(1, 1)) << "the keys still held take it back";
    // Both keys go up and the stick settles first, or its return to centre could overwrite the
    // values set by hand next.
    in.queueKey(Key::W, false);
    in.queueKey(Key::D, false);
    frame();
    frame();
    // With no key held, a gamepad or a script keeps its say.
    in.setJoystick(0.3f, -0.4f);
    frame();
    EXPECT_FLOAT_EQ(in.joystickHorizontal(), 0.3f);
    // A stick put away while a key pushes it lets go.
    in.queueKey(Key::W, true);
    frame();
    frame();
    stick.gameObject().setActive(false);
    // No frame runs between the deactivation and this check, so switching the stick off must
    // itself zero the axes.
    EXPECT_EQ(axes(), glm::vec2(0.0f));
    in.queueKey(Key::W, false);
}

} // namespace
} // namespace tp
