#pragma once
// A simulated ad network behind the AdSdk interface: it serves the sample unit ids and other
// well-formed ids as its settings say, with load latency, show failures, expiry, paid values,
// a simulated user who closes full-screen adverts, and a consent platform.
//
// Its clock is the engine's real time and its randomness a generator of its own, seeded from
// its settings or else from the engine's seed, so a run repeats exactly for a seed (and
// leaves the game's own random numbers alone). Timers are checked at the start of each frame (step 2);
// whatever fell due is queued on the engine's main-thread queue and reaches game code at step 9 of that
// frame. Nothing is ever called back inside the call that asked for it.
//
// Every load draws the same number of random values whatever its outcome, and so does every
// show, so one changed setting does not reshuffle the outcomes of unrelated requests.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "services/ads/AdNetworkSettings.h"
#include "services/ads/SimulatedConsent.h"

namespace hw::adsdk {

// A full-screen advert on screen, for a window's overlay and for tests.
struct FullScreenView {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    bool testAd = false;  // served for a sample unit id
    double shownAt = 0;   // network clock (engine real time)
    double endsAt = 0;    // the simulated user's viewing ends (and a reward is earned) then
    bool rewardEarned = false;
};

// A banner that is on screen: visible and holding an advert.
struct DisplayedBanner {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool testAd = false;
};

struct AdFormatStats {
    int loadRequests = 0;
    int loadsFilled = 0;
    int loadErrors = 0;
    int emptyLoads = 0;
    int loadsInFlight = 0;
    int shows = 0;
    int showFailures = 0;
    int closes = 0;
    int rewards = 0;
    int paidEvents = 0;
};

class SimulatedAdNetwork final : public EngineSystem, public AdSdk {
public:
    explicit SimulatedAdNetwork(Engine& engine);
    ~SimulatedAdNetwork() override;

    const AdNetworkSettings& settings() const { return settings_; }
    // Replaces the settings and restarts the random sequence from their seed; until the
    // first consent update, the consent state follows what the settings say the device
    // remembers. Throws std::logic_error for values out of range (settings from a file are
    // checked when read).
    void setSettings(AdNetworkSettings settings);

    // ---- AdSdk ----
    void setRaiseAdEventsOnMainThread(bool onMainThread) override;
    void initialize(InitializationCallback onComplete) override;
    void setRequestConfiguration(const RequestConfiguration& configuration) override;
    const RequestConfiguration& requestConfiguration() const override { return requestConfiguration_; }
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            LoadCallback<InterstitialAd> onLoaded) override;
    void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        LoadCallback<RewardedAd> onLoaded) override;
    void loadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<RewardedInterstitialAd> onLoaded) override;
    void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                       LoadCallback<AppOpenAd> onLoaded) override;
    SimulatedConsent& consentInformation() override { return *consent_; }
    SimulatedConsent& consentForm() override { return *consent_; }

    // ---- application state ----
    // The application went to the background (false) or came back (true). The network also
    // follows Engine::setApplicationPaused by itself, checked once a frame; a change raises
    // onAppStateChanged once, whichever way it was reported.
    void notifyAppState(bool foreground);
    AppState appState() const { return appState_; }

    // ---- for a window and for tests ----
    // The network's clock: the engine's real time.
    double now() const;
    std::optional<FullScreenView> currentFullScreen() const;
    // The user closes the advert on screen (a window's close button). The closed event
    // follows through the main-thread queue; a rewarded advert closed before its viewing
    // ended earns nothing. False when no advert is on screen.
    bool closeCurrent();
    std::vector<DisplayedBanner> displayedBanners() const;
    // Where the shown banners sit on a target of that size, in pixels with row 0 at the top:
    // the network lays them out in density-independent pixels on its own screen size.
    struct BannerPlacement {
        DisplayedBanner banner;
        float x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<BannerPlacement> bannerPlacements(int targetWidth, int targetHeight) const;
    // Tells the engine's ScreenCover where the shown banners are (once; the installers call it).
    void coverScreen();
    const AdFormatStats& stats(AdFormat format) const { return stats_[size_t(format)]; }
    bool raisesAdEventsOnMainThread() const { return raiseOnMainThread_; }
    // The SDK start has completed at least once.
    bool started() const { return started_; }
    int startRequests() const { return startRequests_; }

    // Frame step 2: checks the application state and the timers.
    void sampleInput() override;

private:
    static constexpr const char* kCoverKey = "banners";
    std::shared_ptr<const SimulatedAdNetwork*> coverHandle_;
    // Goes up on every change of what the banners on screen are, and once more when the
    // network goes (see coverScreen). Shared, so the screen cover can read it without
    // asking whether the network is still there.
    std::shared_ptr<uint64_t> bannerRevision_ = std::make_shared<uint64_t>(0);
    void bannersChanged() { ++*bannerRevision_; }
    friend class SimulatedConsent;
    class BannerImpl;
    template <typename Base> class FullScreenImpl;
    template <typename Base> class ShowOnce;
    template <typename Base> class ShowWithReward;
    struct AdState;
    struct LoadOutcome;

    struct Timer {
        double due = 0;
        uint64_t order = 0;
        std::function<void()> fire;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        AdState* state = nullptr;  // owned by `ad`
        double shownAt = 0;
        double endsAt = 0;
        bool rewardEarned = false;
        RewardCallback onReward;
        uint64_t token = 0;
    };

    // Runs `fire` on the main thread once `seconds` of real time have passed.
    void after(double seconds, std::function<void()> fire);
    // Runs `fn` on the main thread at the end of this frame (of the next, when called there).
    void post(std::function<void()> fn);
    bool chance(double u, double rate) const { return rate >= 1.0 || (rate > 0.0 && u < rate); }
    double uniform();

    LoadOutcome decideLoad(AdFormat format, const std::string& adUnitId);
    template <typename Ad, typename Impl>
    void loadFullScreen(AdFormat format, const std::string& adUnitId, LoadCallback<Ad> onLoaded);
    void loadBanner(const std::shared_ptr<BannerImpl>& banner);
    void deliverBanner(const std::weak_ptr<BannerImpl>& weak, uint64_t generation,
                       const LoadOutcome& outcome);
    void bannerImpression(BannerImpl& banner);
    void scheduleRefresh(const std::weak_ptr<BannerImpl>& weak, uint64_t generation);

    bool canShow(const AdState& state) const;
    void show(const std::shared_ptr<FullScreenAd>& ad, AdState& state, RewardCallback onReward);
    void endOfViewing(uint64_t token);
    void closeShowing(uint64_t token);
    void destroyed(AdState& state);
    std::optional<AdValue> drawPaidValue();
    void raisePaid(PaidEvent& event, const std::optional<AdValue>& value, AdFormat format);
    void setAppState(AppState state);
    AdSize resolve(AdSize size) const;
    std::string nextResponseId();
    // The settings' seed, else the engine's.
    uint64_t seedOf(const AdNetworkSettings& settings) const;

    Engine& engine_;
    AdNetworkSettings settings_;
    Random random_;
    std::unique_ptr<SimulatedConsent> consent_;
    RequestConfiguration requestConfiguration_;
    std::vector<Timer> timers_;
    uint64_t timerOrder_ = 0;
    std::array<AdFormatStats, kAdFormatCount> stats_{};
    std::optional<Showing> showing_;
    uint64_t showToken_ = 0;
    uint64_t responseCount_ = 0;
    std::vector<std::weak_ptr<BannerImpl>> banners_;
    AppState appState_ = AppState::Foreground;
    bool enginePaused_ = false;
    bool raiseOnMainThread_ = false;
    bool warnedAboutThreads_ = false;
    bool started_ = false;
    int startRequests_ = 0;
    // Adverts outliving the network check this before touching it.
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

// This engine's simulated network, installed as its ad SDK (with new settings when given).
SimulatedAdNetwork& installSimulatedAdNetwork(Engine& engine);
SimulatedAdNetwork& installSimulatedAdNetwork(Engine& engine, AdNetworkSettings settings);

// Makes the simulated network the ad SDK of every engine that has none installed.
void registerAdServiceTypes();

}  // namespace hw::adsdk
