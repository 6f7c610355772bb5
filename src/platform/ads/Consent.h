#pragma once
// The ad SDK's consent platform: what the user has agreed to, and the forms that ask. Every
// callback is delivered on the main thread, never inside the call. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hw::adsdk {

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };

struct FormError {
    enum Code { Internal = 1, InvalidOperation = 2, Network = 3, Timeout = 4 };
    int errorCode = Internal;
    std::string message;
};

// Receives an error, or none when the step succeeded.
using ConsentCallback = std::function<void(const std::optional<FormError>& error)>;

class ConsentInformation {
public:
    virtual ~ConsentInformation() = default;

    // Adverts may be requested with what the user has agreed to (consent obtained, or none
    // needed). Before the first update of a run it reflects what the device remembers.
    virtual bool canRequestAds() const = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
    // Asks whether the user's situation requires consent.
    virtual void update(const ConsentRequestParameters& parameters, ConsentCallback onComplete) = 0;
    // Forgets the stored consent: back to Unknown.
    virtual void reset() = 0;
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the consent form when the user must answer; the callback runs when it is
    // dismissed (at once when no form is needed).
    virtual void loadAndShowConsentFormIfRequired(ConsentCallback onDismissed) = 0;
    // The form through which the user changes an earlier answer.
    virtual void showPrivacyOptionsForm(ConsentCallback onDismissed) = 0;
};

}  // namespace hw::adsdk
