#pragma once
// Count-down clock of the gameplay scene. Time is kept in units of 1/60 second: each tick
// takes `Interval` units and ticks come every Interval/60 seconds of game time, so the clock
// loses 60 units per second whatever the interval; the interval only sets how often the
// display changes. Reaching zero stops the tick and writes a log line, nothing more.

#include <string>

#include "platform/core/GameObject.h"

namespace hw {

class GameController;
class Text;

class Timer : public Component {
public:
    float MaxTime = 0.f;
    float CurrentTime = 0.f;
    float CurrentTimeSeconds = 0.f;
    float Interval = 7.f;
    std::string formatedTime;
    Ref<Text> TimerText;
    Ref<GameController> gController;
    Ref<GameObject> HurryText;
    bool isHurry = false;
    bool isRunning = false;
    bool isCheckPointFormat = false;

    void onFirstRun() override;
    void onUpdate() override;

    void StartTimer(float startTime);
    void StopTimer();
    void PauseTimer();
    void ResumeTimer();
    void ResetTimer();
    void TimerTickMS();
    void TimeOver();
    void HideHurry();
    void InitHuury();
    // The display text; also shows or hides the hurry notice.
    std::string GetTImeValueFormated();

private:
    void scheduleTick();
    bool warnedNoLabel_ = false;
};

}  // namespace hw
