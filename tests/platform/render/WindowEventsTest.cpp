// SDL events become the game's input: the mouse is the first touch (pixels, origin
// bottom-left), keys map to the game's keys, losing focus cancels the touch and releases keys,
// the gamepad's left stick drives the joystick axes. Uses an offscreen window and synthetic
// events, so no display is needed.
#include "DriverInitScope.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/TypedText.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace tp {
namespace {

// Each test queues synthetic SDL events with the helpers and then calls frame() to turn them into
// Input state. Input is a process-wide singleton, so it is reset both before and after a test; a
// key or touch left held would otherwise show up in the next one.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        WindowOptions o;
        o.offscreen = true;
        o.size = {540, 960};
        std::string error;
        {
            test::DriverInitScope driver;
            error = window.open(o);
        }
        // GTEST_SKIP returns from SetUp, so the lines below are not reached and the test body does
        // not run. TearDown still does, which is fine because it touches only Input.
        if (!error.empty()) GTEST_SKIP() << "no offscreen window: " << error;
        Input::instance().reset();
        // Read back from the window instead of reusing the requested 540x960, because the y flip
        // is checked against the real drawable height in pixels.
        size = window.drawableSize();
    }
    void TearDown() override { Input::instance().reset(); }

    // The event is taken by value and SDL_PushEvent copies it into the queue, so a caller may
    // change its own event and push it again.
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    // Coordinates are SDL's, with the origin at the top left. Motion and button events carry them
    // in separate members of the event union. The motion event's button state stays zero, so a
    // drag has to be recognised from the button press pushed before it.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
        }
        push(e);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        push(e);
    }
    // Polling comes first so that the queued events are already with Input when beginFrame starts
    // the frame whose phases the test then reads.
    void frame() {
        window.pollEvents();
        Input::instance().beginFrame();
    }

    Window window;
    glm::ivec2 size{0};
};

TEST_F(WindowEvents, MouseIsTheFirstTouchInBottomLeftPixels) {
    Input& in = Input::instance();
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).id, 0);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(in.touch(0).position.x, 100.0f);
    // The y axis is flipped: with a drawable 960 pixels high, 200 from the top becomes 760 from
    // the bottom.
    EXPECT_FLOAT_EQ(in.touch(0).position.y, float(size.y) - 200.0f);
    mouse(SDL_MOUSEMOTION, 150, 200);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.touch(0).position.x, 150.0f);
    mouse(SDL_MOUSEBUTTONUP, 150, 200);
    frame();
    // A released touch is still readable in the frame of its release. The empty frame that follows
    // lets it drop out, so the count of 0 at the end speaks for the motion alone.
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    // Motion without a held button is not a touch.
    frame();
    mouse(SDL_MOUSEMOTION, 10, 10);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

// Every key the game reads, by the keyboard key a desktop player presses.
TEST_F(WindowEvents, EveryGameKeyHasItsKeyboardKey) {
    Input& in = Input::instance();
    const std::pair<SDL_Keycode, Key> table[] = {
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_x, Key::X},
        {SDLK_z, Key::Z},
        {SDLK_c, Key::C},
        {SDLK_r, Key::R},
        {SDLK_s, Key::S},
        {SDLK_w, Key::W},
        {SDLK_a, Key::A},
        {SDLK_d, Key::D},
        {SDLK_ESCAPE, Key::Escape},
    };
    // Press and release go into separate frames because getKeyDown and getKeyUp are each checked
    // in the frame where the change arrives. Both Return and keypad Enter must give Key::Return.
    for (auto [sdl, k] : table) {
        key(sdl, true);
        frame();
        EXPECT_TRUE(in.getKeyDown(k)) << SDL_GetKeyName(sdl);
        key(sdl, false);
        frame();
        EXPECT_TRUE(in.getKeyUp(k)) << SDL_GetKeyName(sdl);
    }
}

// Keys that type into a text field, and Alt+Return (fullscreen), are not game keys.
TEST_F(WindowEvents, TypingAndTheFullscreenKeyPressNoGameKey) {
    Input& in = Input::instance();
    TypedText::wanted = true;
    for (SDL_Keycode k : {SDLK_w, SDLK_SPACE, SDLK_RETURN, SDLK_x}) key(k, true);
    key(SDLK_ESCAPE, true);
    frame();
    for (Key k : {Key::W, Key::Space, Key::Return, Key::X}) EXPECT_FALSE(in.getKey(k));
    EXPECT_TRUE(in.getKey(Key::Escape)) << "Escape still leaves the field's screen";
    for (SDL_Keycode k : {SDLK_w, SDLK_SPACE, SDLK_RETURN, SDLK_x, SDLK_ESCAPE}) key(k, false);
    frame();
    EXPECT_FALSE(in.anyKey());
    // This flag is static and outlives the test. It also has to be off before the Alt+Return part,
    // so that the modifier is the only reason left for Return to be withheld.
    TypedText::wanted = false;
    int backspaces = 0;
    bool submit = false;
    TypedText::take(backspaces, submit);
    // The Return kept from the game above was not lost: it arrives here as the submit of the text
    // field.
    EXPECT_TRUE(submit);

    // Built by hand because key() leaves the modifier state at zero.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    push(e);
    frame();
    EXPECT_FALSE(in.getKey(Key::Return));
}

TEST_F(WindowEvents, KeysMapAndFocusLossCancelsAndReleases) {
    Input& in = Input::instance();
    key(SDLK_x, true);
    key(SDLK_LEFT, true);
    key(SDLK_q, true); // not a game key: ignored
    mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    frame();
    EXPECT_TRUE(in.getKeyDown(Key::X));
    EXPECT_TRUE(in.getKey(Key::Left));
    // No key-up or button-up is pushed, so the releases checked below come from the focus event
    // alone. The touch stays listed for this frame as Canceled, which lets the game see that it
    // ended without a normal release.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    frame();
    EXPECT_FALSE(window.focused());
    EXPECT_FALSE(in.getKey(Key::X));
    EXPECT_FALSE(in.getKey(Key::Left));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    frame();
    EXPECT_TRUE(window.focused());
}

TEST_F(WindowEvents, StickAxesWithDeadZoneAndQuit) {
    Input& in = Input::instance();
    // The argument named which selects the axis, not the controller, whose id stays 0.
    auto axis = [&](Uint8 which, int16_t v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = v;
        push(e);
    };
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL counts a stick pushed up as negative while the game counts up as positive, so -32767
    // must read as +1.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32767); // stick pushed up
    frame();
    EXPECT_FLOAT_EQ(in.joystickHorizontal(), 1.0f);
    EXPECT_FLOAT_EQ(in.joystickVertical(), 1.0f);
    // 3000 of 32767 is about 0.09 of full travel; it must read as exactly 0, not as a small drift.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 3000); // inside the dead zone
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    frame();
    EXPECT_FLOAT_EQ(in.joystickHorizontal(), 0.0f);
    EXPECT_FLOAT_EQ(in.joystickVertical(), 0.0f);
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    frame();
    // The quit event only raises a flag for the main loop to read; polling itself returns
    // normally.
    EXPECT_TRUE(window.quitRequested());
}

} // namespace
} // namespace tp
