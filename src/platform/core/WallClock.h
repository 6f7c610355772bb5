#pragma once
// The calendar clock of the device: an instant (UTC) and the local UTC offset at it. It runs
// with the system clock, from the system's own time or from a start that a command or a test
// gives; a test can also stop it and move it by hand. Game time (Time.h) is a different clock.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

struct LocalTime {
    // Milliseconds since 1970-01-01T00:00:00Z.
    int64_t utcMs = 0;
    // Local time minus UTC, in minutes (+60 for UTC+01:00).
    int offsetMinutes = 0;

    // "2026-12-24T11:45:21+01:00": local date and time with the offset it was taken at.
    std::string text() const;
    // Reads text(); the offset may be missing (taken as the system's offset at that local time)
    // and fractions of a second are dropped.
    static std::optional<LocalTime> parse(std::string_view text);
};

class WallClock {
public:
    static LocalTime now();

    // Runs on from `start` with the system clock; the local offset stays start's.
    static void startAt(LocalTime start);
    // Stands still at `at` until moved or reset.
    static void freezeAt(LocalTime at);
    static void advance(std::chrono::milliseconds by);
    // Back to the system's own time.
    static void reset();

    // "YYYY-MM-DDTHH:MM:SS" read as the system's local time (the offset it has on that date).
    static std::optional<LocalTime> parseLocal(std::string_view text);
    // The system's local offset at an instant.
    static int systemOffsetMinutes(int64_t utcMs);
};

}  // namespace hw
