#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gameplay/GameController.h"
#include "gameplay/JoystickController.h"
#include "gameplay/JoystickInput.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"

namespace hw::app {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// A button still on screen this long after a click gets clicked again, as a player taps
// again when nothing happened.
constexpr double kReclickSeconds = 2.0;
// Nearly still while throttling for this long means stuck: back off.
constexpr double kStuckSeconds = 2.0;
constexpr double kReverseSeconds = 1.5;
constexpr float kStillKmh = 2.f;
// Keys of the animal walk are held only when the goal is further than this along an axis.
constexpr float kWalkDeadband = 0.25f;
// A goal still there this long after the vehicle drove through it is a spent marker, not a goal.
constexpr double kSpentSeconds = 3.0;
// Looked up every frame: made once rather than from the text each time.
const std::string kCompleteScreen = "MainCanvas/GameCompleteScreen";
const std::string kFailScreen = "MainCanvas/GameFailScreen";
const std::string kDriveCam = "DriveCam";

float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Whether `p` is over the goal's trigger box (seen from above), with a metre to spare.
bool over(GameObject& goal, const Vec3& p) {
    Vec3 half(2.f), centre(0.f);
    if (auto* box = goal.getComponent<BoxCollider>()) half = box->size * 0.5f, centre = box->center;
    const Vec3 local = goal.transform().inverseTransformPoint(p) - centre;
    return std::abs(local.x) <= half.x + 1.f && std::abs(local.z) <= half.z + 1.f;
}

}  // namespace

const char* toString(AutoplayOutcome outcome) {
    switch (outcome) {
        case AutoplayOutcome::Playing: return "playing";
        case AutoplayOutcome::Complete: return "complete";
        case AutoplayOutcome::Failed: return "failed";
        case AutoplayOutcome::TimedOut: return "timed out";
    }
    return "?";
}

// ---------------------------------------------------------------------------------------

AutoplayBot::AutoplayBot(Engine& engine, AutoplayOptions options)
    : engine_(engine),
      options_(options),
      startTime_(engine.time().time()),
      startReal_(engine.time().realTime()),
      wanted_(wantedButtons()) {
    // A reload (an accepted offer) starts a new scene: nothing seen before it counts.
    loadListener_ = engine_.scenes().addLoadedListener([this](const Scene&) {
        seen_.clear();
        visits_.clear();
        slowSince_ = reverseUntil_ = -1;
    });
}

AutoplayBot::~AutoplayBot() {
    engine_.scenes().removeLoadedListener(loadListener_);
    if (padSet_ || heldKeys_) releaseInputs();
}

double AutoplayBot::elapsed() const { return engine_.time().time() - startTime_; }

void AutoplayBot::finish(AutoplayOutcome outcome) {
    outcome_ = outcome;
    releaseInputs();
}

void AutoplayBot::releaseInputs() {
    ScriptedInput& input = engine_.system<Input>().scripted();
    for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right}) input.setHeld(k, false);
    input.setPad(0.f, 0.f, 0.f);
    heldKeys_ = false;
    padSet_ = false;
}

void AutoplayBot::update() {
    if (done()) return;
    if (GameController* gc = GameController::Instance; gc && gc->selectedLevelInfo)
        reward_ = gc->selectedLevelInfo->LevelRewards;

    const double now = engine_.time().time(), real = engine_.time().realTime();
    if (lookup(kCompleteScreen)) {
        if (!completeSeenAt_) {
            completeSeenAt_ = now;
            completeSeenReal_ = real;
            releaseInputs();
        }
        // The counters run in game time; an advert over the screen may hold it, so real
        // time bounds the wait as well.
        if (now >= *completeSeenAt_ + options_.completeLinger ||
            real >= *completeSeenReal_ + options_.completeLinger + 10.0)
            finish(AutoplayOutcome::Complete);
        return;
    }
    if (lookup(kFailScreen)) {
        finish(AutoplayOutcome::Failed);
        return;
    }
    // Game time may stand still (a paused game, an advert's countdown), so real time bounds
    // the run too.
    if (elapsed() >= options_.maxSeconds || real - startReal_ >= 2 * options_.maxSeconds + 60) {
        finish(AutoplayOutcome::TimedOut);
        return;
    }

    clickButtons();
    const bool walking = walkAnimal();
    if (!walking && heldKeys_) {
        ScriptedInput& input = engine_.system<Input>().scripted();
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right}) input.setHeld(k, false);
        heldKeys_ = false;
    }
    const bool driving = !walking && drive();
    std::string activity = walking   ? "walking the animal to " + goalPath_
                           : driving ? "driving to " + goalPath_
                                     : "waiting (" + waitReason() + ")";
    if (activity != activity_) {
        activity_ = std::move(activity);
        Log::info("autoplay: {:.2f} s: {}", engine_.time().time(), activity_);
    }
    if (!driving) {
        if (padSet_) {
            engine_.system<Input>().scripted().setPad(0.f, 0.f, 0.f);
            padSet_ = false;
        }
        slowSince_ = reverseUntil_ = -1;
    }
}

// ---- buttons ----

std::vector<std::string> AutoplayBot::wantedButtons() const {
    std::vector<std::string> paths = {
        "MainCanvas/ObjectivePanel/OkButton",
        "MainCanvas/NoAdScreen_CutScenes/OkButton",
        "MainCanvas/StartEngineButton",
        "MainCanvas/CraneButtons/RopeDownBtn_Plane",
        "MainCanvas/CraneButtons/CraneRotateBtn_Plane",
        "MainCanvas/CraneButtons/RopeDownBtn_1",
        "MainCanvas/CraneButtons/CraneRotateBtn_1",
        "MainCanvas/PhoneCallPanel/AnswerButton",
        // A player who paused by accident carries on.
        "MainCanvas/PauseScreen/ResumeButton",
    };
    if (options_.skip == CutsceneSkip::Plain) paths.push_back("MainCanvas/SkipCSButton/SkipButton");
    if (options_.skip == CutsceneSkip::Paid) paths.push_back("MainCanvas/SkipCSButton/SkipAdButton");
    for (int n = 1; n <= kAutoplayLevels; ++n)
        paths.push_back("MainCanvas/L" + std::to_string(n) + "_Screen/" +
                        (n == options_.level + 1 ? "AcceptButton" : "DeclineButton"));
    return paths;
}

void AutoplayBot::clickButtons() {
    const double real = engine_.time().realTime();
    bool clicked = false;  // one click a frame, as one finger does
    // The buttons' objects, found again only after the tree changed.
    if (wantedAt_ != engine_.treeVersion()) {
        wantedAt_ = engine_.treeVersion();
        wantedFound_.clear();
        for (const std::string& path : wanted_) wantedFound_.push_back(lookup(path));
    }
    for (size_t i = 0; i < wanted_.size(); ++i) {
        const std::string& path = wanted_[i];
        // A click may change the tree on the way: then each is looked up afresh.
        GameObject* o = wantedAt_ == engine_.treeVersion() ? wantedFound_[i] : lookup(path);
        auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.path == path; });
        if (!o) {
            if (it != seen_.end()) seen_.erase(it);
            continue;
        }
        if (it == seen_.end() || it->object.get() != o) {
            if (it != seen_.end()) seen_.erase(it);
            seen_.push_back({path, Ref<GameObject>(o), real, -1});
            continue;
        }
        if (clicked || real - it->since < options_.clickDelay - 1e-9) continue;
        if (it->clickedAt >= 0 && real - it->clickedAt < kReclickSeconds) continue;
        if (!engine_.system<UiSystem>().click(*o)) continue;  // not interactable yet
        it->clickedAt = real;
        clicked = true;
        clicks_.push_back(path);
        Log::info("autoplay: clicked {} at {:.2f} s", path, engine_.time().time());
    }
}

GameObject* AutoplayBot::lookup(const std::string& path) const {
    if (lookupsAt_ != engine_.treeVersion()) {
        lookupsAt_ = engine_.treeVersion();
        lookups_.clear();
    }
    if (auto it = lookups_.find(path); it != lookups_.end()) return it->second;
    GameObject* o = engine_.find(path);
    lookups_.emplace(path, o);
    return o;
}

const std::string& AutoplayBot::pathOf(const GameObject& goal) {
    if (pathFor_ != &goal || pathAt_ != engine_.treeVersion()) {
        pathFor_ = &goal;
        pathAt_ = engine_.treeVersion();
        path_ = goal.path();
    }
    return path_;
}

// ---- the animal walk ----

bool AutoplayBot::walkAnimal() {
    // The walk is on once its stick is on screen. The animal stands ready (its controller on)
    // from the moment the loading area opens, before the truck has got there.
    auto stickShown = [&](const JoystickController& animal) {
        // Only looked for once an animal stands ready, and again only after the tree changed.
        if (sticksAt_ != engine_.treeVersion()) {
            sticksAt_ = engine_.treeVersion();
            sticks_ = engine_.findObjectsOfType<JoystickInput>(true);
        }
        if (sticks_.empty()) return true;  // a scene whose animal walks by the keys alone
        return std::any_of(sticks_.begin(), sticks_.end(), [&](const JoystickInput* s) {
            return s->isActiveAndEnabled() && s->target.get() == &animal;
        });
    };
    GameObject* animal = nullptr;
    for (GameObject* a : engine_.findAllWithTag("Animal")) {
        auto* walker = a->getComponent<JoystickController>();
        if (walker && walker->isActiveAndEnabled() && stickShown(*walker)) {
            animal = a;
            break;
        }
    }
    if (!animal) return false;
    const Vec3 from = animal->transform().position();
    GameObject* goal = nullptr;
    float best = 0;
    for (GameObject* o : engine_.findAllWithTag("Objective")) {
        if (isSpent(*o)) continue;
        const float d = horizontalDistance(from, o->transform().position());
        if (!goal || d < best) goal = o, best = d;
    }
    if (!goal) return false;
    noteVisit(*goal, from);
    const Vec3 to = goal->transform().position();
    const float dx = to.x - from.x, dz = to.z - from.z;
    ScriptedInput& input = engine_.system<Input>().scripted();
    input.setHeld(Key::Right, dx > kWalkDeadband);
    input.setHeld(Key::Left, dx < -kWalkDeadband);
    input.setHeld(Key::Up, dz > kWalkDeadband);
    input.setHeld(Key::Down, dz < -kWalkDeadband);
    heldKeys_ = true;
    goalPath_ = pathOf(*goal);
    return true;
}

// ---- driving ----

GameObject* AutoplayBot::selectedVehicle() const {
    if (GameController* gc = GameController::Instance) return gc->selectedVehicle.get();
    // Scenes without a controller (test scenes): the first vehicle tagged as the player.
    for (GameObject* p : engine_.findAllWithTag("Player"))
        if (p->getComponent<VehicleController>()) return p;
    return nullptr;
}

GameObject* AutoplayBot::nearestGoal(const Vec3& from, bool* isHit) const {
    *isHit = false;
    GameController* gc = GameController::Instance;
    if (options_.crash && gc && gc->showTrailer) {
        GameObject* best = nullptr;
        float bestD = 0;
        for (GameObject* o : engine_.findAllWithTag("Hit")) {
            const float d = horizontalDistance(from, o->transform().position());
            if (!best || d < bestD) best = o, bestD = d;
        }
        if (best) {
            *isHit = true;
            return best;
        }
    }
    // Plain free roam: the offer of the level to play is the one goal.
    if (gc && gc->modeNo == 1 && !gc->selectedLevelInfo)
        return lookup("FreeRoam/Offer L" + std::to_string(options_.level + 1));
    GameObject* best = nullptr;
    float bestD = 0;
    for (const char* tag : {"CheckPoint", "Objective"}) {
        for (GameObject* o : engine_.findAllWithTag(tag)) {
            if (isSpent(*o)) continue;
            const float d = horizontalDistance(from, o->transform().position());
            if (!best || d < bestD) best = o, bestD = d;
        }
    }
    return best;
}

std::string AutoplayBot::waitReason() const {
    GameObject* vehicle = selectedVehicle();
    if (!vehicle) return "no vehicle";
    if (!vehicle->activeInHierarchy()) return "vehicle hidden";
    if (!lookup(kDriveCam)) return "no driving camera";
    return "no goal";
}

bool AutoplayBot::isSpent(GameObject& goal) const {
    const double now = engine_.time().time();
    for (const Visit& v : visits_)
        if (v.goal.get() == &goal) return now - v.at >= kSpentSeconds;
    return false;
}

void AutoplayBot::noteVisit(GameObject& goal, const Vec3& vehicle) {
    if (!over(goal, vehicle)) return;
    for (const Visit& v : visits_)
        if (v.goal.get() == &goal) return;
    visits_.push_back({Ref<GameObject>(&goal), engine_.time().time()});
}

bool AutoplayBot::drive() {
    GameObject* vehicle = selectedVehicle();
    if (!vehicle || !vehicle->activeInHierarchy() || !lookup(kDriveCam)) return false;
    auto* controller = vehicle->getComponent<VehicleController>();
    const Vec3 pos = vehicle->transform().position();
    bool hit = false;
    GameObject* goal = nearestGoal(pos, &hit);
    if (!goal) return false;
    const std::string& path = pathOf(*goal);
    if (path != goalPath_ && !goalPath_.empty()) {
        for (const Visit& v : visits_)
            if (v.goal && v.goal->activeInHierarchy() && v.goal->path() == goalPath_ && isSpent(*v.goal))
                Log::warning("autoplay: {} is still active {:.0f} s after it was reached; going on to {}",
                             goalPath_, kSpentSeconds, path);
    }
    if (path != goalPath_) goalPath_ = path;
    if (!hit) noteVisit(*goal, pos);

    const Vec3 to = goal->transform().position();
    const Vec3 fwd = vehicle->transform().forward(), right = vehicle->transform().right();
    const float dx = to.x - pos.x, dz = to.z - pos.z;
    const float distance = std::hypot(dx, dz);
    const double err = std::atan2(double(dx * right.x + dz * right.z), double(dx * fwd.x + dz * fwd.z));
    const float turnSign = err >= 0 ? 1.f : -1.f;
    const float speed = controller ? controller->speed() : 0.f;
    const double now = engine_.time().time();

    float steer = float(std::clamp(err / (25.0 * kDeg), -1.0, 1.0));
    float throttle = 1.f, brake = 0.f;

    if (now < reverseUntil_) {
        // Backing off: the nose swings toward the goal with the wheel turned the other way.
        engine_.system<Input>().scripted().setPad(reverseSteer_, 0.f, 1.f);
        padSet_ = true;
        return true;
    }
    // A goal beside or behind within the turning circle cannot be reached going forward.
    const bool unreachable = distance < 14.f && std::abs(err) > 100.0 * kDeg && !hit;
    if (unreachable && speed < 8.f) {
        reverseUntil_ = now + kReverseSeconds;
        reverseSteer_ = -turnSign;
        slowSince_ = -1;
        engine_.system<Input>().scripted().setPad(reverseSteer_, 0.f, 1.f);
        padSet_ = true;
        return true;
    }

    // Slow down for sharp turns; a truck with a trailer does not corner at speed.
    const double a = std::abs(err);
    float target = hit ? 1000.f : a > 60 * kDeg ? 12.f : a > 30 * kDeg ? 22.f : a > 15 * kDeg ? 35.f : 1000.f;
    // Close and off to the side: creep, so that backing off (above) can take over.
    if (!hit && distance < 14.f && a > 60 * kDeg) target = 5.f;
    if (speed > target + 4.f) {
        throttle = 0.f;
        brake = std::min(1.f, (speed - target) / 15.f);
    } else if (speed > target) {
        throttle = 0.f;
    }

    // Throttling but standing still: something is in the way.
    if (throttle > 0.5f && speed < kStillKmh) {
        if (slowSince_ < 0) slowSince_ = now;
        if (now - slowSince_ >= kStuckSeconds) {
            reverseUntil_ = now + kReverseSeconds;
            reverseSteer_ = -turnSign;
            slowSince_ = -1;
            Log::info("autoplay: stuck at ({:.1f}, {:.1f}) on the way to {}; backing off", pos.x, pos.z,
                      goalPath_);
        }
    } else {
        slowSince_ = -1;
    }
    engine_.system<Input>().scripted().setPad(steer, throttle, brake);
    padSet_ = true;
    return true;
}

}  // namespace hw::app
