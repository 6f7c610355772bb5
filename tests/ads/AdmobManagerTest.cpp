// The AdMob manager: banner slots, full-screen load cycles, show refusals and their
// callbacks, failed loads, low memory and slot numbers outside the configured units.

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// ---- set-up ----

TEST_F(AdsTest, IdsInUseAreTheSampleIdsInTestModeElseTheTrimmedAndroidIds) {
    // The first id is padded with spaces and a tab while the expected value is the bare id, so a
    // manager that kept the raw scene text would fail the live pass.
    managerFields()["_InterstitialAdUnit"] =
        Json::array({{{"ANDROID", "  " + unitId(1) + "\t"}}, {{"ANDROID", unitId(2)}}});
    for (bool testMode : {true, false}) {
        SCOPED_TRACE(testMode ? "test mode" : "live ids");
        facadeFields()["TestMode"] = testMode;
        // TestMode is changed in the scene fields before start(), so each pass needs its own
        // engine, and each new engine needs a simulated network installed on it.
        engine = std::make_unique<Engine>(headlessConfig());
        adsdk::installSimulatedAdNetwork(*engine, steadyNetwork());
        ASSERT_NO_FATAL_FAILURE(start());
        const std::string sample(adsdk::sampleAdUnitId(AdFormat::Interstitial));
        // Test mode replaces the ids but not the number of slots: two configured units give the
        // same sample id twice, so slot numbers mean the same in both modes.
        const auto expected = testMode ? std::vector<std::string>{sample, sample}
                                       : std::vector<std::string>{unitId(1), unitId(2)};
        EXPECT_EQ(manager().InterstitialAdId, expected);
        EXPECT_EQ(manager().slotCount(AdFormat::Interstitial), 2);
        EXPECT_EQ(manager().slotCount(AdFormat::Banner), 3);
        EXPECT_EQ(manager().slotCount(AdFormat::AppOpen), 0);
    }
}

// With the time scale at 0, a schedule that ran on scaled time would never advance and the counts
// would stay at 0.
TEST_F(AdsTest, FirstLoadingRequestsEachSlotTwoRealSecondsApartEvenWhenPaused) {
    managerFields()["_InterstitialAdUnit"] =
        Json::array({{{"ANDROID", unitId(1)}}, {{"ANDROID", unitId(2)}}});
    ASSERT_NO_FATAL_FAILURE(start());
    engine->time().setTimeScale(0);
    // Counts are running totals. Requests fall at about 0.25, 2.25, 4.25 and 6.25 s, and each row
    // samples roughly 0.15 s after one of them. The row at 12 s shows that the round ends after
    // the last slot and does not start over.
    struct Expect {
        double at;  // real seconds after the first frame
        int interstitial, rewarded, rewardedInterstitial;
    };
    // The SDK start completes after 0.25 s; then one request every 2 s.
    const Expect steps[] = {{0.1, 0, 0, 0}, {0.4, 1, 0, 0}, {2.4, 2, 0, 0},
                            {4.4, 2, 1, 0}, {6.4, 2, 1, 1}, {12, 2, 1, 1}};
    double elapsed = 0;
    for (const Expect& e : steps) {
        SCOPED_TRACE(e.at);
        // The table holds absolute times but runSeconds takes a duration, so the row at 2.4 runs
        // 2.0 s on from the row at 0.4.
        runSeconds(e.at - elapsed);
        elapsed = e.at;
        EXPECT_EQ(loads(AdFormat::Interstitial), e.interstitial);
        EXPECT_EQ(loads(AdFormat::Rewarded), e.rewarded);
        EXPECT_EQ(loads(AdFormat::RewardedInterstitial), e.rewardedInterstitial);
    }
    // Banners take no part in the first round of loading; they are requested when a banner is
    // shown or loaded explicitly.
    EXPECT_EQ(loads(AdFormat::Banner), 0);
    EXPECT_TRUE(log.contains("Google Mobile Ads initialization complete."));
}

// ---- banners ----

TEST_F(AdsTest, ShowingABannerTwiceLogsAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    manager().Show_BannerAd(1);
    // The banner appears once its load completes, so the engine has to be stepped before the
    // second call can meet a banner that is already up.
    ASSERT_TRUE(stepUntil(*engine, [&] { return bannerVisible(1); }));
    const auto view = manager()._bannerViews[1];
    // Clearing here makes the count below cover the second call alone.
    log.clear();
    manager().Show_BannerAd(1);
    EXPECT_EQ(log.count("Already bannerShowing [1] because _bannerShowing[1]==true"), 1);
    EXPECT_EQ(manager()._bannerViews[1], view);
    EXPECT_EQ(loads(AdFormat::Banner), 1);
    EXPECT_TRUE(bannerVisible(1));
}

// The wanted state lives in _bannerShowing, and the load callback reads it when the load ends. A
// banner whose flag is false by then stays loaded but hidden, ready for a later show.
TEST_F(AdsTest, BannerThatLoadsWhileNotWantedIsHiddenOnLoad) {
    struct Case {
        const char* name;
        std::function<void(AdmobManager&)> calls;
    };
    // The first case never sets the flag, because LoadAndShow_BannerAd requests the view without
    // marking the slot as showing. The second sets it and clears it again before the load ends.
    const std::vector<Case> cases = {
        {"loaded directly, never shown", [](AdmobManager& m) { m.LoadAndShow_BannerAd(0); }},
        {"hidden before its load completed",
         [](AdmobManager& m) {
             // The engine is not stepped between these two calls, so the hide comes while the load
             // is still pending.
             m.Show_BannerAd(0);
             m.Hide_BannerAd(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = std::make_unique<Engine>(headlessConfig());
        adsdk::installSimulatedAdNetwork(*engine, steadyNetwork());
        ASSERT_NO_FATAL_FAILURE(start());
        log.clear();
        c.calls(manager());
        // This waits on the loaded flag because the banner is expected never to become visible
        // here.
        ASSERT_TRUE(stepUntil(*engine, [&] { return manager()._bannerLoaded[0]; }));
        const auto& view = manager()._bannerViews[0];
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->isLoaded());
        EXPECT_FALSE(view->isVisible());
        EXPECT_TRUE(log.contains("OnBannerAdLoaded Called Hide Because _bannerShowing[index] == false"));
        // A later show reuses the view without a new load.
        manager().Show_BannerAd(0);
        // No step comes between the show and this check, so an already loaded view must become
        // visible within the call itself.
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(manager()._bannerViews[0], view);
    }
}

// Each pass shows all three banners, puts an interstitial over them and checks them twice: during
// the advert against the switches, and after it, when all three must be up whatever the switches
// say.
TEST_F(AdsTest, BannersMakeWayForFullScreenAdvertsAsTheSwitchesSay) {
    struct Case {
        bool hideAll;
        bool onlyTop;
        std::vector<bool> visibleDuringAdvert;  // slots 0 (bottom), 1 (top), 2 (centre)
    };
    // Only app-open adverts trigger the top-banner rule, so an interstitial leaves them up.
    const Case cases[] = {{true, false, {false, false, false}},
                          {false, false, {true, true, true}},
                          {false, true, {true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hideAll " << c.hideAll << ", onlyTop " << c.onlyTop);
        managerFields()["Advanced"] = {{"HideAllBannersWhenFullScreenAdShown", c.hideAll},
                                       {"OnlyHideTopBannersWhenAppOpenShown", c.onlyTop}};
        engine = std::make_unique<Engine>(headlessConfig());
        // The end of the advert is watched below through this engine's own network, so the
        // reference is taken anew in each pass.
        auto& net = adsdk::installSimulatedAdNetwork(*engine, steadyNetwork());
        ASSERT_NO_FATAL_FAILURE(startLoaded());
        for (int slot = 0; slot < 3; ++slot) facade().ShowBannerAd_Admob(slot);
        ASSERT_TRUE(
            stepUntil(*engine, [&] { return bannerVisible(0) && bannerVisible(1) && bannerVisible(2); }));
        facade().ShowInterstitialAd_Admob(0);
        // The check follows the show directly, so banners must be hidden within the show call and
        // not on a later frame.
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(bannerVisible(slot), c.visibleDuringAdvert[size_t(slot)]) << "slot " << slot;
        ASSERT_TRUE(stepUntil(*engine, [&] { return !net.currentFullScreen(); }));
        // One more step is allowed between the network giving up the screen and the banners being
        // back.
        engine->step();
        for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(bannerVisible(slot)) << "slot " << slot;
    }
}

// Showing a full-screen advert records which banners were up in _bannerShowingForAllADs, and
// closing it restores from that record. A hide made in between does not alter the record, so the
// banner comes back and _bannerShowing is true again.
TEST_F(AdsTest, BannerHiddenWhileAFullScreenAdvertIsUpReturnsWhenItCloses) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    manager().Show_BannerAd(0);
    ASSERT_TRUE(stepUntil(*engine, [&] { return bannerVisible(0); }));
    manager().ShowInterstitialAd(0);
    ASSERT_TRUE(manager()._bannerShowingForAllADs[0]);
    manager().Hide_BannerAd(0);  // the game asks for it to be hidden meanwhile
    // The wait is for the screen to be free, not for the banner, so the checks below test the
    // restored state instead of waiting for it.
    ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
    engine->step();
    EXPECT_TRUE(bannerVisible(0));
    EXPECT_TRUE(manager()._bannerShowing[0]);
}

// A failed load leaves its view in the slot, and an occupied slot is not requested again. Hiding
// and showing therefore keep the same view and the request count at 1; destroying the view empties
// the slot, and the next show brings the count to 2.
TEST_F(AdsTest, FailedBannerViewStaysUntilDestroyed) {
    facadeFields()["TestMode"] = false;
    auto settings = steadyNetwork();
    // A fill of 0 means no banner request is answered with an advert, so the load ends in the
    // error callback.
    settings.fill(AdFormat::Banner) = 0;
    network.setSettings(settings);
    ASSERT_NO_FATAL_FAILURE(start());
    manager().Show_BannerAd(0);
    ASSERT_TRUE(stepUntil(*engine, [&] { return log.contains("Banner ad failed to load with error: "); }));
    // This handle outlasts the slot's own reference, which lets the test ask the view whether it
    // was destroyed after the slot has been emptied.
    const auto view = manager()._bannerViews[0];
    manager().Hide_BannerAd(0);
    manager().Show_BannerAd(0);
    EXPECT_EQ(manager()._bannerViews[0], view);
    EXPECT_EQ(loads(AdFormat::Banner), 1);

    manager().Destroy_BannerAd(0);
    EXPECT_FALSE(manager()._bannerViews[0]);
    EXPECT_TRUE(view->isDestroyed());
    EXPECT_FALSE(manager()._bannerShowing[0]);
    manager().Show_BannerAd(0);
    EXPECT_EQ(loads(AdFormat::Banner), 2);
}

// ---- full-screen load cycle ----

TEST_F(AdsTest, InterstitialShowWithNothingHeldRequestsOneLoad) {
    // start() leaves the slots empty, and no time is run afterwards, so the counts below come from
    // the show calls and not from the timed first loading.
    ASSERT_NO_FATAL_FAILURE(start());
    manager().ShowInterstitialAd(0);
    EXPECT_TRUE(log.contains("Interstitial ad at index 0 is not ready yet so Loading it"));
    EXPECT_EQ(loads(AdFormat::Interstitial), 1);
    manager().ShowInterstitialAd(0);
    // The second show finds the load still pending and is turned away by the loading flag, which
    // is why the request count stays at 1.
    EXPECT_EQ(log.count("_Already Loading Interstitial"), 1);
    EXPECT_EQ(loads(AdFormat::Interstitial), 1);
    EXPECT_FALSE(onScreen());
}

// Closing an interstitial does several things before the test sees the event: it destroys the
// spent advert, empties the slot, requests a replacement and allows app-open adverts again.
TEST_F(AdsTest, ClosedInterstitialIsReplacedAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    int closed = 0;
    manager().FullScreenAd_Closed.addListener([&] { ++closed; });
    // Set to true first, so that the false seen after the show must come from the show itself.
    manager().CanShowAppOpen = true;
    const auto spent = manager()._interstitialAd[0];
    manager().ShowInterstitialAd(0);
    EXPECT_FALSE(manager().CanShowAppOpen);
    // Counted while the advert is still up, so the one extra request found later belongs to the
    // close and not to the show.
    const int before = loads(AdFormat::Interstitial);
    ASSERT_TRUE(stepUntil(*engine, [&] { return closed > 0; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(loads(AdFormat::Interstitial), before + 1);
    // The loading flag is already set although the slot is still empty, so the request went out as
    // part of the close.
    EXPECT_TRUE(manager().isLoadingInterstitialAd[0]);
    EXPECT_TRUE(spent->isDestroyed());
    EXPECT_FALSE(manager().holdsAd(AdFormat::Interstitial, 0));
    EXPECT_TRUE(manager().CanShowAppOpen);
    ASSERT_TRUE(stepUntil(*engine, [&] { return manager().holdsAd(AdFormat::Interstitial, 0); }));
    EXPECT_NE(manager()._interstitialAd[0], spent);
}

// Both rewarded formats keep the same contract: a request is answered once, by the reward or by
// the failure. Leaving early counts as a failure, and FullScreenAd_Closed fires once in each case,
// even when the advert could not be shown.
TEST_F(AdsTest, RewardComesOnlyFromTheEarnedRewardCallback) {
    struct Case {
        const char* name;
        bool watchedToEnd;
        double showFailureRate;
        int rewards;
        int failures;  // every request ends in exactly one of the two callbacks
    };
    const Case cases[] = {{"watched to the end", true, 0, 1, 0},
                          {"left early", false, 0, 0, 1},
                          {"failed to show", true, 1, 0, 1}};
    for (const Case& c : cases) {
        for (AdFormat format : {AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(adsdk::toString(format)));
            auto settings = steadyNetwork();
            settings.rewardedWatchedToEnd = c.watchedToEnd;
            settings.showFailureRate = c.showFailureRate;
            engine = std::make_unique<Engine>(headlessConfig());
            adsdk::installSimulatedAdNetwork(*engine, settings);
            ASSERT_NO_FATAL_FAILURE(startLoaded());
            int closed = 0;
            manager().FullScreenAd_Closed.addListener([&] { ++closed; });
            CallbackCounts counts;
            if (format == AdFormat::Rewarded)
                manager().ShowRewardedAd(0, counts.reward(), counts.failed());
            else
                manager().ShowRewardedInterstitalAd(0, counts.reward(), counts.failed());
            ASSERT_TRUE(stepUntil(*engine, [&] { return closed > 0; }));
            // The extra second gives a late or repeated callback time to appear before the counts
            // are checked, and gives the replacement advert time to load for the holdsAd check.
            runSeconds(1);
            EXPECT_EQ(counts.rewards, c.rewards);
            EXPECT_EQ(counts.failures, c.failures);
            EXPECT_EQ(closed, 1);
            // Closing or failing frees the slot for its next advert, which is requested at once.
            EXPECT_TRUE(manager().holdsAd(format, 0));
        }
    }
}

TEST_F(AdsTest, RewardedShowWithNothingHeldFailsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    CallbackCounts counts;
    manager().ShowRewardedAd(0, counts.reward(), counts.failed());
    manager().ShowRewardedInterstitalAd(0, counts.reward(), counts.failed());
    // The engine has not been stepped since the shows, so both failures must arrive inside the
    // calls.
    EXPECT_EQ(counts.failures, 2);
    EXPECT_TRUE(log.contains("Rewarded ad at index 0 is not ready yet so Loading it"));
    EXPECT_TRUE(log.contains("Rewarded Interstitial ad at index0 is not ready yet so Loading it"));
    // Eight seconds outlast the loads that the refused shows started and the timed first loading.
    // Adverts arriving in that time must not be shown for the old requests or answer them again.
    runSeconds(8);
    EXPECT_EQ(counts.rewards, 0);
    EXPECT_EQ(counts.failures, 2);
}

// An empty unit list gives the format no slots at all. The show must still answer its caller with
// one failure, and must not send a request.
TEST_F(AdsTest, RewardedInterstitialWithoutSlotsLogsAndAnswersWithTheFailure) {
    managerFields()["_RewardedInterstitalAdUnit"] = Json::array();
    ASSERT_NO_FATAL_FAILURE(start());
    CallbackCounts counts;
    manager().ShowRewardedInterstitalAd(0, counts.reward(), counts.failed());
    EXPECT_TRUE(log.contains("_RewardedInterstitalAdUnit is Null"));
    EXPECT_EQ(counts.rewards, 0);
    EXPECT_EQ(counts.failures, 1);
    EXPECT_EQ(loads(AdFormat::RewardedInterstitial), 0);
}

// Holding an advert does not mean it can be shown. With an expiry of 5 s, the one held since
// start-up is stale after 6 s, and the show then destroys it and requests another instead of
// presenting it.
TEST_F(AdsTest, HeldAdvertThatCanNoLongerShowIsReplaced) {
    auto settings = steadyNetwork();
    settings.expirySeconds = 5;
    network.setSettings(settings);
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    const auto stale = manager()._interstitialAd[0];
    runSeconds(6);
    ASSERT_FALSE(stale->canShowAd());
    // Taken after the wait, so requests made during those 6 s are not mistaken for the
    // replacement.
    const int before = loads(AdFormat::Interstitial);
    manager().ShowInterstitialAd(0);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(stale->isDestroyed());
    EXPECT_EQ(loads(AdFormat::Interstitial), before + 1);
}

// ---- failed loads ----

TEST_F(AdsTest, FailedOrEmptyLoadsFreeTheSlotForTheNextRequest) {
    // An error rate of 1 makes each load report an error; an empty rate of 1 makes each load call
    // back with neither an advert nor an error. Both must clear the loading flag, or the slot
    // would refuse later requests as already loading.
    struct Case {
        const char* name;
        double errorRate, emptyRate;
        std::vector<std::string> lines;
    };
    // The lines are compared as written, spacing included: "Interstitial ad  0" has two spaces.
    const std::vector<Case> cases = {
        {"error",
         1,
         0,
         {"Interstitial ad 0 failed to load an ad with error : ",
          "Rewarded ad failed to load an ad with error : ",
          "RewardedInterstital ad failed to load with error: Network error."}},
        {"neither advert nor error",
         0,
         1,
         {"Unexpected error: Interstitial ad  0 load event fired with null ad and null error.",
          "Unexpected error: Rewarded load event fired with null ad and null error.",
          "RewardedInterstital ad failed to load."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = steadyNetwork();
        settings.faults.loadErrorRate = c.errorRate;
        settings.faults.emptyLoadRate = c.emptyRate;
        engine = std::make_unique<Engine>(headlessConfig());
        auto& net = adsdk::installSimulatedAdNetwork(*engine, settings);
        ASSERT_NO_FATAL_FAILURE(start());
        // Only what the three loads below write should count, so the start-up lines are dropped.
        log.clear();
        manager().RequestAndLoadInterstitialAd(0);
        manager().RequestAndLoadRewardedAd(0);
        manager().RequestAndLoadRewarded_InterstitalAd(0);
        runSeconds(0.5);
        for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_FALSE(manager().isLoadingInterstitialAd[0]);
        EXPECT_FALSE(manager().isLoadingRewardedAd[0]);
        EXPECT_FALSE(manager().isLoadingRewardedInterstitialAd[0]);
        manager().RequestAndLoadInterstitialAd(0);
        // A second request reaching the network shows that the slot was really freed, not just
        // that its flag reads false.
        EXPECT_EQ(net.stats(AdFormat::Interstitial).loadRequests, 2);
    }
}

// _ExtraErrorLogs works independently of DebugMode, which is off in both passes. With it on, the
// failed interstitial and the failed banner each write one line of each kind, hence 2.
TEST_F(AdsTest, ExtraErrorLinesAreWrittenWhateverDebugModeSays) {
    for (bool extra : {false, true}) {
        SCOPED_TRACE(extra ? "extra lines on" : "extra lines off");
        facadeFields()["DebugMode"] = false;
        managerFields()["_ExtraErrorLogs"] = extra;
        auto settings = steadyNetwork();
        settings.faults.loadErrorRate = 1;
        engine = std::make_unique<Engine>(headlessConfig());
        adsdk::installSimulatedAdNetwork(*engine, settings);
        ASSERT_NO_FATAL_FAILURE(start());
        log.clear();
        manager().RequestAndLoadInterstitialAd(0);
        manager().Show_BannerAd(0);
        runSeconds(0.5);
        EXPECT_EQ(log.count("Load error string: "), extra ? 2 : 0);
        EXPECT_EQ(log.count("Response info: "), extra ? 2 : 0);
        // Lines with this marker stay absent in both passes, so the extra lines do not bring them
        // back.
        EXPECT_EQ(log.count("###ADMOB###"), 0);
    }
}

// ---- refusals ----

struct Refusal {
    const char* name;
    // The counters are passed in so that rewarded shows can hand over their callbacks; the other
    // entries ignore them.
    std::function<void(AdmobManager&, CallbackCounts&)> call;
    const char* line;  // empty: refused without a line
    int failures = 0;  // a refused rewarded show still answers its request
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A new load or show operation needs an entry here to be covered by the low-memory
// test.
const std::vector<Refusal>& everyLoadAndShow() {
    static const std::vector<Refusal> all = {
        {"banner show", [](AdmobManager& m, CallbackCounts&) { m.Show_BannerAd(0); }, ""},
        {"banner load", [](AdmobManager& m, CallbackCounts&) { m.LoadAndShow_BannerAd(0); }, "LowRAM"},
        {"interstitial load", [](AdmobManager& m, CallbackCounts&) { m.RequestAndLoadInterstitialAd(0); },
         "LowRAM so returning without destroy banner"},
        {"interstitial show", [](AdmobManager& m, CallbackCounts&) { m.ShowInterstitialAd(0); },
         "LowRAM so returning without destroy banner"},
        {"rewarded load", [](AdmobManager& m, CallbackCounts&) { m.RequestAndLoadRewardedAd(0); },
         "LowRAM so returning without destroy banner"},
        {"rewarded show",
         [](AdmobManager& m, CallbackCounts& c) { m.ShowRewardedAd(0, c.reward(), c.failed()); },
         "LowRAM so returning without destroy banner", 1},
        {"rewarded interstitial load",
         [](AdmobManager& m, CallbackCounts&) { m.RequestAndLoadRewarded_InterstitalAd(0); },
         "LowRAM so returning without destroy banner"},
        {"rewarded interstitial show",
         [](AdmobManager& m, CallbackCounts& c) { m.ShowRewardedInterstitalAd(0, c.reward(), c.failed()); },
         "LowRAM so returning without destroy banner", 1},
    };
    return all;
}

// Adverts are already held when memory is marked low, so a refused show is due to lowRam and not
// to an empty slot. Refused rewarded shows still call the failure callback.
TEST_F(AdsTest, LowMemoryRefusesEveryLoadAndShow) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    manager().lowRam = true;
    int stats[adsdk::kAdFormatCount];
    // The array is indexed by the numeric value of AdFormat, which the casts here and below assume
    // runs from 0 to kAdFormatCount - 1.
    for (int f = 0; f < adsdk::kAdFormatCount; ++f) stats[f] = network.stats(AdFormat(f)).loadRequests;
    for (const Refusal& r : everyLoadAndShow()) {
        SCOPED_TRACE(r.name);
        log.clear();
        CallbackCounts counts;
        r.call(manager(), counts);
        if (*r.line) {
            EXPECT_TRUE(log.contains(r.line));
        }
        EXPECT_EQ(counts.failures, r.failures);
        EXPECT_FALSE(onScreen());
    }
    // Compared after all the calls, so a single request that slipped through in any format would
    // show up.
    for (int f = 0; f < adsdk::kAdFormatCount; ++f)
        EXPECT_EQ(network.stats(AdFormat(f)).loadRequests, stats[f]);
    // The banner show must be refused before it creates a view, not merely before it sends a
    // request.
    EXPECT_FALSE(manager()._bannerViews[0]);
}

// Operations that take a slot number check it first, log one warning with their own name and
// change nothing. Rewarded shows also call the failure callback, so their caller is not left
// waiting.
TEST_F(AdsTest, SlotOutsideTheConfiguredUnitsIsRefusedWithAWarning) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    struct Case {
        // The name does double duty: it labels the trace and is the operation name expected in the
        // warning, so it must match the method's spelling exactly.
        const char* name;
        std::function<void(AdmobManager&, int, CallbackCounts&)> call;
        int failures;
    };
    const std::vector<Case> cases = {
        {"Show_BannerAd", [](AdmobManager& m, int i, CallbackCounts&) { m.Show_BannerAd(i); }, 0},
        {"Hide_BannerAd", [](AdmobManager& m, int i, CallbackCounts&) { m.Hide_BannerAd(i); }, 0},
        {"Destroy_BannerAd", [](AdmobManager& m, int i, CallbackCounts&) { m.Destroy_BannerAd(i); }, 0},
        {"LoadAndShow_BannerAd", [](AdmobManager& m, int i, CallbackCounts&) { m.LoadAndShow_BannerAd(i); },
         0},
        {"RequestAndLoadInterstitialAd",
         [](AdmobManager& m, int i, CallbackCounts&) { m.RequestAndLoadInterstitialAd(i); }, 0},
        {"ShowInterstitialAd", [](AdmobManager& m, int i, CallbackCounts&) { m.ShowInterstitialAd(i); }, 0},
        {"DestroyInterstitialAd", [](AdmobManager& m, int i, CallbackCounts&) { m.DestroyInterstitialAd(i); },
         0},
        {"RequestAndLoadRewardedAd",
         [](AdmobManager& m, int i, CallbackCounts&) { m.RequestAndLoadRewardedAd(i); }, 0},
        {"ShowRewardedAd",
         [](AdmobManager& m, int i, CallbackCounts& c) { m.ShowRewardedAd(i, c.reward(), c.failed()); }, 1},
        {"RequestAndLoadRewarded_InterstitalAd",
         [](AdmobManager& m, int i, CallbackCounts&) { m.RequestAndLoadRewarded_InterstitalAd(i); }, 0},
        {"ShowRewardedInterstitalAd",
         [](AdmobManager& m, int i, CallbackCounts& c) {
             m.ShowRewardedInterstitalAd(i, c.reward(), c.failed());
         },
         1},
        {"DestroyRewarded_InterstitalAd",
         [](AdmobManager& m, int i, CallbackCounts&) { m.DestroyRewarded_InterstitalAd(i); }, 0},
    };
    for (const Case& c : cases) {
        // -1 is just below the range, 3 is the first number past the three banner slots, and 1000
        // is far outside.
        for (int slot : {-1, 3, 1000}) {
            SCOPED_TRACE(testing::Message() << c.name << "(" << slot << ")");
            log.clear();
            CallbackCounts counts;
            c.call(manager(), slot, counts);
            // Exactly one warning means that an operation which passes its work to another must
            // stop at its own check, or the inner call would warn again.
            EXPECT_EQ(log.countLevel(LogLevel::Warning), 1);
            EXPECT_TRUE(log.contains(std::string("AdmobManager.") + c.name + ": "));
            EXPECT_EQ(counts.failures, c.failures);
        }
    }
    EXPECT_FALSE(onScreen());
}

// Quitting destroys the held full-screen adverts and empties their slots, while a banner view
// stays in its slot undestroyed.
TEST_F(AdsTest, QuitDestroysHeldFullScreenAdvertsAndLeavesBannerViews) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    manager().Show_BannerAd(0);
    ASSERT_TRUE(stepUntil(*engine, [&] { return bannerVisible(0); }));
    // These handles are taken before the quit because the manager's slots no longer lead to the
    // adverts afterwards.
    const auto interstitial = manager()._interstitialAd[0];
    const auto rewarded = manager()._rewardedAd[0];
    const auto rewardedInterstitial = manager()._rewardedInterstitialAd[0];
    engine->quit();
    // The results are checked after one more step, which gives the quit a frame to be carried out.
    engine->step();
    EXPECT_TRUE(interstitial->isDestroyed());
    EXPECT_TRUE(rewarded->isDestroyed());
    EXPECT_TRUE(rewardedInterstitial->isDestroyed());
    EXPECT_FALSE(manager().holdsAd(AdFormat::Interstitial, 0));
    EXPECT_FALSE(manager()._bannerViews[0]->isDestroyed());
}

// ---- scene wiring ----

TEST_F(AdsTest, SceneButtonsReachTheFacadeByOperationName) {
    // One button carries two onClick entries, each naming an object path, a component, an
    // operation and its argument. The button has to be in the scene before start-up, since the
    // engine loads the objects from there.
    scene["objects"].push_back(Json::parse(R"({"name": "BannerButtons", "components": [
        {"type": "Button", "fields": {"onClick": [
            {"object": "/AdServices", "component": "AdsController", "op": "ShowBannerAd_Admob", "arg": 2},
            {"object": "/AdServices", "component": "AdsController", "op": "ShowInterstitialAd_Loading_Admob", "arg": 0}]}}]})"));
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    // A single invoke runs both entries. The first must deliver its argument 2 as the banner slot,
    // and the second must bring up the panel.
    test::require<Button>(*engine, "BannerButtons").onClick.invoke();
    EXPECT_TRUE(manager()._bannerShowing[2]);
    EXPECT_TRUE(panel().activeSelf());
}

}  // namespace
}  // namespace hw::test
