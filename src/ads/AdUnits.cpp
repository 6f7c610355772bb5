/*
 * Turns the banner size chosen in a scene into the SDK's size object; nothing is kept between
 * calls.
 */
#include "ads/AdUnits.h"

namespace hw {

adsdk::AdSize sdkSizeOf(BannerAdSize size) {
    switch (size) {
        case BannerAdSize::Banner: return adsdk::AdSize::banner();
        case BannerAdSize::MediumRectangle: return adsdk::AdSize::mediumRectangle();
        case BannerAdSize::IABBanner: return adsdk::AdSize::fullBanner();
        case BannerAdSize::Leaderboard: return adsdk::AdSize::leaderboard();
        case BannerAdSize::adaptiveSize: return adsdk::AdSize::anchoredAdaptive(adsdk::AdSize::kFullWidth);
        case BannerAdSize::adaptiveCustomSize_500: return adsdk::AdSize::anchoredAdaptive(500);
        // Gives the same size as Banner, so the two choices cannot be told apart from the result.
        case BannerAdSize::collapsible: return adsdk::AdSize::banner();
    }
    // A number outside the list in a scene file: the standard banner.
    return adsdk::AdSize::banner();
}

}  // namespace hw
