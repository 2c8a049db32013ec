/*
 * Holds the process-wide focus flag and loss counter, and offers the flag to the automation
 * console through a small node. A console write takes the same route as any other report, so it
 * moves the counter too.
 */
#include "platform/core/AppFocus.h"

#include "platform/core/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Value.h"

#include <memory>

namespace tp {
namespace {

bool g_focused = true;
uint64_t g_losses = 0;

class AppNode : public Node {
  public:
    std::optional<Value> get(std::string_view m) const override {
        if (m == "focused") return Value(AppFocus::focused());
        return std::nullopt;
    }
    std::string set(std::string_view m, const Value& v) override {
        if (m != "focused") return Node::set(m, v);
        auto b = v.asBool();
        if (!b) return "bad value for focused";
        AppFocus::report(*b);
        return {};
    }
    std::string describe() const override { return "<app>"; }
};

} // namespace

bool AppFocus::focused() {
    return g_focused;
}

void AppFocus::report(bool focused) {
    // Only a change from focused to unfocused counts: reports of false, false, true, false add two
    // losses.
    if (g_focused && !focused) ++g_losses;
    g_focused = focused;
}

uint64_t AppFocus::lossCount() {
    return g_losses;
}

void AppFocus::reset() {
    g_focused = true;
    g_losses = 0;
}

void AppFocus::registerAutomationRoot() {
    Automation::registerRoot("app", std::make_shared<AppNode>());
}

} // namespace tp
