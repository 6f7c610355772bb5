// The haulway executable's run-scene command and help, run as a player or a script would.

#include <gtest/gtest.h>

#include <string>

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

TEST(Help, ListsTheCommands) {
    const Result r = run("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* c : {"run-scene", "state"}) EXPECT_NE(r.output.find(c), std::string::npos) << c;
}

}  // namespace
}  // namespace hw
