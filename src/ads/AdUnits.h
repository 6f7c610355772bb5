#pragma once
// The ad unit records that scenes configure for AdmobManager, one record per slot.

#include <string>

#include "platform/ads/AdTypes.h"

namespace hw {

// Banner sizes a scene can pick; each maps to one SDK size.
enum class BannerAdSize {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    adaptiveSize = 4,
    adaptiveCustomSize_500 = 5,
    collapsible = 6,
};

// The SDK size for a scene's choice.
adsdk::AdSize sdkSizeOf(BannerAdSize size);

struct _bannerAd {
    std::string ANDROID;
    std::string IOS;
    adsdk::AdPosition _AdPosition = adsdk::AdPosition::Top;
    BannerAdSize adSize = BannerAdSize::Banner;
    // Derived from adSize by _AdSize() and kept.
    adsdk::AdSize _adsize;

    adsdk::AdSize _AdSize() {
        _adsize = sdkSizeOf(adSize);
        return _adsize;
    }
};

struct _InterstitialAd {
    std::string ANDROID;
    std::string IOS;
};

struct _RewardedAd {
    std::string ANDROID;
    std::string IOS;
};

struct _RewardedInterstitalAd {
    std::string ANDROID;
    std::string IOS;
};

struct _appOpen {
    std::string ANDROID;
    std::string IOS;
};

// Which banners make way for full-screen adverts.
struct advanced {
    bool HideAllBannersWhenFullScreenAdShown = false;
    bool OnlyHideTopBannersWhenAppOpenShown = false;
};

}  // namespace hw
