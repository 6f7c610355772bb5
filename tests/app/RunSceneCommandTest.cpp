// The haulway executable's run-scene command and help, run as a player or a script would.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/capture/Png.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

using Result = test::CommandResult;
const auto run = test::runHaulway;

TEST(RunScene, SampleSceneRunsSixHundredFramesAndLogs) {
    test::TempDir dir;
    const Result r = run("run-scene Sample --frames 600 --data-dir " + dir.str());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* line :
         {"Scene: loaded 'Sample'", "lighthouse: blink 4", "lighthouse: stopped", "countdown: done",
          "spinner 'Tower' now turns 180", "run-scene: 600 frames, 10.00 game seconds"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST(RunScene, SameSeedSameLog) {
    test::TempDir a, b;
    const Result x = run("run-scene Sample --seconds 4 --seed 7 --data-dir " + a.str());
    const Result y = run("run-scene Sample --seconds 4 --seed 7 --data-dir " + b.str());
    EXPECT_EQ(x.exitCode, 0);
    EXPECT_EQ(x.output, y.output);
}

TEST(RunScene, TraceShowsTheHookOrder) {
    test::TempDir dir;
    const Result r = run("run-scene Sample --frames 2 --trace --data-dir " + dir.str());
    EXPECT_EQ(r.exitCode, 0);
    const auto created = r.output.find("trace 1: created Beacon 'Control'");
    const auto first = r.output.find("trace 1: first run Beacon 'Control'");
    const auto update = r.output.find("trace 1: update Spinner 'Tower'");
    ASSERT_NE(created, std::string::npos) << r.output;
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(update, std::string::npos);
    EXPECT_LT(created, first);
    EXPECT_LT(first, update);
}

TEST(RunScene, BadInvocationsExitWithUsage) {
    for (const char* args : {"run-scene", "run-scene Sample --frames", "run-scene Sample --frames ten",
                             "run-scene Sample --seconds -1", "run-scene Sample --frames 1 --seconds 1",
                             "run-scene Sample --bogus", "run-scene A B", "no-such-command"}) {
        const Result r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
        EXPECT_FALSE(r.output.empty()) << args;
    }
    test::TempDir dir;
    EXPECT_EQ(run("run-scene NoSuchScene --data-dir " + dir.str()).exitCode, 1);
}

// A steering wheel in the middle of a 320 x 180 screen: a grey rim with a yellow spoke
// across it, turned by a drag round its centre.
const char* kWheelScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 180]}}],
   "children": [
     {"name": "Wheel", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [120, 120]}},
        {"type": "Image", "fields": {"color": [0.3, 0.3, 0.3, 1]}},
        {"type": "SteeringWheelControl"}],
      "children": [
        {"name": "Spoke", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [110, 16]}},
           {"type": "Image", "fields": {"color": [1, 1, 0, 1], "raycastTarget": false}}]}]}]}
]})";

TEST(RunScene, APressDraggedRoundTheWheelTurnsItsPictureInTheScreenshot) {
    test::TempDir dir;
    const auto scene = dir.path() / "wheel.json";
    std::ofstream(scene) << kWheelScene;
    // Pressed at the top of the wheel from 0.2 s and dragged to its right edge by 1.2 s: a
    // quarter turn clockwise, then let go and back by 1.7 s.
    const Result r = run("run-scene '" + scene.string() + "' --resolution 320x180 --seconds 2 --data-dir '" +
                         dir.str() + "/data' --press 'Canvas/Wheel@0.2:1:0.5,1>1,0.5' --screenshot '" +
                         dir.str() + "/before.png@0.1' --screenshot '" + dir.str() +
                         "/turned.png@1.15' --screenshot '" + dir.str() + "/after.png@1.9'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    struct Shot {
        const char* file;
        bool upright;  // the spoke lies across, else it stands up
    } shots[] = {{"before.png", true}, {"turned.png", false}, {"after.png", true}};
    for (const Shot& s : shots) {
        std::string error;
        const auto image = readImageFile(dir.path() / s.file, &error);
        ASSERT_TRUE(image) << s.file << ": " << error;
        // 40 pixels right of the centre and 40 above it: on the spoke or on the rim.
        const Color right = image->getPixel(200, 90), above = image->getPixel(160, 50);
        const bool spokeRight = right.r > 0.9f && right.b<0.1f, spokeAbove = above.r> 0.9f && above.b < 0.1f;
        EXPECT_EQ(spokeRight, s.upright) << s.file;
        EXPECT_EQ(spokeAbove, !s.upright) << s.file;
        EXPECT_NEAR((s.upright ? above : right).r, 0.3f, 0.02f) << s.file << ": the rim shows there";
    }
}

TEST(Help, ListsTheCommands) {
    const Result r = run("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* c : {"run-scene", "state"}) EXPECT_NE(r.output.find(c), std::string::npos) << c;
}

}  // namespace
}  // namespace hw
