#pragma once
// Small components of the sample scene: they log, use delayed calls and routines, and show
// that a scene file alone wires them together.

#include <string>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw::app {

// Blinks its target on and off with a repeating delayed call, a number of times.
class Beacon : public Component {
public:
    std::string message = "beacon";
    float period = 1.f;
    int blinks = 3;
    Ref<GameObject> lamp;

    void onFirstRun() override;
    void Blink();
    void Stop();

private:
    int done_ = 0;
};

// Counts down in game seconds with a routine, then raises onFinished.
class Countdown : public Component {
public:
    int from = 3;
    Event onFinished;

    void onFirstRun() override;
    void Restart();

private:
    Routine run();
    RoutineHandle routine_;
};

// Turns its object about the up axis every frame.
class Spinner : public Component {
public:
    float degreesPerSecond = 90.f;
    void SetSpeed(float degrees);
    void onUpdate() override;
    void onDisabled() override;
};

// Logs what enters and leaves its trigger volume.
class GateLogger : public Component {
public:
    std::string gateName = "gate";
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

// Bobs its object up and down with a ping-pong tween; logs each turn.
class Bobber : public Component {
public:
    float height = 1.f;
    float period = 1.f;
    void onFirstRun() override;

private:
    int turns_ = 0;
};

void registerSampleTypes();

}  // namespace hw::app
