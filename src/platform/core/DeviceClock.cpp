/*
 * Keeps one optional anchor, a chosen moment paired with the unscaled time at which it was set,
 * and works out the current time from it. While the anchor is empty, the system time is returned.
 * Setting the console's "now" parses the text and replaces the anchor; reading it formats the
 * current result, so both directions share one text form.
 */
#include "platform/core/DeviceClock.h"

#include "platform/core/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/core/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace tp {
namespace {

struct Anchor {
    std::time_t at = 0;
    double unscaled = 0.0; // Time::unscaledTime() when the clock was set
};
// Empty means the system clock is in charge; isSet() and now() both go by this alone.
std::optional<Anchor> g_anchor;

// Reads exactly `count` decimal digits starting at `from`. There is no bounds check, so the caller
// must have checked the length first, as parse() does.
bool digits(std::string_view text, size_t from, size_t count, int& out) {
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

class DeviceNode : public Node {
public:
    std::optional<Value> get(std::string_view m) const override {
        if (m == "now") return Value(DeviceClock::format(DeviceClock::now()));
        return std::nullopt;
    }
    std::string set(std::string_view m, const Value& v) override {
        if (m != "now") return Node::set(m, v);
        // A null pointer here means the value is not a string; it gets the same error as text that
        // fails to parse, and the clock stays as it was.
        const std::string* text = v.asString();
        std::time_t at = 0;
        if (!text || !DeviceClock::parse(*text, at)) return "bad value for now: give \"YYYY-MM-DD HH:MM:SS\"";
        DeviceClock::set(at);
        return {};
    }
    std::string describe() const override { return "<device>"; }
};

} // namespace

std::time_t DeviceClock::now() {
    if (!g_anchor) return std::time(nullptr);
    // Never below zero, so the clock cannot show a moment before the anchor. Whole seconds are
    // added: set at unscaled 10.0 and read at 12.7, it has moved on by 2.
    const double passed = std::max(0.0, Time::unscaledTime() - g_anchor->unscaled);
    return g_anchor->at + std::time_t(std::floor(passed));
}

void DeviceClock::set(std::time_t at) { g_anchor = Anchor{at, Time::unscaledTime()}; }

void DeviceClock::useSystemClock() { g_anchor.reset(); }

bool DeviceClock::isSet() { return g_anchor.has_value(); }

bool DeviceClock::parse(std::string_view text, std::time_t& out) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day) ||
        !digits(text, 11, 2, hour) || !digits(text, 14, 2, minute) || !digits(text, 17, 2, second))
        return false;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return false;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date; a fixed
    // 0 would shift summer times by an hour where it does.
    local.tm_isdst = -1;
    const std::time_t at = std::mktime(&local);
    // mktime moves an impossible day into the next month: such a date was not a real one.
    if (at == std::time_t(-1) || local.tm_mday != day || local.tm_mon != month - 1) return false;
    out = at;
    return true;
}

std::string DeviceClock::format(std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void DeviceClock::registerAutomationRoot() { Automation::registerRoot("device", std::make_shared<DeviceNode>()); }

} // namespace tp
