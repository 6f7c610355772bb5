/*
 * Simulates an ad SDK inside the engine: it decides the outcome of each load and show from a
 * seeded random sequence and the current settings, and delivers the results later. Delays become
 * timers, which sampleInput moves to the engine's main-thread queue once they are due, so load
 * answers do not arrive inside the call that asked for them. Advert objects hold a weak token of
 * the network's life and call back into it only while that token lives. At most one full-screen
 * show exists at a time, named by a token, while banners are tracked by weak pointers and a
 * generation number. The number and order of random draws matter, because a seed repeats a run
 * only if they stay the same.
 */
#include "services/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/ScreenCover.h"

namespace hw::adsdk {

namespace {

constexpr const char* kDomain = "SimulatedAdNetwork";
// Frame times add up in floating point; a timer due "now" must not wait a frame for it.
constexpr double kTimeSlack = 1e-6;

// Both rewarded formats share the reward step at the end of viewing and the reward wording in the
// close log.
bool isRewarded(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

LoadAdError loadError(LoadErrorCode code, std::string message) {
    LoadAdError e;
    e.code = int(code);
    e.domain = kDomain;
    e.message = std::move(message);
    return e;
}

AdError showError(ShowErrorCode code, std::string message) {
    AdError e;
    e.code = int(code);
    e.domain = kDomain;
    e.message = std::move(message);
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Advert objects. Their state is public to the network; the types themselves are private.

struct SimulatedAdNetwork::AdState {
    // This state sits inside the advert object, and the current show points at it, so it must not
    // outlive or be separated from its advert.
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    bool testAd = false;
    // Real time of delivery, not of the request; the expiry period is counted from here.
    double loadedAt = 0;
    bool spent = false;  // show() was called: shown or failed
    bool destroyed = false;
    ResponseInfo response;
    // Copied from the settings when the load is delivered, so a later change of settings does not
    // alter an advert already handed out.
    Reward reward;
};

// The whole answer to a load, settled when the request is made and carried by the timer until
// delivery. An Empty outcome has neither advert nor error.
struct SimulatedAdNetwork::LoadOutcome {
    enum class Kind { Fill, Error, Empty };
    Kind kind = Kind::Fill;
    std::optional<LoadAdError> error;
    double latency = 0;
    bool testAd = false;
    ResponseInfo response;
};

// Shared part of the full-screen adverts, laid over whichever public interface Base is. The game
// owns these objects and may keep them longer than the network, so the raw network pointer may be
// used only after alive() has said yes.
template <typename Base>
class SimulatedAdNetwork::FullScreenImpl : public Base,
                                           public std::enable_shared_from_this<FullScreenImpl<Base>> {
public:
    FullScreenImpl(SimulatedAdNetwork& network, AdState state)
        : network_(&network), life_(network.life_), state_(std::move(state)) {}

    AdFormat format() const override { return state_.format; }
    const std::string& adUnitId() const override { return state_.adUnitId; }
    // Turns false once the network is gone, whatever the advert's own state.
    bool canShowAd() const override { return alive() && network_->canShow(state_); }
    // The flag is set before the network is told, and a repeated call does nothing. Events already
    // queued test the flag and stay silent.
    void destroy() override {
        if (state_.destroyed) return;
        state_.destroyed = true;
        if (alive()) network_->destroyed(state_);
    }
    bool isDestroyed() const override { return state_.destroyed; }
    ResponseInfo responseInfo() const override { return state_.response; }

protected:
    bool alive() const { return !life_.expired(); }
    void showWith(RewardCallback onReward) {
        if (!alive()) {
            Log::warning("AdNetwork: {} '{}' shown after the network was shut down; ignored",
                         toString(state_.format), state_.adUnitId);
            return;
        }
        // Hands over shared ownership, so the advert survives its own show even if the game drops
        // its last pointer. This needs the object to be owned by a shared pointer, as
        // loadFullScreen arranges.
        network_->show(this->shared_from_this(), state_, std::move(onReward));
    }

    SimulatedAdNetwork* network_;
    std::weak_ptr<bool> life_;
    AdState state_;
};

// For formats without a reward: show() takes no callback and passes a null one on.
template <typename Base> class SimulatedAdNetwork::ShowOnce final : public FullScreenImpl<Base> {
public:
    using FullScreenImpl<Base>::FullScreenImpl;
    void show() override { this->showWith(nullptr); }
};

// For the rewarded formats: the callback travels with the show and is called by endOfViewing, not
// when the advert closes.
template <typename Base> class SimulatedAdNetwork::ShowWithReward final : public FullScreenImpl<Base> {
public:
    using FullScreenImpl<Base>::FullScreenImpl;
    void show(RewardCallback onUserEarnedReward) override { this->showWith(std::move(onUserEarnedReward)); }
    Reward reward() const override { return this->state_.reward; }
};

// A banner view outlives many adverts: each load replaces the one it displays. Its flags are read
// directly by the network, which combines visible, loaded and not destroyed to decide what is on
// screen.
class SimulatedAdNetwork::BannerImpl final : public BannerView,
                                             public std::enable_shared_from_this<BannerImpl> {
public:
    BannerImpl(SimulatedAdNetwork& network, std::string adUnitId, AdSize size, AdPosition position)
        : network_(&network),
          life_(network.life_),
          adUnitId_(std::move(adUnitId)),
          size_(size),
          position_(position) {}
    // A banner that goes leaves the screen (the network forgets it by its weak pointer).
    ~BannerImpl() override {
        if (alive()) network_->bannersChanged();
    }

    const std::string& adUnitId() const override { return adUnitId_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }

    // The request's contents are not used; the outcome depends on the unit id, the settings and
    // the random draws.
    void loadAd(const AdRequest&) override {
        if (destroyed_) {
            Log::warning("AdNetwork: load of a destroyed banner view '{}' ignored", adUnitId_);
            return;
        }
        if (alive()) network_->loadBanner(shared_from_this());
    }
    void show() override {
        if (destroyed_) return;
        // Recorded even with the network gone or nothing loaded yet, so a banner shown early
        // appears as soon as its advert arrives.
        visible_ = true;
        if (!alive()) return;
        network_->bannersChanged();
        // Pays only if the loaded advert has not made its impression yet, so hiding and showing
        // again does not pay twice.
        network_->bannerImpression(*this);
    }
    // Keeps the loaded advert, so show() can bring it back without a new load.
    void hide() override {
        visible_ = false;
        if (alive()) network_->bannersChanged();
    }
    void destroy() override {
        destroyed_ = true;
        visible_ = false;
        loaded_ = false;
        ++generation_;  // abandons a load in flight
        if (alive()) network_->bannersChanged();
    }
    bool isVisible() const override { return visible_; }
    bool isLoaded() const override { return loaded_; }
    bool isDestroyed() const override { return destroyed_; }
    ResponseInfo responseInfo() const override { return response_; }

    bool alive() const { return !life_.expired(); }

    SimulatedAdNetwork* network_;
    std::weak_ptr<bool> life_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    // Rises with each load and on destroy; a delivery or refresh carrying an older number is
    // dropped. If a second load starts while the first is under way, the numbers are 1 and 2, and
    // the answer to 1 is ignored.
    uint64_t generation_ = 0;
    // Starts true, so a banner appears after its first load without any call to show().
    bool visible_ = true;
    bool loaded_ = false;
    bool destroyed_ = false;
    // Limits each loaded advert to one paid impression; deliverBanner clears it for the next
    // advert.
    bool impressionDone_ = false;
    bool testAd_ = false;
    ResponseInfo response_;
};

// ---------------------------------------------------------------------------------------

SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine)
    : engine_(engine),
      random_(seedOf(settings_)),
      consent_(std::make_unique<SimulatedConsent>(*this)),
      enginePaused_(engine.applicationPaused()) {
    // Takes the starting state straight from the engine, without raising a change event for it.
    appState_ = enginePaused_ ? AppState::Background : AppState::Foreground;
    consent_->restoreStored();
}

// Connects the banners to the engine's screen cover once; both ways of installing the network call
// it, and repeated calls return at the first line.
void SimulatedAdNetwork::coverScreen() {
    if (coverHandle_) return;
    // The handle belongs to the network and dies with it. The cover holds just a weak pointer, so
    // after that the lock fails and the source reports no rectangles.
    coverHandle_ = std::make_shared<const SimulatedAdNetwork*>(this);
    // The HUD keeps clear of the banners on screen; the layout check sees them. The engine
    // tears its systems down in no set order, so the source checks the network is still there.
    std::weak_ptr<const SimulatedAdNetwork*> network = coverHandle_;
    engine_.system<ScreenCover>().setSource(
        kCoverKey,
        [network](int width, int height) {
            std::vector<UiRect> rects;
            const auto self = network.lock();
            if (!self) return rects;
            for (const BannerPlacement& p : (*self)->bannerPlacements(width, height)) {
                // Rows from the top to pixels from the bottom.
                const float bottom = float(height) - (p.y + p.height);
                // Flips the vertical axis: on a screen 720 pixels high, a banner of height 108 at
                // y 612 from the top gets its bottom edge at 0, and one at y 0 gets 612.
                rects.push_back({{p.x, bottom}, {p.x + p.width, bottom + p.height}});
            }
            return rects;
        },
        [revision = bannerRevision_]() -> uint64_t { return *revision; });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    bannersChanged();  // its banners leave the screen with it
}

// Checks before anything is assigned, so when it throws the old settings are still in force.
void SimulatedAdNetwork::setSettings(AdNetworkSettings settings) {
    if (const std::string problem = settings.problem(); !problem.empty())
        throw std::logic_error("AdNetworkSettings: " + problem + " (was a rate given in percent?)");
    settings_ = std::move(settings);
    bannersChanged();  // the banners' sizes follow the network's screen
    // Restarts the random sequence, so draws after this call depend on the new seed and not on how
    // many were made before.
    random_.seed(seedOf(settings_));
    // The remembered consent is applied again only while no consent update has been requested;
    // afterwards a change of settings must not overwrite the result of a running session.
    if (consent_->updateRequests() == 0) consent_->restoreStored();
}

double SimulatedAdNetwork::now() const { return engine_.time().realTime(); }

// Dropping 11 of 64 bits leaves 53, and scaling by 2 to the power of -53 puts the largest result
// just below 1. A result of exactly 1 cannot occur.
double SimulatedAdNetwork::uniform() {
    // 53 random bits: every double step in [0, 1).
    return double(random_.nextBits() >> 11) * 0x1.0p-53;
}

// Negative delays count as zero. Even then the function does not run here: it waits for
// sampleInput to find it due and post it. The running order number separates timers due at the
// same moment.
void SimulatedAdNetwork::after(double seconds, std::function<void()> fire) {
    timers_.push_back({now() + std::max(0.0, seconds), ++timerOrder_, std::move(fire)});
}

void SimulatedAdNetwork::post(std::function<void()> fn) { engine_.postToMainThread(std::move(fn)); }

void SimulatedAdNetwork::sampleInput() {
    const bool paused = engine_.applicationPaused();
    // Compares with the engine's last pause state and not with appState_, so a state reported
    // through notifyAppState stands until the engine's own pause state changes.
    if (paused != enginePaused_) {
        enginePaused_ = paused;
        setAppState(paused ? AppState::Background : AppState::Foreground);
    }
    if (timers_.empty()) return;
    const double t = now() + kTimeSlack;
    // Due timers are taken out of the list first and only then posted, so nothing they start can
    // disturb the loop over timers_.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= t) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    // Orders by due time, then by the order of creation. Timers due at 1.2, 1.1 and 1.2 run as
    // 1.1, then the older 1.2, then the newer. Without the second test the order of ties would be
    // unspecified.
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Timer& timer : due) post(std::move(timer.fire));
}

// ---- start-up and configuration ----

void SimulatedAdNetwork::setRaiseAdEventsOnMainThread(bool onMainThread) {
    raiseOnMainThread_ = onMainThread;
    // Warns once per network, however often the option is switched off.
    if (!onMainThread && !warnedAboutThreads_) {
        warnedAboutThreads_ = true;
        Log::warning("AdNetwork: advert events reach game code through the main-thread queue all the same");
    }
}

// Each call gets its own timer and its own callback. The adapter settings are read when the timer
// fires, so changes made while the start is pending still count.
void SimulatedAdNetwork::initialize(InitializationCallback onComplete) {
    ++startRequests_;
    after(settings_.sdkStart.seconds, [this, onComplete = std::move(onComplete)] {
        // Set before the callback runs, so code called from it already sees the SDK as started.
        started_ = true;
        // Stays empty when the settings withhold the status, so the callback has to cope with a
        // start that completes without one.
        std::optional<InitializationStatus> status;
        if (settings_.sdkStart.deliversStatus) {
            status.emplace();
            int ready = 0;
            for (const AdapterSetting& a : settings_.sdkStart.adapters) {
                status->adapterStatusMap[a.name] = {a.state, a.description, a.latencyMillis};
                // The comparison adds 1 for a ready adapter and 0 for any other.
                ready += a.state == AdapterState::Ready;
            }
            Log::debug("AdNetwork: SDK started; {} of {} adapters ready", ready,
                       settings_.sdkStart.adapters.size());
        } else {
            Log::debug("AdNetwork: SDK start completed without a status");
        }
        if (onComplete) onComplete(status);
    });
}

void SimulatedAdNetwork::setRequestConfiguration(const RequestConfiguration& configuration) {
    requestConfiguration_ = configuration;
}

// ---- loads ----

std::string SimulatedAdNetwork::nextResponseId() {
    // With seed 7 the first ids are sim-7-1 and sim-7-2. The count is not reset by setSettings, so
    // ids do not repeat when the same seed is set again.
    return fmt::format("sim-{}-{}", seedOf(settings_), ++responseCount_);
}

uint64_t SimulatedAdNetwork::seedOf(const AdNetworkSettings& settings) const {
    return settings.seed.value_or(engine_.config().seed);
}

SimulatedAdNetwork::LoadOutcome SimulatedAdNetwork::decideLoad(AdFormat format, const std::string& adUnitId) {
    // All four numbers are drawn for every load, even when the outcome needs none of them. Drawing
    // on demand would let one bad unit id shift the results of all later loads under the same
    // seed.
    const double uLatency = uniform(), uFault = uniform(), uEmpty = uniform(), uFill = uniform();
    LoadOutcome out;
    // With the default range of 0.2 to 0.6 seconds, a draw of 0.5 gives a latency of 0.4.
    out.latency =
        settings_.latencyMinSeconds + (settings_.latencyMaxSeconds - settings_.latencyMinSeconds) * uLatency;
    const std::optional<AdFormat> sampleFormat = sampleAdUnitFormat(adUnitId);
    out.testAd = sampleFormat.has_value();
    // Requests the network cannot even route fail at once, without a response.
    if (!isWellFormedAdUnitId(adUnitId)) {
        out.kind = LoadOutcome::Kind::Error;
        out.error =
            loadError(LoadErrorCode::InvalidRequest,
                      fmt::format("Invalid request: the ad unit id '{}' is not well formed.", adUnitId));
        // No latency still means a timer and the main-thread queue, so the caller gets its answer
        // after the load call has returned.
        out.latency = 0;
        return out;
    }
    // A sample id belongs to one format; asking for it through another format's load is an invalid
    // request.
    if (sampleFormat && *sampleFormat != format) {
        out.kind = LoadOutcome::Kind::Error;
        out.error = loadError(LoadErrorCode::InvalidRequest,
                              fmt::format("Invalid request: the ad unit is a {} unit, not a {} unit.",
                                          toString(*sampleFormat), toString(format)));
        out.latency = 0;
        return out;
    }
    // Made only for requests that passed the checks above, so those refused earlier use up no
    // response id.
    out.response = {nextResponseId(), out.testAd ? "SimulatedTestAdapter" : "SimulatedAdapter"};
    // The order sets the precedence: an injected error wins over an empty answer, which wins over
    // a missing fill. The later rates therefore apply only to loads that got past the earlier
    // tests.
    if (chance(uFault, settings_.faults.loadErrorRate)) {
        const LoadErrorCode code = settings_.faults.loadErrorCode;
        // Indexed by the value of the error code, so the texts must follow the order of
        // LoadErrorCode.
        static constexpr const char* kMessages[] = {"Internal error.", "Invalid request.", "Network error.",
                                                    "No fill."};
        out.kind = LoadOutcome::Kind::Error;
        out.error = loadError(code, kMessages[int(code)]);
        // Only network errors carry a nested cause, which gives game code a chain to follow when
        // it reports them.
        if (code == LoadErrorCode::NetworkError) {
            AdError cause;
            cause.domain = "SimulatedTransport";
            cause.message = "The connection timed out.";
            out.error->cause = std::make_shared<const AdError>(std::move(cause));
        }
    } else if (format != AdFormat::Banner && chance(uEmpty, settings_.faults.emptyLoadRate)) {
        // Banners are kept out of this branch because deliverBanner counts any outcome that is not
        // an error as a filled load.
        out.kind = LoadOutcome::Kind::Empty;
    } else if (!out.testAd && !chance(uFill, settings_.fill(format))) {
        // Sample units skip the fill rate, so they fail here only through the injected error rate.
        out.kind = LoadOutcome::Kind::Error;
        out.error = loadError(LoadErrorCode::NoFill, "No fill.");
    }
    // Errors raised after routing carry the response id; the two early returns above leave without
    // one.
    if (out.error) out.error->responseInfo = out.response;
    return out;
}

template <typename Ad, typename Impl>
void SimulatedAdNetwork::loadFullScreen(AdFormat format, const std::string& adUnitId,
                                        LoadCallback<Ad> onLoaded) {
    AdFormatStats& st = stats_[size_t(format)];
    ++st.loadRequests;
    ++st.loadsInFlight;
    // The outcome is settled now, so a change of settings during the latency does not alter it.
    LoadOutcome outcome = decideLoad(format, adUnitId);
    // Copied out first because the outcome is moved into the timer's function in the same call,
    // and the order in which arguments are evaluated is not fixed.
    const double latency = outcome.latency;
    after(latency, [this, format, adUnitId, outcome = std::move(outcome), onLoaded = std::move(onLoaded)] {
        AdFormatStats& s = stats_[size_t(format)];
        // Lowered for every kind of outcome, so the count returns to zero once all loads have
        // answered.
        --s.loadsInFlight;
        switch (outcome.kind) {
            case LoadOutcome::Kind::Fill: {
                ++s.loadsFilled;
                AdState state;
                state.format = format;
                state.adUnitId = adUnitId;
                state.testAd = outcome.testAd;
                state.loadedAt = now();
                state.response = outcome.response;
                state.reward = {settings_.rewardType, settings_.rewardAmount};
                // The network keeps no pointer of its own to a loaded advert. The callback
                // receives the only one, so without a callback the advert is dropped again at
                // once.
                auto ad = std::make_shared<Impl>(*this, std::move(state));
                Log::debug("AdNetwork: {} '{}' loaded{}", toString(format), adUnitId,
                           outcome.testAd ? " (test ad)" : "");
                if (onLoaded) onLoaded(std::move(ad), std::nullopt);
                break;
            }
            case LoadOutcome::Kind::Error:
                ++s.loadErrors;
                Log::info("AdNetwork: {} '{}' failed to load: {} (code {})", toString(format), adUnitId,
                          outcome.error->message, outcome.error->code);
                if (onLoaded) onLoaded(nullptr, outcome.error);
                break;
            case LoadOutcome::Kind::Empty:
                ++s.emptyLoads;
                Log::warning("AdNetwork: {} '{}' load answered with neither an advert nor an error",
                             toString(format), adUnitId);
                // Neither advert nor error is passed; callers have to test for both being absent.
                if (onLoaded) onLoaded(nullptr, std::nullopt);
                break;
        }
    });
}

void SimulatedAdNetwork::loadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                            LoadCallback<InterstitialAd> onLoaded) {
    loadFullScreen<InterstitialAd, ShowOnce<InterstitialAd>>(AdFormat::Interstitial, adUnitId,
                                                             std::move(onLoaded));
}

void SimulatedAdNetwork::loadRewardedAd(const std::string& adUnitId, const AdRequest&,
                                        LoadCallback<RewardedAd> onLoaded) {
    loadFullScreen<RewardedAd, ShowWithReward<RewardedAd>>(AdFormat::Rewarded, adUnitId, std::move(onLoaded));
}

void SimulatedAdNetwork::loadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                                    LoadCallback<RewardedInterstitialAd> onLoaded) {
    loadFullScreen<RewardedInterstitialAd, ShowWithReward<RewardedInterstitialAd>>(
        AdFormat::RewardedInterstitial, adUnitId, std::move(onLoaded));
}

void SimulatedAdNetwork::loadAppOpenAd(const std::string& adUnitId, const AdRequest&,
                                       LoadCallback<AppOpenAd> onLoaded) {
    loadFullScreen<AppOpenAd, ShowOnce<AppOpenAd>>(AdFormat::AppOpen, adUnitId, std::move(onLoaded));
}

// ---- banners ----

AdSize SimulatedAdNetwork::resolve(AdSize size) const {
    // Sizes of the other types pass through unchanged; only anchored adaptive ones are worked out
    // from the screen.
    if (size.type != AdSize::Type::AnchoredAdaptive) return size;
    // A width of zero or less asks for the full screen width, and wider requests are cut to the
    // screen.
    const int width =
        size.width <= 0 ? settings_.screenWidthDp : std::min(size.width, settings_.screenWidthDp);
    // Adaptive banners are about a sixth as tall as wide, within the standard heights and
    // never more than a small strip of the screen.
    long height = std::clamp(std::lround(width * 0.15), 50L, 90L);
    // On the default 800 by 360 screen, 15 percent of the width is 120, clamped to 90; 15 percent
    // of the height is 54, so the banner becomes 800 by 54. The floor of 50 holds even on very low
    // screens.
    height = std::min(height, std::max(50L, std::lround(settings_.screenHeightDp * 0.15)));
    return {width, int(height), AdSize::Type::AnchoredAdaptive};
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBannerView(const std::string& adUnitId, AdSize size,
                                                                 AdPosition position) {
    // Clears out entries whose views are gone, so the list does not grow with each banner a game
    // creates and drops.
    std::erase_if(banners_, [](const std::weak_ptr<BannerImpl>& w) { return w.expired(); });
    // An adaptive size is resolved once, here, and keeps its dp values; a later change of screen
    // settings alters only the scale to pixels.
    auto banner = std::make_shared<BannerImpl>(*this, adUnitId, resolve(size), position);
    // Stored weakly: the caller owns the view, and dropping it is enough to take the banner away.
    banners_.push_back(banner);
    return banner;
}

// Used both by the game's loadAd and by the automatic refresh, so both show up in the same
// statistics.
void SimulatedAdNetwork::loadBanner(const std::shared_ptr<BannerImpl>& banner) {
    AdFormatStats& st = stats_[size_t(AdFormat::Banner)];
    ++st.loadRequests;
    ++st.loadsInFlight;
    // Raising the number cancels an earlier load still under way, and any refresh waiting for the
    // previous advert.
    const uint64_t generation = ++banner->generation_;
    LoadOutcome outcome = decideLoad(AdFormat::Banner, banner->adUnitId_);
    const double latency = outcome.latency;
    after(latency, [this, weak = std::weak_ptr<BannerImpl>(banner), generation,
                    outcome = std::move(outcome)] { deliverBanner(weak, generation, outcome); });
}

void SimulatedAdNetwork::deliverBanner(const std::weak_ptr<BannerImpl>& weak, uint64_t generation,
                                       const LoadOutcome& outcome) {
    AdFormatStats& st = stats_[size_t(AdFormat::Banner)];
    // Comes before the check for abandoned loads so that the count stays balanced; such a load is
    // counted as neither filled nor failed.
    --st.loadsInFlight;
    const std::shared_ptr<BannerImpl> banner = weak.lock();
    if (!banner || banner->destroyed_ || banner->generation_ != generation) return;  // abandoned
    if (outcome.kind == LoadOutcome::Kind::Error) {
        ++st.loadErrors;
        Log::info("AdNetwork: banner '{}' failed to load: {} (code {})", banner->adUnitId_,
                  outcome.error->message, outcome.error->code);
        // The loaded flag is left alone, so an advert that was already displayed stays up when a
        // newer load fails.
        banner->onBannerAdLoadFailed.raise(*outcome.error);
        return;
    }
    ++st.loadsFilled;
    banner->loaded_ = true;
    bannersChanged();
    // Reset before the listeners run: if one of them calls show(), that makes the impression, and
    // the call further down then finds it done.
    banner->impressionDone_ = false;
    banner->testAd_ = outcome.testAd;
    banner->response_ = outcome.response;
    Log::debug("AdNetwork: banner '{}' loaded{}", banner->adUnitId_, outcome.testAd ? " (test ad)" : "");
    banner->onBannerAdLoaded.raise();
    // The listeners may have hidden it: only a banner still visible makes an impression.
    bannerImpression(*banner);
    // Tied to the banner's number at this point, so any later load or destroy makes the refresh
    // void.
    scheduleRefresh(weak, banner->generation_);
}

void SimulatedAdNetwork::bannerImpression(BannerImpl& banner) {
    if (!banner.loaded_ || !banner.visible_ || banner.impressionDone_ || banner.destroyed_) return;
    // Set before the event is queued, so a second call in the meantime cannot pay again.
    banner.impressionDone_ = true;
    // Drawn at the impression itself and not when the event runs, which ties its place in the
    // random sequence to the impression.
    const std::optional<AdValue> value = drawPaidValue();
    post([this, weak = banner.weak_from_this(), value] {
        const auto b = weak.lock();
        // The view may have been dropped or destroyed while the event waited in the queue; then
        // nothing is raised or counted.
        if (b && !b->destroyed_) raisePaid(b->onAdPaid, value, AdFormat::Banner);
    });
}

void SimulatedAdNetwork::scheduleRefresh(const std::weak_ptr<BannerImpl>& weak, uint64_t generation) {
    if (settings_.bannerRefreshSeconds <= 0) return;
    // A visible banner starts a new load, whose delivery schedules the next refresh; a hidden one
    // keeps its number and waits another period.
    after(settings_.bannerRefreshSeconds, [this, weak, generation] {
        const auto banner = weak.lock();
        if (!banner || banner->destroyed_ || banner->generation_ != generation) return;
        // Hidden banners do not refresh; they try again a period later.
        if (banner->visible_ && banner->loaded_)
            loadBanner(banner);
        else
            scheduleRefresh(weak, generation);
    });
}

std::vector<SimulatedAdNetwork::BannerPlacement> SimulatedAdNetwork::bannerPlacements(int width,
                                                                                      int height) const {
    std::vector<BannerPlacement> out;
    // Takes the smaller scale so that the simulated screen fits in both directions. A window of
    // 1600 by 720 over 800 by 360 dp gives 2, and so does 1600 by 900, since the width is the
    // tighter side.
    const float dp = std::min(float(width) / float(std::max(1, settings_.screenWidthDp)),
                              float(height) / float(std::max(1, settings_.screenHeightDp)));
    for (const DisplayedBanner& b : displayedBanners()) {
        const float w = float(b.size.width > 0 ? b.size.width : settings_.screenWidthDp) * dp;
        const float h = float(std::max(1, b.size.height)) * dp;
        // Starts centred at the top, and the cases below change only what differs. At scale 2 in a
        // window 720 high, a bottom banner of 800 by 54 dp is 108 pixels high and sits at y 612.
        float x = (float(width) - w) / 2, y = 0;
        switch (b.position) {
            case AdPosition::Top: break;
            case AdPosition::Bottom: y = float(height) - h; break;
            case AdPosition::TopLeft: x = 0; break;
            case AdPosition::TopRight: x = float(width) - w; break;
            case AdPosition::BottomLeft: x = 0, y = float(height) - h; break;
            case AdPosition::BottomRight: x = float(width) - w, y = float(height) - h; break;
            case AdPosition::Center: y = (float(height) - h) / 2; break;
        }
        out.push_back({b, x, y, w, h});
    }
    return out;
}

// Gives the banners in the order of their creation, skipping views that are gone, hidden,
// destroyed or not yet loaded.
std::vector<DisplayedBanner> SimulatedAdNetwork::displayedBanners() const {
    std::vector<DisplayedBanner> out;
    for (const auto& weak : banners_)
        if (const auto b = weak.lock(); b && b->visible_ && b->loaded_ && !b->destroyed_)
            out.push_back({b->adUnitId_, b->size_, b->position_, b->testAd_});
    return out;
}

// ---- full-screen shows ----

bool SimulatedAdNetwork::canShow(const AdState& state) const {
    // Judges the advert alone. A show can still fail because the app is in the background, another
    // advert is up or a failure was drawn.
    return !state.destroyed && !state.spent && now() < state.loadedAt + settings_.expirySeconds;
}

std::optional<AdValue> SimulatedAdNetwork::drawPaidValue() {
    // Both numbers are drawn before the early return, so a paid event without a value uses up as
    // much of the sequence as one with a value.
    const double uMissing = uniform(), uValue = uniform();
    if (chance(uMissing, settings_.faults.paidWithoutValueRate)) return std::nullopt;
    // The added 1 makes the maximum reachable. For 1000 to 20000 the span is 19000, and a draw of
    // 0.5 gives 1000 + floor(9500.5) = 10500. The min guards against rounding on very large spans.
    const int64_t span = settings_.paidMicrosMax - settings_.paidMicrosMin;
    const int64_t micros = std::min(settings_.paidMicrosMax,
                                    settings_.paidMicrosMin + int64_t(std::floor(uValue * double(span + 1))));
    return AdValue{micros, settings_.currencyCode, settings_.precision};
}

void SimulatedAdNetwork::raisePaid(PaidEvent& event, const std::optional<AdValue>& value, AdFormat format) {
    // Counts events without a value as well.
    ++stats_[size_t(format)].paidEvents;
    event.raise(value);
}

void SimulatedAdNetwork::show(const std::shared_ptr<FullScreenAd>& ad, AdState& state,
                              RewardCallback onReward) {
    // Returns before any random draw and raises no event, unlike the failures further down.
    if (state.destroyed) {
        Log::warning("AdNetwork: show of a destroyed {} advert '{}' ignored", toString(state.format),
                     state.adUnitId);
        return;
    }
    AdFormatStats& st = stats_[size_t(state.format)];
    // The failure and payment draws are made before the outcome is known, so failed and successful
    // shows use equally many.
    const double uFail = uniform();
    const std::optional<AdValue> value = drawPaidValue();
    // The first matching reason is reported: an advert that is both used and expired is called
    // reused.
    std::optional<AdError> failure;
    if (state.spent)
        failure = showError(ShowErrorCode::AdReused, "The ad has already been shown.");
    else if (now() >= state.loadedAt + settings_.expirySeconds)
        failure = showError(ShowErrorCode::AdNotReady, "The ad has expired.");
    else if (appState_ == AppState::Background)
        failure = showError(ShowErrorCode::AppNotInForeground, "The app is not in the foreground.");
    else if (showing_)
        failure = showError(ShowErrorCode::AnotherAdShowing, "Another full-screen ad is already showing.");
    else if (chance(uFail, settings_.showFailureRate))
        failure = showError(ShowErrorCode::InternalError, "Simulated show failure.");

    // Shown or not, the advert is spent: the game drops it after either event.
    state.spent = true;
    if (failure) {
        ++st.showFailures;
        Log::info("AdNetwork: {} '{}' failed to show: {}", toString(state.format), state.adUnitId,
                  failure->message);
        // Queued, so the game hears of the failure after its show() call has returned. The
        // captured pointer keeps the advert alive until then.
        post([ad, error = *failure] {
            if (!ad->isDestroyed()) ad->onAdFullScreenContentFailed.raise(error);
        });
        return;
    }

    ++st.shows;
    // A new number for each show lets the timer and close requests of an earlier show recognise
    // that they are out of date.
    const uint64_t token = ++showToken_;
    // Holding the advert's shared pointer is what keeps the pointer to its state valid for the
    // length of the show.
    showing_ =
        Showing{ad, &state, now(), now() + settings_.fullScreenSeconds, false, std::move(onReward), token};
    Log::info("AdNetwork: {} '{}' shown", toString(state.format), state.adUnitId);
    // Posted before the paid event, so the game is told that the advert opened first. Each event
    // tests again whether the advert was destroyed meanwhile.
    post([ad] {
        if (!ad->isDestroyed()) ad->onAdFullScreenContentOpened.raise();
    });
    post([this, ad, value, format = state.format] {
        if (!ad->isDestroyed()) raisePaid(ad->onAdPaid, value, format);
    });
    after(settings_.fullScreenSeconds, [this, token] { endOfViewing(token); });
}

void SimulatedAdNetwork::endOfViewing(uint64_t token) {
    // The advert may have been closed or destroyed early, and another may be up by now; this timer
    // must not touch that one.
    if (!showing_ || showing_->token != token) return;
    const AdFormat format = showing_->state->format;
    if (isRewarded(format) && settings_.rewardedWatchedToEnd) {
        // Set before the callback, so currentFullScreen already reports the reward while the
        // callback runs.
        showing_->rewardEarned = true;
        ++stats_[size_t(format)].rewards;
        // Callback and reward are copied out because the callback may destroy the advert, which
        // clears showing_ under it.
        const RewardCallback onReward = showing_->onReward;
        const Reward reward = showing_->state->reward;
        // A failing callback must not leave the advert on screen for good.
        try {
            if (onReward) onReward(reward);
        } catch (const std::exception& e) {
            Log::error("AdNetwork: the earned-reward callback failed: {}", e.what());
        }
    }
    // The reward callback may have destroyed the advert, which ends the show.
    if (settings_.autoClose) closeShowing(token);
}

// Returns whether there was something to close; the closing itself happens through the queue.
// Closing a rewarded advert before its viewing time is over ends it without a reward, and a second
// request finds its token out of date.
bool SimulatedAdNetwork::closeCurrent() {
    if (!showing_) return false;
    post([this, token = showing_->token] { closeShowing(token); });
    return true;
}

void SimulatedAdNetwork::closeShowing(uint64_t token) {
    if (!showing_ || showing_->token != token) return;
    // The show is moved out and cleared before the closed event is raised, so a listener can show
    // the next advert at once. The local copy keeps this advert alive until the event is done.
    const Showing s = std::move(*showing_);
    showing_.reset();
    ++stats_[size_t(s.state->format)].closes;
    Log::info("AdNetwork: {} '{}' closed{}", toString(s.state->format), s.state->adUnitId,
              !isRewarded(s.state->format) ? ""
              : s.rewardEarned             ? " after the reward was earned"
                                           : " without a reward");
    if (!s.state->destroyed) s.ad->onAdFullScreenContentClosed.raise();
}

// Compares addresses, so destroying some other advert leaves the current show alone. The pending
// end-of-viewing timer then finds no matching token and does nothing.
void SimulatedAdNetwork::destroyed(AdState& state) {
    if (showing_ && showing_->state == &state) {
        Log::warning("AdNetwork: {} '{}' destroyed while on screen; it closes without a closed event",
                     toString(state.format), state.adUnitId);
        showing_.reset();
    }
}

// Returns a copy for drawing the advert, so the caller holds no pointer into a show that may end.
std::optional<FullScreenView> SimulatedAdNetwork::currentFullScreen() const {
    if (!showing_) return std::nullopt;
    return FullScreenView{showing_->state->format, showing_->state->adUnitId, showing_->state->testAd,
                          showing_->shownAt,       showing_->endsAt,          showing_->rewardEarned};
}

// ---- application state ----

void SimulatedAdNetwork::notifyAppState(bool foreground) {
    setAppState(foreground ? AppState::Foreground : AppState::Background);
}

void SimulatedAdNetwork::setAppState(AppState state) {
    // Drops repeats, so the pause state and notifyAppState may both report the same change and
    // listeners hear of it once.
    if (state == appState_) return;
    // Takes effect at once while the event waits in the queue: a show() right after going to the
    // background already fails.
    appState_ = state;
    post([this, state] { onAppStateChanged.raise(state); });
}

// ---- installation ----

SimulatedAdNetwork& installSimulatedAdNetwork(Engine& engine) {
    auto& network = engine.system<SimulatedAdNetwork>();
    // Comes before the network is handed to the SDK layer; calling it again on a second
    // installation does nothing.
    network.coverScreen();
    installAdSdk(engine, network);
    return network;
}

SimulatedAdNetwork& installSimulatedAdNetwork(Engine& engine, AdNetworkSettings settings) {
    // The network is installed first and configured after, so if the settings are refused the
    // exception leaves it installed with its previous settings.
    auto& network = installSimulatedAdNetwork(engine);
    network.setSettings(std::move(settings));
    return network;
}

void registerAdServiceTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Only records how to obtain the network; the engine's system is looked up when the factory is
    // called with an engine.
    setDefaultAdSdkFactory([](Engine& engine) -> AdSdk& {
        auto& network = engine.system<SimulatedAdNetwork>();
        network.coverScreen();
        return network;
    });
}

}  // namespace hw::adsdk
