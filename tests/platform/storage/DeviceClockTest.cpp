// The device clock: the moments it accepts, and how it runs on from a set moment.
#include "platform/core/DeviceClock.h"
#include "platform/core/Time.h"
#include "platform/storage/Device.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tp;
using test::EnvVar;

namespace {

// Pins the time zone to UTC so that parsing and formatting give the same result on every machine.
// The override is an optional so that TearDown can end it before calling tzset; a plain member
// would be destroyed only after TearDown, too late for the C library to reread the zone.
class DeviceClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        tz.emplace("TZ", "UTC0");
        tzset();
    }
    void TearDown() override {
        DeviceClock::useSystemClock();
        Time::reset();
        tz.reset();
        tzset();
    }
    std::optional<EnvVar> tz;
};

} // namespace

TEST_F(DeviceClockTest, AcceptsRealMomentsInTheOneFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The leap day is valid in 2024 but not in 2027, and the epoch itself, whose value is 0, must
    // not be mistaken for a failure.
    const Case cases[] = {
        {"2027-03-25 10:00:00", true},  {"2024-02-29 23:59:59", true},  {"1970-01-01 00:00:00", true},
        {"2027-02-29 10:00:00", false}, {"2027-04-31 10:00:00", false}, {"2027-13-01 10:00:00", false},
        {"2027-00-10 10:00:00", false}, {"2027-03-25 24:00:00", false}, {"2027-03-25 10:60:00", false},
        {"2027-03-25", false},          {"2027/03/25 10:00:00", false}, {"2027-03-25T10:00:00", false},
        {"2027-3-25 10:00:00 ", false}, {"+027-03-25 10:00:00", false}, {"", false},
    };
    for (const Case& c : cases) {
        // A marker that no accepted case yields, used to show that a refused text leaves the
        // output untouched.
        std::time_t at = 42;
        EXPECT_EQ(DeviceClock::parse(c.text, at), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(DeviceClock::format(at), c.text);
        else
            EXPECT_EQ(at, 42) << c.text;
    }
}

TEST_F(DeviceClockTest, SetMomentRunsOnWithUnscaledTimeAndIsWhatTheDeviceReads) {
    std::time_t at = 0;
    ASSERT_TRUE(DeviceClock::parse("2027-03-25 23:59:58", at));
    Time::beginFrame(5.0f); // time before the clock is set does not count
    DeviceClock::set(at);
    Time::setTimeScale(0.0f); // a paused game still sees the days go by
    Time::beginFrame(1.5f);
    EXPECT_EQ(DeviceClock::format(DeviceClock::now()), "2027-03-25 23:59:59");
    // Fractions carry over: 58 + 1.5 shows as second 59, and another 1.5 makes 61, which is
    // 00:00:01 the next day. Dropping the half second each frame would give 00:00:00.
    Time::beginFrame(1.5f);
    EXPECT_EQ(DeviceClock::format(DeviceClock::now()), "2027-03-26 00:00:01");
    EXPECT_EQ(Device::formatNow("yyyy/MM/dd"), "2027/03/26");
    DeviceClock::useSystemClock();
    EXPECT_FALSE(DeviceClock::isSet());
    EXPECT_NEAR(double(DeviceClock::now()), double(std::time(nullptr)), 5.0);
}
