// What the executable does with the player's saved progress when it cannot write it (a data
// directory that is a file, one it may only read), and that a bot run never plays into the
// player's own save unasked.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>

#include "app/Shell.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

class SavedProgress : public testing::Test {
protected:
    Shell run(const std::string& command) { return shell(command, scratch.path()); }

    // Runs `command` where the data directory can be read but not written: as an unprivileged
    // user when the tests run as root (who may write anywhere), else with the folder's write
    // bits cleared for the run.
    Shell runReadOnly(const std::string& command, const fs::path& dir) {
        if (geteuid() == 0) {
            fs::permissions(scratch.path(), fs::perms::all);  // the output files
            return run("setpriv --reuid=65534 --regid=65534 --clear-groups " + command);
        }
        const auto before = fs::status(dir).permissions();
        fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        Shell r = run(command);
        fs::permissions(dir, before);
        return r;
    }

    TempDir scratch, data;
};

TEST_F(SavedProgress, AutoplayIntoADataDirThatIsAFileSaysNotSavedAndFails) {
    const fs::path file = data.path() / "plain-file";
    std::ofstream(file) << "not a folder";
    const Shell r = run("{haulway} autoplay --level 0 --data-dir " + shellQuote(file.string()));
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "story complete, reward 500, coins 0 -> 500")) << r.out;
    EXPECT_TRUE(has(r.out, ", not saved: cannot create data directory")) << r.out;
    EXPECT_TRUE(has(r.err, "progress will not be saved")) << r.err;
}

TEST_F(SavedProgress, AReadOnlyStoreIsPlayedWithItsSavedProgressAndReportedUnsaved) {
    const std::string dir = shellQuote(data.str());
    ASSERT_EQ(run("{haulway} state set TotalCoins int 700 --data-dir " + dir).exitCode, 0);
    ASSERT_EQ(run("{haulway} state set UnlockedLevelsCount int 2 --data-dir " + dir).exitCode, 0);
    ASSERT_FALSE(fs::exists(data.path() / "savedstate.db-wal")) << "closed cleanly";

    const Shell get = runReadOnly("{haulway} state get TotalCoins --data-dir " + dir, data.path());
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "700\n");
    const Shell list = runReadOnly("{haulway} state list --data-dir " + dir, data.path());
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "TotalCoins\tint\t700\nUnlockedLevelsCount\tint\t2\n");
    const Shell set = runReadOnly("{haulway} state set TotalCoins int 1 --data-dir " + dir, data.path());
    EXPECT_EQ(set.exitCode, 1) << set.err;
    EXPECT_TRUE(has(set.err, "can only be read")) << set.err;

    const Shell play = runReadOnly("{haulway} autoplay --level 0 --data-dir " + dir, data.path());
    EXPECT_EQ(play.exitCode, 1) << play.out << play.err;
    EXPECT_TRUE(has(play.out, "coins 700 -> 1200, UnlockedLevelsCount 2 -> 2")) << play.out;
    EXPECT_TRUE(has(play.out, ", not saved: ")) << play.out;
    EXPECT_TRUE(has(play.err, "playing with the saved progress, which will not be saved")) << play.err;

    EXPECT_EQ(run("{haulway} state list --data-dir " + dir).out,
              "TotalCoins\tint\t700\nUnlockedLevelsCount\tint\t2\n")
        << "nothing written";
}

// A full disk, as a process sees it: no file may grow (the write limit at 0, its signal
// ignored, so writes fail with EFBIG). The output goes through a pipe, which the limit spares.
TEST_F(SavedProgress, AFullDiskFallsBackToReadingTheSavedProgress) {
    const std::string dir = shellQuote(data.str());
    ASSERT_EQ(run("{haulway} state set TotalCoins int 900 --data-dir " + dir).exitCode, 0);
    auto full = [&](const std::string& args) {
        return run("bash -c " + shellQuote("trap '' XFSZ; prlimit --fsize=0 " + shellQuote(HAULWAY_EXE) +
                                           " " + args + " 2>&1 | cat; exit ${PIPESTATUS[0]}"));
    };
    const Shell get = full("state get TotalCoins --data-dir " + dir);
    EXPECT_EQ(get.exitCode, 0) << get.out;
    EXPECT_TRUE(has(get.out, "\n900\n") || get.out.rfind("900\n", 0) == 0) << get.out;
    const Shell play = full("autoplay --level 0 --data-dir " + dir);
    EXPECT_EQ(play.exitCode, 1) << play.out;
    EXPECT_TRUE(has(play.out, "coins 900 -> 1400")) << play.out;
    EXPECT_TRUE(has(play.out, ", not saved: ")) << play.out;
    EXPECT_EQ(run("{haulway} state get TotalCoins --data-dir " + dir).out, "900\n") << "the store survives";
}

TEST_F(SavedProgress, AutoplayWithoutADataDirPlaysIntoAFreshFolderAndSaysWhere) {
    const fs::path home = data.path() / "home", tmp = data.path() / "tmp";
    fs::create_directories(home);
    fs::create_directories(tmp);
    const std::string env = "env -u HAULWAY_DATA_DIR HOME=" + shellQuote(home.string()) +
                            " XDG_DATA_HOME=" + shellQuote((home / "xdg").string()) +
                            " TMPDIR=" + shellQuote(tmp.string());
    const Shell r = run(env + " {haulway} autoplay --level 0 --max-seconds 5");
    EXPECT_EQ(r.exitCode, 1) << "timed out";
    std::smatch m;
    const std::string out = r.out;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("playing into a fresh data directory (\\S+)"))) << r.out;
    const fs::path used = m[1].str();
    EXPECT_EQ(used.parent_path(), tmp) << used;
    EXPECT_TRUE(fs::exists(used / "savedstate.db")) << used;
    EXPECT_FALSE(fs::exists(home / "xdg")) << "the player's save is not touched";
    EXPECT_FALSE(fs::exists(home / ".local")) << "the player's save is not touched";

    // $HAULWAY_DATA_DIR chooses one, as --data-dir does.
    const fs::path chosen = data.path() / "chosen";
    const Shell env2 = run("HAULWAY_DATA_DIR=" + shellQuote(chosen.string()) +
                           " {haulway} autoplay --level 0 --max-seconds 5");
    EXPECT_FALSE(has(env2.out, "fresh data directory")) << env2.out;
    EXPECT_TRUE(fs::exists(chosen / "savedstate.db"));
}

}  // namespace
}  // namespace hw::test
