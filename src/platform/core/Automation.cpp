/*
 * Turns console paths into reads, writes and calls on live objects. Scene objects, components, the
 * clock and the screen are wrapped in Node adapters, and one table maps root names to nodes. A
 * read finds the root by the first name, cuts the rest into steps and asks each node for the next
 * value; a write or call resolves everything before the last member that way, then hands the
 * member to the owner it found. Failures come back as text. The object and component adapters hold
 * plain pointers, so their targets must outlive them.
 */
#include "platform/core/Automation.h"

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <charconv>

namespace tp {
namespace {

// Built on first use, so a registration made during static initialisation still finds a table.
// std::less<> lets find() take a string_view without building a string.
std::map<std::string, std::shared_ptr<Node>, std::less<>>& roots() {
    static std::map<std::string, std::shared_ptr<Node>, std::less<>> r;
    return r;
}

// Exposes .active, .name, .tag and the position of a scene object, and its components by
// their exposed members when nothing else matches.
class ObjectNode : public Node {
public:
    explicit ObjectNode(SceneObject* o) : o_(o) {}
    std::optional<Value> get(std::string_view member) const override {
        if (!o_) return std::nullopt;
        // Reads the state within the hierarchy, while set() goes through setActive(): under an
        // inactive parent a written true can still read back as false. activeSelf shows the
        // object's own flag.
        if (member == "active") return Value(o_->activeInHierarchy());
        if (member == "activeSelf") return Value(o_->activeSelf());
        if (member == "name") return Value(o_->name());
        if (member == "tag") return Value(o_->tag());
        if (member == "position") return Value(o_->transform().position());
        if (member == "localScale") return Value(o_->transform().localScale());
        if (member == "eulerAngles") return Value(o_->transform().eulerAngles());
        // The names above win over a component's field of the same name; among components, the
        // first in the list that has the field answers.
        for (auto& c : o_->components())
            if (auto v = c->fields().get(member)) return v;
        return std::nullopt;
    }
    std::string set(std::string_view member, const Value& value) override {
        if (!o_) return "no object";
        if (member == "active") {
            if (auto b = value.asBool()) {
                o_->setActive(*b);
                return {};
            }
            return "bad value for active";
        }
        if (member == "position") {
            if (auto p = value.asVec3()) {
                o_->transform().setPosition(*p);
                return {};
            }
            return "bad value for position";
        }
        if (member == "eulerAngles") {
            if (auto e = value.asVec3()) {
                o_->transform().setEulerAngles(*e);
                return {};
            }
            return "bad value for eulerAngles";
        }
        // The first component with the field takes the write and its verdict is final: a refused
        // value is not offered to the next one. Members readable above but without a branch here,
        // such as tag or localScale, also end up in this search.
        for (auto& c : o_->components())
            if (c->fields().hasField(member)) return c->fields().set(member, value);
        return "no field " + std::string(member);
    }
    CallResult call(std::string_view op, std::span<const Value> args) override {
        if (!o_) return {false, {}, "no object"};
        for (auto& c : o_->components())
            if (c->fields().hasOperation(op)) return c->fields().call(op, args);
        return {false, {}, "no operation " + std::string(op)};
    }
    std::string describe() const override { return o_ ? quoteString(o_->name()) : "null"; }

private:
    SceneObject* o_;
};

// Unlike ObjectNode, this looks at the exposed fields first, so a component that exposes its own
// "enabled" or "name" hides the built-in one. set() keeps the same precedence for "enabled", so
// reads and writes reach the same thing.
class ComponentNode : public Node {
public:
    explicit ComponentNode(Component* c) : c_(c) {}
    std::optional<Value> get(std::string_view member) const override {
        if (!c_) return std::nullopt;
        if (auto v = c_->fields().get(member)) return v;
        if (member == "enabled") return Value(c_->enabled());
        // Wrapping the object in a node lets a path continue through it, as in
        // "player.gameObject.position".
        if (member == "gameObject") return Value(makeObjectNode(&c_->gameObject()));
        if (member == "active") return Value(c_->gameObject().activeInHierarchy());
        if (member == "name") return Value(c_->gameObject().name());
        return std::nullopt;
    }
    std::string set(std::string_view member, const Value& value) override {
        if (!c_) return "no component";
        if (member == "enabled" && !c_->fields().hasField(member)) {
            if (auto b = value.asBool()) {
                c_->setEnabled(*b);
                return {};
            }
            return "bad value for enabled";
        }
        return c_->fields().set(member, value);
    }
    CallResult call(std::string_view op, std::span<const Value> args) override {
        if (!c_) return {false, {}, "no component"};
        return c_->fields().call(op, args);
    }
    std::string describe() const override { return c_ ? quoteString(c_->gameObject().name()) : "null"; }

private:
    Component* c_;
};

// One step of a path: a member name, or an index.
struct Step {
    std::string_view name;
    bool isIndex = false;
    size_t index = 0;
};

// Cuts ".a[1].b" into the name a, the index 1 and the name b. Dots merely separate, so doubled
// ones are skipped. The names are views into path, which must stay alive as long as the steps are
// used.
bool splitPath(std::string_view path, std::vector<Step>& out, std::string& error) {
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
            continue;
        }
        if (path[i] == '[') {
            size_t close = path.find(']', i);
            if (close == std::string_view::npos) return error = "unclosed [ in path", false;
            size_t idx = 0;
            auto r = std::from_chars(path.data() + i + 1, path.data() + close, idx);
            // The number has to fill the brackets completely: "[]", "[-1]" and "[2x]" are all
            // refused.
            if (r.ec != std::errc() || r.ptr != path.data() + close) return error = "bad index in path", false;
            out.push_back({{}, true, idx});
            i = close + 1;
            continue;
        }
        size_t end = path.find_first_of(".[", i);
        if (end == std::string_view::npos) end = path.size();
        out.push_back({path.substr(i, end - i), false, 0});
        i = end;
    }
    // Reached when the text was nothing but dots.
    if (out.empty()) return error = "empty path", false;
    return true;
}

} // namespace

std::shared_ptr<Node> makeObjectNode(SceneObject* object) {
    if (!object) return nullptr;
    return std::make_shared<ObjectNode>(object);
}

// A transform has no node type of its own; it is shown as the object it belongs to.
std::shared_ptr<Node> makeTransformNode(Transform* transform) {
    return transform ? makeObjectNode(&transform->object()) : nullptr;
}

std::shared_ptr<Node> makeComponentNode(Component* component) {
    if (!component) return nullptr;
    return std::make_shared<ComponentNode>(component);
}

// Registering a name again replaces the earlier node.
void Automation::registerRoot(const std::string& name, std::shared_ptr<Node> node) { roots()[name] = std::move(node); }

void Automation::registerComponent(const std::string& name, Component* component) {
    registerRoot(name, makeComponentNode(component));
}

void Automation::unregisterRoot(const std::string& name) { roots().erase(name); }
void Automation::clear() { roots().clear(); }

// The table keeps ownership: unregistering or replacing the name may destroy the node behind this
// pointer.
Node* Automation::root(std::string_view name) {
    auto it = roots().find(name);
    return it == roots().end() ? nullptr : it->second.get();
}

std::optional<Value> Automation::get(std::string_view path, std::string& error) {
    // For "ggc.politie_active[2].active" the head is "ggc" and walk() gets
    // ".politie_active[2].active". The separator stays with the rest, since a bracket there is
    // part of the first step.
    size_t end = path.find_first_of(".[");
    std::string_view head = path.substr(0, end);
    if (head.empty()) return error = "empty path", std::nullopt;
    auto it = roots().find(head);
    if (it == roots().end()) return error = "no root " + std::string(head), std::nullopt;
    std::optional<Value> v = walk(Value(it->second), end == std::string_view::npos ? "" : path.substr(end), error);
    // walk() knows only the part after the root, so its message is rewritten to name the full
    // path. Syntax errors such as a bad index keep their own text.
    if (!v && error.rfind("no field", 0) == 0) error = "no field " + std::string(path);
    return v;
}

std::optional<Value> Automation::walk(Value cur, std::string_view rest, std::string& error) {
    if (rest.empty()) return cur;
    std::vector<Step> steps;
    if (!splitPath(rest, steps, error)) return std::nullopt;
    for (const Step& s : steps) {
        Node* n = cur.asNode();
        if (!n) return error = "no field " + std::string(rest), std::nullopt;
        std::optional<Value> next = s.isIndex ? n->at(s.index) : n->get(s.name);
        if (!next) return error = "no field " + std::string(rest), std::nullopt;
        // n may be kept alive only by cur, so cur is replaced after the node has given its answer,
        // not before.
        cur = std::move(*next);
    }
    return cur;
}

namespace {
class TimeNode : public Node {
public:
    std::optional<Value> get(std::string_view m) const override {
        if (m == "scale") return Value(Time::timeScale());
        if (m == "now") return Value(float(Time::time()));
        if (m == "unscaled") return Value(float(Time::unscaledTime()));
        if (m == "frame") return Value(int64_t(Time::frameCount()));
        if (m == "deltaTime") return Value(Time::deltaTime());
        return std::nullopt;
    }
    std::string set(std::string_view m, const Value& v) override {
        if (m != "scale") return Node::set(m, v);
        // Past a hundred times real time a frame's steps would run away with the clock.
        auto d = v.asDouble();
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!d || !(*d >= 0.0 && *d <= 100.0)) return "bad value for scale (a number from 0 to 100)";
        Time::setTimeScale(float(*d));
        return {};
    }
    std::string describe() const override { return "<time>"; }
};
} // namespace

void Automation::registerTimeRoot() { registerRoot("time", std::make_shared<TimeNode>()); }

namespace {
class ScreenNode : public Node {
public:
    std::optional<Value> get(std::string_view m) const override {
        const glm::ivec2 size = Input::instance().screenSize();
        if (m == "width") return Value(size.x);
        if (m == "height") return Value(size.y);
        return std::nullopt;
    }
    std::string set(std::string_view m, const Value& v) override {
        if (m != "width" && m != "height") return Node::set(m, v);
        auto i = v.asInt();
        // Up to a large monitor's size: every layout divides by these.
        if (!i || *i < 1 || *i > 16384) return "bad value for " + std::string(m) + " (1 to 16384 pixels)";
        // The size is set as a pair, so the other side is read back and kept: writing width 800 on
        // a 1920 by 1080 screen gives 800 by 1080.
        glm::ivec2 size = Input::instance().screenSize();
        (m == "width" ? size.x : size.y) = int(*i);
        Input::instance().setScreenSize(size);
        return {};
    }
    std::string describe() const override { return "<screen>"; }
};
} // namespace

void Automation::registerScreenRoot() { registerRoot("screen", std::make_shared<ScreenNode>()); }

// Cuts at the last dot: "ggc.politie_active[2].active" gives the owner path
// "ggc.politie_active[2]" and the member "active". A bare root name has no member and fails.
// member is a view into path.
Node* Automation::resolveOwner(std::string_view path, std::string_view& member, std::string& error,
                               std::shared_ptr<Node>& keepAlive) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return error = "no field " + std::string(path), nullptr;
    member = path.substr(dot + 1);
    auto owner = get(path.substr(0, dot), error);
    if (!owner) return nullptr;
    auto* p = std::get_if<std::shared_ptr<Node>>(&owner->v);
    if (!p || !*p) return error = "no field " + std::string(path), nullptr;
    // The owner may be a node made just for this lookup, as "gameObject" is, with no other holder.
    // Without this reference it would die with the local value and the returned pointer would
    // dangle.
    keepAlive = *p;
    return keepAlive.get();
}

std::string Automation::set(std::string_view path, const Value& value) {
    std::string error;
    std::string_view member;
    std::shared_ptr<Node> keep;
    Node* owner = resolveOwner(path, member, error, keep);
    if (!owner) return error;
    return owner->set(member, value);
}

CallResult Automation::call(std::string_view path, std::span<const Value> args) {
    std::string error;
    std::string_view member;
    std::shared_ptr<Node> keep;
    Node* owner = resolveOwner(path, member, error, keep);
    if (!owner) return {false, {}, error};
    return owner->call(member, args);
}

} // namespace tp
