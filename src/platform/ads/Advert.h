#pragma once
// The advert objects the ad SDK hands to the game: banner views and the four full-screen
// formats. Every event is raised on the main thread (through the engine's main-thread
// queue), never inside the call that caused it. Call these only on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace hw::adsdk {

// Paid events carry the value of the impression; a network may deliver none.
using PaidEvent = SdkEvent<std::optional<AdValue>>;

// A banner view for one unit id, size and position. A new view is visible: it appears as
// soon as it has loaded an advert, unless hide() was called.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual const std::string& adUnitId() const = 0;
    // The size on screen; adaptive sizes are resolved for the screen.
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;

    // Requests an advert for the view; a load already in flight is abandoned.
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // The view disappears and raises no more events; later calls are ignored.
    virtual void destroy() = 0;

    virtual bool isVisible() const = 0;  // shown (not hidden), whether or not it has an advert
    virtual bool isLoaded() const = 0;   // holds an advert
    virtual bool isDestroyed() const = 0;
    virtual ResponseInfo responseInfo() const = 0;

    SdkEvent<> onBannerAdLoaded;
    SdkEvent<LoadAdError> onBannerAdLoadFailed;
    PaidEvent onAdPaid;
};

// What the full-screen formats share. An advert can be shown once: after show(), whether it
// was shown or failed to show, canShowAd() is false.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual AdFormat format() const = 0;
    virtual const std::string& adUnitId() const = 0;
    // Not destroyed, not shown yet, not expired.
    virtual bool canShowAd() const = 0;
    // Frees the advert; it raises no more events. Destroying an advert on screen closes it
    // without a closed event.
    virtual void destroy() = 0;
    virtual bool isDestroyed() const = 0;
    virtual ResponseInfo responseInfo() const = 0;

    SdkEvent<> onAdFullScreenContentOpened;
    SdkEvent<> onAdFullScreenContentClosed;
    SdkEvent<AdError> onAdFullScreenContentFailed;
    PaidEvent onAdPaid;
};

using RewardCallback = std::function<void(const Reward&)>;

class InterstitialAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

// The earned-reward callback runs when the user has watched the advert to its end, before
// the closed event; it does not run when the user leaves early or the show fails.
class RewardedAd : public FullScreenAd {
public:
    virtual void show(RewardCallback onUserEarnedReward) = 0;
    virtual Reward reward() const = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    virtual void show(RewardCallback onUserEarnedReward) = 0;
    virtual Reward reward() const = 0;
};

// The one callback of a full-screen load: the advert, or an error. (A faulty network may
// deliver neither; callers must cope.)
template <typename Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const std::optional<LoadAdError>& error)>;

}  // namespace hw::adsdk
