// The simulated consent platform and SDK start: who must answer a form, what the answer
// leaves behind, and what the start reports.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "support/TestSupport.h"

namespace hw::adsdk {
namespace {

// Plays the player's side of consent and SDK start against the simulated network, using settings
// in place of a real user. The tests make a call, let a headless engine run for some simulated
// seconds so that the answer can arrive, then check the answer and the state left behind.
// ConsentCase rows run the whole sequence, with the form requested from inside the update's
// callback; the ConsentForms fixture takes the same steps one at a time to reach the less usual
// orders. SdkStart does the same for initialize and its adapter report.
struct ConsentCase {
    const char* name;
    bool required;
    DebugGeography geography;
    StoredConsent stored;
    ConsentFormOutcome outcome;
    bool updateFails;
    // expected
    bool canRequestBefore;  // before any update
    bool updateError;
    bool formShown;
    bool formError;
    bool canRequestAfter;
    ConsentStatus status;
};

void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentGathering : public testing::TestWithParam<ConsentCase> {};

// The game's sequence: update, then load and show the form if required.
TEST_P(ConsentGathering, EndsWithTheAnswerOfTheSimulatedUser) {
    const ConsentCase& c = GetParam();
    Engine engine(hw::test::headlessConfig());
    AdNetworkSettings s;
    s.consent.required = c.required;
    s.consent.stored = c.stored;
    s.consent.formOutcome = c.outcome;
    s.faults.consentUpdateFails = c.updateFails;
    auto& network = installSimulatedAdNetwork(engine, s);
    ConsentInformation& info = network.consentInformation();
    ConsentForm& form = network.consentForm();
    // Before any update the answer rests on the stored consent alone: Obtained and NotRequired
    // already allow requests, Unknown does not.
    EXPECT_EQ(info.canRequestAds(), c.canRequestBefore);

    ConsentRequestParameters params;
    // A debug geography outweighs `required`: the DebugEEA row shows a form although required is
    // false, and DebugNotEEA shows none although it is true.
    if (c.geography != DebugGeography::Disabled) params.debugSettings = ConsentDebugSettings{c.geography, {}};
    int updates = 0, dismissals = 0;
    std::optional<FormError> updateError, formError;
    // Both callbacks write to locals by reference, so both answers have to arrive within the 3
    // seconds run below.
    info.update(params, [&](const std::optional<FormError>& e) {
        ++updates;
        updateError = e;
        if (!e) {
            form.loadAndShowConsentFormIfRequired([&](const std::optional<FormError>& fe) {
                ++dismissals;
                formError = fe;
            });
            // Checked right after the form call returns: a required form is already up at this
            // point, before the engine has run any further.
            EXPECT_EQ(network.consentInformation().formShowing(), c.formShown);
        }
    });
    EXPECT_EQ(updates, 0) << "never inside the call";
    engine.runRealSeconds(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(updateError.has_value(), c.updateError);
    if (updateError) {
        EXPECT_FALSE(updateError->message.empty());
    }
    // After a successful update the form callback comes exactly once, even when no form was
    // needed. After a failed update the form is not asked for, so it does not come at all.
    EXPECT_EQ(dismissals, c.updateError ? 0 : 1);
    EXPECT_EQ(network.consentInformation().formsShown(), c.formShown ? 1 : 0);
    EXPECT_EQ(formError.has_value(), c.formError);
    if (formError) {
        EXPECT_FALSE(formError->message.empty());
    }
    EXPECT_EQ(info.canRequestAds(), c.canRequestAfter);
    EXPECT_EQ(info.consentStatus(), c.status);
    EXPECT_FALSE(network.consentInformation().formShowing());
}

using G = DebugGeography;
using S = StoredConsent;
using O = ConsentFormOutcome;
using CS = ConsentStatus;

// Two rows to read closely. ReturningUser has stored consent, so no form appears and its Refused
// outcome plays no part: the status stays Obtained. Refused does show a form and ends without an
// error, yet leaves the status at Required and requests blocked.
INSTANTIATE_TEST_SUITE_P(Cases, ConsentGathering,
                         testing::Values(
                             //          name                 req    geography  stored         outcome fails
                             //          before updErr form  formErr after  status
                             ConsentCase{"NotRequired", false, G::Disabled, S::Unknown, O::Given, false,
                                         false, false, false, false, true, CS::NotRequired},
                             ConsentCase{"Given", true, G::Disabled, S::Unknown, O::Given, false, false,
                                         false, true, false, true, CS::Obtained},
                             ConsentCase{"Refused", true, G::Disabled, S::Unknown, O::Refused, false, false,
                                         false, true, false, false, CS::Required},
                             ConsentCase{"FormError", true, G::Disabled, S::Unknown, O::Error, false, false,
                                         false, true, true, false, CS::Required},
                             ConsentCase{"DebugEEA", false, G::EEA, S::Unknown, O::Given, false, false, false,
                                         true, false, true, CS::Obtained},
                             ConsentCase{"DebugNotEEA", true, G::NotEEA, S::Unknown, O::Refused, false, false,
                                         false, false, false, true, CS::NotRequired},
                             ConsentCase{"ReturningUser", true, G::Disabled, S::Obtained, O::Refused, false,
                                         true, false, false, false, true, CS::Obtained},
                             ConsentCase{"RememberedNotReq", false, G::Disabled, S::NotRequired, O::Given,
                                         false, true, false, false, false, true, CS::NotRequired},
                             ConsentCase{"UpdateFails", true, G::Disabled, S::Unknown, O::Given, true, false,
                                         true, false, false, false, CS::Unknown}),
                         [](const auto& p) { return std::string(p.param.name); });

// A network where consent is required and the other settings keep their defaults, under which the
// simulated user agrees to the form.
class ConsentForms : public testing::Test {
protected:
    ConsentForms() {
        AdNetworkSettings s;
        s.consent.required = true;
        network.setSettings(s);
    }
    // Makes one consent call, runs the engine for 2 seconds, checks that the callback came exactly
    // once and returns its error, empty on success. The callback refers to locals of this method,
    // so the answer must come within those 2 seconds.
    std::optional<FormError> run(const std::function<void(ConsentCallback)>& call) {
        std::optional<FormError> error;
        int calls = 0;
        call([&](const std::optional<FormError>& e) {
            ++calls;
            error = e;
        });
        engine.runRealSeconds(2);
        EXPECT_EQ(calls, 1);
        return error;
    }
    // The order matters: a form requested before an update is refused with InvalidOperation.
    // Errors are dropped here, so callers check the resulting state themselves.
    void gather() {
        run([&](ConsentCallback cb) { consent().update({}, cb); });
        run([&](ConsentCallback cb) { consent().loadAndShowConsentFormIfRequired(cb); });
    }
    SimulatedConsent& consent() { return network.consentInformation(); }

    // Members are built in this order and destroyed in reverse: the capture is in place before the
    // engine starts and outlasts it, and `network` can only be bound once the engine exists.
    LogCapture log;
    Engine engine{hw::test::headlessConfig()};
    SimulatedAdNetwork& network = installSimulatedAdNetwork(engine);
};

TEST_F(ConsentForms, AFormBeforeAnUpdateIsRefused) {
    const auto error = run([&](ConsentCallback cb) { consent().loadAndShowConsentFormIfRequired(cb); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode, FormError::InvalidOperation);
    EXPECT_EQ(consent().formsShown(), 0);
}

TEST_F(ConsentForms, ResetForgetsTheConsentAndTheNextGatheringAsksAgain) {
    gather();
    ASSERT_TRUE(consent().canRequestAds());
    // After a reset the status is Unknown again, as before a first update. The count of forms
    // shown is not cleared, which is why the second gathering brings it to 2.
    consent().reset();
    EXPECT_FALSE(consent().canRequestAds());
    EXPECT_EQ(consent().consentStatus(), ConsentStatus::Unknown);
    gather();
    EXPECT_TRUE(consent().canRequestAds());
    EXPECT_EQ(consent().formsShown(), 2);
}

TEST_F(ConsentForms, PrivacyOptionsChangeAnEarlierAnswer) {
    gather();
    ASSERT_EQ(consent().privacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
    // Starts from the current settings so that `required` stays true and only the simulated user's
    // next answer changes.
    AdNetworkSettings s = network.settings();
    s.consent.formOutcome = ConsentFormOutcome::Refused;
    network.setSettings(s);
    // A refusal is an answer, not an error, so run() returns nothing even though requests are
    // blocked afterwards.
    EXPECT_FALSE(run([&](ConsentCallback cb) { consent().showPrivacyOptionsForm(cb); }));
    EXPECT_FALSE(consent().canRequestAds());
    EXPECT_EQ(log.count("privacy options form answered: the user refused consent"), 1);
}

TEST_F(ConsentForms, PrivacyOptionsAreRefusedWhereNoConsentIsNeeded) {
    AdNetworkSettings s;
    s.consent.required = false;
    network.setSettings(s);
    // The update comes first so that the refusal below is due to consent not being required, and
    // not to a missing update.
    run([&](ConsentCallback cb) { consent().update({}, cb); });
    const auto error = run([&](ConsentCallback cb) { consent().showPrivacyOptionsForm(cb); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode, FormError::InvalidOperation);
}

// ---- SDK start ----

struct StartCase {
    const char* name;
    bool delivers;
    std::vector<AdapterSetting> adapters;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class SdkStart : public testing::TestWithParam<StartCase> {};

TEST_P(SdkStart, ReportsTheAdaptersOfItsSettings) {
    const StartCase& c = GetParam();
    Engine engine(hw::test::headlessConfig());
    AdNetworkSettings s;
    s.sdkStart.deliversStatus = c.delivers;
    s.sdkStart.adapters = c.adapters;
    s.sdkStart.seconds = 0.5;
    auto& network = installSimulatedAdNetwork(engine, s);
    network.setRaiseAdEventsOnMainThread(true);
    int calls = 0;
    std::optional<InitializationStatus> status;
    double at = -1;
    network.initialize([&](const std::optional<InitializationStatus>& st) {
        ++calls;
        status = st;
        at = engine.time().realTime();
    });
    // Nothing may happen inside the initialize call itself: the callback and started() both wait
    // for the engine to run.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(network.started());
    engine.runRealSeconds(1);
    ASSERT_EQ(calls, 1);
    // The engine's real time begins at 0, so `at` is also how long the start took. The small
    // tolerance absorbs rounding from adding up frame times.
    EXPECT_GE(at, 0.5 - 1e-6);
    EXPECT_TRUE(network.started());
    // An ASSERT, because the lines after it read the status. A start without one ends here, having
    // already been checked as started.
    ASSERT_EQ(status.has_value(), c.delivers);
    if (!status) return;
    // Equal sizes, together with finding each name below, mean that no adapter is missing and none
    // was added.
    ASSERT_EQ(status->adapterStatusMap.size(), c.adapters.size());
    for (const AdapterSetting& a : c.adapters) {
        ASSERT_TRUE(status->adapterStatusMap.contains(a.name)) << a.name;
        const AdapterStatus& got = status->adapterStatusMap.at(a.name);
        EXPECT_EQ(got.initializationState, a.state);
        EXPECT_EQ(got.description, a.description);
        EXPECT_EQ(got.latencyMillis, a.latencyMillis);
    }
}

// Default takes its adapters from freshly built settings, so it follows a change of the defaults.
// NoAdapters expects a status with an empty map, while NoStatus expects no status at all, although
// an adapter is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdkStart,
    testing::Values(StartCase{"Default", true, AdNetworkSettings{}.sdkStart.adapters},
                    StartCase{"Mediation",
                              true,
                              {{"com.example.MediationA", AdapterState::Ready, "ready", 12},
                               {"com.example.MediationB", AdapterState::NotReady, "timeout", 3000}}},
                    StartCase{"NoAdapters", true, {}},
                    StartCase{"NoStatus", false, {{"x", AdapterState::Ready, "", 0}}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hw::adsdk
