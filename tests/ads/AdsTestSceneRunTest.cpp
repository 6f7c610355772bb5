// The advert test bench scene run by the haulway executable, as a tester would: a button
// pressed at a game time, the start-up sequence in the log and the revenue in the data
// directory's analytics file.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/TestSupport.h"

namespace hw::test {
namespace {

using Result = CommandResult;
const auto run = runHaulway;

constexpr const char* kInterstitialButton = "TestCanvas/Buttons/ShowInterstitial_Loading";

TEST(AdsTestScene, InterstitialButtonShowsAnAdvertAndItsRevenueIsReported) {
    TempDir dir;
    // -v: the SDK's framed lines are debug output.
    const Result r = run(std::string("-v run-scene AdsTestScene --click ") + kInterstitialButton +
                         "@1 --seconds 12 --data-dir " + dir.str());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Each search starts where the previous line was found, so the list also fixes the order: a
    // line that appears only earlier in the output counts as missing.
    size_t at = 0;
    for (const char* line :
         {"Scene: loaded 'AdsTestScene'", "Memory test passed", "Gathering consent.",
          "Consent obtained. Initializing ads...", "Google Mobile Ads initialization complete.",
          "Showing Interstitial Ad index 0", "Interstitial ad 0 full screen content Closed. "}) {
        const size_t found = r.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.output;
        at = found;
    }
    EXPECT_NE(r.output.find(std::string("run-scene: clicked ") + kInterstitialButton), std::string::npos);
    EXPECT_NE(r.output.find("AdNetwork: interstitial"), std::string::npos);

    std::ifstream in(dir.path() / "analytics.jsonl");
    ASSERT_TRUE(in) << "no analytics.jsonl in the data directory";
    int interstitialImpressions = 0;
    for (std::string line; std::getline(in, line);) {
        // Each line of the file must be an impression event, whatever its format. Only the
        // interstitial ones are counted, since other formats may report their own.
        EXPECT_NE(line.find("\"event\":\"ad_impression\""), std::string::npos) << line;
        if (line.find("\"ad_format\":\"Interstitial Ad\"") != std::string::npos) ++interstitialImpressions;
    }
    // Exactly one: a second entry would report the revenue of a single advert twice.
    EXPECT_EQ(interstitialImpressions, 1);
}

TEST(AdsTestScene, BadClicksAndSettingsAreLoggedAndTheRunGoesOn) {
    TempDir dir;
    const std::string settings = (dir.path() / "network.json").string();
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before the executable opens it.
    std::ofstream(settings) << R"({"showFailureRate": 7})";
    const Result r =
        run("-v run-scene AdsTestScene --click TestCanvas/Buttons/NoSuchButton@0.5 --click TestCanvas@0.5"
            " --ad-settings " +
            settings + " --seconds 2 --data-dir " + dir.str());
    // The run reaches its end, yet its exit code still reports the requests that failed. This 1
    // differs from the 2 for a malformed command line, tested further down.
    EXPECT_EQ(r.exitCode, 1) << "failed requests\n" << r.output;
    EXPECT_NE(r.output.find("run-scene: no active object 'TestCanvas/Buttons/NoSuchButton'"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("run-scene: 'TestCanvas' is not clickable"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("run-scene: ad settings '" + settings + "' not used: "), std::string::npos)
        << r.output;
    // Start-up completes despite the rejected settings file and the two bad clicks.
    EXPECT_NE(r.output.find("Google Mobile Ads initialization complete."), std::string::npos);

    // These are refused for their form: a click without a value, one without a time, one whose
    // time is no number, and a settings option without a path.
    for (const char* args :
         {"run-scene AdsTestScene --click", "run-scene AdsTestScene --click Button",
          "run-scene AdsTestScene --click Button@soon", "run-scene AdsTestScene --ad-settings"}) {
        const Result bad = run(args);
        EXPECT_EQ(bad.exitCode, 2) << args << "\n" << bad.output;
    }
}

TEST(AdsTestScene, NetworkSettingsFromAFileReachTheRun) {
    TempDir dir;
    const std::string settings = (dir.path() / "network.json").string();
    // An error rate of 1 makes every load fail, an outcome that shows the file was read and
    // applied.
    std::ofstream(settings) << R"({"faults": {"loadErrorRate": 1}})";
    const Result r = run(std::string("run-scene AdsTestScene --click ") + kInterstitialButton +
                         "@1 --seconds 8 --ad-settings " + settings + " --data-dir " + dir.str());
    // Adverts that fail to load are an ordinary outcome of a run, unlike a click on a missing
    // object, so the exit code stays 0.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("failed to load"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Showing Interstitial Ad index 0"), std::string::npos) << r.output;
}

// The network's lines of a bench run with flaky adverts and two taps.
std::string networkLines(const std::string& settingsFile, int seed) {
    // Each call gets a data directory of its own, so nothing one run writes there can influence
    // the run it is compared with.
    TempDir dir;
    const Result r =
        run(std::string("run-scene AdsTestScene --seconds 14 --click ") + kInterstitialButton +
            "@1 --click TestCanvas/Buttons/Test_ShowRewardLoading_Admob@7 --seed " + std::to_string(seed) +
            " --ad-settings " + settingsFile + " --data-dir " + dir.str());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string lines;
    // Copies from the tag to the line end and drops what stands before it. With the tag at 2 and
    // the newline at 16, the length is 16 - 2 + 1 = 15, newline included.
    for (size_t at = r.output.find("AdNetwork: "); at != std::string::npos;
         at = r.output.find("AdNetwork: ", at + 1))
        lines += r.output.substr(at, r.output.find('\n', at) - at + 1);
    return lines;
}

TEST(AdsTestScene, TheRunSeedSeedsTheNetworkUnlessItsSettingsNameOne) {
    TempDir dir;
    const std::string unseeded = (dir.path() / "unseeded.json").string();
    const std::string seeded = (dir.path() / "seeded.json").string();
    // The rates lie strictly between 0 and 1 and the latency has room to vary, so the outcome
    // depends on the random draws. Rates of 0 or 1 would hide the seed's effect.
    const char* flaky = R"("faults": {"loadErrorRate": 0.4}, "showFailureRate": 0.3, "latencyMaxSeconds": 3)";
    std::ofstream(unseeded) << "{" << flaky << "}";
    std::ofstream(seeded) << R"({"seed": 11, )" << flaky << "}";

    const std::string one = networkLines(unseeded, 1);
    // Two empty logs would compare equal, so the comparisons below mean something only when there
    // are lines.
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(networkLines(unseeded, 1), one) << "one seed, one run";
    const std::string two = networkLines(unseeded, 2), three = networkLines(unseeded, 3);
    // Two seeds may happen to give the same log, so the test fails only if all three agree.
    EXPECT_FALSE(one == two && two == three) << "three seeds, one network log";
    // The command line seeds differ here, so equal logs can come only from the seed in the file.
    EXPECT_EQ(networkLines(seeded, 1), networkLines(seeded, 2)) << "the file's own seed wins";
}

}  // namespace
}  // namespace hw::test
