#pragma once
// The simulated network's consent platform. Whether consent is required comes from the
// settings (a debug geography in the request overrides it); what the simulated user answers
// on a form is the settings' form outcome. A refusal leaves consent required, so adverts
// may not be requested and the next gathering shows the form again. The network serves
// adverts whatever the consent: like the real one, it is started either way.

#include <optional>

#include "platform/ads/Consent.h"

namespace hw::adsdk {

class SimulatedAdNetwork;

class SimulatedConsent final : public ConsentInformation, public ConsentForm {
public:
    explicit SimulatedConsent(SimulatedAdNetwork& network);

    bool canRequestAds() const override;
    ConsentStatus consentStatus() const override { return status_; }
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override;
    void update(const ConsentRequestParameters& parameters, ConsentCallback onComplete) override;
    void reset() override;

    void loadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    void showPrivacyOptionsForm(ConsentCallback onDismissed) override;

    // A form is on screen (for a window's overlay).
    bool formShowing() const { return formShowing_; }
    int formsShown() const { return formsShown_; }
    int updateRequests() const { return updateRequests_; }
    // The parameters of the last update request.
    const std::optional<ConsentRequestParameters>& lastParameters() const { return lastParameters_; }

    // Back to what the settings say the device remembers.
    void restoreStored();

private:
    void showForm(const char* which, ConsentCallback onDismissed);
    void fail(ConsentCallback callback, int code, const char* message);

    SimulatedAdNetwork& network_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool formShowing_ = false;
    int formsShown_ = 0;
    int updateRequests_ = 0;
    std::optional<ConsentRequestParameters> lastParameters_;
};

}  // namespace hw::adsdk
