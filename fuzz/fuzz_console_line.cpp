// Console lines: whatever a script, a test or a person types, against a small scene with a
// component of every field kind the console reads and writes.
#include "FuzzCheck.h"
#include "app/Console.h"
#include "app/DemoCounter.h"
#include "platform/core/Automation.h"
#include "platform/core/Scene.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Rig {
    tp::Scene scene;
    std::unique_ptr<tp::Console> console;
    std::map<std::string, tp::Value> prefs;
    int framesLeft = 0; // per input: a line asking for a million frames costs nothing after these

    Rig() {
        tp::SceneObject& o = scene.createObject("ggc");
        auto& counter = o.addComponent<tp::DemoCounter>();
        scene.createObject("Character").setActive(false);
        tp::Automation::registerComponent("ggc", &counter);
        tp::Automation::registerTimeRoot();
        tp::ConsoleHost host;
        host.runFrame = [this] {
            if (framesLeft > 0) --framesLeft, scene.runFrame(1.0f / 60.0f);
        };
        host.frameLength = [] { return 1.0f / 60.0f; };
        host.scene = [this] { return &scene; };
        host.prefsGet = [this](std::string_view, const std::string& key) -> std::optional<tp::Value> {
            const auto it = prefs.find(key);
            return it == prefs.end() ? std::nullopt : std::optional<tp::Value>(it->second);
        };
        host.prefsSet = [this](std::string_view, const std::string& key, const tp::Value& v) -> std::string {
            if (prefs.size() > 64 && !prefs.count(key)) return "too many keys";
            prefs[key] = v;
            return "";
        };
        console = std::make_unique<tp::Console>(host);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    rig.framesLeft = 200;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int lines = 0; !text.empty() && lines < 64; ++lines) {
        const auto nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.starts_with("screenshot")) continue; // writes files
        const std::string answer = rig.console->execute(line);
        FUZZ_CHECK(answer.find('\n') == std::string::npos); // one answer line per command
    }
    return 0;
}
