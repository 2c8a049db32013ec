#pragma once
// Declaring a component's console fields and operations beside the members themselves, so a
// member cannot be added without its registration (or registered under a name it does not have):
//
//   class gameController : public tp::Component {
//       TP_COMPONENT(gameController, tp::Component) // first in the body; what follows is public
//       TP_FIELD(float, score, 0.0f);                // float score = 0.0f;  "score", read/write
//       TP_READONLY(std::string, last_death);        // std::string last_death;  "last_death"
//       void increaseScore(int amount, glm::vec3 at);
//       TP_OP(increaseScore);                        // "increaseScore(int, vec3)"
//       void setFPS(int fps);
//       void setFPS(const std::string& name);
//       TP_OP_OF(setFPS, void(int));                 // one overload of several
//       tp::Routine showPowerup();
//       TP_OP(showPowerup);                          // a routine: the call starts it on the component
//   };
//
// A field whose type cannot be read from a literal (scene objects, components, lists) is
// registered read-only by TP_FIELD too; a routine handle reads as whether its routine runs.
// Types with a comma in them need a `using` alias first. Class-level functions register with
// TP_OP too (TP_STATIC_FIELD for class-level values). Entries that are computed rather than
// stored, and operations whose console form differs from the method (a console point for a
// transform, a routine kept in a handle), stay in the component's expose(FieldTable&), which
// runs after the declared entries and may replace one of them.
//
// Cost: nothing per instance. Each declaration adds a static function and a static hook object
// that appends the function to its class's list during static initialisation (the list is a
// function-local static, so the order of initialisation across files does not matter). The
// table of an instance is built from the list on its first use (Component::fields()).
// Main thread only after start-up.
#include "platform/core/FieldTable.h"
#include "platform/core/Routine.h"

#include <type_traits>
#include <vector>

namespace tp::detail {

// The declarations of class C, in declaration order.
template <class C> struct Declarations {
    using Fn = void (*)(FieldTable&, C&);
    static std::vector<Fn>& list() {
        static std::vector<Fn> fns;
        return fns;
    }
};

template <class C> struct DeclareHook {
    explicit DeclareHook(typename Declarations<C>::Fn fn) { Declarations<C>::list().push_back(fn); }
};

template <class Self, class T>
void declareField(FieldTable& t, [[maybe_unused]] Self& self, const char* name, T* member, bool readOnly) {
    if (readOnly)
        t.readonly(name, member);
    else
        t.field(name, member);
}

// A routine handle reads as whether its routine is still running.
template <class Self>
void declareField(FieldTable& t, Self& self, const char* name, RoutineHandle* member, bool) {
    t.computed(name, [&self, member] { return Value(self.isRoutineRunning(*member)); });
}

template <class Self, class R, class... A> auto methodCall(Self& self, auto fn) {
    return [&self, fn](std::decay_t<A>... args) -> std::conditional_t<std::is_same_v<R, Routine>, void, R> {
        if constexpr (std::is_same_v<R, Routine>)
            self.startRoutine((self.*fn)(args...));
        else
            return (self.*fn)(args...);
    };
}

template <class Self, class M, class R, class... A>
void declareMethod(FieldTable& t, Self& self, const char* name, R (M::*fn)(A...)) {
    t.op(name, methodCall<Self, R, A...>(self, fn));
}

template <class Self, class M, class R, class... A>
void declareMethod(FieldTable& t, Self& self, const char* name, R (M::*fn)(A...) const) {
    t.op(name, methodCall<Self, R, A...>(self, fn));
}

// A class-level function; a routine is started on the instance that registered it.
template <class Self, class R, class... A>
void declareMethod(FieldTable& t, Self& self, const char* name, R (*fn)(A...)) {
    t.op(name,
         [&self, fn](std::decay_t<A>... args) -> std::conditional_t<std::is_same_v<R, Routine>, void, R> {
             if constexpr (std::is_same_v<R, Routine>)
                 self.startRoutine(fn(args...));
             else
                 return fn(args...);
         });
}

} // namespace tp::detail

// First in the class body of every component that declares entries. Base is the class's direct
// base (tp::Component for the game's components). Leaves the access at public.
#define TP_COMPONENT(Class, Base)                                                                            \
  private:                                                                                                   \
    using tpSelf = Class;                                                                                    \
                                                                                                             \
  protected:                                                                                                 \
    void declaredFields(tp::FieldTable& t) override {                                                        \
        Base::declaredFields(t);                                                                             \
        for (auto* declare : tp::detail::Declarations<Class>::list()) declare(t, *this);                     \
    }                                                                                                        \
                                                                                                             \
  public:

// Registers the statements that follow (with `t` the table and `self` the instance) under the
// member `name`.
#define TP_DECLARE_(name, ...)                                                                               \
    static void tpDeclare_##name([[maybe_unused]] tp::FieldTable& t, [[maybe_unused]] tpSelf& self) {        \
        __VA_ARGS__;                                                                                         \
    }                                                                                                        \
    static inline const tp::detail::DeclareHook<tpSelf> tpHook_##name {                                      \
        &tpSelf::tpDeclare_##name                                                                            \
    }

// `T name = init;` registered as "name" (read/write when T can be read from a literal).
#define TP_FIELD(T, name, ...)                                                                               \
    T name __VA_OPT__(= __VA_ARGS__);                                                                        \
    TP_DECLARE_(name, tp::detail::declareField(t, self, #name, &self.name, false))

// `T name = init;` registered as "name", never written by the console.
#define TP_READONLY(T, name, ...)                                                                            \
    T name __VA_OPT__(= __VA_ARGS__);                                                                        \
    TP_DECLARE_(name, tp::detail::declareField(t, self, #name, &self.name, true))

// `static inline T name = init;` (one value for the whole class) registered as "name".
#define TP_STATIC_FIELD(T, name, ...)                                                                        \
    static inline T name __VA_OPT__(= __VA_ARGS__);                                                          \
    TP_DECLARE_(name, tp::detail::declareField(t, self, #name, &tpSelf::name, false))

// The method `name` (declared before or after) registered as the operation "name".
#define TP_OP(name) TP_DECLARE_(name, tp::detail::declareMethod(t, self, #name, &tpSelf::name))

// One overload of the method `name`, by its function type, e.g. TP_OP_OF(setFPS, void(int)).
#define TP_OP_OF(name, ...)                                                                                  \
    TP_DECLARE_(                                                                                             \
        name, tp::detail::declareMethod(                                                                     \
                  t, self, #name, static_cast<std::type_identity_t<__VA_ARGS__> tpSelf::*>(&tpSelf::name)))
