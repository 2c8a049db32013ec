#pragma once
// The SDL window and its GL context. Windowed: resizable, high-DPI, fullscreen on F11 and
// Alt+Enter, portrait by default. Offscreen: SDL's offscreen video driver (EGL, no display),
// the same GL renderer drawing into images. Events feed tp::Input: keys, the mouse as the
// first touch (id 0), touch fingers (ids from 1), and a game controller's left stick and face
// buttons. Main thread only; one window per process.
#include <glm/vec2.hpp>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace tp {

struct WindowOptions {
    std::string title = "Thumpalong";
    glm::ivec2 size{540, 960}; // logical size; the portrait reference at half scale
    bool offscreen = false;
    bool fullscreen = false;
    bool vsync = true;
    // SDL video driver; empty = SDL's own choice when windowed, "offscreen" when offscreen.
    std::string driver;
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and a GL 3.3 core context (or GL ES 3.0). Returns an error text, empty
    // on success.
    std::string open(const WindowOptions& options);
    bool isOpen() const { return window_ != nullptr; }
    bool offscreen() const { return offscreen_; }
    bool isEs() const { return es_; }

    // Reads every pending event; updates the screen size in Input.
    void pollEvents();
    // Shows the frame, then waits to keep the target frame rate.
    void present();
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    bool focused() const { return focused_; }
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    glm::ivec2 drawableSize() const;

  private:
    void handle(const SDL_Event& e);
    void openControllers();
    void pace();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* controller_ = nullptr;
    bool offscreen_ = false;
    bool es_ = false;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool vsync_ = false;
    bool altHeld_ = false;
    glm::vec2 stick_{0.0f};
    uint64_t lastPresent_ = 0;
};

} // namespace tp
