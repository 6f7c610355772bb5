// The haulway executable as a user and a script meet it: help and version, exit codes and
// last lines of failed runs, log levels, scripted times on one clock, scene paths, and a
// terminal that cannot be written.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/Shell.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1 and "a"
// gives 0. A check for 1 therefore asks for a single message that is properly ended.
int lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

bool has(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

class CommandLine : public testing::Test {
protected:
    // Passes the command on unchanged, with its {haulway} marker still in it. No data folder is
    // added here, so a command that needs one has to carry its own --data-dir.
    Shell run(const std::string& command, const std::string& cwd = "") {
        return shell(command, scratch.path(), cwd);
    }
    // Quoted because callers splice it straight into a shell command line. Every call within one
    // test gives the same folder, so what one run stores there a later run can read.
    std::string data() const { return shellQuote(dataDir.str()); }
    // The stream is a temporary, destroyed at the end of its statement, so the text is flushed and
    // the file closed before the path is returned and a command opens it. Binary mode keeps the
    // bytes exactly as given, which matters for the truncated and empty scenes. The path comes
    // back unquoted.
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = files.path() / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // gtest constructs a fresh fixture for each test, so no test sees another's folders. The
    // program's saved data stays apart from the scenes, settings and screenshots in files, which
    // also serves as a working directory.
    TempDir scratch, dataDir, files;
};

// ---- help and version ----

TEST_F(CommandLine, HelpAndVersionPrintOnStdoutAndSucceed) {
    struct Case {
        const char* args;
        std::vector<const char*> listed;
    };
    // Only telling words are looked for, so the help text can be reworded freely. "haulway 0."
    // leaves the rest of the version open: any 0.x release passes, while a 1.0 needs this entry
    // changed.
    const Case cases[] = {
        {"--help", {"autoplay", "run-scene", "state", "types", "--quiet", "--verbose", "--version"}},
        {"-h", {"autoplay", "run-scene"}},
        {"run-scene --help",
         {"SCENE", "--frames", "--seconds", "--data-dir", "--seed", "--trace", "--hold", "--click",
          "--screenshot", "--ad-settings", "unscaled seconds"}},
        {"autoplay --help", {"--level", "--mode", "--skip-cutscenes", "--screenshots", "--max-seconds"}},
        {"state --help", {"list", "get", "set", "delete", "--data-dir"}},
        {"state set --help", {"KEY", "TYPE", "VALUE", "--replace-type"}},
        {"state list --help", {"--json"}},
        {"types --help", {"NAME"}},
        {"--version", {"haulway 0."}},
    };
    for (const Case& c : cases) {
        const Shell r = run(std::string("{haulway} ") + c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args << "\n" << r.err;
        // Help that was asked for goes to stdout alone. The next test has the opposite case, where
        // help appears on stderr because the arguments were missing.
        EXPECT_EQ(r.err, "") << c.args;
        for (const char* word : c.listed)
            EXPECT_TRUE(has(r.out, word)) << c.args << ": " << word << "\n" << r.out;
    }
}

// Exit code 2 means the command line itself was wrong; 1, in the tests below, means a well-formed
// request that failed. A bare call gets the whole help, but an unknown command gets a single line
// naming the word, so a script's log stays short.
TEST_F(CommandLine, NoArgumentsOrAnUnknownCommandIsAUsageError) {
    const Shell none = run("{haulway}");
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(has(none.err, "run-scene")) << "the help, on stderr: " << none.err;
    const Shell unknown = run("{haulway} fly-away");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(lines(unknown.err), 1) << unknown.err;
    EXPECT_TRUE(has(unknown.err, "fly-away")) << unknown.err;
}

TEST_F(CommandLine, SeedTakesAnyWholeNumber) {
    // The accepted range joins both 64-bit types: the lowest signed value, -2^63, up to the
    // highest unsigned one, 2^64 - 1.
    for (const char* seed : {"-3", "0", "18446744073709551615", "-9223372036854775808"}) {
        const Shell r = run("{haulway} run-scene Sample --frames 2 --seed " + std::string(seed) +
                            " --data-dir " + data());
        EXPECT_EQ(r.exitCode, 0) << seed << "\n" << r.err;
    }
    // 18446744073709551616 is 2^64, one past the top, and must be refused rather than wrapped to
    // 0. A fraction, a word and a bare "--" are not whole numbers either.
    for (const char* seed : {"1.5", "x", "18446744073709551616", "--"}) {
        const Shell r = run("{haulway} run-scene Sample --frames 2 --seed " + std::string(seed) +
                            " --data-dir " + data());
        EXPECT_EQ(r.exitCode, 2) << seed;
    }
}

TEST_F(CommandLine, TypesFiltersToOneComponentType) {
    const Shell one = run("{haulway} types Bobber");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_TRUE(has(one.out, "\"Bobber\"")) << one.out;
    EXPECT_TRUE(has(one.out, "\"period\"")) << one.out;
    // The unfiltered listing below does contain Beacon, so its absence here shows that the filter
    // works and not that the type is unknown.
    EXPECT_FALSE(has(one.out, "\"Beacon\"")) << one.out;
    const Shell all = run("{haulway} types");
    EXPECT_TRUE(has(all.out, "\"Beacon\"") && has(all.out, "\"GameController\""));
    // The command is well formed but names nothing that exists, hence 1 and not 2. Stdout stays
    // empty so that a script reading it never takes an error for data.
    const Shell none = run("{haulway} types NoSuchType");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(lines(none.err), 1) << none.err;
    EXPECT_EQ(none.out, "");
}

// ---- scenes that cannot be built ----

TEST_F(CommandLine, ASceneThatCannotBeBuiltEndsTheRunWithOneMessage) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;  // part of the message
    };
    // Two files do not parse, one cut off inside an object and one of zero bytes. The array is
    // valid JSON but has no scene object at the top. All three are reported as broken, while the
    // unknown type is found in a well-formed scene and must be named.
    const Case cases[] = {
        {"malformed", R"({"name": "x", "objects": [ {"name": )", "broken"},
        {"unknownType",
         R"({"name": "x", "objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})",
         "NoSuchType"},
        {"topLevelArray", R"([{"name": "A"}])", "broken"},
        {"empty", "", "broken"},
    };
    for (const Case& c : cases) {
        const std::string file = write(std::string(c.name) + ".json", c.text);
        const Shell r = run("{haulway} run-scene " + shellQuote(file) + " --frames 30 --data-dir " + data());
        EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.out << r.err;
        // One line exactly: the loader and the command must not both report the same failure.
        EXPECT_EQ(lines(r.err), 1) << c.name << "\n" << r.err;
        EXPECT_TRUE(has(r.err, "could not be loaded")) << c.name << "\n" << r.err;
        EXPECT_FALSE(has(r.out, "run-scene:")) << c.name << ": nothing runs\n" << r.out;
        // The success line may not be logged before the components have been built, or the unknown
        // type would show both a success and a failure.
        EXPECT_FALSE(has(r.out, "Scene: loaded")) << c.name << "\n" << r.out;
    }
}

// ---- failed requests ----

TEST_F(CommandLine, EachFailedRequestFailsTheRunAndIsNamedInTheLastLine) {
    // This file exists but does not parse, whereas missing.json is never written. Both must end in
    // the same "(not used)" wording.
    const std::string badSettings = write("bad-settings.json", "{ not json");
    struct Case {
        std::string args;
        std::string named;  // in the last line
    };
    // The three clicks fail for different reasons. Nowhere/Button matches nothing, Tower at 0.2 is
    // there but takes no click, and Tower at 30 never comes due in a 1 s run, so it is reported as
    // unreached and not as unclickable.
    const std::vector<Case> cases = {
        {"--screenshot " + shellQuote((files.path() / "no/such/folder/shot.png").string()) + "@0.2",
         "screenshot " + (files.path() / "no/such/folder/shot.png").string() + " (not written)"},
        {"--click Nowhere/Button@0.2", "click 'Nowhere/Button' (never active)"},
        {"--click Tower@0.2", "click 'Tower' (not clickable)"},
        {"--click Tower@30", "click 'Tower' (the run ended first)"},
        {"--ad-settings " + shellQuote((files.path() / "missing.json").string()),
         "ad settings '" + (files.path() / "missing.json").string() + "' (not used)"},
        {"--ad-settings " + shellQuote(badSettings), "ad settings '" + badSettings + "' (not used)"},
    };
    for (const Case& c : cases) {
        const Shell r = run("{haulway} run-scene Sample --seconds 1 " + c.args + " --data-dir " + data());
        EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.err;
        // Only the last line is searched, since warnings may come before it. A script can then
        // read the final line to learn what failed.
        EXPECT_TRUE(has(r.lastErrLine(), "run-scene: failed requests: ")) << c.args << "\n" << r.err;
        EXPECT_TRUE(has(r.lastErrLine(), c.named)) << c.args << "\n" << r.err;
        EXPECT_TRUE(has(r.out, "run-scene: 60 frames")) << "the run goes on: " << c.args << "\n" << r.out;
    }
    // The control case: a similar run whose screenshot can be written exits with 0, so the 1 above
    // comes from the failed request and not from the scene.
    const Shell ok = run("{haulway} run-scene Sample --seconds 1 --screenshot " +
                         shellQuote((files.path() / "shot.png").string()) + "@0.5 --data-dir " + data());
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_TRUE(fs::exists(files.path() / "shot.png"));
}

// ---- one clock for the script ----

// The pause button stops game time; the resume button is pressed on the script's clock
// all the same, and the run ends on time.
constexpr const char* kPauseScene = R"({"name": "Pause", "objects": [
  {"name": "Screens", "components": [{"type": "GameplayScreensHandler",
     "fields": {"PauseScreen": "/Canvas/PauseScreen", "GFScreen": "/Canvas/Fail", "GCScreen": "/Canvas/Complete"}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Fail"}, {"name": "Complete"},
    {"name": "Pause", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}}, {"type": "Image"},
       {"type": "Button", "fields": {"onClick": [
         {"object": "/Screens", "component": "GameplayScreensHandler", "op": "PauseButtonPressed"}]}}]},
    {"name": "PauseScreen", "children": [
      {"name": "Resume", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}}, {"type": "Image"},
         {"type": "Button", "fields": {"onClick": [
           {"object": "/Screens", "component": "GameplayScreensHandler", "op": "ResumeButtonPressed"}]}}]}]}]}]})";

// If scripted times followed game time, the clock would stop at the pause click at 0.5 and the
// resume click at 1.5 would never come due.
TEST_F(CommandLine, ScriptedTimesRunOnUnscaledTimeSoAPausedGameCanBeResumed) {
    const std::string scene = write("Pause.json", kPauseScene);
    // The screenshot at 1 falls between the two clicks. Game time is 0.5 s before the pause plus
    // 1.5 s after the resume, 2.0 s in all, while the 3 s run still makes 180 frames at 60 a
    // second.
    const Shell r = run("{haulway} run-scene " + shellQuote(scene) +
                        " --seconds 3 --click Canvas/Pause@0.5 --click Canvas/PauseScreen/Resume@1.5 "
                        "--screenshot " +
                        shellQuote((files.path() / "paused.png").string()) + "@1 --data-dir " + data());
    // A click that finds no active, clickable target fails the run, so 0 also means that Resume
    // had become active by 1.5 s.
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "run-scene: clicked Canvas/Pause")) << r.out;
    EXPECT_TRUE(has(r.out, "run-scene: clicked Canvas/PauseScreen/Resume")) << r.out;
    EXPECT_TRUE(fs::exists(files.path() / "paused.png")) << "taken while paused";
    // Game time stood still from 0.5 s to 1.5 s of the 3 s run.
    EXPECT_TRUE(has(r.out, "run-scene: 180 frames, 2.0")) << r.out;
}

// ---- scene paths ----

TEST_F(CommandLine, ARelativeScenePathIsFoundFromAnyDirectory) {
    // These runs start in the files folder before any Sample.json is written there, so the loop
    // has to stay ahead of the write below. A path with the assets folder, one without it and a
    // bare name must all reach the same scene.
    for (const char* scene : {"assets/scenes/Sample.json", "scenes/Sample.json", "Sample"}) {
        const Shell r = run("{haulway} run-scene " + std::string(scene) + " --frames 3 --data-dir " + data(),
                            files.str());
        EXPECT_EQ(r.exitCode, 0) << scene << "\n" << r.err;
        EXPECT_TRUE(has(r.out, "Scene: loaded 'Sample'")) << scene << "\n" << r.out;
    }
    // The working directory comes first.
    write("Sample.json", R"({"name": "Local", "objects": [{"name": "OnlyHere"}]})");
    const Shell local = run("{haulway} run-scene ./Sample.json --frames 3 --data-dir " + data(), files.str());
    EXPECT_EQ(local.exitCode, 0) << local.err;
    // The shipped Sample logs lines about a lighthouse; the local scene holds one bare object and
    // has nothing to say.
    EXPECT_FALSE(has(local.out, "lighthouse")) << local.out;
}

// ---- log levels ----

TEST_F(CommandLine, LogLevelsChooseWhatIsPrinted) {
    // The three runs differ only in the log flag. It stands before the command in one and after it
    // in another, so both positions have to be accepted.
    const Shell normal = run("{haulway} run-scene AdsTestScene --seconds 3 --data-dir " + data());
    const Shell verbose = run("{haulway} -v run-scene AdsTestScene --seconds 3 --data-dir " + data());
    const Shell quiet = run("{haulway} run-scene AdsTestScene --seconds 3 --quiet --data-dir " + data());
    for (const Shell* r : {&normal, &verbose, &quiet}) EXPECT_EQ(r->exitCode, 0) << r->err;
    EXPECT_TRUE(has(normal.out, "Scene: loaded 'AdsTestScene'")) << normal.out;
    EXPECT_FALSE(has(normal.out, "###ADMOB###")) << normal.out;
    EXPECT_FALSE(has(normal.out, "consent")) << normal.out;
    // The same marker is absent from the normal run, and finding it here shows that the level hid
    // it and not that the scene never logs it.
    EXPECT_TRUE(has(verbose.out, "###ADMOB### Gathering consent. ###ADMOB###")) << verbose.out;
    EXPECT_TRUE(has(verbose.out, "AdNetwork: SDK started")) << verbose.out;
    // Quiet drops everything on stdout, the closing run-scene summary included.
    EXPECT_EQ(quiet.out, "") << quiet.out;
    // The two flags contradict each other, which counts as a usage error; neither one wins.
    EXPECT_EQ(run("{haulway} -q -v run-scene Sample --frames 1").exitCode, 2);
}

// ---- a terminal that cannot be written ----

TEST_F(CommandLine, AFullStandardErrorNeverKillsTheGame) {
    // Every write to /dev/full fails with "no space left on device". The message is lost, but the
    // exit code must be the ordinary one; a shell reports a process killed by a signal as 128 plus
    // the signal number.
    const Shell missing =
        run("{haulway} run-scene NoSuchScene --frames 1 --data-dir " + data() + " 2>/dev/full");
    EXPECT_EQ(missing.exitCode, 1);
    const Shell warned = run("{haulway} run-scene Sample --seconds 1 --click Nowhere@0.1 --data-dir " +
                             data() + " 2>/dev/full >/dev/full");
    EXPECT_EQ(warned.exitCode, 1) << "a failed request, not a crash";
    const Shell state = run("{haulway} state get nope --data-dir " + data() + " 2>/dev/full");
    EXPECT_EQ(state.exitCode, 2);
    // Gives the listing below something to print, as an empty one might have no output to lose. It
    // must succeed first, hence the ASSERT, and both commands share one data folder.
    ASSERT_EQ(run("{haulway} state set k int 1 --data-dir " + data()).exitCode, 0);
    // Only stdout is redirected this time, so stderr can still carry the complaint that is
    // checked.
    const Shell list = run("{haulway} state list --data-dir " + data() + " >/dev/full");
    EXPECT_EQ(list.exitCode, 1) << "output that was lost is a failure";
    EXPECT_TRUE(has(list.err, "cannot write the output")) << list.err;
}

}  // namespace
}  // namespace hw::test
