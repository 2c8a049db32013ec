#pragma once
// The registry of named roots the automation console starts its paths from ("ggc", "player",
// ...), and the path walker: "ggc.politie_active[2].active", "player.isCharging". Components
// register themselves (usually in awake) under the game's own singleton names.
#include "platform/core/Node.h"

#include <functional>
#include <map>
#include <string>

namespace tp {

class Component;
class SceneObject;

class Automation {
public:
    static void registerRoot(const std::string& name, std::shared_ptr<Node> node);
    static void registerComponent(const std::string& name, Component* component);
    static void unregisterRoot(const std::string& name);
    static void clear();
    static Node* root(std::string_view name);

    // Walks a path to its value. On failure returns nullopt and sets error.
    static std::optional<Value> get(std::string_view path, std::string& error);
    // Walks the rest of a path (".a[1].b", may be empty) from a starting value.
    static std::optional<Value> walk(Value start, std::string_view rest, std::string& error);
    // Registers the built-in "time" root: time.scale (read/write), time.now, time.unscaled,
    // time.frame.
    static void registerTimeRoot();
    // "screen": the screen size in pixels, width and height; writable, so a headless run can
    // take the shape of a phone or a tablet (a window sets its own size on every frame).
    static void registerScreenRoot();

    // Writes the last member of path. Returns an error text, empty on success.
    static std::string set(std::string_view path, const Value& value);
    // Calls the operation at path ("ggc.increaseScore") with args.
    static CallResult call(std::string_view path, std::span<const Value> args);

private:
    // Splits off the last ".member" of path and resolves the rest to a node.
    static Node* resolveOwner(std::string_view path, std::string_view& member, std::string& error,
                              std::shared_ptr<Node>& keepAlive);
};

} // namespace tp
