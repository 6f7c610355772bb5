#pragma once
// Requests and shows adverts of any format through the AdSdk interface, recording what
// comes back, so that the network's tests can run one table over every format.

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSdk.h"
#include "platform/core/Engine.h"

namespace hw::adsdk::test {

inline constexpr AdFormat kFullScreenFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded,
                                                  AdFormat::RewardedInterstitial, AdFormat::AppOpen};

// A well-formed unit id that is not a sample id: served as the settings say.
inline const std::string kOwnUnitId = "ca-app-pub-1234567890123456/1234567890";

struct LoadResult {
    int calls = 0;
    std::shared_ptr<FullScreenAd> ad;
    std::shared_ptr<BannerView> banner;  // banners: the view, whatever the outcome
    bool bannerLoaded = false;
    std::optional<LoadAdError> error;
    double realTime = -1;  // when the answer arrived
};

// One load of `format`; banners create a view and load it.
inline std::shared_ptr<LoadResult> requestAd(Engine& engine, AdSdk& sdk, AdFormat format,
                                             const std::string& unitId) {
    auto result = std::make_shared<LoadResult>();
    auto onLoaded = [result, &engine](auto ad, const std::optional<LoadAdError>& error) {
        ++result->calls;
        result->ad = ad;
        result->error = error;
        result->realTime = engine.time().realTime();
    };
    switch (format) {
        case AdFormat::Banner: {
            result->banner = sdk.createBannerView(unitId, AdSize::banner(), AdPosition::Bottom);
            // The view holds its listeners: they must not hold the result that holds the view.
            std::weak_ptr<LoadResult> weak = result;
            result->banner->onBannerAdLoaded.add([weak, &engine] {
                const auto r = weak.lock();
                if (!r) return;
                ++r->calls;
                r->bannerLoaded = true;
                r->realTime = engine.time().realTime();
            });
            result->banner->onBannerAdLoadFailed.add([weak, &engine](const LoadAdError& error) {
                const auto r = weak.lock();
                if (!r) return;
                ++r->calls;
                r->error = error;
                r->realTime = engine.time().realTime();
            });
            result->banner->loadAd({});
            break;
        }
        case AdFormat::Interstitial: sdk.loadInterstitialAd(unitId, {}, onLoaded); break;
        case AdFormat::Rewarded: sdk.loadRewardedAd(unitId, {}, onLoaded); break;
        case AdFormat::RewardedInterstitial: sdk.loadRewardedInterstitialAd(unitId, {}, onLoaded); break;
        case AdFormat::AppOpen: sdk.loadAppOpenAd(unitId, {}, onLoaded); break;
    }
    return result;
}

inline void showAd(FullScreenAd& ad, RewardCallback onReward = nullptr) {
    if (auto* a = dynamic_cast<InterstitialAd*>(&ad))
        a->show();
    else if (auto* b = dynamic_cast<AppOpenAd*>(&ad))
        b->show();
    else if (auto* c = dynamic_cast<RewardedAd*>(&ad))
        c->show(std::move(onReward));
    else if (auto* d = dynamic_cast<RewardedInterstitialAd*>(&ad))
        d->show(std::move(onReward));
}

// Appends "opened", "paid <micros> <currency>", "failed <code>", "closed" as they arrive.
inline void traceEvents(FullScreenAd& ad, std::vector<std::string>& out) {
    ad.onAdFullScreenContentOpened.add([&out] { out.push_back("opened"); });
    ad.onAdFullScreenContentClosed.add([&out] { out.push_back("closed"); });
    ad.onAdFullScreenContentFailed.add(
        [&out](const AdError& e) { out.push_back(fmt::format("failed {}", e.code)); });
    ad.onAdPaid.add([&out](const std::optional<AdValue>& v) {
        out.push_back(v ? fmt::format("paid {} {}", v->valueMicros, v->currencyCode) : "paid none");
    });
}

}  // namespace hw::adsdk::test
