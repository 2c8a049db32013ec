/*
 * Opens an SDL window with a GL context, turns SDL events into the game's input and paces the
 * frames. open() must succeed first; after that each frame calls pollEvents(), which hands events
 * to handle(), and present(), which swaps and then waits in pace(). Mouse and fingers become
 * touches in drawable pixels with a bottom-left origin, while keys and pad buttons become the same
 * game keys. Typed characters go to TypedText instead. Offscreen windows get a context and still
 * drain events, but skip controllers, swapping and pacing.
 */
#include "platform/render/Window.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/FrameRate.h"
#include "platform/render/TypedText.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tp {
namespace {

// An empty result means the game has no use for the key, and handle() drops it.
std::optional<Key> mapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_x:
        return Key::X;
    case SDLK_z:
        return Key::Z;
    case SDLK_c:
        return Key::C;
    case SDLK_r:
        return Key::R;
    case SDLK_s:
        return Key::S;
    case SDLK_w:
        return Key::W;
    case SDLK_a:
        return Key::A;
    case SDLK_d:
        return Key::D;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_F11:
        return Key::F11;
    case SDLK_LALT:
    case SDLK_RALT:
        return Key::Alt;
    default:
        return std::nullopt;
    }
}

// Face buttons and the d-pad act as the game's keys.
std::optional<Key> mapButton(uint8_t b) {
    // Buttons without a case here, d-pad down among them, give an empty result and are ignored.
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::X; // charge
    case SDL_CONTROLLER_BUTTON_B:
        return Key::Space; // half turn
    case SDL_CONTROLLER_BUTTON_X:
        return Key::Z; // power-up
    case SDL_CONTROLLER_BUTTON_Y:
        return Key::C; // get up
    case SDL_CONTROLLER_BUTTON_START:
        return Key::Escape;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::Up;
    default:
        return std::nullopt;
    }
}

// Maps a raw axis to -1..1 with a dead zone. What lies beyond it is rescaled to start from 0, so
// there is no jump at the edge: raw 16384 is about 0.5, giving (0.5 - 0.15) / 0.85, about 0.41.
// The clamp catches -32768, which divides to slightly past -1.
float stickAxis(int16_t raw) {
    const float v = float(raw) / 32767.0f;
    const float dead = 0.15f;
    if (std::fabs(v) < dead) return 0.0f;
    return std::clamp((std::fabs(v) - dead) / (1.0f - dead), 0.0f, 1.0f) * (v < 0 ? -1.0f : 1.0f);
}

} // namespace

// Goes in reverse order of creation: the context before its window, and the subsystems last. The
// second test of window_ only asks whether open() succeeded, since a failed open() has already
// shut video down.
Window::~Window() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Returns an empty string on success, otherwise the reason for the failure, with the video
// subsystem shut down again if it had started.
std::string Window::open(const WindowOptions& o) {
    offscreen_ = o.offscreen;
    // Override: an SDL_VIDEODRIVER left in the environment must not send headless runs to X.
    const std::string wantedDriver = !o.driver.empty() ? o.driver : offscreen_ ? "offscreen" : "";
    // The hint is read when video starts, so it has to be set before SDL_InitSubSystem.
    if (!wantedDriver.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, wantedDriver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("cannot start video: ") + SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if (!offscreen_ && (driverName == "offscreen" || driverName == "dummy")) {
        // SDL falls back to a driver with no screen when there is no display at all.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return "no display (video driver " + driverName + ")";
    }
    // The result is not checked: a missing controller subsystem does not stop the window from
    // opening.
    if (!offscreen_) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (offscreen_)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    glm::ivec2 size = o.size;
    SDL_Rect usable;
    // Both sides shrink by the same factor: a 540x960 window on a display with 760 usable rows
    // gets k = 720 / 960 = 0.75 and opens at 405x720.
    if (!offscreen_ && SDL_GetDisplayUsableBounds(0, &usable) == 0 && size.y > usable.h - 40) {
        // Keep the portrait shape on a short desktop display.
        const float k = float(usable.h - 40) / float(size.y);
        size = glm::ivec2(int(float(size.x) * k), int(float(size.y) * k));
    }
    struct Attempt {
        int profile, major, minor;
        bool es;
    };
    // Tried in order: desktop GL 3.3 core, then GL ES 3.0 where that is not offered. es_ records
    // which one was made.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    std::string lastError;
    for (const Attempt& a : attempts) {
        // SDL applies these attributes when it creates the window and context, so they come first
        // and each attempt needs a new window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                   size.y, flags);
        if (!window_) {
            lastError = SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            es_ = a.es;
            break;
        }
        // Read before the window is destroyed, as a later SDL call could replace the message.
        lastError = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return "cannot create a GL context: " + lastError;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // True only if the driver accepted the swap interval, not merely because it was asked for.
    vsync_ = !offscreen_ && o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!offscreen_) {
        openControllers();
        if (o.fullscreen) toggleFullscreen();
        // Comes after the fullscreen switch and gives input a screen size before the first
        // pollEvents().
        Input::instance().setScreenSize(drawableSize());
    }
    lastPresent_ = SDL_GetPerformanceCounter();
    return {};
}

// Size in real pixels, which on a high-DPI display is larger than the window's logical size. It is
// at least 1x1, even without a window, so callers can divide by it.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

// Takes the first controller that opens and keeps it. Calling again while one is held does
// nothing, so each device-added event can call it.
void Window::openControllers() {
    if (controller_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        if (controller_) {
            Log::line(std::string("game controller: ") +
                      SDL_GameControllerName(static_cast<SDL_GameController*>(controller_)));
            return;
        }
    }
}

void Window::toggleFullscreen() {
    if (!window_ || offscreen_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::pollEvents() {
    if (!window_) return;
    if (!offscreen_) {
        // Matches SDL's text input to what the UI wants before events are read, so SDL_TEXTINPUT
        // events arrive in this same poll.
        if (TypedText::wanted && !SDL_IsTextInputActive()) SDL_StartTextInput();
        if (!TypedText::wanted && SDL_IsTextInputActive()) SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // Set after the events are handled, so a resize among them counts this frame.
    if (!offscreen_) Input::instance().setScreenSize(drawableSize());
}

void Window::handle(const SDL_Event& e) {
    Input& in = Input::instance();
    const glm::ivec2 drawable = drawableSize();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Window coordinates (top-left origin, logical) to drawable pixels (bottom-left origin).
    auto toPixels = [&](float x, float y) {
        // For example, in a 400x800 window with an 800x1600 drawable, a click at (100, 200)
        // becomes (200, 1600 - 400) = (200, 1200).
        return glm::vec2(x * float(drawable.x) / float(std::max(ww, 1)),
                         float(drawable.y) - y * float(drawable.y) / float(std::max(wh, 1)));
    };
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focused_ = false;
            // The button and key releases may go to another window, so the drag is cancelled and
            // all keys are let go here; otherwise they would stay held.
            if (mouseDown_)
                in.queueTouch(0, TouchPhase::Canceled, in.touchCount() ? in.touch(0).position : glm::vec2(0));
            mouseDown_ = false;
            in.releaseAll();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused_ = true;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode sym = e.key.keysym.sym;
        if (sym == SDLK_LALT || sym == SDLK_RALT) altHeld_ = down;
        const bool altReturn = sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
        // Repeats are excluded, or holding the key would flip the mode back and forth.
        if (down && !e.key.repeat && (sym == SDLK_F11 || altReturn)) toggleFullscreen();
        if (down && TypedText::wanted) {
            // Stands before the repeat check below, so holding backspace goes on deleting.
            if (sym == SDLK_BACKSPACE) TypedText::pressBackspace();
            if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) TypedText::pressSubmit();
        }
        if (e.key.repeat) break;
        auto k = mapKey(sym);
        if (!k) break;
        // Alt+Return is the fullscreen key, not Return; a key press that types into a text field
        // is not also a game key (a name with a W in it runs nobody). Releases always go through,
        // so no key stays held.
        const bool typing = TypedText::wanted && *k != Key::Escape && *k != Key::Left && *k != Key::Right &&
                            *k != Key::Up && *k != Key::Down;
        if (down && (altReturn || typing)) break;
        in.queueKey(*k, down);
        break;
    }
    case SDL_TEXTINPUT:
        TypedText::append(e.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events. Those are skipped because the finger cases
        // handle the same touch, which would otherwise count twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        in.queueTouch(0, TouchPhase::Began, toPixels(float(e.button.x), float(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        // Movement matters only during a drag, as a touch has no hover.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        in.queueTouch(0, TouchPhase::Moved, toPixels(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        in.queueTouch(0, TouchPhase::Ended, toPixels(float(e.button.x), float(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as 0..1 from the top left, so they scale straight to the
        // drawable and y is flipped: 0.25 of 1600 becomes 1200.
        const glm::vec2 p(e.tfinger.x * float(drawable.x), (1.0f - e.tfinger.y) * float(drawable.y));
        // Finger ids start at 1 because 0 belongs to the mouse.
        const int id = 1 + int(e.tfinger.fingerId & 0xffff);
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        in.queueTouch(id, phase, p);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        openControllers();
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The event may be about another device, so the held controller is closed only if it is
        // really gone. The stick is centred by hand, since no further axis event will do it.
        if (controller_ && !SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(controller_))) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
            controller_ = nullptr;
            stick_ = glm::vec2(0.0f);
            in.setJoystick(0.0f, 0.0f);
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        // An event carries one axis, so the other keeps its last value.
        glm::vec2 s = stick_;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            s.x = stickAxis(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            s.y = -stickAxis(e.caxis.value); // stick up = forward
        else
            break;
        // Only changes are written, so the on-screen joystick and the console keep their say.
        if (s != stick_) in.setJoystick(s.x, s.y);
        stick_ = s;
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto k = mapButton(e.cbutton.button)) in.queueKey(*k, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    default:
        break;
    }
}

void Window::present() {
    // Offscreen runs return before pace(), so no frame cap slows them.
    if (!window_ || offscreen_) return;
    SDL_GL_SwapWindow(window_);
    pace();
}

// Waits until one period after the previous due time. At 60 fps with a 1,000,000 Hz counter the
// period is 16666; a frame ready at 10000 has 6.67 ms left, sleeps 5 ms, and spins up to 16666.
void Window::pace() {
    const int fps = FrameRate::target();
    const uint64_t freq = SDL_GetPerformanceFrequency();
    if (fps > 0) {
        // With vsync at 60 Hz a 60 target needs no waiting; otherwise sleep most of the gap and
        // spin the last millisecond for an even cadence.
        const uint64_t period = freq / uint64_t(fps);
        const uint64_t due = lastPresent_ + period;
        uint64_t now = SDL_GetPerformanceCounter();
        if (now < due) {
            const double ms = double(due - now) * 1000.0 / double(freq);
            // SDL_Delay can overshoot, so about a millisecond is left to the spin loop; gaps of up
            // to 1.5 ms are spun entirely.
            if (ms > 1.5) SDL_Delay(Uint32(ms - 1.0));
            while (SDL_GetPerformanceCounter() < due) {
            }
        }
        now = SDL_GetPerformanceCounter();
        // A long hitch resets the schedule rather than racing to catch up.
        lastPresent_ = now > due + period ? now : due;
        return;
    }
    // With no target there is no wait, but the clock is kept current so that a cap set later
    // starts from the latest frame.
    lastPresent_ = SDL_GetPerformanceCounter();
}

} // namespace tp
