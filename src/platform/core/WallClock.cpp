/*
 * Supplies local time with its UTC offset from one process-wide clock that follows the system,
 * runs from a chosen start or stands still. now() reads the shared ClockState, while startAt,
 * freezeAt, advance and reset change it. LocalTime::text and LocalTime::parse convert between
 * instants and ISO-style text, using calendar arithmetic for explicit offsets and the system's
 * time zone when none is given.
 */
#include "platform/core/WallClock.h"

#include <cstdio>
#include <ctime>

namespace hw {

namespace {

struct ClockState {
    enum class Mode { System, Running, Frozen } mode = Mode::System;
    // The time itself in Frozen mode, the time at the moment `since` in Running mode, and not read
    // in System mode.
    LocalTime base;
    // steady_clock does not jump when the system time is set, so a running clock is not disturbed
    // by it.
    std::chrono::steady_clock::time_point since;
};

ClockState& clockState() {
    static ClockState s;
    return s;
}

int64_t systemUtcMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so January and February belong to the year before and the leap day
    // comes last.
    y -= m <= 2;
    // y - 399 makes the division round down for negative years: -1 gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365: doe 135080 gives (135080 - 92 + 3 - 0) / 365
    // = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool validFields(const Fields& f) {
    // February is listed with 29 days, and the leap year test below refuses the 29th in other
    // years. The month is checked before it serves as an index.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1) return false;
    if (f.day > kDays[f.month - 1]) return false;
    const bool leap = (f.year % 4 == 0 && f.year % 100 != 0) || f.year % 400 == 0;
    if (f.month == 2 && f.day == 29 && !leap) return false;
    return f.hour <= 23 && f.minute <= 59 && f.second <= 59 && f.hour >= 0 && f.minute >= 0 && f.second >= 0;
}

// Reads exactly `n` digits at `pos`.
bool digits(std::string_view s, size_t& pos, int n, int& out) {
    if (pos + size_t(n) > s.size()) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
        const char c = s[pos + size_t(i)];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    // pos moves only on success, though out may already hold some digits after a failure.
    pos += size_t(n);
    return true;
}

bool expect(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// "YYYY-MM-DDTHH:MM:SS" (a space for the T is taken too); `pos` ends after the seconds.
bool readFields(std::string_view s, size_t& pos, Fields& f) {
    if (!digits(s, pos, 4, f.year) || !expect(s, pos, '-') || !digits(s, pos, 2, f.month) ||
        !expect(s, pos, '-') || !digits(s, pos, 2, f.day))
        return false;
    if (pos >= s.size() || (s[pos] != 'T' && s[pos] != ' ')) return false;
    ++pos;
    if (!digits(s, pos, 2, f.hour) || !expect(s, pos, ':') || !digits(s, pos, 2, f.minute) ||
        !expect(s, pos, ':') || !digits(s, pos, 2, f.second))
        return false;
    return validFields(f);
}

int64_t fieldsAsUtcMs(const Fields& f) {
    const int64_t days = daysFromCivil(f.year, unsigned(f.month), unsigned(f.day));
    return ((days * 24 + f.hour) * 60 + f.minute) * 60000LL + f.second * 1000LL;
}

// The instant of a local wall time of this system (DST chosen by the system).
std::optional<LocalTime> systemLocal(const Fields& f) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == std::time_t(-1)) return std::nullopt;
    LocalTime lt;
    lt.utcMs = int64_t(t) * 1000;
    // Asked for this instant rather than for now, since the offset can change with the season.
    lt.offsetMinutes = WallClock::systemOffsetMinutes(lt.utcMs);
    return lt;
}

}  // namespace

std::string LocalTime::text() const {
    const int64_t localMs = utcMs + int64_t(offsetMinutes) * 60000;
    // Rounds down, so that times before 1970 land in the right second and day: localMs -1 gives
    // secs -1, days -1 and rest 86399, which is 23:59:59 on 1969-12-31.
    int64_t secs = localMs >= 0 ? localMs / 1000 : -((-localMs + 999) / 1000);
    int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    int64_t rest = secs - days * 86400;
    int y, m, d;
    civilFromDays(days, y, m, d);
    const int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", y, m, d, int(rest / 3600),
                  int(rest / 60 % 60), int(rest % 60), offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return buf;
}

std::optional<LocalTime> LocalTime::parse(std::string_view s) {
    size_t pos = 0;
    Fields f;
    if (!readFields(s, pos, f)) return std::nullopt;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        const size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        // A point needs at least one digit after it, but the fraction is dropped and the result
        // has whole seconds.
        if (pos == start) return std::nullopt;
    }
    if (pos == s.size()) return systemLocal(f);
    int sign = 0;
    if (s[pos] == 'Z' && pos + 1 == s.size()) {
        LocalTime lt;
        lt.utcMs = fieldsAsUtcMs(f);
        return lt;
    }
    if (s[pos] == '+')
        sign = 1;
    else if (s[pos] == '-')
        sign = -1;
    else
        return std::nullopt;
    ++pos;
    int oh = 0, om = 0;
    if (!digits(s, pos, 2, oh) || !expect(s, pos, ':') || !digits(s, pos, 2, om) || pos != s.size())
        return std::nullopt;
    if (oh > 14 || om > 59) return std::nullopt;
    LocalTime lt;
    lt.offsetMinutes = sign * (oh * 60 + om);
    // 12:00 at +02:00 has offset 120, and subtracting it gives 10:00 UTC.
    lt.utcMs = fieldsAsUtcMs(f) - int64_t(lt.offsetMinutes) * 60000;
    return lt;
}

LocalTime WallClock::now() {
    const ClockState& s = clockState();
    switch (s.mode) {
        case ClockState::Mode::Frozen: return s.base;
        case ClockState::Mode::Running: {
            using namespace std::chrono;
            LocalTime t = s.base;
            t.utcMs += duration_cast<milliseconds>(steady_clock::now() - s.since).count();
            return t;
        }
        case ClockState::Mode::System: break;
    }
    LocalTime t;
    t.utcMs = systemUtcMs();
    t.offsetMinutes = systemOffsetMinutes(t.utcMs);
    return t;
}

void WallClock::startAt(LocalTime start) {
    ClockState& s = clockState();
    s.mode = ClockState::Mode::Running;
    s.base = start;
    s.since = std::chrono::steady_clock::now();
}

void WallClock::freezeAt(LocalTime at) {
    ClockState& s = clockState();
    s.mode = ClockState::Mode::Frozen;
    s.base = at;
}

void WallClock::advance(std::chrono::milliseconds by) {
    ClockState& s = clockState();
    // System mode does not read base, so the clock is first set running from the current time; a
    // frozen clock stays frozen and just moves.
    if (s.mode == ClockState::Mode::System) startAt(now());
    s.base.utcMs += by.count();
}

// base and since keep their old values, which System mode ignores.
void WallClock::reset() { clockState().mode = ClockState::Mode::System; }

std::optional<LocalTime> WallClock::parseLocal(std::string_view text) {
    size_t pos = 0;
    Fields f;
    // Unlike parse, this refuses a fraction, a zone or other text after the seconds.
    if (!readFields(text, pos, f) || pos != text.size()) return std::nullopt;
    return systemLocal(f);
}

int WallClock::systemOffsetMinutes(int64_t utcMs) {
    const std::time_t t = std::time_t(utcMs / 1000);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    // tm_gmtoff is in seconds east of UTC, so -12600 becomes -210 minutes.
    return int(tm.tm_gmtoff / 60);
}

}  // namespace hw
