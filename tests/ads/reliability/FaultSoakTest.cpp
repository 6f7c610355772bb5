// Runs of random taps against a faulty simulated network (load errors 20-50 %, show failures
// 20-40 %, latency up to 5 s, expiry 4-30 s), checking after every frame what a player would
// see go wrong:
//   - two full-screen adverts asked for at once (the network refusing a second one),
//   - a banner on screen while a full-screen advert is up,
//   - the black image behind the banners on while no full-screen advert or countdown runs,
//   - a rewarded request answered twice or with both callbacks, or (at the end) not at all,
//   - the game left frozen after a countdown, banners that stay away after an advert,
//   - rewards that the network did not pay, impressions that do not match paid events.
// Each mix gets HAULWAY_AD_SOAK_RUNS runs (a few by default, so the suite stays quick; 200
// for the figures) and prints its totals.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdsFixture.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Each value is a branch of tap(), which runs once per frame. Mixed acts on 5 % of frames, and 40
// % of those are full-screen requests, so about one frame in fifty asks for an advert.
enum class Taps {
    Mixed,        // anything a game asks for, at random moments
    WhileUp,      // bursts of full-screen requests that land while an advert is on screen
    AfterExpiry,  // pauses of up to 12 s, so that held adverts often expire before the next tap
};

// SoakRun keeps a reference to its Mix, so the Mix must outlive the run. The expiry range is not
// used directly: one value is drawn from it per run.
struct Mix {
    const char* name;
    Taps taps;
    double expiryMin, expiryMax;
    uint64_t seeds;  // run r is seeded with seeds + r
};

// The name also becomes part of the test's name, so it must be unique and hold letters and digits
// only. The seed ranges stay apart up to 1000 runs a mix: 200 runs use 1000 to 1199, 2000 to 2199
// and 3000 to 3199.
const Mix kMixes[] = {
    {"MixedTaps", Taps::Mixed, 4, 30, 1000},
    {"TapsWhileAnAdvertIsUp", Taps::WhileUp, 4, 30, 2000},
    {"AdvertsThatExpire", Taps::AfterExpiry, 4, 8, 3000},
};

// atoi gives 0 for text that does not start with a number, so "abc", "0", "-4" and an empty
// variable all fall back to 3 runs, while "12x" counts as 12.
int runsPerMix() {
    if (const char* env = std::getenv("HAULWAY_AD_SOAK_RUNS"); env && *env) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 3;
}

// Real time, as now() reports it, so an open pause screen with a time scale of 0 does not stretch
// the run.
constexpr double kRunSeconds = 120;
// Goes both into the scene as the facade's _CountdownTime and into startCountdown(), which
// predicts the end. The two must agree or checks() would judge a countdown that is still running.
constexpr int kCountdownSeconds = 2;

// Summed over the runs of one mix. A run adds its share at the end of run(), after its final
// checks.
struct Totals {
    int runs = 0;
    int advertsShown = 0;
    int showFailures = 0;
    int countdowns = 0;
    int rewardedRequests = 0;
    int rewardedAnswered = 0;
    int rewards = 0;
    int secondAdvertsRefused = 0;
    int violations = 0;
};

// The two counters add up to 0 while the request is open and to 1 once it is answered properly; a
// larger sum is a violation.
struct RewardedRequest {
    int rewards = 0;
    int failures = 0;
};

// One run: its own engine, network and fixture scene.
class SoakRun {
public:
    // Each draw below advances rng_, which later picks the taps too. Adding, removing or
    // reordering a draw therefore changes the whole run that belongs to a seed.
    SoakRun(const Mix& mix, uint64_t seed) : mix_(mix), rng_(seed) {
        registerAdsTestTypes();
        adsdk::AdNetworkSettings s;
        // Gives the network a seed of its own, derived from the run's: run seed 1000 becomes
        // 7919013. The same run seed thus repeats both the taps and the faults.
        s.seed = seed * 7919 + 13;
        s.faults.loadErrorRate = uniform(0.2, 0.5);
        s.showFailureRate = uniform(0.2, 0.4);
        s.latencyMinSeconds = 0.05;
        s.latencyMaxSeconds = uniform(1, 5);
        s.expirySeconds = uniform(mix.expiryMin, mix.expiryMax);
        s.fullScreenSeconds = uniform(1, 4);
        s.rewardedWatchedToEnd = chance(0.8);
        s.sdkStart.seconds = 0.2;
        s.consent.stored = adsdk::StoredConsent::Obtained;
        engine_ = std::make_unique<Engine>(headlessConfig(seed));
        network_ = &adsdk::installSimulatedAdNetwork(*engine_, s);
        analytics_ = &analytics::installRecordingAnalytics(*engine_);

        Json scene = adsFixtureScene();
        Json& facade = scene["objects"][0]["components"][0]["fields"];
        Json& manager = scene["objects"][0]["components"][1]["fields"];
        facade["DebugMode"] = false;
        facade["_LoadingAdStuff"]["_CountdownTime"] = kCountdownSeconds;
        manager["_AppOpenAdUnit"] = Json::array({{{"ANDROID", unitId(77)}}});
        manager["CanShowAppOpen"] = true;
        std::string error;
        if (!loadSceneText(*engine_, scene.dump(), error)) throw std::runtime_error(error);
        // Added after the scene has loaded, so lines logged while loading are not judged, and a
        // throw above leaves no sink behind. The else keeps a refusal logged as a warning from
        // counting twice. The separate test after it counts requests that the game itself turned
        // down, which is allowed.
        sink_ = Log::addSink([this](LogLevel level, std::string_view text) {
            if (text.find("Another full-screen ad is already showing") != std::string_view::npos)
                violation("the network was asked for a second full-screen advert");
            else if (level == LogLevel::Warning || level == LogLevel::Error)
                violation("unexpected log line: " + std::string(text));
            if (text.find("not shown: another full-screen ad is on screen") != std::string_view::npos)
                ++refused_;
        });
    }
    // The sink captures this. Removing it in the destructor body, before the members go, means
    // lines logged while the engine is torn down cannot reach a half-destroyed run.
    ~SoakRun() { Log::removeSink(sink_); }

    // Four phases in a fixed order: random taps, a wind-down without taps, the final checks, then
    // the totals. The totals come last because finalChecks() can still add violations.
    void run(Totals& totals) {
        engine_->step();
        manager().FullScreenAd_Shown.addListener([this] { ++opened_; });
        manager().FullScreenAd_Closed.addListener([this] { ++closed_; });
        bannerSlots_ = manager().slotCount(AdFormat::Banner);
        // The tap comes before the frame, so its effect is stepped and checked in the same pass.
        while (now() < kRunSeconds) {
            tap();
            frame();
        }
        // The last adverts and countdowns end; every rewarded request is answered by then.
        if (background_) engine_->setApplicationPaused(false);
        // Without this, frame() would see the flag during the wind-down and resume the application
        // a second time.
        background_ = false;
        // The wind-down stops as soon as nothing is pending. The slowest simple chain, 5 s of
        // latency, a 2 s countdown and a 4 s advert, takes 11 s and fits well within the 30.
        const double end = now() + 30;
        while (now() < end && (unanswered() > 0 || countdownRunning() || network_->currentFullScreen()))
            frame();
        finalChecks();

        ++totals.runs;
        // Banners are left out, since these totals are about full-screen adverts.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                           AdFormat::AppOpen}) {
            totals.advertsShown += network_->stats(f).shows;
            totals.showFailures += network_->stats(f).showFailures;
        }
        totals.countdowns += countdowns_;
        totals.rewardedRequests += static_cast<int>(rewarded_.size());
        for (const RewardedRequest& q : rewarded_) {
            // Adds 1 for exactly one callback. A request with both a reward and a failure counts
            // as not answered here, so the test's comparison with rewardedRequests catches it as
            // well.
            totals.rewardedAnswered += q.rewards + q.failures == 1;
            totals.rewards += q.rewards;
        }
        totals.secondAdvertsRefused += refused_;
        totals.violations += violations_;
    }

private:
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }
    // Gives 0 to n - 1 and needs n of at least 1, so the scene must have at least one banner slot
    // for otherTap().
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double now() const { return engine_->time().realTime(); }
    AdsController& facade() { return test::require<AdsController>(*engine_, "AdServices"); }
    AdmobManager& manager() { return test::require<AdmobManager>(*engine_, "AdServices"); }
    bool blackImage() { return engine_->find("AdServices")->findChild("Overlay/BannerBlack")->activeSelf(); }

    // Counts each breach but reports the first five of a run. checks() runs every frame, so one
    // fault that lasts 60 frames adds 60 to the total.
    void violation(const std::string& what) {
        ++violations_;
        if (violations_ <= 5)
            ADD_FAILURE() << mix_.name << ", frame " << engine_->time().frameCount() << ": " << what;
    }

    int unanswered() const {
        int n = 0;
        for (const RewardedRequest& q : rewarded_) n += q.rewards + q.failures == 0;
        return n;
    }
    // Also drops the countdowns that have ended, so it is not a plain query. Countdowns may
    // overlap; the answer stays true until the last one is over.
    bool countdownRunning() {
        std::erase_if(countdownEnds_, [t = now()](double end) { return end < t; });
        return !countdownEnds_.empty();
    }
    // A request made at 10.00 s is taken to run until 12.05 s, and until then the time scale and
    // the black image are not judged.
    void startCountdown() {
        // Three frames of slack: the last real-time wait ends on the first frame past it.
        countdownEnds_.push_back(now() + kCountdownSeconds + 3.0 / 60.0);
        ++countdowns_;
    }
    // The callbacks hold an index and not a reference, because rewarded_ grows with later requests
    // and may move its elements while an earlier request is still waiting.
    std::pair<AdsController::Callback, AdsController::Callback> rewardedCallbacks() {
        const size_t id = rewarded_.size();
        rewarded_.emplace_back();
        return {[this, id] { ++rewarded_[id].rewards; }, [this, id] { ++rewarded_[id].failures; }};
    }

    // One full-screen request, as a button or game screen asks for it.
    void fullScreenTap() {
        AdsController& ads = facade();
        // Cases 1, 3 and the default are the variants with a countdown. Four of the six choices
        // are rewarded requests, each with its own pair of callbacks.
        switch (pick(6)) {
            case 0: ads.ShowInterstitialAd_Admob(0); break;
            case 1:
                ads.ShowInterstitialAd_Loading_Admob(0);
                // No countdown is expected once adverts are removed. The interstitial depends on
                // _adsRemoved, the rewarded variants below on _adsRemovedAll.
                if (!ads._adsRemoved) startCountdown();
                break;
            case 2: {
                auto [reward, failed] = rewardedCallbacks();
                ads.ShowRewardedAd_Admob(0, reward, failed);
                break;
            }
            case 3: {
                auto [reward, failed] = rewardedCallbacks();
                ads.ShowRewardedAd_Loading_Admob(0, reward, failed);
                if (!ads._adsRemovedAll) startCountdown();
                break;
            }
            case 4: {
                auto [reward, failed] = rewardedCallbacks();
                ads.ShowRewardedInterstitialAd_Admob(0, reward, failed);
                break;
            }
            default: {
                auto [reward, failed] = rewardedCallbacks();
                ads.ShowRewardedInterstitialAd_Loading_Admob(0, reward, failed);
                if (!ads._adsRemovedAll) startCountdown();
                break;
            }
        }
    }

    // Out of 100: 35 show a banner, 30 hide one, 5 leave the game, 15 toggle the pause screen, 2
    // remove adverts, 8 revoke that, and 5 do nothing. Revoking is likelier than removing, so a
    // run does not spend most of its time without adverts.
    void otherTap() {
        AdsController& ads = facade();
        const int kind = pick(100);
        if (kind < 35) {
            ads.ShowBannerAd_Admob(pick(bannerSlots_));
        } else if (kind < 65) {
            ads.HideBannerAd_Admob(pick(bannerSlots_));
        } else if (kind < 70) {
            // The player leaves the game for a moment and comes back.
            if (!background_) {
                background_ = true;
                backUntil_ = now() + uniform(0.1, 0.8);
                engine_->setApplicationPaused(true);
            }
        } else if (kind < 85) {
            // The game's own pause screen, opened and closed while no countdown runs.
            if (!countdownRunning()) {
                // checks() expects the time scale that this flag stands for, so the two change
                // together. If a countdown starts while the game is paused, it must give back 0
                // and not 1.
                gamePaused_ = !gamePaused_;
                engine_->time().setTimeScale(gamePaused_ ? 0.f : 1.f);
            }
        } else if (kind < 87) {
            if (chance(0.5))
                ads.RemoveAds_ExceptRewarded();
            else
                ads.RemoveAds_All();
        } else if (kind < 95) {
            ads.RevokeAds();
        }
    }

    void tap() {
        switch (mix_.taps) {
            case Taps::Mixed:
                if (chance(0.05)) (chance(0.4) ? fullScreenTap() : otherTap());
                break;
            case Taps::WhileUp:
                // When the 8 % chance fails, the next branch still gets its 2 %, so single taps
                // also land while an advert is up. A burst is one to three requests within one
                // frame.
                if (network_->currentFullScreen() && chance(0.08)) {
                    for (int n = 1 + pick(3); n > 0; --n) fullScreenTap();
                } else if (chance(0.02)) {
                    chance(0.5) ? fullScreenTap() : otherTap();
                }
                break;
            case Taps::AfterExpiry:
                // quietUntil_ starts at 0, so the first burst comes at once. Pauses last 1 to 12 s
                // against an expiry of 4 to 8 s in this mix, so some held adverts outlive the
                // pause and others do not.
                if (now() >= quietUntil_) {
                    for (int n = 1 + pick(3); n > 0; --n) chance(0.7) ? fullScreenTap() : otherTap();
                    quietUntil_ = now() + uniform(1, 12);
                }
                break;
        }
    }

    // The return from the background happens before the step, so that step already runs in the
    // foreground.
    void frame() {
        if (background_ && now() >= backUntil_) {
            background_ = false;
            engine_->setApplicationPaused(false);
        }
        engine_->step();
        checks();
    }

    // Compares three views of the same moment: what the network has on screen, what the manager
    // believes, and what the taps asked for.
    void checks() {
        const bool fullScreen = network_->currentFullScreen().has_value();
        const int open = opened_ - closed_;
        if (open < 0 || open > 1)
            violation(fmt::format("{} full-screen adverts open as the game counts them", open));
        if (fullScreen && !network_->displayedBanners().empty())
            violation("a banner is on screen over a full-screen advert");
        if (blackImage() && !manager().showingFullScreen() && !countdownRunning())
            violation("the black image is on with no full-screen advert or countdown");
        // An exact comparison works because the scale should be precisely 0 or 1 here. While a
        // countdown runs it may differ, so it is not judged.
        if (!countdownRunning() && engine_->time().timeScale() != (gamePaused_ ? 0.f : 1.f))
            violation("the time scale was not restored after the countdowns");
        for (const RewardedRequest& q : rewarded_)
            if (q.rewards + q.failures > 1) violation("a rewarded request answered more than once");
        // Asks for two frames in a row without an advert, which gives the manager one frame to
        // bring the banners back. If an advert closes in frame 100, the banners are checked from
        // frame 101.
        if (!fullScreen && !wasFullScreen_ && !manager().showingFullScreen()) {
            for (int i = 0; i < bannerSlots_; ++i) {
                const size_t s = static_cast<size_t>(i);
                if (manager()._bannerShowingForAllADs[s])
                    violation(fmt::format("banner {} still waits for a closed advert", i));
                if (const auto& view = manager()._bannerViews[s];
                    view && view->isVisible() != static_cast<bool>(manager()._bannerShowing[s]))
                    violation(fmt::format("banner {} visibility differs from what the game asked", i));
            }
        }
        // Must follow the banner check above, which needs the value of the frame before.
        wasFullScreen_ = fullScreen;
        // Shown and closed balance again once nothing is up.
        if (!fullScreen && !manager().showingFullScreen() && open != 0)
            violation("the closed event did not follow the advert that was up");
    }

    // Needs the wind-down first: an advert still up could be paid without its callback having run
    // yet, and the counts would differ.
    void finalChecks() {
        if (const int n = unanswered(); n > 0)
            violation(fmt::format("{} rewarded requests never answered", n));
        int rewards = 0;
        for (const RewardedRequest& q : rewarded_) rewards += q.rewards;
        // Compares sums, so it finds a reward given without payment even when each request by
        // itself was answered once.
        const int paid = network_->stats(AdFormat::Rewarded).rewards +
                         network_->stats(AdFormat::RewardedInterstitial).rewards;
        if (rewards != paid)
            violation(fmt::format("{} rewards given for {} the network paid", rewards, paid));
        // Covers all formats, banners included, because a banner impression is paid and logged
        // too.
        int paidEvents = 0;
        for (int f = 0; f < adsdk::kAdFormatCount; ++f) paidEvents += network_->stats(AdFormat(f)).paidEvents;
        int impressions = 0;
        for (const auto& e : analytics_->events()) impressions += e.name == "ad_impression";
        if (impressions != paidEvents)
            violation(fmt::format("{} ad_impression events for {} paid events", impressions, paidEvents));
        if (engine_->time().timeScale() != (gamePaused_ ? 0.f : 1.f))
            violation("the game stays frozen at the end");
    }

    const Mix& mix_;
    std::mt19937_64 rng_;
    std::unique_ptr<Engine> engine_;
    // This and analytics_ point at objects set up by the install calls in the constructor; the run
    // does not delete them.
    adsdk::SimulatedAdNetwork* network_ = nullptr;
    analytics::RecordingAnalytics* analytics_ = nullptr;
    Log::SinkId sink_{};
    int bannerSlots_ = 0;
    std::vector<RewardedRequest> rewarded_;
    std::vector<double> countdownEnds_;
    int countdowns_ = 0;
    int opened_ = 0, closed_ = 0, refused_ = 0, violations_ = 0;
    bool gamePaused_ = false, background_ = false, wasFullScreen_ = false;
    double backUntil_ = 0, quietUntil_ = 0;
};

class FaultSoak : public testing::TestWithParam<Mix> {};

TEST_P(FaultSoak, EveryInvariantHoldsAfterEveryFrame) {
    const Mix& mix = GetParam();
    Totals totals;
    const int runs = runsPerMix();
    for (int r = 0; r < runs; ++r) {
        // Made anew in each pass, so engine, network and sink of one run are gone before the next
        // begins.
        SoakRun run(mix, mix.seeds + static_cast<uint64_t>(r));
        run.run(totals);
        // Stops at the first failing run, which keeps its messages from being buried. The line
        // printed below then covers only the runs made so far.
        if (HasFailure()) break;
    }
    std::printf("fault soak %s: %d runs, %d full-screen adverts shown (%d failed to show), %d countdowns, "
                "%d second adverts refused, %d of %d rewarded requests answered once (%d rewards), %d "
                "violations\n",
                mix.name, totals.runs, totals.advertsShown, totals.showFailures, totals.countdowns,
                totals.secondAdvertsRefused, totals.rewardedAnswered, totals.rewardedRequests, totals.rewards,
                totals.violations);
    EXPECT_EQ(totals.violations, 0);
    EXPECT_EQ(totals.rewardedAnswered, totals.rewardedRequests);
    // The runs exercised the faults, not only refusals.
    EXPECT_GT(totals.advertsShown, totals.runs);
    EXPECT_GT(totals.showFailures, 0);
    EXPECT_GT(totals.rewardedRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(Mixes, FaultSoak, testing::ValuesIn(kMixes),
                         [](const testing::TestParamInfo<Mix>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace hw::test
