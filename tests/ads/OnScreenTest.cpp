// A second request while a full-screen advert is up (two quick taps, two countdowns ending
// together) must leave that advert alone: destroying it would close it without a closed
// event, so the slot would never reload and the banners hidden for it would never return.
// Nor may it reach the network, whose refusal would raise the closed event (banners back,
// black image off) while the first advert is still up.

#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"

namespace hw::test {
namespace {

TEST_F(AdsTest, RequestsWhileAnAdvertIsUpLeaveItOnScreen) {
    // Each row pairs the show and the load of one format, so that both can be repeated on the slot
    // whose advert is up.
    struct Case {
        AdFormat format;
        std::function<void(AdmobManager&)> show;
        std::function<void(AdmobManager&)> load;
    };
    const std::vector<Case> cases = {
        {AdFormat::Interstitial, [](AdmobManager& m) { m.ShowInterstitialAd(0); },
         [](AdmobManager& m) { m.RequestAndLoadInterstitialAd(0); }},
        {AdFormat::Rewarded, [](AdmobManager& m) { m.ShowRewardedAd(0, nullptr, nullptr); },
         [](AdmobManager& m) { m.RequestAndLoadRewardedAd(0); }},
        {AdFormat::RewardedInterstitial,
         [](AdmobManager& m) { m.ShowRewardedInterstitalAd(0, nullptr, nullptr); },
         [](AdmobManager& m) { m.RequestAndLoadRewarded_InterstitalAd(0); }},
    };
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    manager().Show_BannerAd(0);
    ASSERT_TRUE(stepUntil(*engine, [&] { return bannerVisible(0); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(adsdk::toString(c.format));
        // The previous row's advert has closed by now, but the slot this row needs must be filled
        // and the screen free, or the first show would have nothing to put up.
        ASSERT_TRUE(stepUntil(*engine, [&] { return manager().holdsAd(c.format, 0) && !onScreen(); }));
        const int loadsBefore = loads(c.format);
        c.show(manager());
        ASSERT_EQ(onScreen(), c.format);
        // Cleared after the first show, so that the warning count covers only the repeated show
        // and the load.
        log.clear();
        c.show(manager());
        c.load(manager());
        engine->step();
        EXPECT_EQ(onScreen(), c.format);
        EXPECT_EQ(log.countLevel(LogLevel::Warning), 0);
        // A load for the slot on screen must not go out either, as it would replace the advert
        // being watched.
        EXPECT_EQ(loads(c.format), loadsBefore);
        ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
        engine->step();
        // Exactly one more than before: the reload after the close is sent, and the load asked for
        // during the advert was dropped, not queued.
        EXPECT_EQ(loads(c.format), loadsBefore + 1) << "the slot did not reload after the close";
        EXPECT_TRUE(bannerVisible(0)) << "the banner did not come back";
    }
}

// Adverts that stay up long enough for a countdown of another to end meanwhile.
class SecondAdvertTest : public AdsTest {
protected:
    // longAdverts() is evaluated before the base class is constructed, which is why it is static
    // and touches no member.
    SecondAdvertTest() : AdsTest(headlessConfig(), longAdverts()) {}
    static adsdk::AdNetworkSettings longAdverts() {
        adsdk::AdNetworkSettings s = steadyNetwork();
        // A countdown takes three seconds and the test looks after four, so the first advert must
        // last clearly longer; the usual three seconds would not do.
        s.fullScreenSeconds = 8;
        return s;
    }
    bool blackImage() { return object("Overlay/BannerBlack").activeSelf(); }
};

TEST_F(SecondAdvertTest, IsRefusedBeforeTheNetworkWhileTheFirstStaysUpWithItsBannersHidden) {
    struct Case {
        const char* name;
        AdFormat first;
        AdFormat second;
        std::function<void(AdsController&, CallbackCounts&)> ask;
        // Zero for the interstitial countdown, which takes no callbacks and so has no one to tell.
        int failures;  // the rewarded requests are answered with their failure
    };
    const std::vector<Case> cases = {
        {"rewarded tap", AdFormat::Interstitial, AdFormat::Rewarded,
         [](AdsController& f, CallbackCounts& c) { f.ShowRewardedAd_Admob(0, c.reward(), c.failed()); }, 1},
        {"rewarded interstitial tap", AdFormat::Interstitial, AdFormat::RewardedInterstitial,
         [](AdsController& f, CallbackCounts& c) {
             f.ShowRewardedInterstitialAd_Admob(0, c.reward(), c.failed());
         },
         1},
        {"rewarded countdown", AdFormat::Interstitial, AdFormat::Rewarded,
         [](AdsController& f, CallbackCounts& c) {
             f.ShowRewardedAd_Loading_Admob(0, c.reward(), c.failed());
         },
         1},
        {"interstitial countdown", AdFormat::Rewarded, AdFormat::Interstitial,
         [](AdsController& f, CallbackCounts&) { f.ShowInterstitialAd_Loading_Admob(0); }, 0},
    };
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    int closed = 0;
    // Added once for all rows; the counter is reset in each row instead, since a second listener
    // would count every close twice.
    manager().FullScreenAd_Closed.addListener([&] { ++closed; });
    manager().Show_BannerAd(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both slots must be held. With the second one empty the request would fail for lack of an
        // advert, and the refusal under test would never be reached.
        ASSERT_TRUE(stepUntil(*engine, [&] {
            return manager().holdsAd(c.first, 0) && manager().holdsAd(c.second, 0) && !onScreen() &&
                   bannerVisible(0);
        }));
        closed = 0;
        if (c.first == AdFormat::Interstitial)
            manager().ShowInterstitialAd(0);
        else
            manager().ShowRewardedAd(0, nullptr, nullptr);
        engine->step();
        ASSERT_EQ(onScreen(), c.first);
        ASSERT_FALSE(bannerVisible(0));
        ASSERT_TRUE(blackImage());
        // Held by value, so these numbers stay as they are while the network goes on counting.
        const adsdk::AdFormatStats before = network.stats(c.second);
        log.clear();
        CallbackCounts counts;
        c.ask(facade(), counts);
        // Four seconds cover the three-second countdown rows and leave about four of the advert's
        // eight. The tap rows are refused at once and must stay quiet over the same stretch.
        runSeconds(4);  // past the countdown, the first advert still up
        EXPECT_EQ(onScreen(), c.first);
        EXPECT_EQ(closed, 0) << "closed event raised for an advert that never went up";
        EXPECT_FALSE(bannerVisible(0));
        EXPECT_TRUE(blackImage());
        EXPECT_EQ(network.stats(c.second).shows, before.shows);
        // Both counters matter: an unchanged show count alone could also mean that the network was
        // asked and refused.
        EXPECT_EQ(network.stats(c.second).showFailures, before.showFailures)
            << "the request reached the network";
        EXPECT_EQ(log.count("not shown: another full-screen ad is on screen"), 1);
        EXPECT_EQ(counts.rewards, 0);
        EXPECT_EQ(counts.failures, c.failures);
        ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
        engine->step();
        // The one event belongs to the first advert. It brings the banner back and turns the black
        // image off, which must not have happened earlier.
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(bannerVisible(0));
        EXPECT_FALSE(blackImage());
    }
}

TEST_F(SecondAdvertTest, ABannerAskedForDuringAnAdvertWaitsForItsClose) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    manager().ShowInterstitialAd(0);
    engine->step();
    ASSERT_EQ(onScreen(), AdFormat::Interstitial);
    facade().ShowBannerAd_Admob(1);
    // The banner needs 0.25 s to load and the advert lasts eight, so the checks fall when the
    // banner is ready and the advert still up.
    runSeconds(2);  // the banner has loaded meanwhile
    EXPECT_TRUE(manager()._bannerLoaded[1]);
    EXPECT_TRUE(network.displayedBanners().empty()) << "a banner over the advert";
    ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
    engine->step();
    // Nobody asks for the banner again: the request made during the advert is kept and carried out
    // at the close.
    EXPECT_TRUE(bannerVisible(1));
    EXPECT_TRUE(manager()._bannerShowing[1]);
}

}  // namespace
}  // namespace hw::test
