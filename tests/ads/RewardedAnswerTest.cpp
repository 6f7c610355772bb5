// Every rewarded request ends in exactly one of its two callbacks: a game screen that waits
// for either (unlock by advert, double coins) must never wait for good. These are the
// requests that cannot be served; the served ones are in AdmobManagerTest.

#include <cctype>
#include <functional>
#include <string>

#include "AdsFixture.h"

namespace hw::test {
namespace {

// One request that cannot be served. An empty patch or prepare means that the row needs no such
// step.
struct Unserved {
    const char* name;
    std::function<void(Json& manager)> patch;  // the scene, before it is built
    // Runs on the live facade after start(), for states that the scene's fields do not set up.
    std::function<void(AdsController&)> prepare;
    std::function<void(AdsController&, CallbackCounts&)> ask;
};

// Shared by the five rows in which adverts are removed before the request is made.
void removeAll(AdsController& f) { f.RemoveAds_All(); }

// The names also become test names with everything but letters and digits dropped, so they must
// still differ after that.
const Unserved kUnserved[] = {
    {"removed ads, rewarded", nullptr, removeAll,
     [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_Admob(0, c.reward(), c.failed()); }},
    {"removed ads, rewarded countdown", nullptr, removeAll,
     [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_Loading_Admob(0, c.reward(), c.failed()); }},
    {"removed ads, custom rewarded countdown", nullptr, removeAll,
     [](AdsController& f, CallbackCounts& c) {
         f.ShowRewardedAd_Loading_Admob_Custom(0, false, false, true, true, c.reward(), c.failed());
     }},
    {"removed ads, rewarded interstitial", nullptr, removeAll,
     [](AdsController& f, CallbackCounts& c) {
         f.ShowRewardedInterstitialAd_Admob(0, c.reward(), c.failed());
     }},
    {"removed ads, rewarded interstitial countdown", nullptr, removeAll,
     [](AdsController& f, CallbackCounts& c) {
         f.ShowRewardedInterstitialAd_Loading_Admob(0, c.reward(), c.failed());
     }},
    {"no rewarded units", [](Json& m) { m["_RewardedAdUnit"] = Json::array(); }, nullptr,
     [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_Admob(0, c.reward(), c.failed()); }},
    {"rewarded interstitial not loaded yet", nullptr, nullptr,
     [](AdsController& f, CallbackCounts& c) {
         // Nothing is patched or prepared: start() does not wait for loads, so a request made
         // right after it finds no advert.
         f.ShowRewardedInterstitialAd_Admob(0, c.reward(), c.failed());
     }},
    {"no rewarded interstitial units", [](Json& m) { m["_RewardedInterstitalAdUnit"] = Json::array(); },
     nullptr,
     [](AdsController& f, CallbackCounts& c) {
         // With an empty unit list slot 0 does not exist at all, which is a different case from a
         // slot whose advert is still loading.
         f.ShowRewardedInterstitialAd_Admob(0, c.reward(), c.failed());
     }},
    {"Max, not in this build", nullptr, nullptr,
     [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_Max(0, c.reward(), c.failed()); }},
    {"Max countdown, not in this build", nullptr, nullptr,
     [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_Loading_Max(0, c.reward(), c.failed()); }},
    {"third network, nothing behind it", nullptr, nullptr,
     [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_AltNet(0, c.reward(), c.failed()); }},
    {"third network countdown", nullptr, nullptr,
     [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_Loading_AltNet(c.reward(), c.failed()); }},
};

class UnservedRewardedTest : public AdsTest, public testing::WithParamInterface<Unserved> {};

TEST_P(UnservedRewardedTest, IsAnsweredWithItsFailureOnce) {
    const Unserved& u = GetParam();
    // The order matters: the patch must come before start() builds the scene, and prepare needs
    // the facade that start() brings up.
    if (u.patch) u.patch(managerFields());
    ASSERT_NO_FATAL_FAILURE(start());
    if (u.prepare) u.prepare(facade());
    // Declared outside the request because a countdown may answer several steps later; the counts
    // must live until the run below is over.
    CallbackCounts counts;
    u.ask(facade(), counts);
    runSeconds(5);  // past any countdown
    EXPECT_EQ(counts.rewards, 0);
    // Exactly one: zero would leave the waiting screen stuck, and two would answer the same
    // request twice.
    EXPECT_EQ(counts.failures, 1);
    // A refused request must not bring up an advert either, even after the time of a countdown.
    EXPECT_FALSE(onScreen());
}

INSTANTIATE_TEST_SUITE_P(Requests, UnservedRewardedTest, testing::ValuesIn(kUnserved),
                         [](const testing::TestParamInfo<Unserved>& param) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names: "Max, not in this build" becomes "Maxnotinthisbuild".
                             std::string name;
                             // The cast below is needed because std::isalnum is undefined for a
                             // negative char.
                             for (const char* p = param.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace hw::test
