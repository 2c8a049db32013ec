/*
 * Turns typed members and callables into closures stored by name, which speak only in Value
 * objects. ValueCodec does the translation for each type: `to` when a field is read or an
 * operation returns, `from` when a field is written or an argument arrives. FieldTable keeps
 * fields and operations in separate maps, so one name may stand in both. The closures hold raw
 * pointers to the members, so the table must not be used after the object it describes is gone.
 */
#pragma once
// The named fields and operations one component (or any object) shows to the automation
// console and to animation events. Components declare them beside their members with the
// macros of Declare.h (TP_FIELD, TP_READONLY, TP_OP); the table is built from those on first use,
// then the component's expose(FieldTable&) adds what is computed rather than stored:
//
//   void expose(FieldTable& t) override {
//       t.computed("speed", [this] { return Value(velocity().length()); });
//       t.op("spawnEnemy", [this](glm::vec3 at) { spawnEnemy(spawnPointNear(at)); });
//   }
//
// Supported field types: bool, integers, float, double, std::string, glm::vec3, enums (as
// integers), SceneObject* and component pointers (walkable nodes), std::vector / std::array of
// those (lists with [i]). Pointers and lists are read-only: their codec has `readOnly`. Other
// modules add codecs beside their own types (Sprite, Material, AudioClip).
#include "platform/core/Node.h"

#include <array>
#include <functional>
#include <map>
#include <tuple>
#include <type_traits>
#include <vector>

namespace tp {

class SceneObject;
class Component;

std::shared_ptr<Node> makeObjectNode(SceneObject* object);
std::shared_ptr<Node> makeComponentNode(Component* component);
class Transform;
std::shared_ptr<Node> makeTransformNode(Transform* transform); // the transform's object

// Declared without a body, so registering a type that has no codec fails to compile. The second
// parameter exists for enable_if, which lets one specialisation serve a whole family of types.
template <class T, class = void>
struct ValueCodec;

template <>
struct ValueCodec<bool> {
    static Value to(bool b) { return Value(b); }
    static bool from(const Value& v, bool& out) {
        if (auto b = v.asBool()) return out = *b, true;
        // When the value gives no bool, the integers 0 and 1 are taken as false and true. Another
        // integer, such as 2, is refused and `out` stays untouched.
        if (auto i = v.asInt(); i && (*i == 0 || *i == 1)) return out = *i == 1, true;
        return false;
    }
};

// bool is excluded because it is an integral type too and has its own codec above.
template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Value to(T i) { return Value(int64_t(i)); }
    static bool from(const Value& v, T& out) {
        auto i = v.asInt();
        if (!i) return false;
        out = T(*i);
        return true;
    }
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Value to(T e) { return Value(int64_t(e)); }
    static bool from(const Value& v, T& out) {
        auto i = v.asInt();
        // An enum travels as its number, and the number is not compared with the enumerators, so
        // code that switches on a written enum needs to cope with a value that has no name.
        if (!i) return false;
        out = T(*i);
        return true;
    }
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Value to(T f) { return Value(float(f)); }
    static bool from(const Value& v, T& out) {
        auto d = v.asDouble();
        if (!d) return false;
        out = T(*d);
        return true;
    }
};

template <>
struct ValueCodec<std::string> {
    static Value to(const std::string& s) { return Value(s); }
    static bool from(const Value& v, std::string& out) {
        if (auto s = v.asString()) return out = *s, true;
        return false;
    }
};

template <>
struct ValueCodec<glm::vec3> {
    static Value to(const glm::vec3& p) { return Value(p); }
    static bool from(const Value& v, glm::vec3& out) {
        if (auto p = v.asVec3()) return out = *p, true;
        return false;
    }
};

template <>
struct ValueCodec<SceneObject*> {
    static Value to(SceneObject* o) { return Value(makeObjectNode(o)); }
    // isWritable() looks for this flag before anything else. Without it, the mere presence of
    // `from` would count as writable and the field would get a setter that fails each time.
    static constexpr bool readOnly = true;
    static bool from(const Value&, SceneObject*&) { return false; }
};

template <>
struct ValueCodec<Transform*> {
    static Value to(Transform* t) { return Value(makeTransformNode(t)); }
    static constexpr bool readOnly = true;
    static bool from(const Value&, Transform*&) { return false; }
};

// Matches a pointer to Component or to a class derived from it. T must be a complete type where
// this is used, since a forward declaration does not show its base.
template <class T>
struct ValueCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Value to(T* c) { return Value(makeComponentNode(c)); }
    static constexpr bool readOnly = true;
    static bool from(const Value&, T*&) { return false; }
};

// A read-only view of a container as a list node.
template <class C>
class ListNode : public Node {
public:
    explicit ListNode(const C* c) : c_(c) {}
    std::optional<Value> get(std::string_view member) const override {
        // Three spellings of the same count, read from the container at the time of the call, so a
        // list that has grown since the node was made shows its new size.
        if (member == "Length" || member == "Count" || member == "size") return Value(int64_t(c_->size()));
        return std::nullopt;
    }
    std::optional<Value> at(size_t i) const override {
        // An index past the end gives an empty result instead of reaching into the container: with
        // 3 elements, index 2 is the last that answers.
        if (i >= c_->size()) return std::nullopt;
        return ValueCodec<std::remove_cv_t<typename C::value_type>>::to((*c_)[i]);
    }
    std::string describe() const override { return "<list of " + std::to_string(c_->size()) + ">"; }

private:
    // Not owned: the container must outlive the node and stay at the same address.
    const C* c_;
};

template <class T>
struct ValueCodec<std::vector<T>> {
    // The parameter is a reference because the node keeps its address; taking the vector by value
    // would leave the node pointing at a dead copy.
    static Value to(const std::vector<T>& v) { return Value(std::shared_ptr<Node>(std::make_shared<ListNode<std::vector<T>>>(&v))); }
    static constexpr bool readOnly = true;
    static bool from(const Value&, std::vector<T>&) { return false; }
};

template <class T, size_t N>
struct ValueCodec<std::array<T, N>> {
    static Value to(const std::array<T, N>& v) {
        return Value(std::shared_ptr<Node>(std::make_shared<ListNode<std::array<T, N>>>(&v)));
    }
    static constexpr bool readOnly = true;
    static bool from(const Value&, std::array<T, N>&) { return false; }
};

namespace detail {
// A lambda or other function object is described by the type of its operator(). That operator must
// be a single, non-template function, or its address cannot be taken here.
template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {};
// Parameters are decayed so the tuple owns its values: `const std::string&` is stored as
// std::string, which `from` can then fill. This form matches ordinary lambdas, the next one
// mutable lambdas.
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
} // namespace detail

class FieldTable : public Node {
public:
    using Getter = std::function<Value()>;
    using Setter = std::function<std::string(const Value&)>; // returns an error, empty if ok
    using Operation = std::function<CallResult(std::span<const Value>)>;

    explicit FieldTable(std::string description = "<component>") : description_(std::move(description)) {}

    template <class T>
    FieldTable& field(std::string name, T* ptr) {
        // Stays empty for read-only types, which makes set() answer "read-only".
        Setter set;
        if constexpr (isWritable<T>()) {
            set = [ptr, name](const Value& v) -> std::string {
                // Converted into a temporary first, so a refused value leaves the member as it
                // was.
                T tmp{};
                if (!ValueCodec<T>::from(v, tmp)) return "bad value for " + name;
                *ptr = tmp;
                return {};
            };
        }
        // The setter above took its own copy of the name, so moving the name away here is harmless
        // only after that point.
        return computed(std::move(name), [ptr] { return ValueCodec<T>::to(*ptr); }, std::move(set));
    }

    template <class T>
    FieldTable& readonly(std::string name, const T* ptr) {
        return computed(std::move(name), [ptr] { return ValueCodec<T>::to(*ptr); });
    }

    FieldTable& computed(std::string name, Getter get, Setter set = {}) {
        // Assigning replaces an earlier entry of the same name, getter and setter together.
        // Registering a computed entry without a setter over a writable field therefore makes it
        // read-only.
        fields_[std::move(name)] = {std::move(get), std::move(set)};
        return *this;
    }

    // Registers an operation from a callable; its parameters are converted from the literals.
    template <class F>
    FieldTable& op(std::string name, F fn) {
        using Traits = detail::FnTraits<F>;
        using Args = typename Traits::Args;
        // Mutable because `fn` may have a non-const operator(), which a const capture could not
        // call.
        ops_[name] = [fn = std::move(fn), name](std::span<const Value> args) mutable -> CallResult {
            constexpr size_t n = std::tuple_size_v<Args>;
            // The count must match exactly; default arguments of the callable play no part. Two
            // values given to a one-parameter operation yield "spawnEnemy takes 1 argument".
            if (args.size() != n)
                return {false, {}, name + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s")};
            // Each parameter type has to be default-constructible, because the slots exist before
            // they are filled.
            Args converted{};
            std::string err;
            convertAll(args, converted, err, std::make_index_sequence<n>{});
            // The callable runs only once all arguments have converted, so a bad one causes no
            // partial effect.
            if (!err.empty()) return {false, {}, err};
            if constexpr (std::is_void_v<typename Traits::Ret>) {
                std::apply(fn, converted);
                return {true, {}, {}};
            } else {
                using R = std::decay_t<typename Traits::Ret>;
                return {true, ValueCodec<R>::to(std::apply(fn, converted)), {}};
            }
        };
        return *this;
    }

    bool hasOperation(std::string_view name) const { return ops_.find(name) != ops_.end(); }
    bool hasField(std::string_view name) const { return fields_.find(name) != fields_.end(); }

    std::optional<Value> get(std::string_view member) const override;
    std::string set(std::string_view member, const Value& value) override;
    CallResult call(std::string_view op, std::span<const Value> args) override;
    std::string describe() const override { return description_; }
    void setDescription(std::string d) { description_ = std::move(d); }

private:
    template <class T>
    static constexpr bool isWritable() {
        // An explicit flag decides when there is one; otherwise a type is writable if its codec
        // has a usable `from`.
        if constexpr (requires { ValueCodec<T>::readOnly; }) return !ValueCodec<T>::readOnly;
        return requires(const Value& v, T& t) { ValueCodec<T>::from(v, t); };
    }

    template <class Tuple, size_t... I>
    static void convertAll([[maybe_unused]] std::span<const Value> args, [[maybe_unused]] Tuple& out,
                           [[maybe_unused]] std::string& err, std::index_sequence<I...>) {
        // The fold below visits the slots from left to right, and once `err` is set the rest are
        // skipped, so the first bad argument is the one reported. Positions count from 1: a
        // failure at index 0 reads "bad argument 1".
        [[maybe_unused]] auto one = [&](auto& slot, const Value& v, size_t index) {
            using T = std::decay_t<decltype(slot)>;
            if (!err.empty()) return;
            if (!ValueCodec<T>::from(v, slot)) err = "bad argument " + std::to_string(index + 1) + ": " + v.format();
        };
        (one(std::get<I>(out), args[I], I), ...);
    }

    struct FieldEntry {
        Getter get;
        Setter set;
    };
    // The transparent comparator lets find() take a string_view without building a std::string for
    // each lookup.
    std::map<std::string, FieldEntry, std::less<>> fields_;
    std::map<std::string, Operation, std::less<>> ops_;
    std::string description_;
};

} // namespace tp
