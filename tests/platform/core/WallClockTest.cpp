// The calendar clock: its text form with the UTC offset, reading it back (and the forms it
// refuses), and a clock held still, moved and started at a given time.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/WallClock.h"

namespace hw::test {
namespace {

using namespace std::chrono_literals;

// Takes calendar times from text to UTC milliseconds and back, then steers the clock the program
// reads. A parse can come back empty, so the tests assert the result before reading through it.
// The clock is set through static calls and is therefore shared: the last test freezes, advances,
// restarts and resets it, each check resting on the call before.
TEST(LocalTimeText, RoundTripsWithItsOffset) {
    for (const char* text : {"2026-12-24T11:45:21+01:00", "2026-03-29T03:00:00+02:00",
                             "1999-12-31T23:59:59-05:30", "2028-02-29T00:00:00+00:00"}) {
        const auto t = LocalTime::parse(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(t->text(), text);
    }
    // Both come to 00:30 UTC: 01:30 less one hour and 02:30 less two.
    const auto a = LocalTime::parse("2026-03-29T01:30:00+01:00");
    const auto b = LocalTime::parse("2026-03-29T02:30:00+02:00");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->utcMs, b->utcMs) << "the same instant in two offsets";
    // Z counts as a zero offset; one day is 24 x 3600 x 1000 = 86400000 ms.
    const auto z = LocalTime::parse("1970-01-02T00:00:00Z");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->utcMs, 86400000);
}

TEST(LocalTimeText, RefusesWhatIsNotADateAndTime) {
    for (const char* text :
         {"", "2026-12-24", "2026-13-01T00:00:00+00:00", "2026-02-30T00:00:00+00:00",
          "2027-02-29T00:00:00+00:00", "2026-12-24T24:00:00+00:00", "2026-12-24T10:00:00+0100",
          "2026-12-24T10:00:00+01:00junk", "24/12/2026 10:00:00"})
        EXPECT_FALSE(LocalTime::parse(text)) << text;
}

TEST(WallClockControl, FrozenMovedAndStarted) {
    const auto start = LocalTime::parse("2026-12-01T09:00:00+00:00");
    ASSERT_TRUE(start);
    WallClock::freezeAt(*start);
    EXPECT_EQ(WallClock::now().utcMs, start->utcMs);
    WallClock::advance(2h);
    EXPECT_EQ(WallClock::now().text(), "2026-12-01T11:00:00+00:00");
    // From here the clock runs, so only a range can be checked, not an exact time.
    WallClock::startAt(*start);
    const int64_t ran = WallClock::now().utcMs - start->utcMs;
    EXPECT_GE(ran, 0);
    EXPECT_LT(ran, 60000) << "runs on from the start";
    EXPECT_FALSE(WallClock::parseLocal("2026-12-01T09:00:00+00:00")) << "a local time carries no offset";
    EXPECT_TRUE(WallClock::parseLocal("2026-12-01T09:00:00"));
    // Must precede the comparison below, and keeps the moved clock from leaking into later tests.
    WallClock::reset();
    const int64_t sys = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    EXPECT_LT(std::abs(WallClock::now().utcMs - sys), 5000);
}

}  // namespace
}  // namespace hw::test
