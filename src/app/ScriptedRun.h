#pragma once
// Scripting of a run, shared by run-scene and play: keys held over a span of time, buttons
// clicked and screenshots taken, all on one clock.

#include <functional>
#include <string>
#include <vector>

#include "app/CliParser.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace hw::app {

struct Hold {
    Key key = Key::Unknown;
    double from = 0, duration = 0;
};

// "Up@0.5:3" holds the Up key from 0.5 s for 3 s of real time.
bool parseHold(const std::string& value, Hold& out);

// A press on a control held for a while: "Canvas/Gas@1:3" holds the control's centre from
// 1 s for 3 s; "Canvas/Wheel@1:2:0.5,1>1,0.5" presses at the middle of its top edge and
// drags to the middle of its right edge over the 2 s (points within its rectangle, 0..1
// from its bottom-left corner).
struct Press {
    std::string path;
    double from = 0, duration = 0;
    Vec2 start{0.5f, 0.5f}, end{0.5f, 0.5f};
};

bool parsePress(const std::string& value, Press& out);

// The --press option of run-scene and play: each value parsed and handed to `add`, a bad one
// refused with the forms it takes.
CLI::Option* addPressOption(CLI::App& cmd, std::function<void(const Press&)> add, const std::string& help);

// Something to do at a game time: press a button ("Canvas/Panel/OkButton@2.5") or write a
// screenshot ("shots/start.png@2.5").
struct AtTime {
    std::string what;  // the button's path or the file
    double at = 0;     // seconds on the script clock
    bool done = false;
    std::string failure;  // why it could not be done, once it could not
};

bool parseAtTime(const std::string& value, AtTime& out);

// An option of run-scene and play that takes THING@SECONDS values (--click, --screenshot):
// each parsed and handed to `add`, a bad one refused naming `typeName`.
CLI::Option* addAtTimeOption(CLI::App& cmd, const std::string& name, const std::string& typeName,
                             const std::string& help, std::function<void(const AtTime&)> add);

// The script's clock: unscaled seconds since the scene started, so that a paused game, an
// advert or a slowed game does not hold the script up.
class ScriptClock {
public:
    explicit ScriptClock(const Engine& engine) : engine_(engine), start_(engine.time().realTime()) {}
    double now() const { return engine_.time().realTime() - start_; }
    double start() const { return start_; }
    // Whether `at` has come (a hair early counts, so a time of 2 lands in the frame at 2).
    bool reached(double at) const { return now() + 1e-9 >= at; }

private:
    const Engine& engine_;
    double start_;
};

// A scene by build-list name, or a file: as given (relative to the working directory),
// else under the assets folder (a leading "assets/" names that folder).
std::string resolveScene(Engine& engine, const std::string& scene);

// The requests that failed, each with why, for the run's last line: clicks and screenshots
// that failed or that the run ended before, and clicks whose object never became active.
// Logs one line for each that was not done.
std::vector<std::string> failedRequests(const char* command, const ScriptClock& clock,
                                        const std::vector<AtTime>& clicks, const std::vector<AtTime>& shots);

// The end of a scripted run: saves the state, logs the frame count, and, when anything failed
// (`failed` so far, the unfinished requests, the save), names it all in the last line.
// Returns the command's exit code.
int finishRun(const char* command, Engine& engine, const ScriptClock& clock,
              const std::vector<AtTime>& clicks, const std::vector<AtTime>& shots,
              std::vector<std::string> failed = {});

}  // namespace hw::app
