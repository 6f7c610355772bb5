// Ten thousand random game requests against a flaky simulated network (30 % of loads fail,
// 10 % of shows fail, latencies vary), checking after every frame what the player would
// notice: a game left frozen after a countdown, a reward given twice or alongside a failure,
// two loads racing for one slot, banners that stay away after a full-screen advert.

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ads/AdsFixture.h"

namespace hw::test {
namespace {

constexpr int kRequests = 10000;
constexpr int kCountdownSeconds = 1;

adsdk::AdNetworkSettings flakyNetwork() {
    adsdk::AdNetworkSettings s;
    s.seed = 20240611;
    s.faults.loadErrorRate = 0.3;
    s.showFailureRate = 0.1;
    s.latencyMinSeconds = 0.05;
    s.latencyMaxSeconds = 1.5;
    s.fullScreenSeconds = 1.0;
    s.sdkStart.seconds = 0.2;
    s.consent.stored = adsdk::StoredConsent::Obtained;
    return s;
}

class ReliabilityTest : public AdsTest {
protected:
    ReliabilityTest() : AdsTest(headlessConfig(7), flakyNetwork()) {
        facadeFields()["DebugMode"] = false;  // thousands of lines otherwise
        overlayFields()["_CountdownTime"] = kCountdownSeconds;
        managerFields()["_AppOpenAdUnit"] = Json::array({{{"ANDROID", unitId(77)}}});
        managerFields()["CanShowAppOpen"] = true;
        problems = Log::addSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning || level == LogLevel::Error) {
                ++problemLines;
                if (problemLines <= 5) ADD_FAILURE() << "unexpected log line: " << text;
            }
        });
    }
    ~ReliabilityTest() override { Log::removeSink(problems); }

    Log::SinkId problems;
    int problemLines = 0;
};

struct RewardedRequest {
    int rewards = 0;
    int failures = 0;
};

TEST_F(ReliabilityTest, Reliability) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::mt19937_64 rng(99);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    std::vector<RewardedRequest> rewarded;
    rewarded.reserve(kRequests);
    std::vector<double> countdownEnds;  // real time by which each countdown has ended
    bool gamePaused = false;
    bool background = false;
    double backUntil = 0;
    int requests = 0, frames = 0, countdowns = 0;
    const int bannerSlots = manager().slotCount(AdFormat::Banner);
    bool wasFullScreen = false;
    // A show asked for inside the main-thread queue may fail only in the next frame's.
    uint64_t lastShowFrame = 0;
    manager().FullScreenAd_Shown.addListener([&] { lastShowFrame = engine->time().frameCount(); });

    auto countdownRunning = [&] {
        const double now = engine->time().realTime();
        std::erase_if(countdownEnds, [now](double end) { return end < now; });
        return !countdownEnds.empty();
    };
    auto startCountdown = [&] {
        // Three frames of slack: the last real-time wait ends on the first frame past it.
        countdownEnds.push_back(engine->time().realTime() + kCountdownSeconds + 3.0 / 60.0);
        ++countdowns;
    };
    auto rewardedCallbacks = [&](size_t id) {
        return std::pair<AdsController::Callback, AdsController::Callback>{
            [&rewarded, id] { ++rewarded[id].rewards; }, [&rewarded, id] { ++rewarded[id].failures; }};
    };

    while (requests < kRequests) {
        // A few requests per frame, most frames none.
        const int now = chance(0.5) ? 1 + pick(3) : 0;
        for (int r = 0; r < now && requests < kRequests; ++r, ++requests) {
            const int kind = pick(100);
            AdsController& ads = facade();
            if (kind < 25) {
                ads.ShowBannerAd_Admob(pick(bannerSlots));
            } else if (kind < 50) {
                ads.HideBannerAd_Admob(pick(bannerSlots));
            } else if (kind < 54) {
                ads.ShowInterstitialAd_Loading_Admob(0);
                if (!ads._adsRemoved) startCountdown();
            } else if (kind < 72) {
                const size_t id = rewarded.size();
                rewarded.emplace_back();
                auto [reward, failed] = rewardedCallbacks(id);
                if (kind < 70) {
                    ads.ShowRewardedAd_Admob(0, reward, failed);
                } else {
                    ads.ShowRewardedAd_Loading_Admob(0, reward, failed);
                    if (!ads._adsRemovedAll) startCountdown();
                }
            } else if (kind < 73) {
                // The player leaves the game for a moment and comes back.
                if (!background) {
                    background = true;
                    backUntil = engine->time().realTime() + 0.1 +
                                0.7 * std::uniform_real_distribution<double>(0, 1)(rng);
                    engine->setApplicationPaused(true);
                }
            } else if (kind < 84) {
                // The game's own pause screen, opened and closed while no countdown runs.
                if (!countdownRunning()) {
                    gamePaused = !gamePaused;
                    engine->time().setTimeScale(gamePaused ? 0.f : 1.f);
                }
            } else if (kind < 85) {
                if (chance(0.5))
                    ads.RemoveAds_ExceptRewarded();
                else
                    ads.RemoveAds_All();
            } else if (kind < 90) {
                ads.RevokeAds();
            }
            // The rest: the player just plays.
        }

        if (background && engine->time().realTime() >= backUntil) {
            background = false;
            engine->setApplicationPaused(false);
        }
        engine->step();
        ++frames;

        // ---- checks, every frame ----
        if (!countdownRunning()) {
            ASSERT_EQ(engine->time().timeScale(), gamePaused ? 0.f : 1.f)
                << "frame " << frames << ": time scale not restored after the countdowns";
        }
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                           AdFormat::AppOpen}) {
            ASSERT_LE(network.stats(f).loadsInFlight, 1)
                << "frame " << frames << ": two " << adsdk::toString(f) << " loads in flight for one slot";
        }
        ASSERT_LE(network.stats(AdFormat::Banner).loadsInFlight, bannerSlots);
        for (const RewardedRequest& q : rewarded) {
            ASSERT_LE(q.rewards, 1) << "frame " << frames << ": a rewarded request paid twice";
            ASSERT_FALSE(q.rewards > 0 && q.failures > 0)
                << "frame " << frames << ": reward and failure for one request";
            ASSERT_LE(q.failures, 1);
        }
        const bool fullScreen = network.currentFullScreen().has_value();
        if (!fullScreen && !wasFullScreen && engine->time().frameCount() > lastShowFrame) {
            // A frame after the last full-screen advert closed or failed: every banner that
            // made way is back.
            for (int i = 0; i < bannerSlots; ++i) {
                const size_t s = static_cast<size_t>(i);
                ASSERT_FALSE(manager()._bannerShowingForAllADs[s])
                    << "frame " << frames << ": banner " << i << " still waits for a closed advert";
                if (const auto& view = manager()._bannerViews[s]) {
                    ASSERT_EQ(view->isVisible(), static_cast<bool>(manager()._bannerShowing[s]))
                        << "frame " << frames << ": banner " << i
                        << " visibility differs from what the game asked";
                }
            }
        }
        wasFullScreen = fullScreen;
    }
    // Let the last adverts and countdowns finish, checking the time scale once more.
    if (background) engine->setApplicationPaused(false);
    engine->runFrames(600);
    EXPECT_EQ(engine->time().timeScale(), gamePaused ? 0.f : 1.f);

    int rewards = 0, failures = 0, unanswered = 0;
    for (const RewardedRequest& q : rewarded) {
        EXPECT_LE(q.rewards + q.failures, 1);
        rewards += q.rewards;
        failures += q.failures;
        unanswered += q.rewards + q.failures == 0;
    }
    int shown = 0, showFailures = 0, loadsRequested = 0;
    for (int f = 0; f < adsdk::kAdFormatCount; ++f) {
        const auto& st = network.stats(AdFormat(f));
        if (AdFormat(f) != AdFormat::Banner) {
            shown += st.shows;
            showFailures += st.showFailures;
        }
        loadsRequested += st.loadRequests;
    }
    std::printf("reliability: %d requests over %d frames (%.0f s), %d countdowns, %d loads requested\n",
                requests, frames, engine->time().realTime(), countdowns, loadsRequested);
    std::printf(
        "reliability: %d full-screen adverts shown, %d failed to show, %d banners on screen at the end\n",
        shown, showFailures, static_cast<int>(network.displayedBanners().size()));
    std::printf("reliability: %zu rewarded requests: %d rewards, %d failures, %d without either (removed or "
                "closed early)\n",
                rewarded.size(), rewards, failures, unanswered);
    EXPECT_EQ(problemLines, 0);
    // The run must have exercised every path, not just refusals.
    EXPECT_GT(shown, 100);
    EXPECT_GT(showFailures, 20);
    EXPECT_GT(rewards, 30);
    EXPECT_GT(failures, 30);
}

}  // namespace
}  // namespace hw::test
