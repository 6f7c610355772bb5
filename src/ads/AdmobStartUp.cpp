// AdmobManager's start-up: the per-format set-up, the remote-config defaults of the unit
// ids, the memory test, consent and the SDK start, then the first loading.

#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/DeviceMemory.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

using adsdk::AdFormat;

// Picks one of two routes into InitiliazeStuff. Without remote config, in test mode or with no
// handler set, it goes there at once; otherwise it returns after asking the handler, and the
// start-up rests until the handler reports.
void AdmobManager::StartFunctions() {
    sdk().setRaiseAdEventsOnMainThread(true);
    StartStuff();
    if (!_UseRemoteConfig || _TestMode) {
        InitiliazeStuff();
        return;
    }
    AdsRemoteConfig* handler = _firebaseRemoteConfigHandler.get();
    if (!handler) {
        Log::warning("AdmobManager '{}': _UseRemoteConfig is set but _firebaseRemoteConfigHandler is not; "
                     "starting with the built-in unit ids",
                     gameObject().path());
        InitiliazeStuff();
        return;
    }
    // The start-up goes on when the handler reports: after an update, a failure or a
    // start-up that ended without either (ContinueAfterRemoteConfig).
    remotePath_ = true;
    // remotePath_, the parameters and DictUpdated are all set before CheckInitilization, so
    // whatever runs from the handler's report finds them in place.
    StartRemoteConfigAdUnits();
    DictUpdated = true;
    handler->CheckInitilization();
}

// minRamSize_GB is turned into megabytes to match DeviceMemory: a minimum of 2 gives 2048, so 1900
// MB ends the start-up with lowRam set, while exactly 2048 MB passes, the test being strict.
void AdmobManager::InitiliazeStuff() {
    deviceRam = static_cast<float>(engine().system<DeviceMemory>().megabytes());
    // A low-end device ends the start-up here, silently: no consent, no SDK start.
    if (StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize_GB) * 1024.f) {
        lowRam = true;
        return;
    }
    PrintStatus(fmt::format("Memory test passed: {} MB", deviceRam));
    Start_UserConsent();
}

// When consent already allows requests, the SDK is started without a form. Otherwise the consent
// update, the form and the start follow one another through callbacks.
void AdmobManager::Start_UserConsent() {
    adsdk::ConsentInformation& consent = sdk().consentInformation();
    if (consent.canRequestAds())
        InitializeAdsSdk();
    else
        InitializeAdsSdkConsent();
    PrintStatus(fmt::format("Consent CanRequestAds is {}", consent.canRequestAds() ? "True" : "False"));
}

void AdmobManager::InitializeAdsSdkConsent() { GatherConsent(nullptr); }

void AdmobManager::GatherConsent(ConsentDone /*onComplete*/) {
    PrintStatus("Gathering consent.");
    adsdk::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    // The switch read here is the facade's TestMode, not this manager's _TestMode. It makes the
    // request count as coming from the EEA, so the form can be tried elsewhere.
    const AdsController* facade = AdsController::Instance;
    if (facade && facade->TestMode) {
        adsdk::ConsentDebugSettings debug;
        debug.debugGeography = adsdk::DebugGeography::EEA;
        request.debugSettings = debug;
    }
    // The answer can come after this manager is gone, so the callback holds a Ref and asks it for
    // the object instead of capturing this. The other callbacks in this file do the same.
    Ref<AdmobManager> self(this);
    sdk().consentInformation().update(request, [self](const std::optional<adsdk::FormError>& error) {
        if (AdmobManager* m = self.get()) m->OnConsentInfoUpdated(error);
    });
}

// A failed update does not end the start-up: the SDK is still initialised, only without trying the
// form.
void AdmobManager::OnConsentInfoUpdated(const std::optional<adsdk::FormError>& error) {
    if (error) {
        InitializeAdsSdk();
        PrintStatus("Consent information update failed: " + error->message);
        return;
    }
    PrintStatus("Consent information updated successfully.");
    Ref<AdmobManager> self(this);
    sdk().consentForm().loadAndShowConsentFormIfRequired(
        [self](const std::optional<adsdk::FormError>& formError) {
            if (AdmobManager* m = self.get()) m->OnConsentFormHandled(formError);
        });
}

void AdmobManager::OnConsentFormHandled(const std::optional<adsdk::FormError>& error) {
    if (error) {
        InitializeAdsSdk();
        PrintStatus("Consent form handling failed:  " + error->message);
        return;
    }
    PrintStatus("Consent form handled successfully.");
    const bool canRequest = sdk().consentInformation().canRequestAds();
    InitializeAdsSdk();
    PrintStatus(canRequest ? "Consent obtained. Initializing ads..."
                           : "Consent not obtained. Ads cannot be requested.");
}

void AdmobManager::OpenPrivacyOptions() {
    Ref<AdmobManager> self(this);
    sdk().consentForm().showPrivacyOptionsForm([self](const std::optional<adsdk::FormError>& error) {
        AdmobManager* m = self.get();
        if (!m) return;
        if (error)
            m->PrintStatus("Failed to show consent privacy form with error: " + error->message);
        else
            m->PrintStatus("Privacy form opened successfully.");
    });
}

void AdmobManager::ResetConsentInformation() {
    sdk().consentInformation().reset();
    GatherConsent(nullptr);
}

// The set-up runs once: startStuffLoaded is raised after the last step, and a later call returns
// at the first line.
void AdmobManager::StartStuff() {
    if (startStuffLoaded) return;
    builtInIds();
    setUpBanners();
    setUpFullScreen();
    setUpAppOpen();
    startStuffLoaded = true;
}

// The callback receives no status when the initialisation fails, yet it starts the first loads in
// either case. Adapter states are logged just when _UseMediation is set and a status came.
void AdmobManager::InitializeAdsSdk() {
    Ref<AdmobManager> self(this);
    sdk().initialize([self](const std::optional<adsdk::InitializationStatus>& status) {
        AdmobManager* m = self.get();
        if (!m) return;
        if (m->_UseMediation && status) {
            for (const auto& [name, adapter] : status->adapterStatusMap) {
                if (adapter.initializationState == adsdk::AdapterState::NotReady)
                    m->PrintStatus("Adapter: " + name + " not ready.");
                else
                    m->PrintStatus("Adapter: " + name + " is initialized.");
            }
        }
        m->PrintStatus(status ? "Google Mobile Ads initialization complete."
                              : "Google Mobile Ads initialization failed.");
        m->startRoutine(m->InitiliazeAdUnits());
    });
    if (_TestMode) return;
    // The current configuration is read, changed and written back, so that settings not named here
    // keep their values.
    adsdk::RequestConfiguration configuration = sdk().requestConfiguration();
    configuration.tagForChildDirectedTreatment = adsdk::RequestConfiguration::Tag::False;
    configuration.tagForUnderAgeOfConsent = adsdk::RequestConfiguration::Tag::False;
    configuration.publisherFirstPartyIdEnabled = false;
    sdk().setRequestConfiguration(configuration);
}

// Requests the slots one after another, two seconds apart, so that the loads do not all start
// together. With two interstitial slots, one rewarded and one rewarded interstitial, the requests
// go out at 0, 2, 4 and 6 seconds. Banners and app-open adverts are not requested here.
Routine AdmobManager::InitiliazeAdUnits() {
    // Real time, so that a paused game does not hold the first loads back.
    for (int i = 0; i < slotCount(AdFormat::Interstitial); ++i) {
        RequestAndLoadInterstitialAd(i);
        co_await wait::realSeconds(2);
    }
    for (int i = 0; i < slotCount(AdFormat::Rewarded); ++i) {
        RequestAndLoadRewardedAd(i);
        co_await wait::realSeconds(2);
    }
    for (int i = 0; i < slotCount(AdFormat::RewardedInterstitial); ++i) {
        RequestAndLoadRewarded_InterstitalAd(i);
        co_await wait::realSeconds(2);
    }
}

}  // namespace hw
