/*
 * Settles whether the simulated user's consent allows adverts. An update decides between required,
 * obtained and not required, forms then move the status between required and obtained, and the
 * network's settings supply delays and outcomes. Results are handed over through the network's
 * timers or its main-thread queue, so a caller's callback does not run inside its own request.
 * While the status is unknown, both form requests fail, so an update or a remembered state has to
 * come first.
 */
#include "services/ads/SimulatedConsent.h"

#include "platform/core/Log.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace hw::adsdk {

SimulatedConsent::SimulatedConsent(SimulatedAdNetwork& network) : network_(network) {}

// Required is not among the remembered states; it arises from an update or a refused form.
void SimulatedConsent::restoreStored() {
    switch (network_.settings().consent.stored) {
        case StoredConsent::Unknown: status_ = ConsentStatus::Unknown; break;
        case StoredConsent::Obtained: status_ = ConsentStatus::Obtained; break;
        case StoredConsent::NotRequired: status_ = ConsentStatus::NotRequired; break;
    }
}

// Unknown blocks requests just as Required does, while a remembered Obtained permits them before
// any update has run.
bool SimulatedConsent::canRequestAds() const {
    return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained;
}

// Obtained still maps to Required here, because a user who consented must be able to reopen the
// form and change the answer.
PrivacyOptionsRequirementStatus SimulatedConsent::privacyOptionsRequirementStatus() const {
    switch (status_) {
        case ConsentStatus::Unknown: return PrivacyOptionsRequirementStatus::Unknown;
        case ConsentStatus::NotRequired: return PrivacyOptionsRequirementStatus::NotRequired;
        case ConsentStatus::Required:
        case ConsentStatus::Obtained: return PrivacyOptionsRequirementStatus::Required;
    }
    return PrivacyOptionsRequirementStatus::Unknown;
}

// Posts the error instead of calling back directly, so a rejected request answers as late as an
// accepted one. The consent status stays as it was.
void SimulatedConsent::fail(ConsentCallback callback, int code, const char* message) {
    network_.post([callback = std::move(callback), error = FormError{code, message}] {
        if (callback) callback(error);
    });
}

void SimulatedConsent::update(const ConsentRequestParameters& parameters, ConsentCallback onComplete) {
    ++updateRequests_;
    lastParameters_ = parameters;
    const DebugGeography geography =
        parameters.debugSettings ? parameters.debugSettings->debugGeography : DebugGeography::Disabled;
    // The delay is read now, but the fault and the required flag are read when the timer fires, so
    // settings replaced during the wait still change the result.
    network_.after(network_.settings().consent.updateSeconds, [this, geography,
                                                               onComplete = std::move(onComplete)] {
        const ConsentSettings& settings = network_.settings().consent;
        // A failed update keeps the previous status, so consent obtained earlier continues to
        // permit adverts.
        if (network_.settings().faults.consentUpdateFails) {
            Log::debug("AdNetwork: consent information update failed");
            if (onComplete)
                onComplete(FormError{FormError::Network, "Simulated consent information update failure."});
            return;
        }
        // A debug geography of EEA or NotEEA overrides the setting; other values fall back to it.
        const bool required = geography == DebugGeography::EEA      ? true
                              : geography == DebugGeography::NotEEA ? false
                                                                    : settings.required;
        // Obtained survives an update that requires consent, but not one that doesn't: Obtained,
        // then NotEEA gives NotRequired, and a later EEA update gives Required, so the form is due
        // again.
        if (!required)
            status_ = ConsentStatus::NotRequired;
        else if (status_ != ConsentStatus::Obtained)
            status_ = ConsentStatus::Required;
        Log::debug("AdNetwork: consent information updated: {}", status_ == ConsentStatus::Obtained
                                                                     ? "consent obtained earlier"
                                                                 : required ? "consent required"
                                                                            : "consent not required");
        if (onComplete) onComplete(std::nullopt);
    });
}

// Counters and a form on screen are untouched, and an update or form already waiting on its timer
// can still set the status afterwards.
void SimulatedConsent::reset() {
    status_ = ConsentStatus::Unknown;
    Log::debug("AdNetwork: consent information reset");
}

void SimulatedConsent::loadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    if (formShowing_)
        return fail(std::move(onDismissed), FormError::InvalidOperation,
                    "A consent form is already showing.");
    if (status_ == ConsentStatus::Unknown)
        return fail(std::move(onDismissed), FormError::InvalidOperation,
                    "Consent information has not been updated.");
    // Nothing to ask counts as success: the callback gets no error and no form is counted.
    if (status_ != ConsentStatus::Required) {
        network_.post([onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    showForm("consent form", std::move(onDismissed));
}

void SimulatedConsent::showPrivacyOptionsForm(ConsentCallback onDismissed) {
    if (formShowing_)
        return fail(std::move(onDismissed), FormError::InvalidOperation,
                    "A consent form is already showing.");
    if (privacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required)
        return fail(std::move(onDismissed), FormError::InvalidOperation,
                    "Privacy options are not required for this user.");
    showForm("privacy options form", std::move(onDismissed));
}

// The flag goes up before the wait, so a second form request in between is rejected. The timer
// keeps the pointer in which, so it must outlive the call, as the string literals passed here do.
void SimulatedConsent::showForm(const char* which, ConsentCallback onDismissed) {
    formShowing_ = true;
    ++formsShown_;
    network_.after(network_.settings().consent.formSeconds,
                   [this, which, onDismissed = std::move(onDismissed)] {
                       // Cleared before the callback runs, so that callback may open another form
                       // at once.
                       formShowing_ = false;
                       std::optional<FormError> error;
                       switch (network_.settings().consent.formOutcome) {
                           case ConsentFormOutcome::Given:
                               status_ = ConsentStatus::Obtained;
                               Log::debug("AdNetwork: {} answered: the user gave consent", which);
                               break;
                           // Refusing withdraws consent given earlier, yet it is a normal
                           // dismissal and reports no error.
                           case ConsentFormOutcome::Refused:
                               status_ = ConsentStatus::Required;
                               Log::debug("AdNetwork: {} answered: the user refused consent", which);
                               break;
                           case ConsentFormOutcome::Error:
                               Log::debug("AdNetwork: {} failed", which);
                               error = FormError{FormError::Internal, "Simulated consent form failure."};
                               break;
                       }
                       if (onDismissed) onDismissed(error);
                   });
}

}  // namespace hw::adsdk
