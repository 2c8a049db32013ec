/*
 * Turns lines of text into actions on the running game and answers each command with one string.
 * execute splits off the first word and hands the rest to a cmd function, which queues input, runs
 * frames through the host, or reads, writes and calls exposed members by path. get, set, call and
 * expect share read, which sorts a path into preferences, a named scene object or the Automation
 * registry. Errors and unmet expectations both set failed_, which stays set, while later lines
 * still run; only quit ends the loop in run.
 */
#include "app/Console.h"

#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <charconv>
#include <cmath>

namespace tp {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The carriage return matters for scripts with Windows line ends: getline leaves it on the
    // line, and it would otherwise become part of the last word.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Splits the first word off s.
std::string_view nextWord(std::string_view& s) {
    // Leaves s trimmed at the start of the next word, so callers can test args.empty() to refuse
    // surplus words. With no word left, both the result and s are empty.
    s = trim(s);
    size_t end = s.find_first_of(" \t");
    std::string_view w = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : trim(s.substr(end));
    return w;
}

std::optional<double> number(std::string_view w) {
    auto v = parseValue(w);
    if (!v) return std::nullopt;
    auto d = v->asDouble();
    // Infinity and nan count as no number, so callers need only check ranges.
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

// "prefs.int("KEY")" -> kind "int", key "KEY"; also accepts the key without quotes.
bool parsePrefsPath(std::string_view path, std::string_view& kind, std::string& key) {
    // False means the path is no preference path, and the callers then try the other kinds. kind
    // is a view into path and must not outlive it, while key is a copy.
    if (path.rfind("prefs.", 0) != 0) return false;
    std::string_view rest = path.substr(6);
    size_t open = rest.find('(');
    if (open == std::string_view::npos || rest.back() != ')') return false;
    kind = rest.substr(0, open);
    // The 2 takes off both brackets. For prefs.int("KEY"), rest has 10 characters and open is 3,
    // so inner is the 5 characters from index 4: the key with its quotes.
    std::string_view inner = trim(rest.substr(open + 1, rest.size() - open - 2));
    if (!inner.empty() && inner.front() == '"') {
        auto v = parseValue(inner);
        if (!v || !v->asString()) return false;
        key = *v->asString();
    } else {
        key = std::string(inner);
    }
    return !key.empty();
}

} // namespace

Console::Console(ConsoleHost host) : host_(std::move(host)) {}

std::string Console::fail(std::string message) {
    failed_ = true;
    return "error: " + message;
}

void Console::frame() {
    // Without a runFrame hook this does nothing, so commands that run frames still answer ok
    // though no time passes.
    if (host_.runFrame) host_.runFrame();
}

std::string Console::execute(std::string_view raw) {
    std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') return {};
    std::string_view args = line;
    std::string_view cmd = nextWord(args);
    if (cmd == "step") return cmdStep(args);
    if (cmd == "frames") return cmdFrames(args);
    if (cmd == "key") return cmdKey(args);
    if (cmd == "touch") return cmdTouch(args);
    if (cmd == "stick") return cmdStick(args);
    if (cmd == "press") return cmdPress(args);
    if (cmd == "get") return cmdGet(args);
    if (cmd == "set") return cmdSet(args);
    if (cmd == "call") return cmdCall(args);
    if (cmd == "expect") return cmdExpect(args);
    if (cmd == "screenshot") return cmdScreenshot(args);
    if (cmd == "find") return cmdFind(args);
    if (cmd == "log") {
        Log::line(args);
        return "ok";
    }
    if (cmd == "quit") {
        quit_ = true;
        return "ok";
    }
    return fail("unknown command " + std::string(cmd));
}

void Console::run(std::istream& in, std::ostream& out) {
    std::string line;
    // quit_ is tested before the read, so no line after quit is taken from in, yet the answer to
    // quit itself is still written.
    while (!quit_ && std::getline(in, line)) {
        std::string answer = execute(line);
        if (answer.empty()) continue;
        out << answer << '\n';
        // Flushed per answer so that a program driving the console through a pipe can wait for one
        // answer before it sends the next line.
        out.flush();
    }
}

// A day of game time: more than any script needs, and a line asking for 1e15 s (or nan) would
// otherwise keep the game busy for ever.
constexpr double kMaxStepSeconds = 86400.0;

std::string Console::cmdStep(std::string_view args) {
    auto s = number(trim(args));
    if (!s || !(*s >= 0 && *s <= kMaxStepSeconds)) return fail("step takes a number of seconds, 0 to 86400");
    const double dt = host_.frameLength ? host_.frameLength() : 1.0 / 60.0;
    // Frames of the fixed length until the seconds have passed (a hair of slack for rounding).
    const long frames = long(std::ceil(*s / dt - 1e-6));
    // At 60 frames a second, step 0.5 runs 30 frames and step 0.51 (30.6 frames) is rounded up to
    // 31; step 0 runs none.
    for (long i = 0; i < frames; ++i) frame();
    return "ok";
}

std::string Console::cmdFrames(std::string_view args) {
    int64_t n = 0;
    auto v = parseValue(trim(args));
    const double dt = host_.frameLength ? host_.frameLength() : 1.0 / 60.0;
    // The order counts: n is assigned only once the value is known to be a whole number, and the
    // later tests use it. At 60 frames a second the limit is about 5.18 million frames.
    if (!v || !v->asInt() || (n = *v->asInt()) < 0 || double(n) * dt > kMaxStepSeconds)
        return fail("frames takes a whole number, at most a day of frames");
    for (int64_t i = 0; i < n; ++i) frame();
    return "ok";
}

std::string Console::cmdKey(std::string_view args) {
    std::string_view action = nextWord(args);
    std::string_view name = nextWord(args);
    if ((action != "down" && action != "up" && action != "tap") || name.empty() || !args.empty())
        return fail("key takes down|up|tap and a key name");
    auto key = keyFromName(name);
    if (!key) {
        return fail("unknown key " + std::string(name) +
                    " (keys: Left Right Up Down Space Return X Z C R S W A D Escape)");
    }
    Input& in = Input::instance();
    // down and up only queue the event and run no frame, so a script holds a key by putting step
    // or frames between them.
    if (action == "down") {
        in.queueKey(*key, true);
    } else if (action == "up") {
        in.queueKey(*key, false);
    } else {
        // A frame runs after each half, so press and release fall in separate frames instead of
        // being queued together for one.
        in.queueKey(*key, true);
        frame();
        in.queueKey(*key, false);
        frame();
    }
    return "ok";
}

std::string Console::cmdTouch(std::string_view args) {
    std::string_view action = nextWord(args);
    auto x = number(nextWord(args));
    auto y = number(nextWord(args));
    // The coordinates are needed for every action, up included, and are checked before the action
    // word; both failures give the same message.
    if (!x || !y || !args.empty()) return fail("touch takes down|move|up|tap and X Y");
    Input& in = Input::instance();
    const glm::vec2 p{float(*x), float(*y)};
    if (action == "down") {
        in.queueTouch(0, TouchPhase::Began, p);
    } else if (action == "move") {
        in.queueTouch(0, TouchPhase::Moved, p);
    } else if (action == "up") {
        in.queueTouch(0, TouchPhase::Ended, p);
    } else if (action == "tap") {
        in.queueTouch(0, TouchPhase::Began, p);
        frame();
        in.queueTouch(0, TouchPhase::Ended, p);
        frame();
    } else {
        return fail("touch takes down|move|up|tap and X Y");
    }
    return "ok";
}

std::string Console::cmdStick(std::string_view args) {
    auto h = number(nextWord(args));
    auto v = number(nextWord(args));
    if (!h || !v || !args.empty() || std::fabs(*h) > 1 || std::fabs(*v) > 1)
        return fail("stick takes H V, each in [-1, 1]");
    // The axes are set at once, not queued, and no frame runs here. Each axis is checked by
    // itself, so the corner 1 1 is accepted.
    Input::instance().setJoystick(float(*h), float(*v));
    return "ok";
}

std::string Console::cmdPress(std::string_view args) {
    std::string path(trim(args));
    float x = 0, y = 0;
    // buttonCentre returns an empty string when it has found the button and filled x and y; its
    // own error text is dropped for the shorter answer.
    if (path.empty() || !host_.buttonCentre || !host_.buttonCentre(path, x, y).empty())
        return fail("no button " + path);
    Input& in = Input::instance();
    // The button is pressed by the same touch and frame sequence as touch tap at its centre, not
    // by calling its operation.
    in.queueTouch(0, TouchPhase::Began, {x, y});
    frame();
    in.queueTouch(0, TouchPhase::Ended, {x, y});
    frame();
    return "ok";
}

// On failure the result is empty and error holds the text for the answer. The early returns use
// the comma operator to set error and return in one statement.
std::optional<Value> Console::read(std::string_view path, std::string& error) {
    std::string_view kind;
    std::string key;
    if (parsePrefsPath(path, kind, key)) {
        if (!host_.prefsGet) return error = "no preference store", std::nullopt;
        auto v = host_.prefsGet(kind, key);
        if (!v) error = "bad preference path " + std::string(path);
        return v;
    }
    if (path.rfind("object(", 0) == 0) {
        size_t close = path.find(')');
        if (close == std::string_view::npos) return error = "bad object path", std::nullopt;
        // The name starts after the 7 characters of "object(" and ends at the first closing
        // bracket. In object(Tree).x that bracket is at 11, so the name is the 4 characters from
        // 7, and walk gets ".x".
        std::string_view inner = trim(path.substr(7, close - 7));
        std::string name(inner);
        if (!inner.empty() && inner.front() == '"') {
            auto v = parseValue(inner);
            if (!v || !v->asString()) return error = "bad object name", std::nullopt;
            name = *v->asString();
        }
        Scene* scene = host_.scene ? host_.scene() : nullptr;
        // Inactive objects are found too, so a script can inspect or switch on something hidden;
        // find, by contrast, lists active ones only.
        SceneObject* o = scene ? scene->findByNameIncludingInactive(name) : nullptr;
        if (!o) return error = "no object " + name, std::nullopt;
        return Automation::walk(Value(makeObjectNode(o)), path.substr(close + 1), error);
    }
    return Automation::get(path, error);
}

std::string Console::cmdGet(std::string_view args) {
    std::string_view path = trim(args);
    std::string error;
    auto v = read(path, error);
    if (!v) return fail(error);
    return std::string(path) + " = " + v->format();
}

std::string Console::cmdSet(std::string_view args) {
    std::string_view path = nextWord(args);
    auto v = parseValue(args);
    if (path.empty() || !v) return fail("set takes PATH VALUE");
    std::string_view kind;
    std::string key;
    if (parsePrefsPath(path, kind, key)) {
        if (!host_.prefsSet) return fail("no preference store");
        std::string err = host_.prefsSet(kind, key, *v);
        return err.empty() ? "ok" : fail(err);
    }
    if (path.rfind("object(", 0) == 0) {
        // object(NAME).member: walk to the owner through the same reader as get.
        const size_t dot = path.rfind('.');
        // The last dot parts owner from field: object(Tree).body.mass is read up to body, then
        // mass is set on that node. A dot before the closing bracket belongs to the name, so there
        // is no field.
        if (dot == std::string_view::npos || dot < path.find(')')) return fail("set takes object(NAME).FIELD");
        std::string error;
        auto owner = read(path.substr(0, dot), error);
        if (!owner) return fail(error);
        // node is obtained from owner, so owner is kept until the set is done. A plain value, such
        // as a number, has no node to hold fields.
        Node* node = owner->asNode();
        if (!node) return fail("no field " + std::string(path));
        std::string err = node->set(path.substr(dot + 1), *v);
        return err.empty() ? "ok" : fail(err);
    }
    std::string err = Automation::set(path, *v);
    return err.empty() ? "ok" : fail(err);
}

std::string Console::cmdCall(std::string_view args) {
    std::string_view s = trim(args);
    // A path may start at object(NAME); the argument list is the parenthesis after it.
    const size_t from = s.rfind("object(", 0) == 0 ? s.find(')') : 0;
    size_t open = from == std::string_view::npos ? from : s.find('(', from);
    if (open == std::string_view::npos || s.back() != ')') return fail("call takes PATH(ARGS)");
    std::string_view path = trim(s.substr(0, open));
    std::string error;
    // For object(Tree).grow(2), open is 17 of 20 characters, which leaves the single character 2
    // as the argument list.
    auto list = parseArguments(s.substr(open + 1, s.size() - open - 2), error);
    if (!list) return fail(error);
    CallResult r;
    if (from != 0) {
        // object(NAME).op: walk to the owner through the same reader as get.
        const size_t dot = path.rfind('.');
        if (dot == std::string_view::npos || dot < from) return fail("call takes object(NAME).OP(ARGS)");
        auto owner = read(path.substr(0, dot), error);
        if (!owner) return fail(error);
        Node* node = owner->asNode();
        if (!node) return fail("no operation " + std::string(path));
        r = node->call(path.substr(dot + 1), *list);
    } else {
        r = Automation::call(path, *list);
    }
    if (!r.ok) return fail(r.error);
    // An operation without a result answers a bare ok; otherwise the value follows it.
    return r.value.isNone() ? "ok" : "ok " + r.value.format();
}

std::string Console::cmdExpect(std::string_view args) {
    std::string_view rest = args;
    std::string_view path = nextWord(rest);
    std::string_view op = nextWord(rest);
    if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=")
        return fail("expect takes PATH OP VALUE with OP one of == != < <= > >=");
    auto expected = parseValue(rest);
    if (!expected) return fail("bad value " + std::string(rest));
    std::string error;
    auto actual = read(path, error);
    if (!actual) return fail(error);
    auto holds = compareValues(*actual, op, *expected);
    // Values that cannot be compared are an error, not an unmet expectation, so a type mix-up in a
    // script does not pass for a wrong result.
    if (!holds) return fail("cannot compare " + actual->format() + " " + std::string(op) + " " + std::string(trim(rest)));
    if (*holds) return "ok";
    // Set here directly because fail would put "error: " in front, and an unmet expectation has to
    // begin with FAIL.
    failed_ = true;
    return "FAIL: " + std::string(path) + " = " + actual->format() + ", expected " + std::string(op) + " " +
           std::string(trim(rest));
}

std::string Console::cmdScreenshot(std::string_view args) {
    std::string file(trim(args));
    if (file.empty()) return fail("screenshot takes a file name");
    if (!host_.screenshot) return fail("no renderer");
    std::string err = host_.screenshot(file);
    return err.empty() ? "ok " + file : fail(err);
}

namespace {
// Depth first from the roots, each object before its children: the order of the scene's tree.
void collectTagged(const SceneObject& o, std::string_view tag, std::string& out) {
    // Returning here drops the whole subtree, as nothing below an inactive object is active in the
    // hierarchy.
    if (!o.activeInHierarchy()) return;
    // out starts as "[", so a size above 1 means a name is already there and a blank must come
    // first.
    if (o.tag() == tag) out += (out.size() > 1 ? " " : "") + quoteString(o.name());
    for (const SceneObject* c : o.children()) collectTagged(*c, tag, out);
}
} // namespace

std::string Console::cmdFind(std::string_view args) {
    std::string_view tag = trim(args);
    if (tag.empty() || tag.find_first_of(" \t") != std::string_view::npos) return fail("find takes one tag");
    Scene* scene = host_.scene ? host_.scene() : nullptr;
    if (!scene) return fail("no scene");
    std::string names = "[";
    for (const SceneObject* root : scene->roots()) collectTagged(*root, tag, names);
    // A tag nobody carries gives an empty list, not an error.
    return std::string(tag) + " = " + names + "]";
}

} // namespace tp
