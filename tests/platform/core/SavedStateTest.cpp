/*
 * Tests a typed key-value store, first purely in memory and then through the SQLite file it keeps
 * in a data directory. The storage tests write with one store, end its scope and open another on
 * the same directory, so the checks see what reached the disk and not what memory still held. The
 * damage tests change the file while no store has it open, then check three things after the next
 * open: the values, the captured log and the files left in the directory. The last test kills a
 * forked child in the middle of saving and looks for a half-written state.
 */
#include "platform/core/SavedState.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

namespace fs = std::filesystem;
using Type = SavedState::Type;

// A file that cannot be opened reads as an empty string, not as an error. The check for leftover
// "-wal" and "-shm" text relies on this when those files are absent.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file; binary mode and the explicit size keep NUL bytes and line ends as
// given. The stream is closed on return, so a store opened next sees the full contents.
void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path dbFile(const fs::path& dir) { return dir / std::string(SavedState::kFileName); }

// Gives the databases that were moved aside, leaving out their "-wal" and "-shm" companions, so
// that one moved store counts once. Sorted because directory iteration has no defined order.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("savedstate.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Besides the prefix, each message must stay on one line, even when it carries text from SQLite or
// a key.
void expectAllPrefixed(const LogCapture& log) {
    for (const auto& t : log.texts()) {
        EXPECT_TRUE(t.starts_with("SavedState: ")) << t;
        EXPECT_EQ(t.find('\n'), std::string::npos) << t;
    }
}

// ---- in memory ------------------------------------------------------------------------

TEST(SavedStateValues, AbsentKeysGiveTheDefaults) {
    // Never opened: a store works from memory alone without a data directory.
    SavedState s;
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getInt("missing", -7), -7);
    EXPECT_EQ(s.getFloat("missing"), 0.f);
    EXPECT_EQ(s.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.hasKey("missing"));
}

// Each setter against each getter: only the matching getter sees the value.
TEST(SavedStateValues, GetOfAnotherTypeGivesTheDefault) {
    const Type types[] = {Type::Int, Type::Float, Type::Text};
    for (Type stored : types) {
        SCOPED_TRACE(int(stored));
        SavedState s;
        switch (stored) {
            case Type::Int: s.setInt("k", 11); break;
            case Type::Float: s.setFloat("k", 1.5f); break;
            case Type::Text: s.setString("k", "eleven"); break;
        }
        // hasKey() looks at the key alone, so it is true even where two of the three getters fall
        // back to their defaults.
        EXPECT_TRUE(s.hasKey("k"));
        EXPECT_EQ(s.getInt("k", -1), stored == Type::Int ? 11 : -1);
        EXPECT_EQ(s.getFloat("k", -1.f), stored == Type::Float ? 1.5f : -1.f);
        EXPECT_EQ(s.getString("k", "def"), stored == Type::Text ? "eleven" : "def");
    }
}

TEST(SavedStateValues, SetOfAnotherTypeReplacesValueAndType) {
    SavedState s;
    s.setString("k", "text first");
    s.setInt("k", 3);
    EXPECT_EQ(s.getString("k", "def"), "def");
    EXPECT_EQ(s.getInt("k"), 3);
    s.setFloat("k", 0.5f);
    EXPECT_EQ(s.getInt("k", -1), -1);
    s.setString("k", "back to text");
    const auto all = s.entries();
    // One entry after four sets of different types: a key holds one value, not one for each type.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type, Type::Text);
    EXPECT_EQ(all[0].textValue, "back to text");
}

TEST(SavedStateValues, KeysAreCaseSensitive) {
    SavedState s;
    s.setInt("firstTime", 1);
    s.setInt("FirstTime", 2);
    EXPECT_EQ(s.getInt("firstTime"), 1);
    EXPECT_EQ(s.getInt("FirstTime"), 2);
    EXPECT_FALSE(s.hasKey("firsttime"));
    // A spelling that matches neither key must delete nothing, so both entries remain.
    s.deleteKey("FIRSTTIME");
    EXPECT_EQ(s.entries().size(), 2u);
}

TEST(SavedStateValues, DeleteRemovesOnlyThatKey) {
    SavedState s;
    s.setInt("a", 1);
    s.setString("b", "two");
    s.deleteKey("a");
    // Deleting a key that was never set does nothing.
    s.deleteKey("never-set");
    EXPECT_FALSE(s.hasKey("a"));
    EXPECT_EQ(s.getInt("a", 9), 9);
    EXPECT_TRUE(s.hasKey("b"));
    // A deleted key can come back with any type.
    s.setFloat("a", 4.f);
    EXPECT_EQ(s.getFloat("a"), 4.f);
}

TEST(SavedStateValues, EntriesAreSortedAndCarryTheirType) {
    SavedState s;
    s.setString("zeta", "z");
    s.setInt("alpha", -5);
    s.setFloat("Mid", 0.25f);
    s.setInt("gone", 1);
    s.deleteKey("gone");
    const auto all = s.entries();
    ASSERT_EQ(all.size(), 3u);
    // Keys sort by byte value, so upper case comes first: 'M' (77) is before 'a' (97), where an
    // order that ignores case would put "alpha" first.
    EXPECT_EQ(all[0].key, "Mid");
    EXPECT_EQ(all[0].type, Type::Float);
    EXPECT_EQ(all[0].floatValue, 0.25f);
    EXPECT_EQ(all[1].key, "alpha");
    EXPECT_EQ(all[1].type, Type::Int);
    EXPECT_EQ(all[1].intValue, -5);
    EXPECT_EQ(all[2].key, "zeta");
    EXPECT_EQ(all[2].textValue, "z");
}

TEST(SavedStateValues, OnlyRealChangesArePending) {
    SavedState s;
    s.setInt("a", 1);
    s.setInt("a", 2);
    s.setString("b", "x");
    // Changes are counted by key, not by call: three sets on two keys make 2.
    EXPECT_EQ(s.pendingChanges(), 2u);
    EXPECT_TRUE(s.save());  // memory-only: nowhere to write, not a failure
    EXPECT_EQ(s.pendingChanges(), 0u);
    // Setting the value a key already holds, or deleting an absent key, leaves nothing to write.
    s.setInt("a", 2);
    s.setString("b", "x");
    s.deleteKey("absent");
    EXPECT_EQ(s.pendingChanges(), 0u);
    s.setFloat("a", 2.f);  // same number, other type
    EXPECT_EQ(s.pendingChanges(), 1u);
}

// The first variable that is set and not empty decides. HAULWAY_DATA_DIR is taken as it is,
// XDG_DATA_HOME gets "haulway" appended, and HOME gets ".local/share/haulway".
TEST(SavedStateValues, DefaultDataDirFollowsTheEnvironment) {
    struct Case {
        const char* haulway;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/games/hw", "/xdg", "/home/u", "/games/hw"},
        {"", "/xdg", "/home/u", "/xdg/haulway"},
        {nullptr, "/xdg", "/home/u", "/xdg/haulway"},
        {nullptr, "", "/home/u", "/home/u/.local/share/haulway"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/haulway"},
    };
    const char* names[] = {"HAULWAY_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    // The environment belongs to the whole process, so the old values are put back at the end for
    // later tests. The optional keeps an unset variable apart from an empty one, and the string
    // copy is needed because setenv() may invalidate what getenv() returned.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;

    for (const auto& c : cases) {
        // A null entry means the variable is unset, an empty one that it is set to nothing; both
        // must fall through to the next.
        const char* values[] = {c.haulway, c.xdg, c.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        // EXPECT and not ASSERT: leaving the test here would skip the restoring loop below.
        EXPECT_EQ(SavedState::defaultDataDir(), fs::path(c.expected)) << c.expected;
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

// ---- on disk --------------------------------------------------------------------------

TEST(SavedStateStorage, ValuesSurviveReopening) {
    test::TempDir dir;
    {
        SavedState s;
        ASSERT_TRUE(s.open(dir.path() / "nested" / "data"));  // created when missing
        s.setInt("coins", 1250);
        s.setFloat("volume", 0.75f);
        s.setString("truck", "Kenworth W900");
        s.setString("retyped", "was text");
        s.setInt("retyped", 8);
        s.setInt("dropped", 1);
        ASSERT_TRUE(s.save());
        // The key is already on disk from the first save, so this second save has to remove a row,
        // not merely leave one out.
        s.deleteKey("dropped");
        ASSERT_TRUE(s.save());
    }
    SavedState s;
    ASSERT_TRUE(s.open(dir.path() / "nested" / "data"));
    EXPECT_EQ(s.getInt("coins"), 1250);
    EXPECT_EQ(s.getFloat("volume"), 0.75f);
    EXPECT_EQ(s.getString("truck"), "Kenworth W900");
    EXPECT_EQ(s.getInt("retyped"), 8);
    EXPECT_EQ(s.getString("retyped", "def"), "def");
    EXPECT_FALSE(s.hasKey("dropped"));
    // coins, volume, truck and retyped; a row left over from the deleted key would make it five.
    EXPECT_EQ(s.entries().size(), 4u);
}

TEST(SavedStateStorage, UnsavedChangesAreNotWritten) {
    test::TempDir dir;
    {
        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        s.setInt("kept", 1);
        ASSERT_TRUE(s.save());
        // Neither the change to a saved key nor the new key may reach the disk when the store is
        // destroyed without save().
        s.setInt("kept", 2);
        s.setInt("unsaved", 3);
    }
    SavedState s;
    ASSERT_TRUE(s.open(dir.path()));
    EXPECT_EQ(s.getInt("kept"), 1);
    EXPECT_FALSE(s.hasKey("unsaved"));
}

TEST(SavedStateStorage, SaveWritesOnlyChangedKeys) {
    test::TempDir dir;
    SavedState s;
    ASSERT_TRUE(s.open(dir.path()));
    s.setInt("mine", 1);
    s.setInt("other", 1);
    ASSERT_TRUE(s.save());

    // Another process (the state command) changes a key behind this store's back; saving an
    // unrelated key must not write the stale copy over it.
    {
        SavedState other;
        ASSERT_TRUE(other.open(dir.path()));
        other.setInt("other", 99);
        ASSERT_TRUE(other.save());
    }

    // The first store still holds other = 1 in memory, so rewriting all its keys here would undo
    // the 99.
    s.setInt("mine", 2);
    ASSERT_TRUE(s.save());
    SavedState again;
    ASSERT_TRUE(again.open(dir.path()));
    EXPECT_EQ(again.getInt("mine"), 2);
    EXPECT_EQ(again.getInt("other"), 99);
}

TEST(SavedStateStorage, SaveWithNothingChangedWritesNothing) {
    test::TempDir dir;
    SavedState s;
    ASSERT_TRUE(s.open(dir.path()));
    s.setInt("a", 1);
    ASSERT_TRUE(s.save());
    // In SQLite's write-ahead mode a commit is appended to this file, so its size shows whether
    // save() wrote anything. The store stays open throughout, since closing the last connection
    // would normally remove the file.
    const fs::path wal = fs::path(dbFile(dir.path()).string() + "-wal");
    ASSERT_TRUE(fs::exists(wal));
    const auto before = fs::file_size(wal);
    s.setInt("a", 1);  // unchanged value
    EXPECT_TRUE(s.save());
    EXPECT_TRUE(s.save());
    EXPECT_EQ(fs::file_size(wal), before);
    s.setInt("a", 2);
    EXPECT_TRUE(s.save());
    // The counterpart of the check above: a real change does grow the log, so an unchanged size
    // means that nothing was written.
    EXPECT_GT(fs::file_size(wal), before);
}

struct RoundTripCase {
    const char* name;
    // std::string and not const char*, so that a case can hold NUL bytes.
    std::string key;
    std::string text;
};

// gtest calls this to print the parameter; without it, a failure would show a dump of the struct's
// bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class SavedStateRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// The same bytes serve as a key (holding an int) and as a text value.
TEST_P(SavedStateRoundTrip, KeyAndTextComeBackByteForByte) {
    const auto& c = GetParam();
    test::TempDir dir;
    {
        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        s.setInt(c.key, 42);
        s.setString("value", c.text);
        // The prefix keeps this key apart from the int's key: in EmptyStrings both key and text
        // are "", and without it this line would replace the 42.
        s.setString("text:" + c.text, "as key");
        ASSERT_TRUE(s.save());
    }
    SavedState s;
    ASSERT_TRUE(s.open(dir.path()));
    EXPECT_EQ(s.getInt(c.key), 42);
    // The default "absent" tells a missing row from a stored empty string, which EmptyStrings
    // expects back.
    const std::string back = s.getString("value", "absent");
    EXPECT_EQ(back.size(), c.text.size());
    EXPECT_TRUE(back == c.text);  // not EXPECT_EQ: a 1 MB diff helps nobody
    EXPECT_EQ(s.getString("text:" + c.text), "as key");
}

// The lengths given in EmbeddedNul (7 and 13) are needed because a plain literal would stop at its
// first NUL. The Unicode key is split in two since the "e" after \x9f would otherwise be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Contents, SavedStateRoundTrip,
    testing::Values(
        RoundTripCase{"Plain", "plainKey", "plain text"},
        RoundTripCase{"Quotes", "it's \"quoted\"", "'single' and \"double\" and `back`"},
        RoundTripCase{"SqlFragments", "'); DROP TABLE saved_state; --", "x'); DELETE FROM saved_state; --"},
        RoundTripCase{"Semicolons", "a;b;;c", ";;;"},
        RoundTripCase{"Unicode",
                      "Gr\xc3\xbc\xc3\x9f"
                      "e \xf0\x9f\x9a\x9a",
                      "\xd0\xb3\xd1\x80\xd1\x83\xd0\xb7 \xe2\x82\xac \xe3\x83\x88\xe3\x83\xa9"},
        RoundTripCase{"EmptyStrings", "", ""},
        RoundTripCase{"EmbeddedNul", std::string("nul\0key", 7), std::string("before\0after\0", 13)},
        RoundTripCase{"InvalidUtf8AndControl", "\xff\xfe\x01\t\n", "\x80\x81\r\n\x7f"},
        RoundTripCase{"Percent", "%s%d%n", "{} {0} %x"},
        RoundTripCase{"OneMegabyte", "big", std::string(1 << 20, 'q') + "end"}),
    [](const testing::TestParamInfo<RoundTripCase>& p) { return std::string(p.param.name); });

TEST(SavedStateStorage, NumbersComeBackExactly) {
    const int32_t ints[] = {0, -1, 1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    // The values an inexact store would lose: negative zero, the smallest denormal, both
    // infinities and NaN, besides 0.1, which has no exact binary form.
    const float floats[] = {0.f,
                            -0.f,
                            0.1f,
                            -123456.789f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    test::TempDir dir;
    {
        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        for (std::size_t i = 0; i < std::size(ints); ++i) s.setInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i) s.setFloat("f" + std::to_string(i), floats[i]);
        ASSERT_TRUE(s.save());
    }
    SavedState s;
    ASSERT_TRUE(s.open(dir.path()));
    // The default 7 is not in the list, so a lost row cannot pass for a stored 0.
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(s.getInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        ASSERT_TRUE(s.hasKey("f" + std::to_string(i)));
        // Compared by bits because == is wrong both ways here: NaN never equals itself, and -0.f
        // equals 0.f.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.getFloat("f" + std::to_string(i), 7.f)),
                  std::bit_cast<uint32_t>(floats[i]))
            << floats[i];
    }
}

// ---- damaged files --------------------------------------------------------------------

// A real save file with enough rows to span many pages.
std::string makeDatabaseBytes() {
    test::TempDir dir;
    {
        SavedState s;
        EXPECT_TRUE(s.open(dir.path()));
        // 200 values of 500 bytes make 100,000 bytes of text alone, enough for the cuts and
        // overwrites below to hit row data.
        for (int i = 0; i < 200; ++i) s.setString("key" + std::to_string(i), std::string(500, 'v'));
        EXPECT_TRUE(s.save());
    }
    // Read after the block has ended, when the closed store's write-ahead log has been folded into
    // the main file; the bytes are then complete without a companion file.
    return readFile(dbFile(dir.path()));
}

// Which "-wal" and "-shm" files are put beside the bad database, and how much may be asked of them
// afterwards.
enum class Siblings {
    None,
    KeptAsIs,  // beside a foreign file, moved untouched
    Stale,     // beside a damaged database; SQLite may have looked at them first
};

struct DamageCase {
    const char* name;
    // Gets the bytes of a good database and returns those to put in its place. A plain function
    // pointer, so the lambdas cannot capture.
    std::string (*make)(const std::string& goodDb);
    Siblings siblings = Siblings::None;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SavedStateDamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(SavedStateDamagedFile, IsMovedAsideAndTheStoreStartsEmpty) {
    // Built once and shared by the cases run in this process; each one damages its own copy.
    static const std::string goodDb = makeDatabaseBytes();
    // The cases cut at fixed offsets and at fractions of the size: with more than 16384 bytes,
    // even a third is over 5461, well past the 4096 where PagesOverwritten starts.
    ASSERT_GT(goodDb.size(), 16384u);
    const auto& c = GetParam();
    test::TempDir dir;
    const fs::path file = dbFile(dir.path());
    const std::string damaged = c.make(goodDb);
    writeFile(file, damaged);
    if (c.siblings != Siblings::None) {
        writeFile(file.string() + "-wal", "stale log");
        writeFile(file.string() + "-shm", "stale index");
    }

    // Capturing starts before open(), because the error comes from there.
    LogCapture log;
    SavedState s;
    // Damage is not a failed open: the bad file is moved away and a new store takes its place.
    ASSERT_TRUE(s.open(dir.path()));
    EXPECT_TRUE(s.entries().empty());

    const auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    // The file must be moved as found, not repaired or rewritten first. Comparing inside
    // EXPECT_TRUE keeps the binary contents out of the output.
    EXPECT_TRUE(readFile(aside[0]) == damaged) << "moved file lost its contents";
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    EXPECT_EQ(log.count(aside[0].string()), 1) << "the error must say where the file went";
    expectAllPrefixed(log);
    if (c.siblings == Siblings::KeptAsIs) {
        EXPECT_EQ(readFile(aside[0].string() + "-wal"), "stale log");
        EXPECT_EQ(readFile(aside[0].string() + "-shm"), "stale index");
    }
    // The new store may have companion files of its own by now, so this checks their contents and
    // not their absence. Old ones left in place would belong to another database.
    for (const char* sibling : {"-wal", "-shm"})
        EXPECT_EQ(readFile(file.string() + sibling).find("stale"), std::string::npos) << sibling;

    // The replacement has to be a working store: it saves, closes and opens again without a
    // further error.
    s.setString("fresh", "start");
    ASSERT_TRUE(s.save());
    s.close();
    log.clear();
    SavedState again;
    ASSERT_TRUE(again.open(dir.path()));
    EXPECT_EQ(again.getString("fresh"), "start");
    EXPECT_EQ(again.entries().size(), 1u);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

// The 123 in TruncatedInTheMiddle keeps the cut off a page boundary: SQLite pages are at least 512
// bytes, so half the file is a multiple of 256, and adding 123 always ends inside a page.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SavedStateDamagedFile,
    testing::Values(
        DamageCase{"GarbageBytes",
                   [](const std::string&) {
                       // The fixed seed gives the same garbage on each run, so a failure can be
                       // repeated.
                       std::mt19937 rng(7);
                       std::string bytes(8192, '\0');
                       for (auto& b : bytes) b = static_cast<char>(rng());
                       return bytes;
                   }},
        DamageCase{"TextFile", [](const std::string&) { return std::string("coins=100\nvolume=0.5\n"); }},
        DamageCase{"TextFileWithStaleSiblings",
                   [](const std::string&) { return std::string("not a database at all\n"); },
                   Siblings::KeptAsIs},
        DamageCase{"TruncatedInHeader", [](const std::string& db) { return db.substr(0, 60); }},
        DamageCase{"TruncatedToFirstPage", [](const std::string& db) { return db.substr(0, 4096); }},
        DamageCase{"TruncatedInTheMiddle",
                   [](const std::string& db) { return db.substr(0, db.size() / 2 + 123); }},
        DamageCase{"TruncatedWithStaleSiblings",
                   [](const std::string& db) { return db.substr(0, db.size() / 3); }, Siblings::Stale},
        DamageCase{"PagesOverwritten",
                   [](const std::string& db) {
                       std::string bytes = db;
                       // Leaves the first 4096 bytes alone, header included, and changes bytes
                       // 4096, 4103, 4110 and so on. The file still looks like a database at its
                       // start, so the damage has to be found deeper in.
                       for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\x5a';
                       return bytes;
                   }}),
    [](const testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

TEST(SavedStateDamagedFiles, EarlierMovedFilesAreNeverOverwritten) {
    test::TempDir dir;
    const fs::path file = dbFile(dir.path());
    // Occupy the names this second and the next would get.
    const std::time_t now = std::time(nullptr);
    for (std::time_t t : {now, now + 1}) {
        std::tm local{};
        // Builds the name as the store does, from local time: eight digits of date, a hyphen and
        // six of time. If the store's format changes, this must follow, or the names no longer
        // collide and the test proves nothing.
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        writeFile(file.string() + ".corrupt-" + stamp, "older");
    }
    // Each pass moves one junk file aside, most likely within the same second, so the second has
    // to avoid the first one's name as well as the older files. The store closes at the end of the
    // pass, before the next junk is written over its new database.
    for (const char* junk : {"first junk", "second junk"}) {
        writeFile(file, junk);
        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
    }
    const auto aside = asideFiles(dir.path());
    // Two files placed beforehand and two moved here; an overwritten one would leave fewer.
    ASSERT_EQ(aside.size(), 4u);
    // A multiset, because "older" must be counted twice and the order of the names does not
    // matter.
    std::multiset<std::string> contents;
    for (const auto& p : aside) contents.insert(readFile(p));
    EXPECT_EQ(contents, (std::multiset<std::string>{"older", "older", "first junk", "second junk"}));
}

// ---- checksums and the last good copy ----------------------------------------------------

void execSql(const fs::path& file, const char* sql) {
    // Edits rows through SQLite itself, so the file stays a well-formed database and only the
    // store's own checksums can show the change. A failing ASSERT leaves this helper but not the
    // test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The values writeTwoRuns() stores and expectSaved() compares. The test of a store without
// checksums repeats them as SQL literals, so a change here must be made there too.
struct Saved {
    int coins = 1500, removed = 1;
    float music = 0.5f;
    std::string name = "Driver";
};

// Saved, then opened once more, as a second run of the game would: that clean load leaves
// the last good copy.
void writeTwoRuns(const fs::path& dir) {
    {
        SavedState s;
        ASSERT_TRUE(s.open(dir));
        s.setInt("TotalCoins", Saved{}.coins);
        s.setInt("AdsRemovedAll", Saved{}.removed);
        s.setFloat("bgMusic", Saved{}.music);
        s.setString("PlayerNames", Saved{}.name);
        ASSERT_TRUE(s.save());
    }
    SavedState again;
    ASSERT_TRUE(again.open(dir));
    // The restore tests depend on this copy, so its absence is reported here, where it should have
    // been made.
    ASSERT_TRUE(fs::exists(dir / std::string(SavedState::kLastGoodFileName)));
    // ".new" files are temporary, and none may remain once open() has returned.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_FALSE(e.path().string().ends_with(".new")) << "left behind: " << e.path();
}

void expectSaved(const SavedState& s) {
    EXPECT_EQ(s.getInt("TotalCoins"), Saved{}.coins);
    EXPECT_EQ(s.getInt("AdsRemovedAll"), Saved{}.removed);
    EXPECT_EQ(s.getFloat("bgMusic"), Saved{}.music);
    EXPECT_EQ(s.getString("PlayerNames"), Saved{}.name);
    // The count catches extra keys, such as a renamed or damaged row that was kept beside the
    // restored one.
    EXPECT_EQ(s.entries().size(), 4u);
}

struct RowDamage {
    const char* name;
    void (*damage)(const fs::path& file);
    std::vector<const char*> named;  // keys the line must name; empty: the whole file
    // False only for the case with no database file left to move.
    bool keptAside = true;
};

class SavedStateRowDamage : public testing::TestWithParam<RowDamage> {};

TEST_P(SavedStateRowDamage, IsCaughtAndRestoredFromTheLastGoodCopy) {
    test::TempDir dir;
    writeTwoRuns(dir.path());
    const fs::path file = dbFile(dir.path());
    // No store is open at this point, so the edit cannot be hidden or undone by a live connection.
    GetParam().damage(file);

    LogCapture log;
    {
        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        expectSaved(s);
        // Restoring several keys still gives a single error line. The message checks for an empty
        // log first, since texts()[0] would not exist then.
        ASSERT_EQ(log.countLevel(LogLevel::Error), 1) << (log.texts().empty() ? "" : log.texts()[0]);
        const std::string line = log.texts().back();
        EXPECT_NE(line.find("restored"), std::string::npos) << line;
        for (const char* key : GetParam().named) EXPECT_NE(line.find(key), std::string::npos) << line;
        expectAllPrefixed(log);
        // The damaged database is kept even when one row was bad and everything could be restored.
        EXPECT_EQ(asideFiles(dir.path()).size(), GetParam().keptAside ? 1u : 0u);
        EXPECT_FALSE(fs::exists(file.string() + ".new"));
        // Shows that the restored store takes new saves, and that the next open reads them without
        // finding damage again.
        s.setInt("TotalCoins", 1600);
        ASSERT_TRUE(s.save());
    }
    log.clear();
    SavedState next;
    ASSERT_TRUE(next.open(dir.path()));
    EXPECT_EQ(next.getInt("TotalCoins"), 1600);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SavedStateRowDamage,
    testing::Values(
        RowDamage{"ValueChanged",
                  [](const fs::path& f) {
                      // Keys are stored as blobs, and in SQLite a text literal never equals a
                      // blob, so without the CAST the update would match no row and damage
                      // nothing.
                      execSql(f, "UPDATE saved_state SET value = 99 WHERE key = CAST('TotalCoins' AS BLOB)");
                  },
                  {"TotalCoins"}},
        RowDamage{"KeyChanged",
                  [](const fs::path& f) {
                      // Changes one letter, 'd' to 'f', a single bit. The log must name the
                      // original key, which the file no longer holds.
                      execSql(f, "UPDATE saved_state SET key = CAST('AdsRemovefAll' AS BLOB) "
                                 "WHERE key = CAST('AdsRemovedAll' AS BLOB)");
                  },
                  {"AdsRemovedAll"}},
        RowDamage{"TypeChanged",
                  [](const fs::path& f) {
                      // The value stays 1500 and only the type number moves from int to float, so
                      // the checksum has to cover the type as well.
                      execSql(f, "UPDATE saved_state SET type = 2 WHERE key = CAST('TotalCoins' AS BLOB)");
                  },
                  {"TotalCoins"}},
        RowDamage{"ChecksumCleared",
                  [](const fs::path& f) {
                      // A row without a checksum counts as damage here, although a whole table
                      // from before checksums is accepted.
                      execSql(f, "UPDATE saved_state SET sum = NULL WHERE key = CAST('PlayerNames' AS BLOB)");
                  },
                  {"PlayerNames"}},
        RowDamage{"RowGone",
                  [](const fs::path& f) {
                      // No row is left that could fail its own check, so the loss has to be
                      // noticed in some other way than row by row.
                      execSql(f, "DELETE FROM saved_state WHERE key = CAST('bgMusic' AS BLOB)");
                  },
                  {"bgMusic"}},
        RowDamage{"HeaderFormatBytes",  // "unsupported file format": once neither used nor moved
                  [](const fs::path& f) {
                      std::string bytes = readFile(f);
                      // These four header bytes hold SQLite's schema format number, which it
                      // supports from 1 to 4. With all of them at 0xff it refuses the file, though
                      // the rows are untouched.
                      for (int i = 44; i < 48; ++i) bytes[size_t(i)] = '\xff';
                      writeFile(f, bytes);
                  },
                  {"TotalCoins", "PlayerNames"}},
        RowDamage{"ZeroBytes", [](const fs::path& f) { writeFile(f, ""); }, {"an empty file", "TotalCoins"}},
        RowDamage{"Missing",
                  [](const fs::path& f) {
                      // The empty suffix is the database itself. Only the last good copy stays,
                      // and a companion that does not exist is no error for remove().
                      for (const char* sibling : {"", "-wal", "-shm"}) fs::remove(f.string() + sibling);
                  },
                  {"missing", "TotalCoins"},
                  false}),
    [](const testing::TestParamInfo<RowDamage>& p) { return std::string(p.param.name); });

// A key saved after the last good copy was taken cannot come back from it: the line says so,
// and the rest of the store is kept.
TEST(SavedStateChecksums, ADamagedRowNewerThanTheCopyIsReportedLost) {
    test::TempDir dir;
    writeTwoRuns(dir.path());
    {
        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        // Set after this open, so the copy, which is made on a clean load, has no Vehicle3.
        s.setInt("Vehicle3", 1);
        ASSERT_TRUE(s.save());
    }
    execSql(dbFile(dir.path()), "UPDATE saved_state SET value = 0 WHERE key = CAST('Vehicle3' AS BLOB)");
    LogCapture log;
    SavedState s;
    ASSERT_TRUE(s.open(dir.path()));
    // Its count of four entries also shows that the damaged fifth row was dropped, while the
    // undamaged ones stayed.
    expectSaved(s);
    EXPECT_FALSE(s.hasKey("Vehicle3")) << "a value that fails its check is never used";
    ASSERT_EQ(log.countLevel(LogLevel::Error), 1);
    EXPECT_NE(log.texts().back().find("1 damaged rows"), std::string::npos) << log.texts().back();
    EXPECT_NE(log.texts().back().find("lost"), std::string::npos) << log.texts().back();
}

// A store written before rows had checksums opens as it is, and its rows get theirs, so that
// damage is caught from then on.
TEST(SavedStateChecksums, AStoreFromBeforeChecksumsIsTrustedOnceAndGetsThem) {
    test::TempDir dir;
    const fs::path file = dbFile(dir.path());
    // The table has no sum column. Types 1, 2 and 3 are int, float and text, and a float is stored
    // as its bits: 1056964608 is 0x3F000000, which is 0.5f.
    execSql(file, "PRAGMA journal_mode=WAL; CREATE TABLE saved_state (key BLOB PRIMARY KEY NOT NULL, "
                  "type INTEGER NOT NULL, value) WITHOUT ROWID; "
                  "INSERT INTO saved_state VALUES (CAST('TotalCoins' AS BLOB), 1, 1500), "
                  "(CAST('PlayerNames' AS BLOB), 3, CAST('Driver' AS BLOB)), "
                  "(CAST('bgMusic' AS BLOB), 2, 1056964608), (CAST('AdsRemovedAll' AS BLOB), 1, 1)");
    {
        LogCapture log;
        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        expectSaved(s);
        EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
        // Adding the checksums is logged once, with the number of rows, and not as an error.
        EXPECT_EQ(log.count("4 rows"), 1);
    }
    // Changes 1 to 2 behind the new checksum. expectSaved() then wants the 1 back, so the first
    // open must have left a good copy as well as the checksums.
    execSql(file, "UPDATE saved_state SET value = 2 WHERE key = CAST('AdsRemovedAll' AS BLOB)");
    LogCapture log;
    SavedState s;
    ASSERT_TRUE(s.open(dir.path()));
    expectSaved(s);
    EXPECT_EQ(log.count("AdsRemovedAll"), 1);
}

// ---- storage that cannot be written ---------------------------------------------------

struct UnwritableCase {
    const char* name;
    // Returns the data directory to open, or nothing when the case cannot work here.
    std::optional<fs::path> (*make)(const fs::path& root);
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class SavedStateUnwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(SavedStateUnwritable, ReportsOnceAndKeepsWorkingInMemory) {
    test::TempDir root;
    const auto dataDir = GetParam().make(root.path());
    // Skipped and not passed, so the report shows that the case did not run.
    if (!dataDir) GTEST_SKIP() << "permissions do not apply to this user";

    LogCapture log;
    SavedState s;
    EXPECT_FALSE(s.open(*dataDir));
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    // One line in total, of whatever level: the failed open may not add a warning beside its
    // error.
    EXPECT_EQ(log.lines().size(), 1u);
    expectAllPrefixed(log);

    s.setInt("coins", 5);
    s.setString("name", "driver");
    EXPECT_EQ(s.getInt("coins"), 5);
    EXPECT_EQ(s.getString("name"), "driver");
    for (int i = 0; i < 3; ++i) {
        // Sets 6, 7 and 8 in turn, so each save() has a real change to write; the last one is
        // checked below.
        s.setInt("coins", 6 + i);
        // False, unlike save() on a store that was never opened: here a data directory was asked
        // for and the values are not on disk.
        EXPECT_FALSE(s.save());
    }
    EXPECT_EQ(log.lines().size(), 1u) << "a failing save must not log every time";
    EXPECT_EQ(s.getInt("coins"), 8);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavedStateUnwritable,
                         testing::Values(UnwritableCase{"ParentIsAFile",
                                                        [](const fs::path& root) -> std::optional<fs::path> {
                                                            // A directory cannot be created below a regular
                                                            // file, whoever the user is.
                                                            writeFile(root / "file", "x");
                                                            return root / "file" / "data";
                                                        }},
                                         UnwritableCase{"DataDirIsAFile",
                                                        [](const fs::path& root) -> std::optional<fs::path> {
                                                            // Here the data directory's own name is taken by a
                                                            // file.
                                                            writeFile(root / "data", "x");
                                                            return root / "data";
                                                        }},
                                         UnwritableCase{"ReadOnlyDirectory",
                                                        [](const fs::path& root) -> std::optional<fs::path> {
                                                            // Root ignores permission bits, so the directory
                                                            // would be writable after all.
                                                            if (geteuid() == 0) return std::nullopt;
                                                            fs::create_directories(root / "ro");
                                                            // Read and search without write: the directory can
                                                            // be entered, but no database can be created in it.
                                                            fs::permissions(root / "ro",
                                                                            fs::perms::owner_read |
                                                                                fs::perms::owner_exec);
                                                            return root / "ro";
                                                        }}),
                         [](const testing::TestParamInfo<UnwritableCase>& p) {
                             return std::string(p.param.name);
                         });

// Another process holding the write lock makes the write really fail, even for root.
TEST(SavedStateStorage, FailedSaveReportsFalseAndRetriesLater) {
    test::TempDir dir;
    SavedState s;
    ASSERT_TRUE(s.open(dir.path()));
    // Keeps the two failing saves below from waiting long for the lock.
    s.setBusyTimeout(20);
    s.setInt("kept", 1);
    s.setInt("doomed", 1);
    // Puts "doomed" on disk, so that deleting it later is a change that needs writing.
    ASSERT_TRUE(s.save());

    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile(dir.path()).c_str(), &locker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // statement. SQLite allows one writer at a time, and a second connection in this process is
    // kept out like one in another.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    s.setInt("kept", 2);
    s.setString("added", "new");
    s.deleteKey("doomed");
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    // kept, added and the deletion of doomed: a failed save must not forget any of them.
    EXPECT_EQ(s.pendingChanges(), 3u);
    // Two failed saves, one error line.
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    expectAllPrefixed(log);

    ASSERT_EQ(sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(locker);

    // Nothing is set again before this, so the retry has to write the three changes it still
    // holds.
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.pendingChanges(), 0u);
    s.close();
    SavedState again;
    ASSERT_TRUE(again.open(dir.path()));
    EXPECT_EQ(again.getInt("kept"), 2);
    EXPECT_EQ(again.getString("added"), "new");
    EXPECT_FALSE(again.hasKey("doomed"));
}

// ---- killed mid-save ------------------------------------------------------------------

constexpr int kGenerationKeys = 50;

std::string generationKey(int i) { return "gen" + std::to_string(i); }

std::string generationText(int gen) {
    // The number at the front tells apart generations that share a fill letter: 1 and 27 both give
    // 'b'. resize() keeps that prefix and pads to 204,800 bytes, so that a save takes long enough
    // for a kill to land inside it.
    std::string text = "generation " + std::to_string(gen) + ":";
    text.resize(200 * 1024, static_cast<char>('a' + gen % 26));
    return text;
}

// Runs in the forked child until it is killed.
[[noreturn]] void saveGenerationsForever(const fs::path& dir) {
    SavedState s;
    // _exit() skips the exit handlers and output buffers inherited from the test process. The
    // codes 3 (open failed) and 4 (save failed) appear in the parent's message.
    if (!s.open(dir)) _exit(3);
    // Goes on from the generation on disk, or from 0 in an empty store, so the numbers never fall
    // from one round to the next.
    int gen = s.getInt(generationKey(0));
    for (;;) {
        ++gen;
        // Every key changes in every generation, so a save that was only partly applied would show
        // as a mix of two numbers.
        for (int i = 0; i < kGenerationKeys; ++i) s.setInt(generationKey(i), gen);
        s.setString("big", generationText(gen));
        s.setFloat("genFloat", float(gen));
        if (!s.save()) _exit(4);
    }
}

TEST(SavedStateCrash, KillDuringSaveLeavesOneWholeGeneration) {
    test::TempDir dir;
    std::mt19937 rng(std::random_device{}());
    // Up to 40 ms, so that kills can fall before the first save, inside one or between two.
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int previous = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // The parent's store from the last round is already destroyed here; an SQLite connection
        // must not be carried across a fork.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // Never returns, so the child cannot run on into the parent's half of the loop.
        if (pid == 0) saveGenerationsForever(dir.path());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        // Also succeeds on a child that has exited but not been waited for; the WIFSIGNALED check
        // below catches that.
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        // Waits until the child is really gone, and its file locks with it, before the store is
        // opened here.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself with " << WEXITSTATUS(status);

        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        // Valid only while no earlier round has seen a save; after that, an empty store means lost
        // data.
        if (!s.hasKey(generationKey(0))) {
            // Killed before its first save got through.
            EXPECT_EQ(previous, 0) << "an earlier save was lost";
            EXPECT_TRUE(s.entries().empty());
            continue;
        }
        const int gen = s.getInt(generationKey(0));
        // Equal is allowed: the child may be killed before its first save of this round.
        EXPECT_GE(gen, previous) << "an earlier save was lost";
        // The default -1 makes a missing key fail too. Stops at the first mismatch, since one is
        // enough to show a torn save.
        for (int i = 0; i < kGenerationKeys; ++i) ASSERT_EQ(s.getInt(generationKey(i), -1), gen) << i;
        EXPECT_TRUE(s.getString("big") == generationText(gen));
        EXPECT_EQ(s.getFloat("genFloat"), float(gen));
        previous = gen;
    }
    // Without this, 40 rounds that each found an empty store would pass.
    EXPECT_GT(previous, 0) << "the child never got a save through";
    // An interrupted save is not damage: SQLite drops the unfinished transaction on the next open,
    // so no file may have been moved aside.
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

}  // namespace
}  // namespace hw
