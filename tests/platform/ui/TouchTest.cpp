// Touches reach buttons, the joystick and scroll views with the right phases.
#include "UiFixture.h"

#include "platform/core/Automation.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VectorImage.h"

#include "platform/render/TypedText.h"

namespace tp {
namespace {

class Touches : public test::UiFixture {
  protected:
    // Builds a full-screen panel with one button on it. The button hangs from the bottom middle,
    // 300 up and 400 by 160 in size, so on a 1080-wide canvas it covers x 340 to 740 and y 300 to
    // 460, with its centre at {540, 380}. The base SetUp has to run first, as elements are added
    // to its scene.
    void SetUp() override {
        UiFixture::SetUp();
        auto& panel = element("Home", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto& playRect =
            element("Play", &panel.gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 300}, {400, 160});
        playRect.gameObject().addComponent<VectorImage>();
        play = &playRect.gameObject().addComponent<Button>();
        play->addOnPress([this] { log += "press "; });
        play->addOnRelease([this] { log += "release "; });
        play->addOnClick([this] {
            log += "click ";
            ++clicks;
        });
        // The centre comes from the layout, so a frame must run before it is read.
        frame();
        centre = playRect.screenCentre();
    }
    Button* play = nullptr;
    std::string log;
    int clicks = 0;
    glm::vec2 centre{0.0f};
};

TEST_F(Touches, ScriptedTapOnAButtonClicksItOnce) {
    EXPECT_NEAR(centre.x, 540.0f, 0.01f);
    EXPECT_NEAR(centre.y, 380.0f, 0.01f);
    Input::instance().queueTouch(0, TouchPhase::Began, centre);
    frame();
    // The press is reported as soon as the touch begins; the click has to wait until the touch
    // ends on the button.
    EXPECT_EQ(log, "press ");
    EXPECT_TRUE(play->isPressed());
    EXPECT_TRUE(ui.touchOverUi(0));
    Input::instance().queueTouch(0, TouchPhase::Ended, centre);
    frame();
    // The extra frame gives a second click the chance to show up before the counts are checked.
    frame();
    EXPECT_EQ(log, "press release click ");
    EXPECT_EQ(clicks, 1);
}

TEST_F(Touches, PhasesThatMustNotClick) {
    struct Case {
        const char* name;
        std::vector<std::pair<TouchPhase, glm::vec2>> steps;
        const char* expected;
    };
    const glm::vec2 outside(100, 1500);
    // A click needs a touch that both begins and ends on the button. Leaving or cancelling still
    // reports the release, so a press is always paired in these cases, while a touch that began
    // elsewhere reports nothing even if it ends on the button.
    const Case cases[] = {
        {"cancelled",
         {{TouchPhase::Began, {540, 380}}, {TouchPhase::Canceled, {540, 380}}},
         "press release "},
        {"dragged off",
         {{TouchPhase::Began, {540, 380}}, {TouchPhase::Moved, outside}, {TouchPhase::Ended, outside}},
         "press release "},
        {"began outside",
         {{TouchPhase::Began, outside}, {TouchPhase::Moved, {540, 380}}, {TouchPhase::Ended, {540, 380}}},
         ""},
        {"moved within",
         {{TouchPhase::Began, {500, 380}}, {TouchPhase::Moved, {600, 400}}, {TouchPhase::Ended, {600, 400}}},
         "press release click "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        for (auto& [phase, p] : c.steps) {
            // One phase per frame, so each is handled on its own before the next arrives.
            Input::instance().queueTouch(0, phase, p);
            frame();
        }
        frame();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(play->isPressed());
    }
}

TEST_F(Touches, DisabledAndInactiveButtonsIgnoreTouches) {
    play->interactable = false;
    tap(centre);
    EXPECT_EQ(log, "");
    play->interactable = true;
    play->gameObject().setActive(false);
    tap(centre);
    EXPECT_EQ(log, "");
    play->gameObject().setActive(true);
    // A frame lays the reactivated button out again before the tap. The single click counted
    // afterwards also shows that neither earlier tap was kept for later.
    frame();
    tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Touches, AButtonDestroyedWhileHeldIsForgotten) {
    // The press callback closes the screen the button is on; the touch then ends.
    play->addOnPress([this] { scene.destroy(play->gameObject().parent() ? *play->gameObject().parent() : play->gameObject()); });
    // The button is destroyed by its own press callback, along with its parent panel, while the UI
    // is still handling this touch. The UI must not follow its reference to the held button when
    // the touch ends.
    Input::instance().queueTouch(0, TouchPhase::Began, centre);
    frame();
    EXPECT_EQ(scene.findByName("Play"), nullptr);
    Input::instance().queueTouch(0, TouchPhase::Ended, centre);
    frame();
    EXPECT_EQ(clicks, 0);
    DrawList2D list;
    ui.buildOverlay(list, {1080, 1920}); // laid out afresh, without the destroyed objects
    // Only the canvas is left.
    EXPECT_EQ(ui.elementCount(), 1u);
}

TEST_F(Touches, ButtonsAreFoundByPathAndByConsoleField) {
    // A path may start at the root or further down, so both spellings find the same button. An
    // unknown or empty path gives null.
    EXPECT_EQ(ui.findButton(scene, "Canvas/Home/Play"), play);
    EXPECT_EQ(ui.findButton(scene, "Home/Play"), play);
    EXPECT_EQ(ui.findButton(scene, "Home/Nope"), nullptr);
    EXPECT_EQ(ui.findButton(scene, ""), nullptr);
    // A singleton whose field holds the button's object, as "ggc.play_btn" does.
    struct Holder : Component {
        SceneObject* play_btn = nullptr;
        // Hands over the address of the pointer, so the lookup reads whichever object the field
        // holds at that moment.
        void expose(FieldTable& t) override { t.field("play_btn", &play_btn); }
    };
    auto& holder = scene.createObject("controller").addComponent<Holder>();
    holder.play_btn = &play->gameObject();
    // The name before the dot picks the registered component, and the name after it the exposed
    // field.
    Automation::registerComponent("ggc", &holder);
    EXPECT_EQ(ui.findButton(scene, "ggc.play_btn"), play);
    float x = 0, y = 0;
    // An empty string means success and x and y are filled in; otherwise the string says what went
    // wrong.
    EXPECT_EQ(ui.buttonCentre(scene, "ggc.play_btn", x, y), "");
    EXPECT_NEAR(x, 540.0f, 0.01f);
    EXPECT_NE(ui.buttonCentre(scene, "ggc.nothing", x, y), "");
    play->gameObject().setActive(false);
    EXPECT_NE(ui.buttonCentre(scene, "Home/Play", x, y).find("not active"), std::string::npos);
    // The registry is global and was given a pointer to the holder, so it is emptied before the
    // scene and the holder go away.
    Automation::clear();
}

TEST_F(Touches, TopmostElementTakesTheTouch) {
    // A full-screen panel added later draws over the button and swallows the tap.
    auto& cover = element("Cover", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover.gameObject().addComponent<VectorImage>();
    tap(centre);
    EXPECT_EQ(log, "");
    // With raycastTarget off the cover is still there but no longer catches touches, so the same
    // tap reaches the button below.
    cover.gameObject().getComponent<VectorImage>()->raycastTarget = false;
    tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Touches, JoystickAxesFollowTheTouchWithinTheUnitCircle) {
    Joystick& stick = joystick();
    RectTransform& knob = *stick.knob;
    Input& in = Input::instance();
    // The stick is centred at {250, 180}, so a touch that begins there gives 0. Finger 3 shows
    // that the stick follows the finger that took it and not just finger 0.
    in.queueTouch(3, TouchPhase::Began, {250, 180});
    frame();
    EXPECT_FLOAT_EQ(in.joystickHorizontal(), 0.0f);
    struct Step {
        glm::vec2 at;
        glm::vec2 axes;
    };
    // Axes are the offset from the centre divided by the radius of 100, cut to length 1. {300,
    // 180} gives 50 / 100 = 0.5; {650, 180} is 400 away and is held at 1; {350, 280} is 141.4
    // away, so each axis becomes 100 / 141.4 = 0.7071.
    const Step steps[] = {{{300, 180}, {0.5f, 0}},
                          {{250, 80}, {0, -1}},
                          {{650, 180}, {1, 0}},
                          {{350, 280}, {0.7071f, 0.7071f}}};
    for (const Step& s : steps) {
        in.queueTouch(3, TouchPhase::Moved, s.at);
        frame();
        EXPECT_NEAR(in.joystickHorizontal(), s.axes.x, 1e-3f);
        EXPECT_NEAR(in.joystickVertical(), s.axes.y, 1e-3f);
        EXPECT_LE(std::abs(in.joystickHorizontal()), 1.0f);
    }
    // The knob stays on the rim too: 0.7071 of the 100 radius.
    EXPECT_NEAR(knob.anchoredPosition.x, 70.71f, 0.05f);
    // A cancelled touch must let go just as an ended one does, or the player would keep moving.
    in.queueTouch(3, TouchPhase::Canceled, {350, 280});
    frame();
    EXPECT_FLOAT_EQ(in.joystickHorizontal(), 0.0f);
    EXPECT_FLOAT_EQ(in.joystickVertical(), 0.0f);
    EXPECT_FALSE(stick.held());
    // The console's stick command is not overwritten by an idle joystick.
    in.setJoystick(0.3f, -0.4f);
    frame();
    EXPECT_FLOAT_EQ(in.joystickHorizontal(), 0.3f);
}

TEST_F(Touches, ScrollViewDragsClampsAndTakesTheTouchFromAButton) {
    // The viewport covers y 100 to 700. The content hangs from its top edge and is 1500 tall, and
    // the item starts 50 below that edge and is 100 tall, so its centre is at {300, 600}.
    auto& view = element("Scroll", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 600});
    view.gameObject().addComponent<VectorImage>();
    auto& scroll = view.gameObject().addComponent<ScrollRect>();
    auto& content = element("Content", &view.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1500});
    scroll.content = &content;
    auto& itemRect =
        element("Item", &content.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {300, 100});
    itemRect.gameObject().addComponent<VectorImage>();
    int itemClicks = 0;
    itemRect.gameObject().addComponent<Button>().addOnClick([&] { ++itemClicks; });
    frame();
    const glm::vec2 item = itemRect.screenCentre();
    Input& in = Input::instance();
    in.queueTouch(0, TouchPhase::Began, item);
    frame();
    // Five moves of 40 carry the finger 200 up in small steps, as a real drag would. The press
    // began on the item's button, so the scroll view has to take the touch away from it.
    for (int i = 1; i <= 5; ++i) {
        in.queueTouch(0, TouchPhase::Moved, item + glm::vec2(0, 40.0f * float(i)));
        frame();
    }
    in.queueTouch(0, TouchPhase::Ended, item + glm::vec2(0, 200));
    frame();
    EXPECT_EQ(itemClicks, 0) << "a drag is not a click";
    EXPECT_GT(content.anchoredPosition.y, 100.0f);
    // Dragging far past the end stops at the end: content bottom meets the viewport bottom.
    in.queueTouch(1, TouchPhase::Began, {300, 400});
    frame();
    in.queueTouch(1, TouchPhase::Moved, {300, 4000});
    frame();
    in.queueTouch(1, TouchPhase::Ended, {300, 4000});
    // The frames give any movement left after the release time to settle before the exact end
    // position is checked.
    for (int i = 0; i < 30; ++i) frame();
    // The furthest offset is content height less viewport height, 1500 - 600 = 900.
    EXPECT_NEAR(content.anchoredPosition.y, 1500.0f - 600.0f, 0.01f);
    // The item has scrolled 900 up, from 600 to about 1500, so a tap where it used to be must not
    // reach it.
    tap({300, 600});
    EXPECT_EQ(itemClicks, 0);
}

TEST_F(Touches, TextFieldTakesTypingWhileFocused) {
    auto& fieldRect = element("Name", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 120});
    fieldRect.gameObject().addComponent<VectorImage>();
    auto& label = element("Label", &fieldRect.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& text = label.gameObject().addComponent<Text>();
    auto& field = fieldRect.gameObject().addComponent<InputField>();
    field.textComponent = &text;
    field.placeholder = "ENTER NAME";
    // The limit counts characters, not bytes: "Bobb" with an accented e is 5 characters but 6
    // bytes and still fits.
    field.characterLimit = 5;
    std::string ended;
    field.onEndEdit = [&](const std::string& s) { ended = s; };
    frame();
    // An empty field shows its placeholder through the text component, while field.text() holds
    // only what was typed.
    EXPECT_EQ(text.text(), "ENTER NAME");
    tap(fieldRect.screenCentre());
    EXPECT_TRUE(field.focused());
    TypedText::append("Bobby\xC3\xA9Long");
    frame();
    // The first five characters fill the field and the rest of the typing is dropped.
    EXPECT_EQ(field.text(), "Bobby");
    // The backspace frees one place, which the accented letter then takes; both are queued and
    // handled in order in the same frame.
    TypedText::pressBackspace();
    TypedText::append("\xC3\xA9");
    frame();
    EXPECT_EQ(field.text(), "Bobb\xC3\xA9");
    tap({50, 50}); // elsewhere
    EXPECT_FALSE(field.focused());
    // Tapping elsewhere ends the edit, and the callback gets the final text. Typing after that
    // must leave the field alone.
    EXPECT_EQ(ended, "Bobb\xC3\xA9");
    TypedText::append("zzz");
    frame();
    EXPECT_EQ(field.text(), "Bobb\xC3\xA9");
}

} // namespace
} // namespace tp

#include "app/Console.h"

namespace tp {
namespace {

// The console's `press PATH` taps the button's centre through the input queue, over two
// frames, exactly once.
TEST_F(Touches, ConsolePressTapsTheButtonOnce) {
    ConsoleHost host;
    // The console runs frames through this callback while a command executes. That is why the
    // click has already happened when execute returns, without the test running a frame itself.
    host.runFrame = [this] { frame(); };
    host.scene = [this] { return &scene; };
    host.buttonCentre = [this](std::string_view path, float& x, float& y) {
        return ui.buttonCentre(scene, path, x, y);
    };
    Console console(host);
    EXPECT_EQ(console.execute("press Canvas/Home/Play"), "ok");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, "press release click ");
    EXPECT_EQ(console.execute("press Home/Missing"), "error: no button Home/Missing");
    play->interactable = false;
    // The answer "ok" means the button was found and the tap was sent, not that the button
    // reacted.
    EXPECT_EQ(console.execute("press Home/Play"), "ok");
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";
}

} // namespace
} // namespace tp
