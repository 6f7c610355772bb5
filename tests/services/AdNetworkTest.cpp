// The simulated ad network: load outcomes, timing and delivery, full-screen shows, banners,
// paid values, application state and determinism.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "AdTestHelpers.h"
#include "platform/core/Log.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "support/TestSupport.h"

namespace hw::adsdk {

// Found by argument lookup for the (format, case) pairs of the show tests.
static void PrintTo(AdFormat f, std::ostream* os) { *os << toString(f); }

namespace {

using test::kOwnUnitId;
using test::LoadResult;
using test::requestAd;

// The length of one engine frame. Events are delivered once a frame, so the timing tests allow an
// event to be late by up to this much.
constexpr double kFrame = 1.0 / 60.0;

// Equal limits leave nothing to chance: each load takes 0.1 seconds, about six frames, so a test
// can work out when its answer arrives. Tests that need a spread set the two limits apart.
AdNetworkSettings quickSettings() {
    AdNetworkSettings s;
    s.latencyMinSeconds = s.latencyMaxSeconds = 0.1;
    return s;
}

class AdNetworkTest : public testing::Test {
protected:
    void use(const AdNetworkSettings& s) { network.setSettings(s); }
    // Loads and steps until the answer arrives.
    std::shared_ptr<LoadResult> loaded(AdFormat format, const std::string& unitId) {
        // The caller gets the result even when no answer came, with calls still at 0. EXPECT is
        // used below because ASSERT returns without a value, which a function with a result cannot
        // do.
        auto r = requestAd(engine, network, format, unitId);
        EXPECT_TRUE(hw::test::stepUntil(
            engine, [&] { return r->calls > 0; }, 600))
            << toString(format);
        return r;
    }

    // The order of these members matters. The log comes first to outlive the engine, and the
    // network is a reference obtained by installing it into the engine, so the engine has to be
    // constructed before it.
    LogCapture log;
    Engine engine{hw::test::headlessConfig()};
    SimulatedAdNetwork& network = installSimulatedAdNetwork(engine, quickSettings());
};

// ---- load outcomes ----

enum class Expect { Fill, Error, Neither };

// The code is read only for error results, so the filled and empty cases leave it and hasCause at
// their defaults.
struct LoadCase {
    const char* name;
    AdFormat format;
    std::string unitId;
    std::function<void(AdNetworkSettings&)> adjust;
    Expect expect;
    LoadErrorCode code = LoadErrorCode::InternalError;
    bool hasCause = false;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

std::string sample(AdFormat f) { return std::string(sampleAdUnitId(f)); }

// Builds the same eight cases for each format, then the empty answer for the full-screen ones.
// Each case starts from the quick settings and changes only what it is about.
std::vector<LoadCase> loadCases() {
    const auto noFill = [](AdNetworkSettings& s) { s.fillRate.fill(0.0); };
    const auto none = [](AdNetworkSettings&) {};
    std::vector<LoadCase> cases;
    for (int i = 0; i < kAdFormatCount; ++i) {
        const AdFormat f = AdFormat(i);
        // The test's own id gets nothing at this fill rate, as the next case shows, while a sample
        // id is served regardless. Tests that need a certain advert therefore use sample ids.
        cases.push_back({"sample id serves at fill rate 0", f, sample(f), noFill, Expect::Fill});
        cases.push_back(
            {"fill rate 0 gives no fill", f, kOwnUnitId, noFill, Expect::Error, LoadErrorCode::NoFill});
        cases.push_back({"empty id", f, "", none, Expect::Error, LoadErrorCode::InvalidRequest});
        cases.push_back(
            {"malformed id", f, "ca-app-pub-123/456", none, Expect::Error, LoadErrorCode::InvalidRequest});
        // One leading blank makes the id invalid: the network does not trim it, so a stray space
        // in a configuration shows up as an error.
        cases.push_back(
            {"untrimmed id", f, " " + sample(f), none, Expect::Error, LoadErrorCode::InvalidRequest});
        // An app id has a tilde where a unit id has a slash, an easy mix-up when copying ids.
        cases.push_back({"app id instead of unit id", f, "ca-app-pub-3940256099942544~3347511713", none,
                         Expect::Error, LoadErrorCode::InvalidRequest});
        // Takes the next format's sample id. The remainder wraps the last format round to the
        // first, so the index stays in range.
        cases.push_back({"sample id of another format", f, sample(AdFormat((i + 1) % kAdFormatCount)), none,
                         Expect::Error, LoadErrorCode::InvalidRequest});
        // The sample id would be served without the fault, so the error can come only from the
        // injected rate of 1. It is also the one case whose error carries a cause.
        cases.push_back({"injected network error", f, sample(f),
                         [](AdNetworkSettings& s) { s.faults.loadErrorRate = 1; }, Expect::Error,
                         LoadErrorCode::NetworkError, true});
    }
    // An empty answer means that the callback runs with neither an advert nor an error, which
    // callers have to cope with as a third outcome.
    for (AdFormat f : test::kFullScreenFormats)
        cases.push_back({"injected empty answer", f, sample(f),
                         [](AdNetworkSettings& s) { s.faults.emptyLoadRate = 1; }, Expect::Neither});
    return cases;
}

class LoadOutcome : public AdNetworkTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadOutcome, AnswersOnceWithTheExpectedResult) {
    const LoadCase& c = GetParam();
    AdNetworkSettings s = quickSettings();
    // The case changes the settings before they are installed, so they are in force when the load
    // is requested.
    c.adjust(s);
    use(s);
    auto r = loaded(c.format, c.unitId);
    engine.runFrames(30);  // nothing more arrives
    ASSERT_EQ(r->calls, 1);
    switch (c.expect) {
        case Expect::Fill:
            EXPECT_FALSE(r->error);
            if (c.format == AdFormat::Banner) {
                EXPECT_TRUE(r->bannerLoaded);
            } else {
                ASSERT_TRUE(r->ad);
                EXPECT_EQ(r->ad->format(), c.format);
                EXPECT_EQ(r->ad->adUnitId(), c.unitId);
                // A freshly loaded advert can be shown at once; FullScreenShow checks that this
                // ends with the first show.
                EXPECT_TRUE(r->ad->canShowAd());
                EXPECT_FALSE(r->ad->responseInfo().responseId.empty());
            }
            break;
        case Expect::Error: {
            EXPECT_FALSE(r->ad);
            ASSERT_TRUE(r->error);
            const LoadAdError& e = *r->error;
            EXPECT_EQ(e.code, int(c.code));
            EXPECT_FALSE(e.domain.empty());
            EXPECT_FALSE(e.message.empty());
            // The cause has to be present exactly when the case says so, so an unexpected one
            // fails as well.
            EXPECT_EQ(bool(e.cause), c.hasCause);
            const std::string text = e.toString();
            EXPECT_NE(text.find(e.message), std::string::npos) << text;
            EXPECT_NE(text.find("Response Info"), std::string::npos) << text;
            // No fill is an answer from the network, so it comes with a response id although there
            // is no advert.
            if (c.code == LoadErrorCode::NoFill) {
                EXPECT_FALSE(e.responseInfo.responseId.empty());
            }
            if (c.hasCause) {
                EXPECT_NE(text.find(e.cause->message), std::string::npos) << text;
            }
            break;
        }
        case Expect::Neither:
            EXPECT_FALSE(r->ad);
            EXPECT_FALSE(r->error);
            break;
    }
    // Whatever the outcome, the load must be taken off the count of those in flight; one forgotten
    // path would leave it above zero for good.
    EXPECT_EQ(network.stats(c.format).loadsInFlight, 0);
    EXPECT_EQ(log.count("AdNetwork: "), 1) << "one log line per load result";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadOutcome, testing::ValuesIn(loadCases()), [](const auto& p) {
    std::string name = fmt::format("{}_{}", toString(p.param.format), p.param.name);
    // Test names may hold only letters, digits and underscores, so "empty id" becomes "empty_id".
    // The cast is needed because isalnum is undefined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// ---- timing and delivery ----

class LoadLatency : public AdNetworkTest, public testing::WithParamInterface<double> {};

TEST_P(LoadLatency, AnswersInTheFirstFrameAfterTheLatency) {
    AdNetworkSettings s = quickSettings();
    s.latencyMinSeconds = s.latencyMaxSeconds = GetParam();
    use(s);
    // Some frames go by first, so the latency is measured from the moment of the request and not
    // from the engine's start at zero.
    engine.runFrames(10);
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        const double start = engine.time().realTime();
        auto r = requestAd(engine, network, f, kOwnUnitId);
        EXPECT_EQ(r->calls, 0) << "never inside the load call";
        ASSERT_TRUE(hw::test::stepUntil(
            engine, [&] { return r->calls > 0; }, 1000));
        // With a latency of 0.5 the answer must come between 0.5 and about 0.517 seconds after the
        // request. The tiny margin absorbs rounding in the summed frame times.
        EXPECT_GE(r->realTime, start + GetParam() - 1e-6) << toString(f);
        EXPECT_LT(r->realTime, start + GetParam() + kFrame + 1e-6) << toString(f);
    }
}

// Zero is included because even an answer without latency must wait for the queue instead of
// arriving inside the load call.
INSTANTIATE_TEST_SUITE_P(Seconds, LoadLatency, testing::Values(0.0, 0.5, 1.0, 2.25));

TEST_F(AdNetworkTest, LatencyIsRealTimeAndDrawnFromTheRange) {
    AdNetworkSettings s = quickSettings();
    s.latencyMinSeconds = 0.5;
    s.latencyMaxSeconds = 1.5;
    use(s);
    engine.time().setTimeScale(0);  // the game's pause does not hold the network back
    std::vector<std::shared_ptr<LoadResult>> results;
    for (int i = 0; i < 20; ++i)
        results.push_back(requestAd(engine, network, AdFormat::Interstitial, kOwnUnitId));
    EXPECT_EQ(network.stats(AdFormat::Interstitial).loadsInFlight, 20);
    // The slowest load may take 1.5 seconds plus one frame, about 1.517, so 1.6 seconds is enough
    // for all twenty.
    engine.runRealSeconds(1.6);
    std::set<long> distinctFrames;
    for (const auto& r : results) {
        ASSERT_EQ(r->calls, 1);
        // No frame has run before the requests, so they were made at time zero and the arrival
        // times can be compared with the range directly.
        EXPECT_GE(r->realTime, 0.5 - 1e-6);
        EXPECT_LT(r->realTime, 1.5 + kFrame + 1e-6);
        // Turns the time into a frame number, so 0.75 seconds gives 45. Arrivals in the same frame
        // count once, and a fixed latency would leave a single entry.
        distinctFrames.insert(std::lround(r->realTime * 60));
    }
    EXPECT_GT(distinctFrames.size(), 5u) << "latencies spread over the range";
}

// Counts the frame's after-all-updates hooks, to see where in the frame a callback runs.
class LateCounter : public Component {
public:
    uint64_t lateUpdates = 0;
    void onLateUpdate() override { ++lateUpdates; }
};

TEST_F(AdNetworkTest, CallbacksRunFromTheMainThreadQueueAtTheEndOfTheFrame) {
    // Added before the first step, so its count rises together with the frame count. The two are
    // equal only once the late updates of the current frame have run.
    auto& counter = engine.createObject("counter").addComponent<LateCounter>();
    engine.step();
    std::vector<std::string> seen;
    // Notes the event's name and whether the late updates were already done, so one comparison at
    // the end checks both the order and the place in the frame.
    const auto where = [&](const char* what) {
        // The frame's late updates have run: this is step 9, the main-thread queue.
        seen.push_back(fmt::format("{} {}", what,
                                   counter.lateUpdates == engine.time().frameCount() ? "queue" : "early"));
    };
    // The callbacks refer to local variables, which is possible because the engine is stepped only
    // while this test body is running.
    network.loadInterstitialAd(sample(AdFormat::Interstitial), {},
                               [&](std::shared_ptr<InterstitialAd> ad, const std::optional<LoadAdError>&) {
                                   where("loaded");
                                   // The listeners are attached before show(), so neither event
                                   // can be missed.
                                   ad->onAdFullScreenContentOpened.add([&] { where("opened"); });
                                   ad->onAdFullScreenContentClosed.add([&] { where("closed"); });
                                   ad->show();
                                   EXPECT_EQ(seen.size(), 1u) << "opened is not raised inside show()";
                               });
    // Requested after the load but answered later, which shows that the queue follows due times
    // and not simply the order of the calls.
    network.initialize([&](const std::optional<InitializationStatus>&) { where("started"); });
    EXPECT_TRUE(seen.empty());
    engine.runRealSeconds(5);
    // The load answers after 0.1 s; the opened event of the show inside that callback waits
    // for the next frame's queue, ahead of the start at 0.3 s.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"loaded queue", "opened queue", "started queue", "closed queue"}));
}

// ---- full-screen shows ----

struct ShowCase {
    // The last field matters only for the two formats that give rewards; the test combines it with
    // the format to decide whether a reward is due.
    const char* name;
    std::function<void(AdNetworkSettings&)> adjust;
    bool expectShown;
    bool rewardWhenRewarded;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// Each parameter is a pair, so every show case runs for every full-screen format.
class FullScreenShow : public AdNetworkTest,
                       public testing::WithParamInterface<std::tuple<AdFormat, ShowCase>> {};

TEST_P(FullScreenShow, RaisesItsEventsInOrderAndClosesByItself) {
    const auto& [format, c] = GetParam();
    AdNetworkSettings s = quickSettings();
    s.fullScreenSeconds = 2;
    // Equal limits fix the payment at 1500 micros, so the paid event can be compared as plain
    // text.
    s.paidMicrosMin = s.paidMicrosMax = 1500;
    // Applied after the test's own values, so a case can override them.
    c.adjust(s);
    use(s);
    auto r = loaded(format, sample(format));
    ASSERT_TRUE(r->ad);
    std::vector<std::string> events;
    // The trace is attached before the show, since a listener added later could miss the first
    // events.
    test::traceEvents(*r->ad, events);
    int rewards = 0;
    // Stays at -1 if the advert never closes, which the lower bound on the closing time then
    // catches.
    double closedAt = -1;
    r->ad->onAdFullScreenContentClosed.add([&] { closedAt = engine.time().realTime(); });
    const double shownAt = engine.time().realTime();
    test::showAd(*r->ad, [&](const Reward& reward) {
        ++rewards;
        events.push_back("reward");
        EXPECT_EQ(reward.type, s.rewardType);
        EXPECT_EQ(reward.amount, s.rewardAmount);
    });
    // Checked before any frame has run: the show call itself uses the advert up, even when the
    // show is going to fail.
    EXPECT_FALSE(r->ad->canShowAd()) << "an advert is shown once, or fails once";
    // The advert counts as on screen from the call on, while its opened event follows later
    // through the queue.
    EXPECT_EQ(network.currentFullScreen().has_value(), c.expectShown);
    // Twice the two seconds of display, so an advert that closes late or raises something twice is
    // still seen.
    engine.runRealSeconds(4);

    const bool rewarded = format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
    // A reward is due only if the advert appeared, the format gives one and the viewer stayed to
    // the end.
    const bool expectReward = c.expectShown && rewarded && c.rewardWhenRewarded;
    std::vector<std::string> expected;
    if (!c.expectShown) {
        // A failed show raises this one event: nothing was opened, so nothing is paid, rewarded or
        // closed.
        expected = {"failed 0"};
    } else {
        expected = {"opened", "paid 1500 USD"};
        // The reward comes before the closed event, so a game that resumes on closed has already
        // been told of it.
        if (expectReward) expected.push_back("reward");
        expected.push_back("closed");
        EXPECT_GE(closedAt, shownAt + 2 - 1e-6);
        EXPECT_LT(closedAt, shownAt + 2 + kFrame + 1e-6);
    }
    EXPECT_EQ(events, expected);
    EXPECT_EQ(rewards, expectReward ? 1 : 0);
    EXPECT_FALSE(network.currentFullScreen());
    // The network's own count of rewards must agree with the callbacks that were received.
    EXPECT_EQ(network.stats(format).rewards, rewards);
}

// A viewer who leaves early still produces the opened, paid and closed events; only the reward is
// missing.
std::vector<ShowCase> showCases() {
    return {{"watched", [](AdNetworkSettings&) {}, true, true},
            {"left early", [](AdNetworkSettings& s) { s.rewardedWatchedToEnd = false; }, true, false},
            {"show fails", [](AdNetworkSettings& s) { s.showFailureRate = 1; }, false, false}};
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreenShow,
                         testing::Combine(testing::ValuesIn(test::kFullScreenFormats),
                                          testing::ValuesIn(showCases())),
                         [](const auto& p) {
                             // Built from the format and the case name, since the case name alone
                             // would repeat for each format.
                             std::string name = fmt::format("{}_{}", toString(std::get<0>(p.param)),
                                                            std::get<1>(p.param).name);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Shows the network refuses: each fails through the failed-to-show event, without closed.
struct RefusalCase {
    // Each case puts a loaded advert into a situation where show() must refuse. The test then
    // expects a single failed event with the given code.
    const char* name;
    // Brings the held advert (and the network) into the refused situation.
    std::function<void(Engine&, SimulatedAdNetwork&, FullScreenAd&)> prepare;
    ShowErrorCode code;
    bool advertStillShowable;  // the refusal is about the situation, not the advert
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ShowRefusal : public AdNetworkTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ShowRefusal, FailsToShowWithItsCode) {
    AdNetworkSettings s = quickSettings();
    // Short enough for the expired case to reach. ShownBefore also runs past these two seconds and
    // still expects AdReused, so having been shown takes precedence over having expired.
    s.expirySeconds = 2;
    use(s);
    auto r = loaded(AdFormat::Rewarded, sample(AdFormat::Rewarded));
    ASSERT_TRUE(r->ad);
    GetParam().prepare(engine, network, *r->ad);
    std::vector<std::string> events;
    // Attached after the preparation, so the successful first show of ShownBefore does not end up
    // in the list.
    test::traceEvents(*r->ad, events);
    bool rewarded = false;
    // Tells the two kinds of refusal apart: an expired or used advert says beforehand that it
    // cannot be shown, while one held back by another advert or the background still reports that
    // it can.
    EXPECT_EQ(r->ad->canShowAd(), GetParam().advertStillShowable);
    test::showAd(*r->ad, [&](const Reward&) { rewarded = true; });
    engine.runRealSeconds(5);
    // Comparing the whole list also rules out opened and closed events, which a refused show must
    // not raise.
    EXPECT_EQ(events, std::vector<std::string>{fmt::format("failed {}", int(GetParam().code))});
    EXPECT_FALSE(rewarded);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowRefusal,
                         testing::Values(RefusalCase{"Expired",
                                                     [](Engine& e, SimulatedAdNetwork&, FullScreenAd& ad) {
                                                         // The advert is still showable after 1.9 seconds;
                                                         // the next 0.2 take it to 2.1 and past the limit of
                                                         // 2.
                                                         e.runRealSeconds(1.9);
                                                         EXPECT_TRUE(ad.canShowAd());
                                                         e.runRealSeconds(0.2);
                                                     },
                                                     ShowErrorCode::AdNotReady, false},
                                         RefusalCase{"ShownBefore",
                                                     [](Engine& e, SimulatedAdNetwork&, FullScreenAd& ad) {
                                                         test::showAd(ad);
                                                         e.runRealSeconds(3.5);  // shown and closed again
                                                     },
                                                     ShowErrorCode::AdReused, false},
                                         RefusalCase{"AnotherOnScreen",
                                                     [](Engine& e, SimulatedAdNetwork& n, FullScreenAd&) {
                                                         // A second advert is loaded and put on screen while
                                                         // the one under test is only held. An ASSERT in here
                                                         // ends just this preparation, and its failure is
                                                         // still reported.
                                                         auto other =
                                                             requestAd(e, n, AdFormat::Interstitial,
                                                                       sample(AdFormat::Interstitial));
                                                         ASSERT_TRUE(hw::test::stepUntil(
                                                             e, [&] { return other->calls > 0; }));
                                                         test::showAd(*other->ad);
                                                         ASSERT_TRUE(n.currentFullScreen());
                                                     },
                                                     ShowErrorCode::AnotherAdShowing, true},
                                         RefusalCase{"InBackground",
                                                     [](Engine& e, SimulatedAdNetwork&, FullScreenAd&) {
                                                         // The step after the pause gives the network a frame
                                                         // to take notice before the show is tried.
                                                         e.setApplicationPaused(true);
                                                         e.step();
                                                     },
                                                     ShowErrorCode::AppNotInForeground, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdNetworkTest, DestroyedAdvertsShowNothingAndRaiseNothing) {
    auto r = loaded(AdFormat::Interstitial, sample(AdFormat::Interstitial));
    std::vector<std::string> events;
    test::traceEvents(*r->ad, events);
    // Destroyed with its listeners still attached, so an empty list proves that nothing was raised
    // and not that nobody was listening.
    r->ad->destroy();
    EXPECT_FALSE(r->ad->canShowAd());
    test::showAd(*r->ad);
    engine.runRealSeconds(4);
    EXPECT_TRUE(events.empty());
    // A show after destroy raises no failed event, so this log line is the only trace of the
    // mistake.
    EXPECT_EQ(log.count("show of a destroyed"), 1);

    // Destroyed while on screen: it goes away without a closed event.
    auto r2 = loaded(AdFormat::AppOpen, sample(AdFormat::AppOpen));
    std::vector<std::string> events2;
    test::traceEvents(*r2->ad, events2);
    test::showAd(*r2->ad);
    // One frame lets the opened event through the queue, so the advert is really on screen when it
    // is destroyed.
    engine.step();
    r2->ad->destroy();
    EXPECT_FALSE(network.currentFullScreen());
    engine.runRealSeconds(4);
    // The second entry is not a closed event, which the count below confirms. Code that waits for
    // closed to resume the game gets no such call after destroying an advert.
    ASSERT_EQ(events2.size(), 2u);
    EXPECT_EQ(events2[0], "opened");
    EXPECT_EQ(std::count(events2.begin(), events2.end(), "closed"), 0);
}

TEST_F(AdNetworkTest, TheCloseButtonEndsARewardedAdvertWithoutItsReward) {
    AdNetworkSettings s = quickSettings();
    // Three seconds of display and a close after one second, so the reward at the end has not been
    // reached.
    s.fullScreenSeconds = 3;
    use(s);
    auto r = loaded(AdFormat::Rewarded, sample(AdFormat::Rewarded));
    std::vector<std::string> events;
    test::traceEvents(*r->ad, events);
    int rewards = 0;
    test::showAd(*r->ad, [&](const Reward&) { ++rewards; });
    engine.runRealSeconds(1);
    const auto view = network.currentFullScreen();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->format, AdFormat::Rewarded);
    EXPECT_TRUE(view->testAd);
    // The return value tells whether there was anything to close; the second call, after the
    // advert has gone, gives false.
    EXPECT_TRUE(network.closeCurrent());
    EXPECT_TRUE(network.currentFullScreen()) << "the close arrives through the queue";
    engine.step();
    EXPECT_FALSE(network.currentFullScreen());
    EXPECT_FALSE(network.closeCurrent());
    // Runs past the moment the advert would have ended by itself, to show that neither a late
    // reward nor a second closed event follows.
    engine.runRealSeconds(3);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 1);
}

TEST_F(AdNetworkTest, WithoutAutoCloseTheAdvertStaysUpAfterItsRewardUntilClosed) {
    AdNetworkSettings s = quickSettings();
    // The reward falls due after one second and the run lasts five, so the advert has plenty of
    // time to disappear if it were going to.
    s.fullScreenSeconds = 1;
    s.autoClose = false;
    use(s);
    auto r = loaded(AdFormat::RewardedInterstitial, sample(AdFormat::RewardedInterstitial));
    std::vector<std::string> events;
    test::traceEvents(*r->ad, events);
    test::showAd(*r->ad, [&](const Reward&) { events.push_back("reward"); });
    engine.runRealSeconds(5);
    ASSERT_TRUE(network.currentFullScreen());
    // The reward does not depend on closing: with the automatic close off it has been given and
    // the advert is still up.
    EXPECT_TRUE(network.currentFullScreen()->rewardEarned);
    EXPECT_EQ(events.back(), "reward");
    network.closeCurrent();
    engine.step();
    EXPECT_EQ(events.back(), "closed");
}

// ---- banners ----

TEST_F(AdNetworkTest, BannerShowHideAndDestroy) {
    auto view =
        network.createBannerView(sample(AdFormat::Banner), AdSize::mediumRectangle(), AdPosition::TopLeft);
    // The loads and the payments are counted separately, because showing a view again must raise
    // neither.
    int loadedEvents = 0, paid = 0;
    view->onBannerAdLoaded.add([&] { ++loadedEvents; });
    view->onAdPaid.add([&](const std::optional<AdValue>&) { ++paid; });
    // Visible here means wanted on screen. A new view starts that way, and it is displayed only
    // once it is loaded as well.
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isLoaded());
    view->loadAd({});
    EXPECT_TRUE(network.displayedBanners().empty()) << "nothing to show before it has loaded";
    engine.runRealSeconds(0.5);
    ASSERT_EQ(loadedEvents, 1);
    ASSERT_EQ(network.displayedBanners().size(), 1u);
    const DisplayedBanner shown = network.displayedBanners().front();
    EXPECT_EQ(shown.size, AdSize::mediumRectangle());
    EXPECT_EQ(shown.position, AdPosition::TopLeft);
    EXPECT_TRUE(shown.testAd);
    EXPECT_EQ(paid, 1);

    // Hiding takes effect at once, without a step, and keeps the loaded advert for a later show.
    view->hide();
    EXPECT_TRUE(network.displayedBanners().empty());
    view->show();
    engine.runRealSeconds(0.5);
    EXPECT_EQ(network.displayedBanners().size(), 1u);
    EXPECT_EQ(paid, 1) << "showing the same advert again is no new impression";
    EXPECT_EQ(loadedEvents, 1) << "show does not load";

    view->destroy();
    EXPECT_TRUE(view->isDestroyed());
    EXPECT_TRUE(network.displayedBanners().empty());
    // Neither call may bring a destroyed view back. The load leaves a line in the log, and no
    // loaded event comes.
    view->show();
    view->loadAd({});
    engine.runRealSeconds(1);
    EXPECT_TRUE(network.displayedBanners().empty());
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(log.count("load of a destroyed banner view"), 1);
}

TEST_F(AdNetworkTest, ABannerHiddenBeforeItLoadsStaysHiddenAndMakesNoImpression) {
    for (bool hideInListener : {false, true}) {
        // The listener added below holds a plain pointer. A shared one stored in the view's own
        // listener would keep the view alive for ever.
        auto view = network.createBannerView(sample(AdFormat::Banner), AdSize::banner(), AdPosition::Bottom);
        int paid = 0;
        view->onAdPaid.add([&](const std::optional<AdValue>&) { ++paid; });
        // The game's own rule: a view that loads while not wanted hides itself at once.
        if (hideInListener) view->onBannerAdLoaded.add([v = view.get()] { v->hide(); });
        view->loadAd({});
        if (!hideInListener) view->hide();
        engine.runRealSeconds(0.5);
        // Hiding does not cancel the load: the advert is there, ready for a later show.
        EXPECT_TRUE(view->isLoaded());
        EXPECT_TRUE(network.displayedBanners().empty());
        engine.runRealSeconds(0.5);
        EXPECT_EQ(paid, 0) << hideInListener;
        // The impression is paid when the advert first gets on screen, here one frame after
        // show(), and not when it loads.
        view->show();
        engine.step();
        EXPECT_EQ(paid, 1) << hideInListener;
        // The view is shown by now, so it has to go before the second pass, which expects an empty
        // screen.
        view->destroy();
    }
}

TEST_F(AdNetworkTest, ABannerLoadReplacesTheOneInFlightAndDestroyAbandonsIt) {
    // requestAd has already started one load, so the call on the next line makes a second while
    // the first is in flight. One answer, not two, must arrive.
    auto r = requestAd(engine, network, AdFormat::Banner, sample(AdFormat::Banner));
    r->banner->loadAd({});  // the first load's answer is dropped
    engine.runRealSeconds(0.5);
    EXPECT_EQ(r->calls, 1);

    auto r2 = requestAd(engine, network, AdFormat::Banner, sample(AdFormat::Banner));
    // Destroyed before the 0.1 seconds are over: the answer never comes, and the load must still
    // leave the count of those in flight.
    r2->banner->destroy();
    engine.runRealSeconds(0.5);
    EXPECT_EQ(r2->calls, 0);
    EXPECT_EQ(network.stats(AdFormat::Banner).loadsInFlight, 0);
}

TEST_F(AdNetworkTest, AFailedBannerLoadLeavesAViewWithoutAdvert) {
    AdNetworkSettings s = quickSettings();
    // Only banners lose their fill, and the test's own id is used below because a sample id would
    // be served anyway.
    s.fill(AdFormat::Banner) = 0;
    use(s);
    auto r = loaded(AdFormat::Banner, kOwnUnitId);
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->code, int(LoadErrorCode::NoFill));
    EXPECT_FALSE(r->banner->isLoaded());
    EXPECT_TRUE(network.displayedBanners().empty());
}

TEST_F(AdNetworkTest, AdaptiveBannersTakeTheScreenWidth) {
    auto full =
        network.createBannerView(kOwnUnitId, AdSize::anchoredAdaptive(AdSize::kFullWidth), AdPosition::Top);
    // The full width is replaced by the screen width from the settings as soon as the view is
    // created, before any load.
    EXPECT_EQ(full->size().width, network.settings().screenWidthDp);
    auto narrow = network.createBannerView(kOwnUnitId, AdSize::anchoredAdaptive(500), AdPosition::Top);
    // A width given in numbers is kept as it is. In both cases the height is worked out by the
    // network and must lie between 50 and 90.
    EXPECT_EQ(narrow->size().width, 500);
    for (const auto& v : {full, narrow}) {
        EXPECT_GE(v->size().height, 50);
        EXPECT_LE(v->size().height, 90);
    }
}

TEST_F(AdNetworkTest, DisplayedBannersRefreshWhenSetTo) {
    AdNetworkSettings s = quickSettings();
    s.bannerRefreshSeconds = 2;
    use(s);
    auto r = requestAd(engine, network, AdFormat::Banner, sample(AdFormat::Banner));
    int paid = 0;
    r->banner->onAdPaid.add([&](const std::optional<AdValue>&) { ++paid; });
    engine.runRealSeconds(4.5);  // load, refresh at 2.1, refresh at 4.2
    // Each refresh is a load of its own and takes 0.1 seconds, so the answers come at about 0.1,
    // 2.2 and 4.3 seconds, all within the 4.5 that were run.
    EXPECT_EQ(r->calls, 3);
    EXPECT_EQ(paid, 3);
    r->banner->hide();
    // Six seconds are three refresh periods, so a hidden banner that still refreshed would be
    // noticed.
    engine.runRealSeconds(6);
    EXPECT_EQ(r->calls, 3) << "hidden banners do not refresh";
}

// ---- paid values ----

TEST_F(AdNetworkTest, PaidValuesComeFromTheSettings) {
    AdNetworkSettings s = quickSettings();
    s.fullScreenSeconds = 0.1;
    s.paidMicrosMin = 2000;
    s.paidMicrosMax = 500000;
    s.currencyCode = "EUR";
    s.precision = AdValue::Precision::Precise;
    use(s);
    std::vector<AdValue> values;
    for (int i = 0; i < 30; ++i) {
        auto r = loaded(AdFormat::Interstitial, kOwnUnitId);
        r->ad->onAdPaid.add([&](const std::optional<AdValue>& v) {
            // An ASSERT inside the listener returns from the listener only, which keeps an absent
            // value from being read on the next line.
            ASSERT_TRUE(v);
            values.push_back(*v);
        });
        test::showAd(*r->ad);
        // The advert is up for 0.1 seconds, so it has closed before the next one is shown;
        // otherwise that show would be refused because another is on screen.
        engine.runRealSeconds(0.3);
    }
    ASSERT_EQ(values.size(), 30u);
    std::set<int64_t> distinct;
    for (const AdValue& v : values) {
        EXPECT_GE(v.valueMicros, 2000);
        EXPECT_LE(v.valueMicros, 500000);
        EXPECT_EQ(v.currencyCode, "EUR");
        EXPECT_EQ(v.precision, AdValue::Precision::Precise);
        distinct.insert(v.valueMicros);
    }
    // The range holds 498001 values, so thirty draws hardly ever coincide. Asking for more than
    // twenty different ones leaves room for chance and still catches a constant.
    EXPECT_GT(distinct.size(), 20u);
    EXPECT_EQ(network.stats(AdFormat::Interstitial).paidEvents, 30);
}

TEST_F(AdNetworkTest, AnInjectedFaultPaysWithoutAValue) {
    AdNetworkSettings s = quickSettings();
    s.faults.paidWithoutValueRate = 1;
    use(s);
    auto r = loaded(AdFormat::Banner, sample(AdFormat::Banner));
    std::vector<std::optional<AdValue>> values;
    r->banner->onAdPaid.add([&](const std::optional<AdValue>& v) { values.push_back(v); });
    // Hiding and showing again before the next step must not turn one impression into two.
    r->banner->hide();
    r->banner->show();
    engine.step();
    ASSERT_EQ(values.size(), 1u);
    // The event arrives with an empty optional, so a listener has to test it before reading the
    // value.
    EXPECT_FALSE(values.front());
}

// ---- application state ----

TEST_F(AdNetworkTest, ApplicationStateChangesAreRaisedOnceThroughTheQueue) {
    std::vector<AppState> seen;
    network.onAppStateChanged.add([&](AppState s) { seen.push_back(s); });
    engine.setApplicationPaused(true);
    engine.step();
    // The engine's pause has already been noticed, so this second report of the same state must
    // raise nothing.
    network.notifyAppState(false);  // the same change, reported again
    engine.step();
    EXPECT_EQ(seen, std::vector<AppState>{AppState::Background});
    // Reported by hand while the engine's own flag still says paused. The event is due once for
    // this change and not again when the flag catches up.
    network.notifyAppState(true);
    EXPECT_EQ(seen.size(), 1u) << "not inside the call";
    engine.step();
    engine.setApplicationPaused(false);  // the engine's flag now matches the state: no event
    engine.step();
    // A few more frames give an unwanted repeat the chance to arrive before the list is compared.
    engine.runFrames(3);
    EXPECT_EQ(seen, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    EXPECT_EQ(network.appState(), AppState::Foreground);
}

// ---- accessor ----

TEST(AdSdkAccessor, GivesTheInstalledNetworkOrTheDefaultOne) {
    registerAdServiceTypes();
    Engine plain(hw::test::headlessConfig());
    // With nothing installed, the accessor gives the simulated network that the engine itself
    // provides. The cast makes both sides the same pointer type.
    EXPECT_EQ(&adSdk(plain), static_cast<AdSdk*>(&plain.system<SimulatedAdNetwork>()));

    Engine tuned(hw::test::headlessConfig());
    AdNetworkSettings s;
    s.seed = 99;
    auto& network = installSimulatedAdNetwork(tuned, s);
    EXPECT_EQ(&adSdk(tuned), static_cast<AdSdk*>(&network));
    EXPECT_EQ(network.settings().seed, 99u);
}

TEST(AdNetworkSettingsInCode, ValuesOutOfRangeAreAProgrammingError) {
    Engine engine(hw::test::headlessConfig());
    AdNetworkSettings s;
    // A settings file with such a value gives an error text for the tester; the same value set in
    // code throws instead.
    s.showFailureRate = 30;  // percent instead of a rate
    EXPECT_THROW(installSimulatedAdNetwork(engine, s), std::logic_error);
}

// ---- determinism ----

// A mixed session: loads of every format on own ids with partial fill, shows with failures.
// `seed` absent: the settings name no seed of their own.
std::vector<std::string> session(std::optional<uint64_t> seed, uint64_t* engineBitsAfter = nullptr,
                                 uint64_t engineSeed = 1) {
    Engine engine(hw::test::headlessConfig(engineSeed));
    AdNetworkSettings s;
    // An absent seed is passed on as absent, so the network has to fall back to the engine's.
    s.seed = seed;
    s.fillRate.fill(0.6);
    s.showFailureRate = 0.3;
    s.latencyMinSeconds = 0.1;
    s.latencyMaxSeconds = 1.2;
    s.fullScreenSeconds = 0.5;
    s.paidMicrosMin = 1;
    s.paidMicrosMax = 1000000;
    s.faults.loadErrorRate = 0.1;
    auto& network = installSimulatedAdNetwork(engine, s);
    std::vector<std::string> out;
    // Each note starts with the frame number, so two sessions are equal only if things also
    // happened at the same time.
    const auto note = [&](const std::string& what) {
        out.push_back(fmt::format("{} {}", engine.time().frameCount(), what));
    };
    std::vector<std::shared_ptr<LoadResult>> results;
    // Sized in advance because the traces keep writing into these inner lists; growing the outer
    // vector later would move them.
    std::vector<std::vector<std::string>> events(24);
    for (int i = 0; i < 24; ++i) {
        // The formats take turns, so the 24 loads make six requests for each of the four. With
        // seven frames between them the latencies overlap, and answers may come out of order.
        const AdFormat f = test::kFullScreenFormats[i % 4];
        results.push_back(requestAd(engine, network, f, kOwnUnitId));
        engine.runFrames(7);
    }
    // Adverts wait their turn: one on screen at a time, in the order they arrived.
    std::vector<size_t> waiting;
    // 900 frames are 15 seconds, against a display time of half a second for each advert.
    for (int frame = 0; frame < 900; ++frame) {
        for (size_t i = 0; i < results.size(); ++i) {
            auto& r = *results[i];
            // Skips both the loads without an answer, at 0, and those already noted, which are set
            // to 2 below.
            if (r.calls != 1) continue;
            note(fmt::format("{} {}", i,
                             r.ad      ? "filled"
                             : r.error ? fmt::format("error {}", r.error->code)
                                       : "empty"));
            r.calls = 2;  // noted
            if (r.ad) waiting.push_back(i);
        }
        // An advert whose show fails does not occupy the screen, so the next one in line gets its
        // turn on the following frame.
        if (!waiting.empty() && !network.currentFullScreen()) {
            const size_t i = waiting.front();
            waiting.erase(waiting.begin());
            test::traceEvents(*results[i]->ad, events[i]);
            // The index is copied because it goes out of scope before the reward arrives, while
            // note lives as long as the session and can be referred to.
            test::showAd(*results[i]->ad, [&note, i](const Reward&) { note(fmt::format("{} reward", i)); });
            note(fmt::format("{} show", i));
        }
        engine.step();
    }
    // These notes are written after the run and so carry its last frame number: they compare the
    // order of each advert's events, not their times.
    for (size_t i = 0; i < events.size(); ++i)
        for (const std::string& e : events[i]) note(fmt::format("{} {}", i, e));
    // The next draw from the engine's own generator shows whether something in the session has
    // used it.
    if (engineBitsAfter) *engineBitsAfter = engine.random().nextBits();
    return out;
}

TEST(AdNetworkDeterminism, TheSameSeedGivesTheSameSession) {
    uint64_t bitsA = 0, bitsB = 0;
    const auto a = session(7, &bitsA);
    const auto b = session(7, &bitsB);
    EXPECT_EQ(a, b);
    // A different seed must change the session; otherwise the equality above could hold because
    // nothing is random at all.
    EXPECT_NE(a, session(8));
    // The game's own random numbers are untouched by the network.
    EXPECT_EQ(bitsA, Random(hw::test::headlessConfig().seed).nextBits());
    const auto count = [&](const char* what) {
        return std::count_if(a.begin(), a.end(),
                             [&](const std::string& s) { return s.find(what) != std::string::npos; });
    };
    // The session mixes outcomes, so it really compares something.
    EXPECT_GT(count("filled"), 0);
    // The counts match parts of the notes, so they depend on the wording used in session() and in
    // the event trace.
    EXPECT_GT(count("error 3"), 0);
    EXPECT_GT(count("failed 0"), 0);
    EXPECT_GT(count("closed"), 0);
    EXPECT_GT(count("reward"), 0);
}

TEST(AdNetworkDeterminism, SettingsWithoutASeedFollowTheEnginesSeed) {
    const auto engineSeeded = [](uint64_t engineSeed) { return session(std::nullopt, nullptr, engineSeed); };
    EXPECT_EQ(engineSeeded(3), engineSeeded(3));
    EXPECT_NE(engineSeeded(3), engineSeeded(4));
    // The left session has engine seed 3 and no own seed, the right one own seed 3 and engine seed
    // 1. Equal results mean that the engine's seed is used as if it had been written in the
    // settings.
    EXPECT_EQ(engineSeeded(3), session(3));
    // A seed of the settings' own wins over the engine's.
    EXPECT_EQ(session(5, nullptr, 3), session(5, nullptr, 4));
}

}  // namespace
}  // namespace hw::adsdk
