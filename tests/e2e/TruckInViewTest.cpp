// What the player's screen shows while the autoplay bot plays each story level: in every
// driving frame the truck is in the picture and not hidden behind the driving UI or a shown
// button; every other shot (cutscenes, the trailer and loading clips) frames the subject it
// names (its camera's look or follow target). Frames are sampled every few frames; each
// fault names the level, the game time, the camera and what is wrong. With
// HAULWAY_FRAMING_SHOTS=DIR set, the first frame of each fault is also written there as a PNG.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/Setup.h"
#include "cameras/FollowCamera.h"
#include "cameras/LookAtTarget.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "platform/capture/Capture.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderView.h"
#include "support/Framing.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Every this many frames (a tenth of a second at 60 frames a second).
constexpr int kSampleEvery = 6;
// Runs of faults printed in full; the rest are counted.
constexpr size_t kShownFaults = 12;

bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// The pause, complete and fail screens and free roam's level offers stand in front of the
// game on purpose: the road behind them is a backdrop, not a view to drive by.
bool screenInFront(const GameController& gc) {
    const GameplayScreensHandler* screens = GameplayScreensHandler::Instance;
    if (screens && (shown(screens->PauseScreen) || shown(screens->GCScreen) || shown(screens->GFScreen)))
        return true;
    for (const Ref<GameObject>* offer :
         {&gc.L1_Screen, &gc.L2_Screen, &gc.L3_Screen, &gc.L4_Screen, &gc.L5_Screen})
        if (shown(*offer)) return true;
    return false;
}

struct Shot {
    std::string kind;  // "driving" or "shot"
    GameObject* subject = nullptr;
};

// What the frame's camera is meant to show. While the player can drive (the truck and the
// driving camera are on) that is the truck, whichever camera draws the screen.
Shot shotOf(const GameController& gc, const Camera& camera) {
    if (shown(gc.selectedVehicle) && shown(gc.DriveCam)) return {"driving", gc.selectedVehicle.get()};
    if (const auto* aim = camera.gameObject().getComponent<LookAtTarget>(); aim && aim->subject())
        return {"shot", aim->subject()};
    if (const auto* follow = camera.gameObject().getComponent<FollowCamera>(); follow && follow->target)
        return {"shot", follow->target.get()};
    return {"shot", nullptr};
}

struct Run {
    int level;    // index
    int vehicle;  // index
    // Free roam, driving to the level's offer, then the level it reloads into.
    bool freeRoam = false;
};

void PrintTo(const Run& r, std::ostream* os) {
    *os << "level " << r.level + 1 << ", truck " << r.vehicle + 1 << (r.freeRoam ? ", free roam" : "");
}

class StoryLevelCameras : public testing::TestWithParam<Run> {};

TEST_P(StoryLevelCameras, EveryDrivingFrameShowsTheTruckAndEveryShotItsSubject) {
    const int level = GetParam().level;
    app::registerAllTypes();
    Engine engine(headlessConfig());
    app::loadBuildList(engine);
    app::AutoplayOptions options;
    options.level = level;
    options.vehicle = GetParam().vehicle;
    if (GetParam().freeRoam) options.mode = app::AutoplayMode::Free;
    options.direct = true;
    app::prepareAutoplay(engine, options, 1);
    const char* shotDir = std::getenv("HAULWAY_FRAMING_SHOTS");
    if (shotDir) installSoftwareRenderer(engine);
    ASSERT_TRUE(engine.scenes().load("GamePlay"));
    app::AutoplayBot bot(engine, options);

    FramingRules rules;
    rules.coveringRoots = {"DriveCanvas", "DriveControls"};
    // Runs of frames with the same fault on the same camera are reported once, with their span.
    struct Fault {
        std::string camera, problem, what;  // what: the first frame's full message
        double from = 0, to = 0;
        int frames = 0;
    };
    std::vector<Fault> faults;
    auto note = [&](const std::string& camera, const std::string& problem, const std::string& what,
                    double at) {
        if (!faults.empty() && faults.back().camera == camera && faults.back().problem == problem) {
            faults.back().to = at;
            ++faults.back().frames;
            return;
        }
        faults.push_back({camera, problem, what, at, at, 1});
        if (shotDir)
            captureScreenToFile(
                engine, std::filesystem::path(shotDir) / fmt::format("level{}-{:07.2f}.png", level + 1, at));
    };
    int driving = 0, shots = 0;
    for (uint64_t frame = 0; !bot.done(); ++frame) {
        engine.step();
        bot.update();
        GameController* gc = GameController::Instance;
        if (frame % kSampleEvery != 0 || !gc) continue;
        // Only a picture the player sees counts: none is drawn while the screen is black.
        if (shown(gc->BlackOut) || screenInFront(*gc)) continue;
        Camera* camera = shownScreenCamera(engine);
        if (!camera) continue;
        const Shot shot = shotOf(*gc, *camera);
        const std::string cam = fmt::format("camera {} ({})", camera->gameObject().path(), shot.kind);
        const double at = engine.time().time();
        (shot.kind == "driving" ? driving : shots)++;
        if (!shot.subject) {
            const std::string what = "the shot names no subject (no LookAtTarget or FollowCamera target)";
            note(cam, what, what, at);
            continue;
        }
        const Framing f = checkFraming(engine, *camera, *shot.subject, rules);
        if (!f.ok)
            note(cam, shot.subject->path() + " " + f.problem, shot.subject->path() + " " + f.fault, at);
    }
    EXPECT_EQ(bot.outcome(), app::AutoplayOutcome::Complete) << "last goal " << bot.goal();
    EXPECT_GT(driving, 100) << "too few driving frames looked at: the check did not see the level";
    EXPECT_GT(shots, 20) << "too few cutscene and loading frames looked at";
    std::string report;
    for (size_t i = 0; i < faults.size() && i < kShownFaults; ++i) {
        const Fault& f = faults[i];
        report += fmt::format("\n  level {} with truck {}, {:.2f} s", level + 1, options.vehicle + 1, f.from);
        if (f.frames > 1) report += fmt::format(" to {:.2f} s ({} frames looked at)", f.to, f.frames);
        report += ", " + f.camera + ": " + f.what;
    }
    if (faults.size() > kShownFaults)
        report += fmt::format("\n  ... and {} more", faults.size() - kShownFaults);
    EXPECT_TRUE(faults.empty()) << faults.size() << " runs of frames do not show what they should:" << report;
}

// Every level with the first truck, the other trucks (longer, shorter, with more axles) on
// levels of each kind of loading, and a level taken up in free roam.
INSTANTIATE_TEST_SUITE_P(TruckInView, StoryLevelCameras,
                         testing::Values(Run{0, 0}, Run{1, 0}, Run{2, 0}, Run{3, 0}, Run{4, 0}, Run{1, 3},
                                         Run{2, 2}, Run{3, 1}, Run{4, 3}, Run{2, 0, true}),
                         [](const testing::TestParamInfo<Run>& p) {
                             return fmt::format("{}Level{}Truck{}", p.param.freeRoam ? "FreeRoam" : "",
                                                p.param.level + 1, p.param.vehicle + 1);
                         });

}  // namespace
}  // namespace hw::test
