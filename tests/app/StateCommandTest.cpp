// Runs the real executable, so every case is a separate process: what `set` writes must
// come back from disk in the next run.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Each test launches the executable through the shell with the `state` subcommand, captures both
// output streams in files and gets them back with the exit code as an Outcome. Nothing passes
// between runs except the store on disk, so a test sets keys in one run and checks them through
// `get` or `list` in later ones. `inData` aims a run at the test's own directory, while `state`
// leaves that choice to the arguments or the environment. The tests expect 0 for success, 2 for
// bad usage or an absent key, and 1 when the data directory cannot be used.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A single quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
// added and the string opened again: it's becomes 'it'\''s'. An empty string becomes '' and still
// reaches the program as an argument, which the empty-key and empty-value cases need.
std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Binary mode keeps the bytes as the program wrote them. A file that cannot be opened reads as an
// empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts newline characters, so text without a final newline has its last line left out. The error
// checks that expect 1 therefore need the message to end its line.
int countLines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

class StateCommand : public testing::Test {
protected:
    // Runs `haulway state ARGS...`; `env` is prepended to the command line as is. Without
    // it the default data directory is a sandbox, so a stray run never touches a real save.
    Outcome state(const std::vector<std::string>& args, std::string env = "") {
        // An empty `env` is the sign for the sandbox. A caller that passes its own text replaces
        // the sandbox altogether, so that text has to name a data directory or the arguments must.
        if (env.empty()) env = "HAULWAY_DATA_DIR=" + shellQuote((scratch.path() / "sandbox").string());
        std::string cmd = env + " " + shellQuote(HAULWAY_EXE) + " state";
        for (const auto& a : args) cmd += " " + shellQuote(a);
        const fs::path out = scratch.path() / "out", err = scratch.path() / "err";
        // Every run in a test overwrites the same two files, so they are read into the Outcome
        // before returning and an earlier result stays intact after the next run.
        cmd += " >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
        const int status = std::system(cmd.c_str());
        Outcome r;
        // std::system returns a wait status, not an exit code. Anything but a normal exit becomes
        // -1, which matches none of the codes the tests expect.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }

    // The same with --data-dir pointing at this test's directory.
    Outcome inData(std::vector<std::string> args) {
        // The flag goes after the action's own words: {"get", "a"} runs as get a --data-dir DIR. A
        // case with too few words must still be refused, with the flag and its value not taken for
        // the missing ones.
        args.push_back("--data-dir");
        args.push_back(data.str());
        return state(args);
    }

    // GoogleTest builds a new fixture object for each test, so both folders start fresh. The store
    // stays apart from the captured output, which goes into `scratch`.
    hw::test::TempDir data;
    hw::test::TempDir scratch;
};

// `printed` is what `get` must show for `value`. The two differ where a number is written out in
// another form, as -1e-3 comes back as -0.001.
struct SetGetCase {
    const char* type;
    const char* value;
    const char* printed;
};

// GoogleTest finds this by argument type and uses it to name the parameter in failure messages.
void PrintTo(const SetGetCase& c, std::ostream* os) { *os << c.type << " '" << c.value << "'"; }

class StateCommandSetGet : public StateCommand, public testing::WithParamInterface<SetGetCase> {};

TEST_P(StateCommandSetGet, ValueSetInOneRunIsReadInTheNext) {
    const auto& c = GetParam();
    const Outcome set = inData({"set", "someKey", c.type, c.value});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // A successful `set` prints nothing.
    EXPECT_EQ(set.out, "");
    const Outcome get = inData({"get", "someKey"});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, std::string(c.printed) + "\n");
    EXPECT_EQ(get.err, "");
}

// The ints include both ends of the 32-bit range. 0.1 has no exact float form, yet must come back
// as 0.1 without extra digits. The text with a quote and SQL in it must be stored as plain data,
// and empty text must read back as a bare newline.
INSTANTIATE_TEST_SUITE_P(
    Values, StateCommandSetGet,
    testing::Values(SetGetCase{"int", "42", "42"}, SetGetCase{"int", "-2147483648", "-2147483648"},
                    SetGetCase{"int", "2147483647", "2147483647"}, SetGetCase{"float", "0.25", "0.25"},
                    SetGetCase{"float", "0.1", "0.1"}, SetGetCase{"float", "-1e-3", "-0.001"},
                    SetGetCase{"float", "3", "3"}, SetGetCase{"text", "Kenworth W900", "Kenworth W900"},
                    SetGetCase{"text", "'); DROP TABLE saved_state; --", "'); DROP TABLE saved_state; --"},
                    SetGetCase{"text", "", ""}));

TEST_F(StateCommand, ListPrintsSortedKeyTypeValueLines) {
    ASSERT_EQ(inData({"set", "volume", "float", "0.5"}).exitCode, 0);
    ASSERT_EQ(inData({"set", "coins", "int", "120"}).exitCode, 0);
    ASSERT_EQ(inData({"set", "truck", "text", "red one"}).exitCode, 0);
    ASSERT_EQ(inData({"set", "Coins", "int", "7"}).exitCode, 0);
    ASSERT_EQ(inData({"set", "coins", "text", "retyped", "--replace-type"}).exitCode, 0);
    const Outcome list = inData({"list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // Capitals sort before small letters, so Coins comes first and is a different key from coins.
    // The retyped coins shows up once, with its new type and value.
    EXPECT_EQ(list.out, "Coins\tint\t7\ncoins\ttext\tretyped\ntruck\ttext\tred one\nvolume\tfloat\t0.5\n");
}

// The game reads a key of another type as absent and then overwrites it, so a change of
// type has to be asked for.
TEST_F(StateCommand, ChangingTheTypeOfAStoredKeyNeedsReplaceType) {
    ASSERT_EQ(inData({"set", "TotalCoins", "int", "1500"}).exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // `named` is the part of the message that must tell the user which key is in the way and what
    // type it has now.
    const Case cases[] = {
        {{"set", "TotalCoins", "float", "2.5"}, "'TotalCoins' is stored as int"},
        {{"set", "TotalCoins", "text", "lots"}, "'TotalCoins' is stored as int"},
    };
    for (const Case& c : cases) {
        const Outcome r = inData(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[2];
        EXPECT_EQ(countLines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--replace-type"), std::string::npos) << r.err;
        // Checked after each refusal, so a `set` that reports the conflict but writes anyway is
        // caught.
        EXPECT_EQ(inData({"list"}).out, "TotalCoins\tint\t1500\n") << "unchanged";
    }
    EXPECT_EQ(inData({"set", "TotalCoins", "int", "1600"}).exitCode, 0) << "same type: no flag needed";
    ASSERT_EQ(inData({"set", "TotalCoins", "float", "2.5", "--replace-type"}).exitCode, 0);
    EXPECT_EQ(inData({"list"}).out, "TotalCoins\tfloat\t2.5\n");
}

TEST_F(StateCommand, ListEscapesTabsAndNewlinesAndHasAJsonForm) {
    // In these C++ literals the key holds a real tab and the value a real newline, one backslash
    // and a real tab. The plain list must write each as a backslash pair, so that a record stays
    // on one line with exactly two separating tabs.
    ASSERT_EQ(inData({"set", "name\twith tab", "text", "two\nlines\\and\ttab"}).exitCode, 0);
    ASSERT_EQ(inData({"set", "coins", "int", "-5"}).exitCode, 0);
    ASSERT_EQ(inData({"set", "volume", "float", "0.5"}).exitCode, 0);
    const Outcome tsv = inData({"list"});
    ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
    EXPECT_EQ(tsv.out,
              "coins\tint\t-5\nname\\twith tab\ttext\ttwo\\nlines\\\\and\\ttab\nvolume\tfloat\t0.5\n");
    const Outcome json = inData({"list", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["coins"]["type"], "int");
    // The JSON form keeps numbers as numbers, and after parsing, keys and text hold their original
    // characters.
    EXPECT_EQ(j["coins"]["value"], -5);
    EXPECT_EQ(j["volume"]["value"], 0.5);
    EXPECT_EQ(j["name\twith tab"]["value"], "two\nlines\\and\ttab");
    // A second run must give the same bytes, so the order of the keys has to be stable.
    EXPECT_EQ(inData({"list", "--json"}).out, json.out);
    hw::test::TempDir empty;
    // An empty store is still valid JSON here, whereas the plain list prints nothing.
    EXPECT_EQ(state({"list", "--json", "--data-dir", empty.str()}).out, "{}\n");
}

TEST_F(StateCommand, ListOfAnEmptyStoreIsEmpty) {
    const Outcome list = inData({"list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "");
}

TEST_F(StateCommand, DeleteRemovesTheKeyForLaterRuns) {
    ASSERT_EQ(inData({"set", "a", "int", "1"}).exitCode, 0);
    ASSERT_EQ(inData({"set", "b", "int", "2"}).exitCode, 0);
    const Outcome del = inData({"delete", "a"});
    EXPECT_EQ(del.exitCode, 0) << del.err;
    EXPECT_EQ(inData({"get", "a"}).exitCode, 2);
    // Deleting a key that is already gone is reported like reading one, with 2.
    EXPECT_EQ(inData({"delete", "a"}).exitCode, 2);
    EXPECT_EQ(inData({"list"}).out, "b\tint\t2\n");
}

// Covers the flag before the action, between the action and its key, and joined to its value by an
// equals sign.
TEST_F(StateCommand, DataDirMayComeAnywhere) {
    ASSERT_EQ(state({"--data-dir", data.str(), "set", "k", "int", "5"}).exitCode, 0);
    EXPECT_EQ(state({"get", "--data-dir", data.str(), "k"}).out, "5\n");
    EXPECT_EQ(state({"--data-dir=" + data.str(), "get", "k"}).out, "5\n");
}

TEST_F(StateCommand, WithoutDataDirUsesTheEnvironment) {
    const std::string env = "HAULWAY_DATA_DIR=" + shellQuote(data.str());
    ASSERT_EQ(state({"set", "fromEnv", "int", "9"}, env).exitCode, 0);
    EXPECT_EQ(inData({"get", "fromEnv"}).out, "9\n");
    // --data-dir wins over the environment.
    hw::test::TempDir other;
    // The key exists in the environment's directory but not in `other`, so 2 for an absent key
    // shows that the flag decided.
    EXPECT_EQ(state({"get", "fromEnv", "--data-dir", other.str()}, env).exitCode, 2);
}

TEST_F(StateCommand, UnusableDataDirExitsWithFailure) {
    // The data directory is placed below a regular file, so it cannot be created whatever rights
    // the user has.
    std::ofstream(scratch.path() / "plainfile") << "x";
    for (const char* action : {"list", "set"}) {
        std::vector<std::string> args = {action};
        // Without its operands `set` would end as a usage error with 2 and say nothing about the
        // directory.
        if (std::string(action) == "set") args.insert(args.end(), {"k", "int", "1"});
        args.insert(args.end(), {"--data-dir", (scratch.path() / "plainfile" / "data").string()});
        const Outcome r = state(args);
        EXPECT_EQ(r.exitCode, 1) << action;
        EXPECT_NE(r.err, "") << action;
        EXPECT_EQ(r.out, "") << action;
    }
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;  // --data-dir is added unless the case is about it
    // False where the arguments end in their own --data-dir. Adding another would hand {"list",
    // "--data-dir"} the value it is meant to lack.
    bool addDataDir = true;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name << ":";
    for (const auto& a : c.args) *os << " '" << a << "'";
}

class StateCommandBadUsage : public StateCommand, public testing::WithParamInterface<BadCase> {};

TEST_P(StateCommandBadUsage, ExitsWithUsageErrorAndChangesNothing) {
    ASSERT_EQ(inData({"set", "existing", "int", "1"}).exitCode, 0);
    const auto& c = GetParam();
    // The cases run through `state` see only the sandbox, while the list at the end still reads
    // the seeded store.
    const Outcome r = c.addDataDir ? inData(c.args) : state(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(countLines(r.err), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(inData({"list"}).out, "existing\tint\t1\n");
}

// The numbers sit just outside what is accepted: 2147483648 is one above the largest int, and 1e39
// is beyond a float's range of about 3.4e38. Each name becomes part of a test name, so it must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateCommandBadUsage,
    testing::Values(BadCase{"NoAction", {}}, BadCase{"UnknownAction", {"show", "existing"}},
                    BadCase{"GetWithoutKey", {"get"}}, BadCase{"GetAbsentKey", {"get", "nope"}},
                    BadCase{"GetEmptyKey", {"get", ""}}, BadCase{"DeleteAbsentKey", {"delete", "nope"}},
                    BadCase{"DeleteWrongCase", {"delete", "Existing"}},
                    BadCase{"SetEmptyKey", {"set", "", "int", "1"}},
                    BadCase{"SetMissingValue", {"set", "existing", "int"}},
                    BadCase{"SetExtraWord", {"set", "existing", "int", "1", "2"}},
                    BadCase{"ListExtraWord", {"list", "everything"}},
                    BadCase{"BadType", {"set", "existing", "bool", "1"}},
                    BadCase{"TypeWrongCase", {"set", "existing", "INT", "1"}},
                    BadCase{"IntTrailingJunk", {"set", "existing", "int", "12x"}},
                    BadCase{"IntLeadingSpace", {"set", "existing", "int", " 7"}},
                    BadCase{"IntEmpty", {"set", "existing", "int", ""}},
                    BadCase{"IntFraction", {"set", "existing", "int", "1.5"}},
                    BadCase{"IntTooBig", {"set", "existing", "int", "2147483648"}},
                    BadCase{"IntTooSmall", {"set", "existing", "int", "-2147483649"}},
                    BadCase{"FloatWord", {"set", "existing", "float", "abc"}},
                    BadCase{"FloatSuffix", {"set", "existing", "float", "1.0f"}},
                    BadCase{"FloatNan", {"set", "existing", "float", "nan"}},
                    BadCase{"FloatInf", {"set", "existing", "float", "-inf"}},
                    BadCase{"FloatOverflow", {"set", "existing", "float", "1e39"}},
                    BadCase{"FloatEmpty", {"set", "existing", "float", ""}},
                    BadCase{"DataDirWithoutValue", {"list", "--data-dir"}, false},
                    BadCase{"DataDirEmpty", {"list", "--data-dir", ""}, false}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

}  // namespace
