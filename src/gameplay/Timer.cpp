#include "gameplay/Timer.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "gameplay/GameController.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

// The hurry notice shows while this much time (in 1/60 s) is left.
constexpr float kHurryFrom = 700.f;
constexpr float kHurryUntil = 650.f;
constexpr float kHurryShowSeconds = 5.f;
constexpr float kHurryHoldSeconds = 5.f;
constexpr float kDefaultInterval = 7.f;
// Beyond this a duration in seconds no longer fits the display's integer fields.
constexpr double kMaxSeconds = 9.0e14;

// A scene-set time that is not a number counts as no time left.
float sanitizedTime(float value, const char* what, const GameObject& owner) {
    if (std::isfinite(value)) return value;
    Log::warning("Timer on {}: {} is not a number; using 0", owner.path(), what);
    return 0.f;
}

// "D2": at least two digits, the sign in front.
std::string d2(int64_t v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }

}  // namespace

void Timer::onFirstRun() {
    if (GameObject* hurry = HurryText.get()) hurry->setActive(false);
    // Holds the notice back for the first seconds of the scene.
    isHurry = true;
    invoke("InitHuury", kHurryHoldSeconds);
}

void Timer::onUpdate() {
    CurrentTimeSeconds = CurrentTime / 60.f;
    formatedTime = GetTImeValueFormated();
    std::string shown = GetTImeValueFormated();
    if (Text* label = TimerText.get()) {
        label->text = std::move(shown);
    } else if (!warnedNoLabel_) {
        warnedNoLabel_ = true;
        Log::warning("Timer on {}: TimerText is not set; the time is not shown", gameObject().path());
    }
}

void Timer::scheduleTick() {
    if (!(Interval > 0.f) || !std::isfinite(Interval)) {
        Log::warning("Timer on {}: Interval {} must be a positive number of 1/60 s; using {}",
                     gameObject().path(), Interval, kDefaultInterval);
        Interval = kDefaultInterval;
    }
    const float period = Interval / 60.f;
    invokeRepeating("TimerTickMS", period, period);
}

void Timer::StartTimer(float startTime) {
    if (isRunning) cancelInvoke("TimerTickMS");
    scheduleTick();
    isRunning = true;
    CurrentTime = sanitizedTime(startTime, "the start time", gameObject());
    std::string shown = GetTImeValueFormated();
    if (Text* label = TimerText.get()) label->text = std::move(shown);
}

void Timer::StopTimer() {
    if (!isRunning) return;
    isRunning = false;
    cancelInvoke("TimerTickMS");
}

void Timer::PauseTimer() { StopTimer(); }

void Timer::ResumeTimer() {
    if (isRunning) return;
    scheduleTick();
    isRunning = true;
}

void Timer::ResetTimer() { CurrentTime = sanitizedTime(MaxTime, "MaxTime", gameObject()); }

void Timer::TimerTickMS() {
    CurrentTime -= Interval;
    TimeOver();
}

void Timer::TimeOver() {
    if (CurrentTime > 0.f) return;
    Log::info("Time's Up ...");
    // isRunning stays set: an expired clock resumes only after a stop or a fresh start.
    cancelInvoke("TimerTickMS");
}

void Timer::HideHurry() {
    if (GameObject* hurry = HurryText.get()) hurry->setActive(false);
    isHurry = false;
}

void Timer::InitHuury() { isHurry = false; }

std::string Timer::GetTImeValueFormated() {
    // The duration of CurrentTime seconds, split into whole hours, minutes and seconds, each
    // truncated toward zero and carrying the sign.
    double seconds = CurrentTime;
    if (!std::isfinite(seconds)) seconds = 0;
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    if (seconds < -kMaxSeconds) seconds = -kMaxSeconds;
    const auto ms = static_cast<int64_t>(std::llround(seconds * 1000.0));
    const int64_t hours = ms / 3'600'000;
    const int64_t minutes = (ms / 60'000) % 60;
    const int64_t secs = (ms / 1000) % 60;
    std::string text =
        isCheckPointFormat ? d2(hours) + ":" + d2(minutes) + ":" + d2(secs) : d2(hours) + ":" + d2(minutes);

    if (CurrentTime > kHurryUntil && CurrentTime <= kHurryFrom && !isHurry) {
        isHurry = true;
        if (GameObject* hurry = HurryText.get()) hurry->setActive(true);
        invoke("HideHurry", kHurryShowSeconds);
    } else if (CurrentTime > kHurryFrom && isHurry) {
        HideHurry();
    }
    return text;
}

}  // namespace hw
