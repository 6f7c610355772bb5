// A second request while a full-screen advert is up (two quick taps, two countdowns ending
// together) must leave that advert alone: destroying it would close it without a closed
// event, so the slot would never reload and the banners hidden for it would never return.

#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"

namespace hw::test {
namespace {

TEST_F(AdsTest, RequestsWhileAnAdvertIsUpLeaveItOnScreen) {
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
        {AdFormat::RewardedInterstitial, [](AdmobManager& m) { m.ShowRewardedInterstitalAd(0, nullptr, nullptr); },
         [](AdmobManager& m) { m.RequestAndLoadRewarded_InterstitalAd(0); }},
    };
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    manager().Show_BannerAd(0);
    ASSERT_TRUE(stepUntil(*engine, [&] { return bannerVisible(0); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(adsdk::toString(c.format));
        ASSERT_TRUE(stepUntil(*engine, [&] { return manager().holdsAd(c.format, 0) && !onScreen(); }));
        const int loadsBefore = loads(c.format);
        c.show(manager());
        ASSERT_EQ(onScreen(), c.format);
        log.clear();
        c.show(manager());
        c.load(manager());
        engine->step();
        EXPECT_EQ(onScreen(), c.format);
        EXPECT_EQ(log.countLevel(LogLevel::Warning), 0);
        EXPECT_EQ(loads(c.format), loadsBefore);
        ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
        engine->step();
        EXPECT_EQ(loads(c.format), loadsBefore + 1) << "the slot did not reload after the close";
        EXPECT_TRUE(bannerVisible(0)) << "the banner did not come back";
    }
}

}  // namespace
}  // namespace hw::test
