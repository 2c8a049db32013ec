#pragma once
// The automation console: one command per line, one answer line per command. The command set
// and answer forms are fixed (see the README's automation section); scenario tests and outside
// checks depend on them.
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace tp {

class Scene;

// What the console needs from the running app. Hooks left empty answer with an error.
struct ConsoleHost {
    std::function<void()> runFrame;                 // one frame of the fixed frame length
    std::function<float()> frameLength;             // seconds
    std::function<Scene*()> scene;
    std::function<std::string(const std::string& file)> screenshot;   // "" on success, else error
    std::function<std::string(std::string_view path, float& x, float& y)> buttonCentre; // "" if found
    std::function<std::optional<Value>(std::string_view kind, const std::string& key)> prefsGet;
    std::function<std::string(std::string_view kind, const std::string& key, const Value& v)> prefsSet;
};

class Console {
public:
    explicit Console(ConsoleHost host);

    // Runs one line and returns its answer ("" for blank and comment lines, which answer nothing).
    std::string execute(std::string_view line);
    // Runs every line of in, writing each answer to out. Stops after quit.
    void run(std::istream& in, std::ostream& out);

    bool failed() const { return failed_; }
    bool quitRequested() const { return quit_; }

private:
    std::string cmdStep(std::string_view args);
    std::string cmdFrames(std::string_view args);
    std::string cmdKey(std::string_view args);
    std::string cmdTouch(std::string_view args);
    std::string cmdStick(std::string_view args);
    std::string cmdPress(std::string_view args);
    std::string cmdGet(std::string_view args);
    std::string cmdSet(std::string_view args);
    std::string cmdCall(std::string_view args);
    std::string cmdExpect(std::string_view args);
    std::string cmdScreenshot(std::string_view args);
    std::string cmdFind(std::string_view args);

    std::optional<Value> read(std::string_view path, std::string& error);
    std::string fail(std::string message);
    void frame();

    ConsoleHost host_;
    bool failed_ = false;
    bool quit_ = false;
};

} // namespace tp
