// Ad revenue: every paid event of every format becomes one "ad_impression" event with its
// six parameters; a paid event without a value sends nothing.

#include <string>
#include <vector>

#include "AdsFixture.h"

namespace hw::test {
namespace {

adsdk::AdNetworkSettings halfAUnitPerImpression() {
    auto s = steadyNetwork();
    // Equal limits fix the amount: 500000 micros are 0.5 of a unit, the value expected in the
    // events below.
    s.paidMicrosMin = s.paidMicrosMax = 500000;
    s.currencyCode = "EUR";
    return s;
}

class RevenueTest : public AdsTest {
protected:
    RevenueTest() : AdsTest(headlessConfig(), halfAUnitPerImpression()) {
        // The fields are edited in the constructor because start() builds the scene from this
        // JSON; a later edit would not reach the components.
        facadeFields()["TestMode"] = false;  // distinct ids per slot
        managerFields()["_AppOpenAdUnit"] = Json::array({{{"ANDROID", unitId(9)}}});
        managerFields()["CanShowAppOpen"] = true;
    }
    // Other analytics events are left out, so the tests can count impressions alone. The result is
    // a copy and outlives a later analytics.clear().
    std::vector<analytics::AnalyticsEvent> impressions() const {
        std::vector<analytics::AnalyticsEvent> out;
        for (const auto& e : analytics.events())
            if (e.name == "ad_impression") out.push_back(e);
        return out;
    }
};

TEST_F(RevenueTest, EachPaidEventOfEachFormatIsOneImpression) {
    struct Case {
        AdFormat format;
        const char* formatText;
        // A string and not a pointer, because unitId() builds some of these ids at run time.
        std::string unit;
        std::function<void(AdmobManager&)> show;
    };
    // The rows share one engine and run in this order. The banner is last: nothing here hides it
    // again, so no other row runs with it on show.
    const std::vector<Case> cases = {
        {AdFormat::Interstitial, "Interstitial Ad", "ca-app-pub-1234567890123456/3000000000",
         [](AdmobManager& m) { m.ShowInterstitialAd(0); }},
        {AdFormat::Rewarded, "Rewarded Ad", "ca-app-pub-1234567890123456/4000000000",
         [](AdmobManager& m) { m.ShowRewardedAd(0, nullptr, nullptr); }},
        {AdFormat::RewardedInterstitial, "RewardedInterstitial Ad", "ca-app-pub-1234567890123456/5000000000",
         [](AdmobManager& m) { m.ShowRewardedInterstitalAd(0, nullptr, nullptr); }},
        {AdFormat::AppOpen, "Appopen Ad", unitId(9), [](AdmobManager& m) { m.ShowAppOpenAdIfAvailable(0); }},
        {AdFormat::Banner, "Banner", "ca-app-pub-1234567890123456/2000000001",
         [](AdmobManager& m) { m.Show_BannerAd(1); }},
    };
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    // The app-open advert is waited for by itself, since its row would have nothing to show
    // without it.
    ASSERT_TRUE(stepUntil(*engine, [&] { return manager().holdsAd(AdFormat::AppOpen, 0); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formatText);
        runSeconds(3);  // past the app-open debounce, nothing on screen
        ASSERT_FALSE(onScreen());
        analytics.clear();
        // The network's count runs on through the whole test, so the row is judged by the
        // difference.
        const int paidBefore = network.stats(c.format).paidEvents;
        c.show(manager());
        runSeconds(1);
        // Checked before the analytics, so that a paid event that never came is told apart from
        // one that was not reported.
        ASSERT_EQ(network.stats(c.format).paidEvents, paidBefore + 1);
        const auto events = impressions();
        ASSERT_EQ(events.size(), 1u);
        using analytics::Param;
        // The vectors are compared whole: names, values, their types and their order all count.
        // The value is a double in currency units, 500000 / 1000000 = 0.5.
        const std::vector<Param> expected = {{"ad_platform", "AdMob"}, {"ad_source", "AdMob"},
                                             {"ad_unit_name", c.unit}, {"ad_format", c.formatText},
                                             {"value", 0.5},           {"currency", "EUR"}};
        EXPECT_EQ(events[0].params, expected);
        EXPECT_TRUE(analytics::checkEvent(events[0]).empty());
        // With the three seconds at the top of the loop this gives a full-screen advert seven
        // seconds to close before the next row asserts a free screen.
        runSeconds(4);
    }
}

TEST_F(RevenueTest, BannerReportsTheIdInUseAtTheTimeOfTheEvent) {
    ASSERT_NO_FATAL_FAILURE(start());
    manager().Show_BannerAd(2);
    // Kept before the swap, to show at the end that the view was made with another id.
    const std::string createdWith = manager()._bannerViews[2]->adUnitId();
    manager()._BannerAdId[2] = unitId(42);  // as a remote update would, while the view loads
    ASSERT_TRUE(stepUntil(
        *engine, [&] { return !impressions().empty(); }, 120));
    const auto events = impressions();
    ASSERT_EQ(events.size(), 1u);
    // Index 2 is the unit name in the parameter order that the test above pins down.
    EXPECT_EQ(events[0].params[2], analytics::Param("ad_unit_name", unitId(42)));
    // Without this difference the check above could not tell the manager's current id from the one
    // the view holds.
    EXPECT_NE(createdWith, unitId(42));
}

TEST_F(RevenueTest, PaidEventWithoutAValueIsLoggedAndNotSent) {
    auto settings = halfAUnitPerImpression();
    // A rate of 1 makes every paid event come without its value; the rest of the settings stay as
    // in the other tests.
    settings.faults.paidWithoutValueRate = 1;
    network.setSettings(settings);
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    // The banner first: one asked for while the advert is up waits for its close.
    manager().Show_BannerAd(0);
    runSeconds(1);
    manager().ShowInterstitialAd(0);
    runSeconds(1);
    EXPECT_EQ(network.stats(AdFormat::Interstitial).paidEvents, 1);
    // One line for the banner and one for the interstitial, so both kinds of advert take the
    // branch without a value.
    EXPECT_EQ(log.count("AdValue is null in OnAdPaid callback."), 2);
    EXPECT_TRUE(impressions().empty());
}

TEST_F(RevenueTest, SmallAmountsAreReportedAsFractions) {
    struct Case {
        int64_t micros;
        double value;
    };
    ASSERT_NO_FATAL_FAILURE(start());
    // The amounts go straight into ReportAdPaid, so no advert has to be loaded or shown. 12345
    // micros become 0.012345: nothing may be rounded to cents or cut to an integer.
    for (const Case& c : {Case{1, 0.000001}, Case{12345, 0.012345}, Case{2500000, 2.5}}) {
        SCOPED_TRACE(c.micros);
        analytics.clear();
        manager().ReportAdPaid(AdFormat::Interstitial, 0,
                               adsdk::AdValue{c.micros, "USD", adsdk::AdValue::Precision::Precise});
        ASSERT_EQ(impressions().size(), 1u);
        // Index 4 is the value parameter. std::get throws if it is not held as a double, and the
        // comparison allows for the last bits of the conversion.
        EXPECT_DOUBLE_EQ(std::get<double>(impressions()[0].params[4].value), c.value);
    }
}

}  // namespace
}  // namespace hw::test
