// Random byte damage to a copy of a saved store: the game starts every time, keeps the file
// aside whenever it cannot trust it, and never changes a value without saying so.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SavedState.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers have to check the size where
// that matters.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before the store is opened on them.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A player's store: the game's keys of all three types, and enough text to fill pages.
std::map<std::string, SavedState::Entry> fillStore(SavedState& s) {
    for (int i = 0; i < 5; ++i) s.setInt("UnlockedTexture" + std::to_string(i), i % 2);
    for (int i = 0; i < 12; ++i) s.setInt("ButtonStatus_" + std::to_string(i), 1);
    s.setInt("TotalCoins", 123456);
    s.setInt("AdsRemoved", 1);
    s.setInt("AdsRemovedAll", 1);
    s.setInt("UnlockedLevelsCount", 4);
    s.setFloat("bgMusic", 0.75f);
    s.setFloat("Sound", 0.25f);
    s.setString("PlayerNames", "Long Haul Driver");
    s.setString("LastRewardTime", "2026-12-24 09:15:00");
    for (int i = 0; i < 6; ++i) s.setString("Note" + std::to_string(i), std::string(900, char('a' + i)));
    std::map<std::string, SavedState::Entry> out;
    for (auto& e : s.entries()) out.emplace(e.key, e);
    return out;
}

// Floats are compared by their bits: a changed sign of zero counts as a difference, and a NaN
// equals itself.
bool sameValue(const SavedState::Entry& a, const SavedState::Entry& b) {
    return a.type == b.type && a.intValue == b.intValue && a.textValue == b.textValue &&
           std::memcmp(&a.floatValue, &b.floatValue, sizeof(float)) == 0;
}

// Each round damages a fresh copy of one good store, opens it and compares all entries with the
// saved ones. Whatever differs must have been reported as lost in the log.
TEST(RandomDamage, NoValueChangesSilently) {
    const char* env = std::getenv("HAULWAY_DAMAGE_ROUNDS");
    const int rounds = env && *env ? std::atoi(env) : 300;
    // In memory where there is a RAM disk: each round writes and syncs a few files.
    if (fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    test::TempDir pristine;
    std::map<std::string, SavedState::Entry> saved;
    {
        // The inner scope closes the store before the next run opens it and before its file is
        // read as bytes.
        SavedState s;
        ASSERT_TRUE(s.open(pristine.path()));
        saved = fillStore(s);
        ASSERT_TRUE(s.save());
    }
    {
        SavedState s;  // the second run's clean load leaves the last good copy
        ASSERT_TRUE(s.open(pristine.path()));
    }
    const std::string db = readBytes(pristine.path() / std::string(SavedState::kFileName));
    const std::string copy = readBytes(pristine.path() / std::string(SavedState::kLastGoodFileName));
    ASSERT_GT(db.size(), 8192u);

    // The fixed seed, with plain remainders instead of library distributions, gives the same
    // damage on each run, so a failing round can be repeated by its number.
    std::mt19937 rng(20261224);
    int untouched = 0, restored = 0, lostReported = 0, silent = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // A new directory per round keeps files set aside in one round from being counted in the
        // next.
        test::TempDir dir;
        std::string bytes = db;
        // One to eight damaged bytes: bit flips, or whole bytes overwritten.
        const int hits = 1 + int(rng() % 8);
        // Hits may land on the same byte twice or write the value already there, so a round can
        // leave the file as it was.
        for (int h = 0; h < hits; ++h) {
            const size_t at = rng() % bytes.size();
            if (rng() % 2)
                bytes[at] = char(bytes[at] ^ (1 << (rng() % 8)));
            else
                bytes[at] = char(rng());
        }
        writeBytes(dir.path() / std::string(SavedState::kFileName), bytes);
        // The last good copy stays undamaged, so there is something to restore from when the main
        // file is rejected.
        writeBytes(dir.path() / std::string(SavedState::kLastGoodFileName), copy);

        // Must exist before open, whose messages decide how the round is judged.
        LogCapture log;
        SavedState s;
        ASSERT_TRUE(s.open(dir.path())) << "the game must start";
        const bool reported = log.countLevel(LogLevel::Error) > 0;
        bool aside = false;
        for (const auto& e : fs::directory_iterator(dir.path()))
            aside = aside || e.path().filename().string().find(".corrupt-") != std::string::npos;
        // Checked in both directions: an error without a file set aside fails, and so does a file
        // set aside without an error.
        EXPECT_EQ(reported, aside) << "a store that is not trusted is kept aside, and only then";

        std::map<std::string, SavedState::Entry> now;
        for (auto& e : s.entries()) now.emplace(e.key, e);
        // The loop below walks the saved keys and would not notice an extra one, so the counts are
        // compared first.
        bool changed = now.size() != saved.size();
        std::string what = changed ? "the number of keys changed" : "";
        for (const auto& [key, e] : saved) {
            auto it = now.find(key);
            if (it == now.end() || !sameValue(it->second, e)) {
                changed = true;
                what += " " + key;
            }
        }
        const bool saysLost = log.count("lost") > 0;
        // The order sorts each round into one group: changed without a word, changed and reported
        // lost, unchanged after an error (restored), or unchanged with no error at all.
        if (changed && !saysLost) {
            ++silent;
            std::string said;
            for (const auto& t : log.texts()) said += "\n  " + t;
            ADD_FAILURE() << "a value changed without a word:" << what << said;
        } else if (changed) {
            ++lostReported;
        } else if (reported) {
            ++restored;
        } else {
            ++untouched;
        }
    }
    std::printf(
        "damage test: %d damaged copies: %d caught and restored, %d caught with values reported lost, "
        "%d harmless (unused bytes), %d silent changes\n",
        rounds, restored, lostReported, untouched, silent);
    EXPECT_EQ(silent, 0);
}

}  // namespace
}  // namespace hw
