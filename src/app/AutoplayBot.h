#pragma once
// A headless player for the GamePlay scene. It looks at the scene the way a player looks at
// the screen (what is active, where things are) and acts only through the player's entry
// points: UI clicks, the driving inputs and arrow keys of ScriptedInput, and the back key.
// Call update() once per frame after engine.step(). What it found in the scene is kept only
// while the engine's object tree stays the same (accepting a free-roam offer reloads the
// scene, a click shows another screen), so each search runs again once anything changed.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Commands.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

namespace hw {
class JoystickInput;
}

namespace hw::app {

enum class AutoplayMode { Story, Free };
enum class CutsceneSkip { None, Plain, Paid };
enum class AutoplayOutcome { Playing, Complete, Failed, TimedOut };

const char* toString(AutoplayOutcome outcome);

struct AutoplayOptions {
    int level = 0;  // 0..4
    AutoplayMode mode = AutoplayMode::Story;
    int vehicle = 0;
    CutsceneSkip skip = CutsceneSkip::None;
    double maxSeconds = 600;  // game time
    // After the trailer is attached, drive into the nearest obstacle tagged "Hit".
    bool crash = false;
    // A player's reaction time: a button is clicked this long (real time) after it shows.
    double clickDelay = 0.3;
    // Game time to watch the complete screen before calling it done (coin counters).
    double completeLinger = 2.5;
    // When set, what the screen shows is written there as PNG files every
    // screenshotEvery game seconds and once at the end.
    std::string screenshotDir;
    double screenshotEvery = 5;
    // Skip the menus: write the menu choices into the saved state and load GamePlay
    // directly (the gameplay tests and the benchmark).
    bool direct = false;
    // The name typed into the profile on a first run.
    std::string profile = "Autoplay";
    // After the level-complete screen, press its home button and wait for the main menu.
    bool thenHome = false;
    // On the main menu, claim the daily reward when it is due.
    bool claimDaily = false;
    // On the main menu, choose this weather (0 sunny day, 1 night, 2 rain, 3 snow, 4 storm);
    // -1 leaves the stored choice as it is.
    int weather = -1;
    // On the truck's customization panel, buy (or apply) its item N (0..2); -1: none.
    int customize = -1;
};

// "day", "night", "rain", "snow", "storm" by weather index; "" for any other.
const char* weatherName(int weather);

inline constexpr int kAutoplayLevels = 5;

class AutoplayBot {
public:
    AutoplayBot(Engine& engine, AutoplayOptions options);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Looks at this frame's scene and sets the input for the next one.
    void update();
    bool done() const { return outcome_ != AutoplayOutcome::Playing; }
    AutoplayOutcome outcome() const { return outcome_; }

    // The reward of the level record seen last (0 when none was played).
    int reward() const { return reward_; }
    // Game seconds since the bot started.
    double elapsed() const;
    // Buttons clicked so far, by path, in order (for tests and the log).
    const std::vector<std::string>& clicks() const { return clicks_; }
    // The driving goal of the last frame that drove, for diagnostics ("" when none).
    const std::string& goal() const { return goalPath_; }

private:
    struct Seen {
        std::string path;
        Ref<GameObject> object;
        double since = 0;       // real time it was first seen
        double clickedAt = -1;  // real time of the last click, -1 before any
    };

    void finish(AutoplayOutcome outcome);
    void releaseInputs();
    void clickButtons();
    std::vector<std::string> wantedButtons() const;
    bool walkAnimal();
    bool drive();
    std::string waitReason() const;
    bool isSpent(GameObject& goal) const;
    void noteVisit(GameObject& goal, const Vec3& vehicle);
    GameObject* selectedVehicle() const;
    GameObject* nearestGoal(const Vec3& from, bool* isHit) const;
    // engine.find(path), searched again only after the object tree changed.
    GameObject* lookup(const std::string& path) const;

    Engine& engine_;
    AutoplayOptions options_;
    AutoplayOutcome outcome_ = AutoplayOutcome::Playing;
    double startTime_ = 0, startReal_ = 0;
    std::optional<double> completeSeenAt_, completeSeenReal_;
    std::vector<Seen> seen_;
    const std::vector<std::string> wanted_;  // wantedButtons(), which the options fix
    // Goals the vehicle has driven through, and when.
    struct Visit {
        Ref<GameObject> goal;
        double at = 0;
    };
    std::vector<Visit> visits_;
    std::vector<std::string> clicks_;
    int reward_ = 0;
    int loadListener_ = 0;
    std::string goalPath_;
    std::string activity_;

    // Driving state.
    double slowSince_ = -1;     // game time the vehicle has been nearly still while throttling
    double reverseUntil_ = -1;  // game time a reversing manoeuvre ends
    float reverseSteer_ = 0;
    bool heldKeys_ = false, padSet_ = false;

    // Search results kept while the engine's object tree stays as it was.
    uint64_t wantedAt_ = 0;
    std::vector<GameObject*> wantedFound_;  // by wanted_'s order
    mutable uint64_t lookupsAt_ = 0;
    mutable std::unordered_map<std::string, GameObject*> lookups_;
    // The path of the goal last steered to, until the tree changes (names and parents
    // change only with it).
    const std::string& pathOf(const GameObject& goal);
    const GameObject* pathFor_ = nullptr;
    uint64_t pathAt_ = 0;
    std::string path_;
    uint64_t sticksAt_ = 0;
    std::vector<JoystickInput*> sticks_;
};

struct AutoplayResult {
    AutoplayOutcome outcome = AutoplayOutcome::TimedOut;
    // What the menus sold or unlocked on the way ("bought truck 2 for 5000 coins").
    std::vector<std::string> acquired;
    // Why the menus could not be got past, when they could not.
    std::string menuProblem;
    bool backHome = false;
    int reward = 0;
    int coinsBefore = 0, coinsAfter = 0;
    int unlockedBefore = 0, unlockedAfter = 0;
    double gameSeconds = 0;
    uint64_t frames = 0;
    bool saved = true;        // the progress reached the saved state's file
    std::string notSavedWhy;  // when it did not
};

// The command's set-up before the first scene: the simulated ad network seeded with `seed`,
// the menu choices in the saved state and the persistent advert services.
void prepareAutoplay(Engine& engine, const AutoplayOptions& options, uint64_t seed);
// Builds assets/scenes/parts/AdServices.json into the running engine; false (logged) when
// it cannot be read.
bool loadAdServices(Engine& engine);
// From launch (build index 0) through the menus into the level, or with options.direct
// prepareAutoplay and "GamePlay" at once; plays the level to its end, saves the saved state
// and says in the result whether that worked.
AutoplayResult runAutoplay(Engine& engine, const AutoplayOptions& options, uint64_t seed);
// "autoplay: level 1 (index 0) story complete, reward 500, coins 0 -> 500, ...", ending in
// ", not saved: WHY" when the progress could not be written.
std::string summaryLine(const AutoplayOptions& options, const AutoplayResult& result);

}  // namespace hw::app
