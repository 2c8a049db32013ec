/*
 * Runs a state machine over animation clips: one current state, at most one state being faded in,
 * and named float parameters that steer transitions. Each advance() moves the playheads, writes
 * the poses, fires the events passed and only then looks for a transition, which goes through
 * crossFade() like a call from outside. States are held by index, with -1 for none, and are bound
 * to the object by prepared(). Any change of what plays raises playSerial_, which stops event
 * firing for the old state.
 */
#include "platform/animation/Animator.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace tp {
namespace {
const std::string kNoState;
} // namespace

Animator& Animator::addState(AnimatorStateDef def) {
    const int existing = findState(def.name);
    if (!def.speedParameter.empty()) declareParameter(def.speedParameter);
    if (existing >= 0) {
        // Replaced in place, so default_, current_ and next_ keep pointing at the right entry. The
        // new State starts unbound, and prepared() binds its clip when it is next needed.
        states_[size_t(existing)] = State{std::move(def), {}};
        return *this;
    }
    states_.push_back(State{std::move(def), {}});
    if (default_ < 0) default_ = 0;
    return *this;
}

Animator& Animator::addTransition(AnimatorTransitionDef def) {
    for (const AnimatorCondition& c : def.conditions) declareParameter(c.parameter);
    transitions_.push_back(std::move(def));
    return *this;
}

// The state must already have been added; an unknown name is logged and the old default stays.
void Animator::setDefaultState(std::string_view name) {
    const int i = resolveForPlay(name);
    if (i >= 0) default_ = i;
}

// Refreshes only states that are bound already; the others are bound against the object as it is
// when prepared() reaches them.
void Animator::rebind() {
    for (State& s : states_) {
        if (!s.binding.bound()) continue;
        s.binding.bind(s.def.clip, gameObject());
        defaults_.capture(s.binding, gameObject());
    }
}

int Animator::findState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].def.name == name) return int(i);
    return -1;
}

int Animator::resolveForPlay(std::string_view name) {
    const int i = findState(name);
    if (i < 0) Log::once("Animator on '" + gameObject().name() + "': no state '" + std::string(name) + "'");
    return i;
}

Animator::State& Animator::prepared(int index) {
    State& s = states_[size_t(index)];
    if (!s.binding.bound() && s.def.clip) {
        s.binding.bind(s.def.clip, gameObject());
        defaults_.capture(s.binding, gameObject());
    }
    return s;
}

// Switches at once, dropping any fade, and also restarts a state that is already current. The
// start is a fraction of the clip, so 0.5 of a 2 second clip begins at 1 second. The pose itself
// is not written until advance().
void Animator::play(std::string_view state, float normalizedTime) {
    const int i = resolveForPlay(state);
    if (i < 0) return;
    State& s = prepared(i);
    if (!s.def.clip)
        Log::once("Animator on '" + gameObject().name() + "': state '" + s.def.name + "' has no clip");
    current_ = i;
    next_ = -1;
    currentHead_ = Playhead{std::max(normalizedTime, 0.0f) * s.binding.length(), false};
    ++playSerial_;
}

void Animator::crossFade(std::string_view state, float seconds) {
    if (seconds <= 0.0f || current_ < 0) return play(state);
    // Looked up before anything changes, so an unknown name leaves the running state and any fade
    // as they are.
    const int i = resolveForPlay(state);
    if (i < 0) return;
    if (next_ >= 0) { // a fade in progress ends where it was heading
        current_ = next_;
        currentHead_ = nextHead_;
    }
    prepared(i);
    next_ = i;
    nextHead_ = Playhead{};
    fadeElapsed_ = 0.0f;
    fadeDuration_ = seconds;
    // Lets fire() notice that an event handler started this fade, so it leaves the remaining
    // events of the old span alone.
    ++playSerial_;
}

void Animator::declareParameter(std::string_view name) {
    if (!findParameter(name)) parameters_.push_back(Parameter{std::string(name), 0.0f, 0.0f});
}

Animator::Parameter* Animator::findParameter(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::findParameter(std::string_view name) const {
    return const_cast<Animator*>(this)->findParameter(name);
}

// An unknown name is logged but still stored, so the value is not lost. Its initial value is 0
// unless start() has yet to run, which then records the value set here.
void Animator::setParameter(std::string_view name, float value) {
    if (Parameter* p = findParameter(name)) {
        p->value = value;
        return;
    }
    Log::once("Animator on '" + gameObject().name() + "': no parameter '" + std::string(name) + "'");
    parameters_.push_back(Parameter{std::string(name), value, 0.0f});
}

// Flags share the float storage as 1 and 0, so getBool() on a float parameter is true for any
// value other than 0.
void Animator::setBool(std::string_view name, bool value) {
    setParameter(name, value ? 1.0f : 0.0f);
}
void Animator::setFloat(std::string_view name, float value) {
    setParameter(name, value);
}

bool Animator::getBool(std::string_view name) const {
    const Parameter* p = findParameter(name);
    return p && p->value != 0.0f;
}

float Animator::getFloat(std::string_view name) const {
    const Parameter* p = findParameter(name);
    return p ? p->value : 0.0f;
}

const std::string& Animator::currentStateName() const {
    return current_ >= 0 ? states_[size_t(current_)].def.name : kNoState;
}

const std::string& Animator::nextStateName() const {
    return next_ >= 0 ? states_[size_t(next_)].def.name : kNoState;
}

// Goes on past 1 while a clip loops: 5 seconds into a 2 second clip gives 2.5. A clip without
// length jumps from 0 to 1 once its first advance has finished it, so exit times work there too.
float Animator::normalizedTime() const {
    if (current_ < 0) return 0.0f;
    const float length = states_[size_t(current_)].binding.length();
    return length > 0.0f ? currentHead_.time / length : (currentHead_.finished ? 1.0f : 0.0f);
}

// The three factors multiply. A speed parameter is declared with the value 0, so its state stands
// still until the parameter is set.
float Animator::stateSpeed(const State& s) const {
    const float factor = s.def.speedParameter.empty() ? 1.0f : getFloat(s.def.speedParameter);
    return s.def.speed * factor * speed;
}

// Only room: binding and the defaults it records wait for start(), when the scene has set the
// object up as it first appears.
void Animator::warmUp() {
    for (State& s : states_) {
        if (!s.def.clip || s.binding.bound()) continue;
        s.binding.reserveFor(*s.def.clip);
        defaults_.reserveFor(*s.def.clip);
    }
}

// Every state is bound up front: binding allocates, and a first play (a pickup, a swing) comes
// in the middle of a run. Binding also records the defaults before any pose is written.
void Animator::start() {
    for (size_t i = 0; i < states_.size(); ++i) prepared(int(i));
    // Values set before the first frame become the ones returnToEntry() goes back to.
    for (Parameter& p : parameters_) p.initial = p.value;
    begun_ = true;
    // A state chosen through play() before the start is kept; the default only fills the gap.
    if (current_ < 0 && default_ >= 0) play(states_[size_t(default_)].def.name);
}

void Animator::onDisable() {
    AnimationPlayer::onDisable();
    // The component alone switched off freezes where it is (a countdown held while a video
    // plays); the object switched off goes back to its entry. Before its first frame there is
    // nothing to go back from: what the scene set up is still there.
    const SceneObject& o = gameObject();
    if (!begun_ || keepStateOnDisable || o.activeInHierarchy() || o.destroyed()) return;
    returnToEntry();
}

// Puts back the recorded defaults and parameters, then plays the default state. The serial is
// raised here as well as in play(), so running events are cut off even when there is no default
// state to enter.
void Animator::returnToEntry() {
    defaults_.restore();
    if (begun_)
        for (Parameter& p : parameters_) p.value = p.initial;
    current_ = -1;
    next_ = -1;
    currentHead_ = Playhead{};
    nextHead_ = Playhead{};
    fadeElapsed_ = 0.0f;
    fadeDuration_ = 0.0f;
    ++playSerial_;
    if (default_ >= 0) play(states_[size_t(default_)].def.name);
}

void Animator::advance(float dt) {
    if (current_ < 0) {
        if (default_ < 0) return;
        play(states_[size_t(default_)].def.name);
    }
    State& cur = prepared(current_); // a state replaced by addState binds again here
    const Span curSpan = move(currentHead_, cur.binding.length(), dt * stateSpeed(cur), cur.def.loop);
    // A clip may switch its own object off (a "hide" that ends inactive): that sent this machine
    // back to its entry, so nothing more of the old state runs.
    if (next_ < 0) {
        cur.binding.apply(poseTime(currentHead_, cur.binding.length(), cur.def.loop), 1.0f);
        if (!isActiveAndEnabled() || !fireSpan(cur.binding, curSpan, cur.def.loop)) return;
        checkTransitions();
        return;
    }
    State& nxt = prepared(next_);
    const Span nextSpan = move(nextHead_, nxt.binding.length(), dt * stateSpeed(nxt), nxt.def.loop);
    // The fade runs on the animator's own speed, not on that of either state: a 0.5 second fade at
    // speed 2 is over after 0.25 seconds.
    fadeElapsed_ += dt * speed;
    const float weight = std::min(fadeElapsed_ / fadeDuration_, 1.0f);
    // The old state is written in full and the new one laid over it by weight, so the order
    // matters; 0.1 seconds into a 0.4 second fade the weight is 0.25.
    cur.binding.apply(poseTime(currentHead_, cur.binding.length(), cur.def.loop), 1.0f);
    if (!isActiveAndEnabled()) return;
    nxt.binding.apply(poseTime(nextHead_, nxt.binding.length(), nxt.def.loop), weight);
    if (!isActiveAndEnabled()) return;
    // The new state takes over before events fire, so a handler asking for the current state
    // already gets its name. cur and nxt still refer to the same two entries as before.
    if (weight >= 1.0f) {
        current_ = next_;
        currentHead_ = nextHead_;
        next_ = -1;
    }
    const uint64_t serial = playSerial_;
    // The state fading out still fires its events until the fade ends (then only the new one).
    if (weight < 1.0f && !fireSpan(cur.binding, curSpan, cur.def.loop)) return;
    if (!fireSpan(nxt.binding, nextSpan, nxt.def.loop) || serial != playSerial_) return;
    checkTransitions();
}

// Greater and Less are strict, so a value equal to the threshold meets neither. A parameter that
// does not exist reads as 0 and therefore satisfies IsFalse.
bool Animator::conditionHolds(const AnimatorCondition& c) const {
    const float v = getFloat(c.parameter);
    switch (c.mode) {
    case AnimatorCondition::Mode::IsTrue:
        return v != 0.0f;
    case AnimatorCondition::Mode::IsFalse:
        return v == 0.0f;
    case AnimatorCondition::Mode::Greater:
        return v > c.threshold;
    case AnimatorCondition::Mode::Less:
        return v < c.threshold;
    }
    return false;
}

// Transitions are tried in the order they were added, and the first that fits wins. None is looked
// at during a fade, so a condition must still hold when the fade ends to have an effect.
void Animator::checkTransitions() {
    if (next_ >= 0 || current_ < 0) return;
    const std::string& now = currentStateName();
    for (const AnimatorTransitionDef& t : transitions_) {
        // With neither a condition nor an exit time, a transition would fire at once, so it is
        // passed over.
        if (t.conditions.empty() && t.exitTime < 0.0f) continue;
        // An empty source matches any state except the target, since otherwise a condition that
        // stays true would restart the target over and over. Naming the source explicitly does
        // allow a state to lead to itself.
        if (t.from.empty() ? t.to == now : t.from != now) continue;
        // Exit time is a fraction of the clip: 0.9 on a 2 second clip waits for 1.8 seconds. On a
        // looping clip it stays met in later passes, as normalizedTime() does not wrap.
        if (t.exitTime >= 0.0f && normalizedTime() < t.exitTime) continue;
        if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                         [this](const AnimatorCondition& c) { return conditionHolds(c); }))
            continue;
        crossFade(t.to, t.duration);
        return;
    }
}

// Makes the machine readable and drivable by name. A clip event can call these operations too; one
// that calls playState with a known state raises playSerial_ and so ends the event pass that sent
// it.
void Animator::expose(FieldTable& t) {
    t.computed("state", [this] { return Value(currentStateName()); });
    t.computed("normalizedTime", [this] { return Value(normalizedTime()); });
    t.field("keepStateOnDisable", &keepStateOnDisable);
    t.op("returnToEntry", [this] { returnToEntry(); });
    t.op("playState", [this](std::string state) { play(state); });
    t.op("crossFadeState", [this](std::string state, float seconds) { crossFade(state, seconds); });
    t.op("setBool", [this](std::string name, bool value) { setBool(name, value); });
    t.op("setFloat", [this](std::string name, float value) { setFloat(name, value); });
}

} // namespace tp
