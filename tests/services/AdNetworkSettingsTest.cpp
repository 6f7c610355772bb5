// Ad network settings read from JSON: a full file, and the mistakes a tester makes in one.

#include <gtest/gtest.h>

#include <fstream>

#include "services/ads/AdNetworkSettings.h"
#include "support/TestSupport.h"

namespace hw::adsdk {
namespace {

// The text sets some keys of a group and leaves out others, so one read shows both that given
// values are taken and that the gaps keep their defaults.
TEST(AdNetworkSettingsJson, ReadsEveryGroupAndKeepsDefaultsForAbsentKeys) {
    std::string error;
    const auto s = AdNetworkSettings::fromJsonText(R"({
        "seed": 42,
        "fillRate": {"interstitial": 0.25, "appOpen": 0},
        "latencyMinSeconds": 0.5, "latencyMaxSeconds": 2,
        "showFailureRate": 0.1, "rewardedWatchedToEnd": false, "autoClose": false,
        "paidMicrosMin": 10, "paidMicrosMax": 20, "currencyCode": "EUR", "precision": "precise",
        "consent": {"required": true, "formOutcome": "refused", "stored": "obtained"},
        "sdkStart": {"deliversStatus": false, "adapters": [{"name": "A", "state": "notReady", "latencyMillis": 7}]},
        "faults": {"loadErrorRate": 0.3, "loadErrorCode": "noFill", "consentUpdateFails": true}
    })",
                                                   error);
    // Success is judged by the returned optional; the error text is only shown when it is empty.
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->seed, 42u);
    // Exact comparison of doubles works here because 0.25 and the other rates compared have an
    // exact binary form.
    EXPECT_EQ(s->fill(AdFormat::Interstitial), 0.25);
    EXPECT_EQ(s->fill(AdFormat::AppOpen), 0.0);
    EXPECT_EQ(s->fill(AdFormat::Banner), 1.0) << "absent formats keep the default";
    EXPECT_EQ(s->latencyMaxSeconds, 2.0);
    EXPECT_FALSE(s->rewardedWatchedToEnd);
    EXPECT_FALSE(s->autoClose);
    // Compared with a default-constructed object instead of a number, so changing the default does
    // not break this test.
    EXPECT_EQ(s->fullScreenSeconds, AdNetworkSettings{}.fullScreenSeconds);
    EXPECT_EQ(s->currencyCode, "EUR");
    EXPECT_EQ(s->precision, AdValue::Precision::Precise);
    EXPECT_EQ(s->consent.formOutcome, ConsentFormOutcome::Refused);
    EXPECT_EQ(s->consent.stored, StoredConsent::Obtained);
    EXPECT_FALSE(s->sdkStart.deliversStatus);
    ASSERT_EQ(s->sdkStart.adapters.size(), 1u);
    EXPECT_EQ(s->sdkStart.adapters[0].state, AdapterState::NotReady);
    EXPECT_EQ(s->sdkStart.adapters[0].latencyMillis, 7);
    EXPECT_EQ(s->faults.loadErrorCode, LoadErrorCode::NoFill);
    EXPECT_TRUE(s->faults.consentUpdateFails);

    // A plain number in place of the group is a shorthand that sets the rate of each format at
    // once.
    const auto all = AdNetworkSettings::fromJsonText(R"({"fillRate": 0.5})", error);
    ASSERT_TRUE(all) << error;
    for (double rate : all->fillRate) EXPECT_EQ(rate, 0.5);
    EXPECT_FALSE(all->seed) << "a file without a seed leaves it to the engine's";
}

// A mistake in a settings file, paired with a piece of text that the error must contain for a
// tester to find it.
struct BadCase {
    const char* text;
    const char* mentions;  // the error names the place
};

// PrintToString adds quotes and escapes, so the boundaries of the JSON text stay visible in a
// failure message.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << "text " << testing::PrintToString(c.text);
    *os << ", mentions " << testing::PrintToString(c.mentions);
}

class AdNetworkSettingsErrors : public testing::TestWithParam<BadCase> {};

// Only a part of the message is compared, so its wording may change as long as it still names the
// place.
TEST_P(AdNetworkSettingsErrors, AreRefusedWithTheirPlace) {
    std::string error;
    EXPECT_FALSE(AdNetworkSettings::fromJsonText(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// The cases cover misspelt keys at the top and inside a group, wrong types, rates above 1, a
// minimum above its maximum, a fraction or a negative number where neither fits, and broken JSON.
// Array places count from zero, so the 3 after adapter A is adapters[1]. The number 1e400 is too
// large for a double and is reported as a JSON error.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdNetworkSettingsErrors,
    testing::Values(BadCase{R"({"fillrate": 1})", "fillrate"},
                    BadCase{R"({"consent": {"requried": true}})", "consent.requried"},
                    BadCase{R"({"showFailureRate": "high"})", "showFailureRate"},
                    BadCase{R"({"showFailureRate": 10})", "showFailureRate"},
                    BadCase{R"({"fillRate": {"interstitial": 1.5}})", "interstitial"},
                    BadCase{R"({"fillRate": [1]})", "fillRate"},
                    BadCase{R"({"latencyMinSeconds": 3, "latencyMaxSeconds": 1})", "latencyMinSeconds"},
                    BadCase{R"({"paidMicrosMin": 2.5})", "paidMicrosMin"}, BadCase{R"({"seed": -1})", "seed"},
                    BadCase{R"({"consent": {"formOutcome": "maybe"}})", "given"},
                    BadCase{R"({"sdkStart": {"adapters": [{"name": "A"}, 3]}})", "sdkStart.adapters[1]"},
                    BadCase{R"({"currencyCode": "EURO"})", "EURO"}, BadCase{R"([1, 2])", "object"},
                    BadCase{R"({"seed": 1,)", "JSON"}, BadCase{R"({"latencyMinSeconds": 1e400})", "JSON"}));

TEST(AdNetworkSettingsFile, NamesTheFileInItsErrors) {
    hw::test::TempDir dir;
    std::string error;
    EXPECT_FALSE(AdNetworkSettings::fromFile(dir.path() / "missing.json", error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read on the next line.
    std::ofstream(dir.path() / "bad.json") << R"({"fullScreenSeconds": -1})";
    EXPECT_FALSE(AdNetworkSettings::fromFile(dir.path() / "bad.json", error));
    // Both parts are needed: the file name says where to look and the key says what to change.
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("fullScreenSeconds"), std::string::npos) << error;

    std::ofstream(dir.path() / "good.json") << R"({"fullScreenSeconds": 5})";
    // The error string has been filled by the failed reads above, so the optional is what tells
    // whether this read worked.
    const auto s = AdNetworkSettings::fromFile(dir.path() / "good.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->fullScreenSeconds, 5.0);
}

}  // namespace
}  // namespace hw::adsdk
