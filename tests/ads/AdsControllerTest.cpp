// The ad facade: the singleton and remove-ads state, the loading countdown, the combined
// rewarded show and the priority walk, on the fixture scene with the simulated network.

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// ---- singleton, saved flags, logging ----

TEST(AdsFacadeCore, OnlyTheValueOneSetsARemoveAdsFlag) {
    // This test uses plain TEST, not the AdsTest fixture whose constructor registers the types, so
    // it must register them itself before the scene text names them. Repeated calls return early.
    registerAdsTestTypes();
    struct Case {
        std::optional<int> stored;  // none: a first run
        bool expected;
    };
    // The flag is compared with 1 and not merely tested for non-zero: 2 and -1 are stored values
    // that must still read as false.
    const Case cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "first run");
        Engine engine(headlessConfig());
        adsdk::installSimulatedAdNetwork(engine, steadyNetwork());
        // The flags have to be in the store before the scene is loaded. No frame is stepped before
        // the checks below, so both components must have read them during the load itself.
        if (c.stored) {
            engine.savedState().setInt("AdsRemoved", *c.stored);
            engine.savedState().setInt("AdsRemovedAll", *c.stored);
        }
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, adsFixtureScene().dump(), error)) << error;
        auto& facade = test::require<AdsController>(engine, "AdServices");
        auto& manager = test::require<AdmobManager>(engine, "AdServices");
        EXPECT_EQ(facade._adsRemoved, c.expected);
        EXPECT_EQ(facade._adsRemovedAll, c.expected);
        // The manager's copies are taken at creation.
        EXPECT_EQ(manager._adsRemoved, c.expected);
        EXPECT_EQ(manager._adsRemovedAll, c.expected);
        EXPECT_TRUE(engine.savedState().hasKey("AdsRemoved"));
        EXPECT_TRUE(engine.savedState().hasKey("AdsRemovedAll"));
        // The default of 99 would give away a missing key. A first run must have written 0, while
        // 2 and -1 stay in the store as they were, although the flags read false.
        EXPECT_EQ(engine.savedState().getInt("AdsRemoved", 99), c.stored.value_or(0));
    }
}

TEST_F(AdsTest, SecondFacadeDestroysItsOwnObjectAndTheFirstKeepsItsFlags) {
    ASSERT_NO_FATAL_FAILURE(start());
    AdsController* first = &facade();
    ASSERT_EQ(AdsController::Instance, first);
    EXPECT_TRUE(object("").survivesSceneLoad());
    // Sets both flags in memory. The zeros written to the store below then disagree with them, so
    // a second facade that reread the store into the first one would show up as a flag turned
    // false.
    first->RemoveAds_All();
    // A later scene brings its own facade; what it reads from the store must not matter.
    engine->savedState().setInt("AdsRemoved", 0);
    engine->savedState().setInt("AdsRemovedAll", 0);
    std::string error;
    ASSERT_TRUE(loadSceneText(*engine, R"({"name": "Later", "objects": [
        {"name": "SecondAds", "components": [{"type": "AdsController", "fields": {"DebugMode": false}}]}]})",
                              error))
        << error;
    // The surplus object is looked up only after a frame has run, since the test leaves its
    // destruction until then.
    engine->step();
    EXPECT_EQ(engine->find("SecondAds"), nullptr);
    EXPECT_EQ(AdsController::Instance, first);
    EXPECT_TRUE(first->_adsRemoved);
    EXPECT_TRUE(first->_adsRemovedAll);
    // The later scene sets DebugMode to false, so a value still true shows that the first facade
    // took over nothing from the second.
    EXPECT_TRUE(first->DebugMode);
}

TEST_F(AdsTest, DebugModeGatesTheFacadeAndManagerLines) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug on" : "debug off");
        // The JSON is patched before start() because the scene text is dumped from it there; a
        // later change would not reach the components.
        facadeFields()["DebugMode"] = debug;
        // The fixture's network reference was bound to the engine being replaced here. From this
        // point the test must not use it, nor helpers such as onScreen() and loads() that read it.
        engine = std::make_unique<Engine>(headlessConfig());
        adsdk::installSimulatedAdNetwork(*engine, steadyNetwork());
        ASSERT_NO_FATAL_FAILURE(start());
        // Start-up writes framed lines too, so they are dropped and the counts below cover just
        // the three calls that follow.
        log.clear();
        facade().PrintStatus("hello", true);
        facade().ShowBannerAd_Admob(0);
        manager().PrintStatus("there");
        EXPECT_EQ(log.count("###AdsController### hello"), debug ? 1 : 0);
        EXPECT_EQ(log.count("###ADMOB### there ###ADMOB###"), debug ? 1 : 0);
        EXPECT_EQ(log.count("###ADMOB### Show_BannerAd [0] Called ###ADMOB###"), debug ? 1 : 0);
    }
}

// ---- the loading countdown ----

TEST_F(AdsTest, DefaultCountdownTicksInRealTimeWhileGameTimeStandsStill) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    const double gameTimeBefore = engine->time().time();
    facade().ShowInterstitialAd_Loading_Admob(0);
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_TRUE(object("Overlay/Backdrop").activeSelf());
    EXPECT_EQ(engine->time().timeScale(), 0.f);

    // The first value is taken before any frame runs, then a value is appended only when the text
    // changes. The sixty or so frames that show the same digit therefore add one entry.
    std::vector<std::string> shown{counter()};
    int frames = 0;
    // The frame limit ends the loop if the panel never closes; the frame count check below then
    // fails instead of the test hanging.
    while (panel().activeSelf() && frames < 600) {
        engine->step();
        ++frames;
        if (counter() != shown.back()) shown.push_back(counter());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    // The fixture sets no _CountdownTime, so this is the default of three seconds: 3 x 60 frames =
    // 180, with two frames of tolerance at the ends.
    EXPECT_NEAR(frames, 180, 2);
    // Game time is compared for equality, not nearness: with the time scale at 0 the whole
    // countdown must add nothing to it.
    EXPECT_DOUBLE_EQ(engine->time().time(), gameTimeBefore);
    EXPECT_EQ(engine->time().timeScale(), 1.f);
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
}

TEST_F(AdsTest, CountdownsRestoreTheTimeScaleByTheirOwnRule) {
    // keepsPausedGame tells the two restore rules apart. The Admob countdowns put back the scale
    // they found, the all-networks ones set it to 1 whatever it was.
    struct Case {
        const char* name;
        std::function<void(AdsController&)> request;
        bool keepsPausedGame;
    };
    const std::vector<Case> cases = {
        {"interstitial", [](AdsController& f) { f.ShowInterstitialAd_Loading_Admob(0); }, true},
        {"rewarded", [](AdsController& f) { f.ShowRewardedAd_Loading_Admob(0, nullptr); }, true},
        {"rewarded interstitial",
         [](AdsController& f) { f.ShowRewardedInterstitialAd_Loading_Admob(0, nullptr); }, true},
        {"interstitial, all networks", [](AdsController& f) { f.ShowInterstitialAd_Loading_All(0); }, false},
        {"rewarded, all networks", [](AdsController& f) { f.ShowRewardedAd_Loading_All(0, nullptr); }, false},
    };
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    for (const Case& c : cases) {
        for (float before : {1.f, 0.f}) {
            SCOPED_TRACE(std::string(c.name) + (before == 0.f ? ", game paused" : ", game running"));
            engine->time().setTimeScale(before);
            c.request(facade());
            // This wait ends even in the rows that begin with a paused game, because the countdown
            // does not depend on the time scale.
            ASSERT_TRUE(stepUntil(*engine, [&] { return !panel().activeSelf(); }));
            // The condition is (before == 0 and keepsPausedGame). A paused game gives 0 after
            // "interstitial" but 1 after "interstitial, all networks"; a running game gives 1 in
            // every row.
            const float expected = before == 0.f && c.keepsPausedGame ? 0.f : 1.f;
            EXPECT_EQ(engine->time().timeScale(), expected);
            // Let the advert finish and the slot reload before the next row.
            ASSERT_TRUE(stepUntil(*engine, [&] {
                return !onScreen() && manager().holdsAd(AdFormat::Interstitial, 0) &&
                       manager().holdsAd(AdFormat::Rewarded, 0) &&
                       manager().holdsAd(AdFormat::RewardedInterstitial, 0);
            }));
        }
    }
}

TEST_F(AdsTest, ShowWhenLoadedWithAHeldAdvertEndsInTheStartingCall) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    int shownEvents = 0;
    facade().OnShowInterstitialAd.addListener([&] { ++shownEvents; });
    auto& probe = test::require<ActivityProbe>(panel());
    // The panel goes on and off within a single call, which activeSelf() cannot reveal afterwards.
    // The probe counts each switch-on, so one more visit proves that the panel was up.
    const int visitsBefore = probe.enabled;

    facade().ShowInterstitialAd_Loading_Admob_Custom(0, false, true, true, true);

    EXPECT_EQ(probe.enabled, visitsBefore + 1);  // the panel was up ...
    EXPECT_FALSE(panel().activeSelf());          // ... and is down again, in the same call
    // The counter jumps straight to 0 instead of staying at 3, so an early end leaves the same
    // text as a full countdown.
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(engine->time().timeScale(), 1.f);
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
    EXPECT_EQ(shownEvents, 1);
}

TEST_F(AdsTest, ShowWhenLoadedEndsAtTheFirstTickAfterTheAdvertArrives) {
    // start() is used instead of startLoaded() so that the slot is still empty when the countdown
    // begins and the advert has to arrive during it.
    ASSERT_NO_FATAL_FAILURE(start());
    facade().ShowInterstitialAd_Loading_Admob_Custom(0, false, true, true, true);
    EXPECT_EQ(counter(), "3");
    runSeconds(0.5);  // the load (0.25 s) has landed, but the counter only looks once a second
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_TRUE(manager().holdsAd(AdFormat::Interstitial, 0));
    // Together with the half second above this makes 30 + 33 = 63 frames, just past the first
    // one-second tick at frame 60 and far from the full 180.
    runSeconds(0.55);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
}

TEST_F(AdsTest, BarRunsItsFullLengthAfterAnEarlyEnd) {
    auto settings = steadyNetwork();
    // The fixture's usual three seconds would let the advert close before the last checks, which
    // come 3.1 s after the show. Ten seconds keep it up throughout.
    settings.fullScreenSeconds = 10;
    network.setSettings(settings);
    ASSERT_NO_FATAL_FAILURE(startLoaded());

    // The second argument picks the view: with true the bar is active and the counter is not. The
    // advert is already held, so the countdown ends in this call while the bar goes on filling.
    facade().ShowInterstitialAd_Loading_Admob_Custom(0, true, true, true, true);
    ASSERT_EQ(onScreen(), AdFormat::Interstitial);
    EXPECT_TRUE(object("Overlay/TimerPanel/BarView").activeSelf());
    EXPECT_FALSE(object("Overlay/TimerPanel/Counter").activeSelf());
    // The advert is up, so the banner backdrop is shown.
    EXPECT_TRUE(object("Overlay/BannerBlack").activeSelf());

    // After 2.5 of 3 seconds an even fill stands near 0.83, hence the bounds of 0.7 and 1.
    runSeconds(2.5);
    EXPECT_GT(bar(), 0.7f);
    EXPECT_LT(bar(), 1.f);
    EXPECT_TRUE(object("Overlay/BannerBlack").activeSelf());

    // Switched on by hand, so that finding it off below can only come from the end of the bar and
    // not from the early end of the countdown.
    object("Overlay/Backdrop").setActive(true);
    // 150 + 36 = 186 frames have now run, six more than the bar's 180.
    runSeconds(0.6);
    EXPECT_EQ(bar(), 1.f);
    // The bar's end hides both backdrops although the advert is still on screen.
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
    EXPECT_FALSE(object("Overlay/Backdrop").activeSelf());
    EXPECT_FALSE(object("Overlay/BannerBlack").activeSelf());
}

TEST_F(AdsTest, ZeroCountdownShowsAtOnceAndFillsTheBarInItsFirstStep) {
    overlayFields()["_CountdownTime"] = 0;
    overlayFields()["ShowLoadingBar"] = true;
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    // No frame is stepped after this call. The full bar, the closed panel and the advert on screen
    // must all come from the call itself.
    facade().ShowInterstitialAd_Loading_Admob(0);
    EXPECT_EQ(bar(), 1.f);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
}

TEST_F(AdsTest, EmptyInterstitialSlotIsRequestedWhenTheCountdownStarts) {
    ASSERT_NO_FATAL_FAILURE(start());
    // After start() no load has gone out yet, so the slot is empty. The count is read again right
    // after the call, with no frame between, so the extra request belongs to the countdown's
    // start.
    const int before = loads(AdFormat::Interstitial);
    facade().ShowInterstitialAd_Loading_Admob(0);
    EXPECT_EQ(loads(AdFormat::Interstitial), before + 1);
    EXPECT_TRUE(log.contains("RequestAndLoadInterstitialAd in loading"));
    // The load lands during the countdown, which still runs its full length: no early end.
    ASSERT_TRUE(stepUntil(*engine, [&] { return !panel().activeSelf(); }));
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
}

// ---- remove-ads states ----

TEST_F(AdsTest, RemoveAdsExceptRewardedLeavesOnlyTheAdmobRewardedShow) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    facade().ShowBannerAd_Admob(0);
    facade().ShowBannerAd_Admob(2);
    ASSERT_TRUE(stepUntil(*engine, [&] { return bannerVisible(0) && bannerVisible(2); }));

    facade().RemoveAds_ExceptRewarded();
    EXPECT_EQ(engine->savedState().getInt("AdsRemoved"), 1);
    // Checked without stepping a frame: both banners must be gone by the time the call returns.
    EXPECT_TRUE(network.displayedBanners().empty());

    log.clear();
    facade().ShowBannerAd_Admob(0);
    facade().ShowInterstitialAd_Loading_Admob(0);
    facade().ShowInterstitialAd_Admob(0);
    // One line for each of the three calls above, the countdown version included, which must also
    // be refused before it opens its panel.
    EXPECT_EQ(log.count("###AdsController### Ads Removed Through RemoveAds Function"), 3);
    EXPECT_FALSE(panel().activeSelf());
    engine->step();
    EXPECT_TRUE(network.displayedBanners().empty());
    EXPECT_FALSE(onScreen());

    // The two requests get separate counters, so the reward earned by the second cannot be
    // credited to the refused first one.
    CallbackCounts all;
    facade().ShowRewardedAd_All(0, all.reward(), all.failed());
    EXPECT_EQ(all.failures, 1);
    EXPECT_FALSE(onScreen());

    CallbackCounts admob;
    facade().ShowRewardedAd_Admob(0, admob.reward(), admob.failed());
    EXPECT_EQ(onScreen(), AdFormat::Rewarded);
    ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
    EXPECT_EQ(admob.rewards, 1);
    EXPECT_EQ(admob.failures, 0);
    EXPECT_EQ(all.rewards, 0);
}

// ---- the combined rewarded show ----

TEST_F(AdsTest, RewardedRequestWithNothingHeldFailsAtOnceAndRequestsLoads) {
    for (bool withFailure : {true, false}) {
        SCOPED_TRACE(withFailure ? "with failure callback" : "without failure callback");
        engine = std::make_unique<Engine>(headlessConfig());
        adsdk::SimulatedAdNetwork& net = adsdk::installSimulatedAdNetwork(*engine, steadyNetwork());
        ASSERT_NO_FATAL_FAILURE(start());
        // The callbacks hold this counter's address, so it has to stay in scope while frames run
        // that might still call them.
        CallbackCounts counts;
        facade().ShowRewardedAd_Admob(0, counts.reward(), withFailure ? counts.failed() : nullptr);
        EXPECT_EQ(counts.failures, withFailure ? 1 : 0);
        // start() has sent no loads, so a count of one for each format shows that the refused
        // request itself asked for both kinds.
        EXPECT_EQ(net.stats(AdFormat::Rewarded).loadRequests, 1);
        EXPECT_EQ(net.stats(AdFormat::RewardedInterstitial).loadRequests, 1);
        EXPECT_FALSE(panel().activeSelf());
        // The loads land after 0.25 s, but a failed request is not remembered: eight seconds later
        // still no advert has gone up and no reward was paid.
        runSeconds(8);
        EXPECT_FALSE(net.currentFullScreen());
        EXPECT_EQ(counts.rewards, 0);
    }
}

TEST_F(AdsTest, RewardedRequestFallsBackToAHeldRewardedInterstitial) {
    facadeFields()["TestMode"] = false;
    auto settings = steadyNetwork();
    // A fill of 0 keeps the rewarded slot empty however often it is requested, which leaves the
    // rewarded interstitial as the one advert to fall back on.
    settings.fill(AdFormat::Rewarded) = 0;
    network.setSettings(settings);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(stepUntil(*engine, [&] { return manager().holdsAd(AdFormat::RewardedInterstitial, 0); }));
    ASSERT_FALSE(manager().holdsAd(AdFormat::Rewarded, 0));
    // The unfilled rewarded load must be over first. While it is pending, the show below could not
    // be expected to send the extra request counted afterwards.
    ASSERT_TRUE(stepUntil(*engine, [&] { return !manager().isLoadingRewardedAd[0]; }));

    const int rewardedLoads = loads(AdFormat::Rewarded);
    CallbackCounts counts;
    facade().ShowRewardedAd_Admob(0, counts.reward(), counts.failed());
    EXPECT_EQ(onScreen(), AdFormat::RewardedInterstitial);
    EXPECT_EQ(loads(AdFormat::Rewarded), rewardedLoads + 1);
    EXPECT_TRUE(object("Overlay/BannerBlack").activeSelf());
    ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
    // The callbacks given to the rewarded request are carried over to the fallback: its reward
    // arrives here and the failure callback stays silent.
    EXPECT_EQ(counts.rewards, 1);
    EXPECT_EQ(counts.failures, 0);
}

TEST_F(AdsTest, RewardedSlotOutsideTheUnitsIsRefusedWithTheFailureCallback) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    // The fixture has a single rewarded unit, so 0 is the one valid slot; 1 lies just past the
    // end, -1 below the start and 7 well beyond.
    for (int slot : {1, -1, 7}) {
        SCOPED_TRACE(slot);
        CallbackCounts counts;
        // Cleared for each slot, or the message from an earlier row would satisfy the check for
        // the next.
        log.clear();
        facade().ShowRewardedAd_Admob(slot, counts.reward(), counts.failed());
        EXPECT_EQ(counts.failures, 1);
        EXPECT_TRUE(log.contains("outside"));
        EXPECT_FALSE(onScreen());
    }
}

// ---- the priority walk ----

TEST_F(AdsTest, EmptyPriorityListRefusesEveryAllNetworksShow) {
    // Admob will hold an advert in every full-screen slot 0 here, so the refusals below are due to
    // the empty list alone.
    facadeFields()["adPriority"] = Json::array();
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    CallbackCounts counts;
    facade().ShowInterstitialAd_All(0);
    facade().ShowRewardedAd_All(0, counts.reward(), counts.failed());
    facade().ShowRewardedAd_All(0, counts.reward());
    EXPECT_EQ(log.count("###AdsController### No Ad Network is available"), 1);
    EXPECT_EQ(log.count("###AdsController### No Rewarded Ad Available"), 2);
    // Two rewarded requests are refused and logged, but just the first passes a failure callback;
    // the second must get by without one.
    EXPECT_EQ(counts.failures, 1);
    EXPECT_FALSE(onScreen());
}

TEST_F(AdsTest, AllNetworksShowForwardsWhenAdmobHoldsTheSlot) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    CallbackCounts counts;
    facade().ShowRewardedAd_All(0, counts.reward(), counts.failed());
    EXPECT_EQ(onScreen(), AdFormat::Rewarded);
    ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
    EXPECT_EQ(counts.rewards, 1);
    EXPECT_EQ(counts.failures, 0);
}

// ---- banners around full-screen adverts, as the facade wires them ----

TEST_F(AdsTest, FullScreenAdvertHidesTheBannersBehindTheBlackImageUntilItCloses) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    facade().ShowBannerAd_Admob(0);
    ASSERT_TRUE(stepUntil(*engine, [&] { return bannerVisible(0); }));
    facade().ShowInterstitialAd_Admob(0);
    // The black image and the hidden banner are checked before any frame runs, so both changes
    // must happen while the advert is being shown.
    EXPECT_TRUE(object("Overlay/BannerBlack").activeSelf());
    EXPECT_FALSE(bannerVisible(0));
    ASSERT_TRUE(stepUntil(*engine, [&] { return !onScreen(); }));
    // The banner and the black image are given one frame after the close before they are checked.
    engine->step();
    EXPECT_FALSE(object("Overlay/BannerBlack").activeSelf());
    EXPECT_TRUE(bannerVisible(0));
}

TEST_F(AdsTest, DisabledFacadeNoLongerHearsTheManager) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    // The facade's methods still work when it is disabled, so the advert goes up. What stops is
    // its reaction to the manager's events, which is what turns on the black image.
    facade().setEnabled(false);
    facade().ShowInterstitialAd_Admob(0);
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
    EXPECT_FALSE(object("Overlay/BannerBlack").activeSelf());
}

}  // namespace
}  // namespace hw::test
