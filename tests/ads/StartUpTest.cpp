// The ads start-up: the memory test, consent gathering in all its outcomes, the SDK start
// and its request configuration, the wait for remote unit ids, and repeated start-ups.

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/AdsRemoteConfig.h"
#include "ads/DeviceMemory.h"

namespace hw::test {
namespace {

// Records what the manager hands to the remote-config handler.
class FakeRemoteConfig : public AdsRemoteConfig {
public:
    // Kept as a list and not a map, so that the order of the calls and any repeated key show up in
    // the comparison.
    std::vector<std::pair<std::string, std::string>> defaults;
    int starts = 0;
    void addDefault(const std::string& key, const std::string& value) override {
        defaults.emplace_back(key, value);
    }
    // Only counts the call and raises no notification, so a start-up that waits for the handler
    // goes on waiting until the test itself invokes the event.
    void CheckInitilization() override { ++starts; }
    // Gives the offered value back unchanged, as if nothing had been set remotely.
    std::string AddOrUpdateKey(const std::string&, const std::string& value, const std::string&) override {
        return value;
    }
};

// The registry is one for the whole process while the parameterised test calls this for every row,
// so the type is registered on the first call only.
void registerFakeRemoteConfig() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance().component<FakeRemoteConfig>("FakeRemoteConfig");
}

// Index of the first log line containing `needle` at or after `from`, or -1.
int lineOf(const LogCapture& log, const std::string& needle, int from = 0) {
    const auto texts = log.texts();
    // The size is cast to int to match the signed index and the -1 result. A start at or past the
    // end finds nothing and gives -1.
    for (int i = from; i < static_cast<int>(texts.size()); ++i)
        if (texts[static_cast<size_t>(i)].find(needle) != std::string::npos) return i;
    return -1;
}

// ---- memory test ----

struct MemoryCase {
    const char* name;
    bool stopOnLowEnd;
    int minGB;
    // In megabytes, while the limit above is in gigabytes of 1024 megabytes.
    int deviceMB;
    bool lowRam;
};

// GoogleTest finds this overload by argument lookup and prints the name in its messages; without
// it the bytes of the struct would be dumped.
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryTest : public AdsTest, public testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryTest, LowEndDeviceEndsTheStartUpAfterTheMemoryTest) {
    const MemoryCase& c = GetParam();
    managerFields()["StopShowingAdsOnLowEndDevices"] = c.stopOnLowEnd;
    managerFields()["minRamSize_GB"] = c.minGB;
    // Set before start(), because the memory test is the first step of the start-up and reads the
    // size there.
    engine->system<DeviceMemory>().setMegabytes(c.deviceMB);
    // The lambda is called on the spot, to change one field of the steady settings without leaving
    // a name behind.
    network.setSettings([] {
        auto s = steadyNetwork();
        s.consent.stored = adsdk::StoredConsent::Unknown;  // a new user: consent would be asked
        return s;
    }());
    ASSERT_NO_FATAL_FAILURE(start());
    // Long enough for consent, the SDK start and the first loading to finish, so the zeros on a
    // low-end device are not just a matter of looking too early.
    runSeconds(8);
    // The size is recorded even when the test is switched off: the 512 MB row expects 512 here and
    // still lowRam false.
    EXPECT_FLOAT_EQ(manager().deviceRam, static_cast<float>(c.deviceMB));
    EXPECT_EQ(manager().lowRam, c.lowRam);
    if (c.lowRam) {
        // Silent: no consent, no SDK start, no first loading, and every later request refused.
        EXPECT_EQ(network.consentInformation().updateRequests(), 0);
        EXPECT_EQ(network.startRequests(), 0);
        EXPECT_EQ(loads(AdFormat::Interstitial), 0);
        EXPECT_FALSE(log.contains("Consent CanRequestAds"));
        // The two requests come after the start-up has ended, to show that the refusal lasts. No
        // callbacks are passed, as only the loads matter here.
        facade().ShowRewardedAd_Admob(0, nullptr, nullptr);
        facade().ShowBannerAd_Admob(0);
        runSeconds(2);
        // Goes through every format, so a load started for another format than the two requested
        // would be seen too.
        for (int f = 0; f < adsdk::kAdFormatCount; ++f) EXPECT_EQ(loads(AdFormat(f)), 0);
    } else {
        EXPECT_EQ(network.consentInformation().updateRequests(), 1);
        EXPECT_EQ(network.startRequests(), 1);
        EXPECT_EQ(loads(AdFormat::Interstitial), 1);
    }
}

// The limit is minGB times 1024 and the comparison is strict: with 1 GB wanted, 1023 is low and
// 1024 passes; with 2 GB, 2047 is low and 2048 passes. The 512 MB row would be low but for the
// switch.
INSTANTIATE_TEST_SUITE_P(Thresholds, MemoryTest,
                         testing::Values(MemoryCase{"Just below one gigabyte", true, 1, 1023, true},
                                         MemoryCase{"Exactly one gigabyte", true, 1, 1024, false},
                                         MemoryCase{"Test switched off", false, 1, 512, false},
                                         MemoryCase{"Two gigabytes wanted", true, 2, 2047, true},
                                         MemoryCase{"Two gigabytes present", true, 2, 2048, false}),
                         [](const auto& p) {
                             std::string n = p.param.name;
                             // GoogleTest does not accept spaces in a test name; these names hold
                             // nothing else that has to go.
                             std::erase(n, ' ');
                             return n;
                         });

// ---- consent ----

struct ConsentCase {
    const char* name;
    adsdk::StoredConsent stored;
    adsdk::ConsentFormOutcome form;
    bool updateFails;
    // When false the SDK start reports back without a status. The manager logs that as a failure
    // and must still run the first loading.
    bool statusDelivered;
    // Texts that must appear in the log in this order; other lines may stand between them, so a
    // row names only those that mark its path.
    std::vector<const char*> lines;  // in this order
    // False where consent was stored earlier: requests are allowed at once, and no update is asked
    // for.
    bool updateRequested;
};

void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentTest : public AdsTest, public testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, EveryOutcomeStartsTheSdkAndRunsTheFirstLoading) {
    const ConsentCase& c = GetParam();
    auto settings = steadyNetwork();
    settings.consent.stored = c.stored;
    settings.consent.formOutcome = c.form;
    settings.faults.consentUpdateFails = c.updateFails;
    settings.sdkStart.deliversStatus = c.statusDelivered;
    // Put in place before start(), since consent is gathered as part of the start-up.
    network.setSettings(settings);
    ASSERT_NO_FATAL_FAILURE(start());
    runSeconds(4);

    // Each search begins after the line found last. If "Gathering consent." is found at index 4,
    // the next text is looked for from index 5, so a text that came earlier does not count. After
    // a miss the position stays, so the remaining texts are still checked and each missing one is
    // named.
    int at = 0;
    for (const char* line : c.lines) {
        const int found = lineOf(log, line, at);
        EXPECT_GE(found, 0) << "missing, or out of order: " << line;
        if (found >= 0) at = found + 1;
    }
    EXPECT_EQ(network.consentInformation().updateRequests(), c.updateRequested ? 1 : 0);
    // The same for every row: a refused form, a form error and a failed update all lead to one SDK
    // start, neither none nor two.
    EXPECT_EQ(network.startRequests(), 1);
    EXPECT_EQ(loads(AdFormat::Interstitial), 1) << "the first loading did not run";
}

using adsdk::ConsentFormOutcome;
using adsdk::StoredConsent;

// The values of a row are the stored consent, the form's outcome, whether the update fails,
// whether a start status is delivered, the log texts and whether an update is expected. Apart from
// the last row, each path ends with the same "initialization complete" line.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConsentTest,
    testing::Values(
        ConsentCase{"ReturningUser",
                    StoredConsent::Obtained,
                    ConsentFormOutcome::Given,
                    false,
                    true,
                    {"Memory test passed", "Consent CanRequestAds is True",
                     "Google Mobile Ads initialization complete."},
                    false},
        ConsentCase{"FormGiven",
                    StoredConsent::Unknown,
                    ConsentFormOutcome::Given,
                    false,
                    true,
                    {"Memory test passed", "Gathering consent.", "Consent CanRequestAds is False",
                     "Consent information updated successfully.", "Consent form handled successfully.",
                     "Consent obtained. Initializing ads...", "Google Mobile Ads initialization complete."},
                    true},
        ConsentCase{
            "FormRefused",
            StoredConsent::Unknown,
            ConsentFormOutcome::Refused,
            false,
            true,
            {"Gathering consent.", "Consent form handled successfully.",
             "Consent not obtained. Ads cannot be requested.", "Google Mobile Ads initialization complete."},
            true},
        ConsentCase{"FormError",
                    StoredConsent::Unknown,
                    ConsentFormOutcome::Error,
                    false,
                    true,
                    {"Consent information updated successfully.",
                     "Consent form handling failed:  Simulated consent form failure.",
                     "Google Mobile Ads initialization complete."},
                    true},
        ConsentCase{"UpdateFails",
                    StoredConsent::Unknown,
                    ConsentFormOutcome::Given,
                    true,
                    true,
                    {"Gathering consent.",
                     "Consent information update failed: Simulated consent information update failure.",
                     "Google Mobile Ads initialization complete."},
                    true},
        ConsentCase{"NoStartStatus",
                    StoredConsent::Obtained,
                    ConsentFormOutcome::Given,
                    false,
                    false,
                    {"Consent CanRequestAds is True", "Google Mobile Ads initialization failed."},
                    false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdsTest, TestModeAsksWithTheEeaDebugGeographyAndSetsNoRequestConfiguration) {
    for (bool testMode : {true, false}) {
        SCOPED_TRACE(testMode ? "test mode" : "live");
        // Each pass gets a new engine with its own network and analytics, so request counts and
        // stored consent do not carry over from the pass before. The checks read net, the network
        // of this engine, and not the fixture's.
        engine = std::make_unique<Engine>(headlessConfig());
        auto settings = steadyNetwork();
        // With consent already stored no update would be requested, and there would be no
        // parameters to look at.
        settings.consent.stored = adsdk::StoredConsent::Unknown;
        auto& net = adsdk::installSimulatedAdNetwork(*engine, settings);
        analytics::installRecordingAnalytics(*engine);
        // The scene's JSON is kept between the passes, so the field is written in both and not
        // only in the first.
        facadeFields()["TestMode"] = testMode;
        ASSERT_NO_FATAL_FAILURE(start());
        runSeconds(3);
        const auto& asked = net.consentInformation().lastParameters();
        // The parameters are there only once an update was requested; asserted first because the
        // lines below dereference them.
        ASSERT_TRUE(asked);
        EXPECT_FALSE(asked->tagForUnderAgeOfConsent);
        EXPECT_EQ(asked->debugSettings.has_value(), testMode);
        if (asked->debugSettings) {
            EXPECT_EQ(asked->debugSettings->debugGeography, adsdk::DebugGeography::EEA);
        }
        using Tag = adsdk::RequestConfiguration::Tag;
        const adsdk::RequestConfiguration& config = net.requestConfiguration();
        // Live, the manager sets both tags to False outright. In test mode they stay Unspecified,
        // the sign that no configuration was applied; the first-party id flag tells the two apart
        // in the same way.
        EXPECT_EQ(config.tagForChildDirectedTreatment, testMode ? Tag::Unspecified : Tag::False);
        EXPECT_EQ(config.tagForUnderAgeOfConsent, testMode ? Tag::Unspecified : Tag::False);
        EXPECT_EQ(config.publisherFirstPartyIdEnabled, testMode);
        EXPECT_TRUE(net.raisesAdEventsOnMainThread());
        EXPECT_EQ(net.startRequests(), 1);
    }
}

TEST_F(AdsTest, MediationAdaptersAreListedWhenAsked) {
    auto settings = steadyNetwork();
    // One adapter in each state, so both forms of the log line are covered.
    settings.sdkStart.adapters = {{"Alpha", adsdk::AdapterState::Ready, "", 0},
                                  {"Beta", adsdk::AdapterState::NotReady, "", 0}};
    network.setSettings(settings);
    // This field is what asks for the list of adapters.
    managerFields()["_UseMediation"] = true;
    ASSERT_NO_FATAL_FAILURE(start());
    runSeconds(1);
    EXPECT_TRUE(log.contains("Adapter: Alpha is initialized."));
    EXPECT_TRUE(log.contains("Adapter: Beta not ready."));
}

TEST_F(AdsTest, ResettingConsentGathersItAgainAndRestartsTheSdk) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    // Taken once everything is loaded, so that any reload after the reset shows as a difference.
    const int interstitialLoads = loads(AdFormat::Interstitial);
    manager().ResetConsentInformation();
    runSeconds(8);
    // The one request comes from the reset: the first start found consent stored and asked for
    // none.
    EXPECT_EQ(network.consentInformation().updateRequests(), 1);
    EXPECT_EQ(network.consentInformation().formsShown(), 1);  // the EEA debug geography asks
    // One start from the ordinary start-up and one from the consent gathered again.
    EXPECT_EQ(network.startRequests(), 2);
    // The repeated first loading finds every slot busy with its held advert.
    EXPECT_EQ(loads(AdFormat::Interstitial), interstitialLoads);
    EXPECT_TRUE(log.contains("_Already Loading Interstitial"));
}

TEST_F(AdsTest, PrivacyOptionsFormReportsHowItWent) {
    ASSERT_NO_FATAL_FAILURE(start());
    manager().OpenPrivacyOptions();  // consent obtained earlier: the form is required
    runSeconds(2);
    EXPECT_TRUE(log.contains("Privacy form opened successfully."));
    // Takes back the stored consent. The same call, which opened the form a moment ago, must now
    // report the error.
    network.consentInformation().reset();
    manager().OpenPrivacyOptions();
    runSeconds(1);
    EXPECT_TRUE(
        log.contains("Failed to show consent privacy form with error: Privacy options are not required"));
}

// ---- remote unit ids and repeated start-ups ----

TEST_F(AdsTest, RemoteFetchFailureRunsTheMemoryTestAndConsentAgain) {
    ASSERT_NO_FATAL_FAILURE(startLoaded());
    const int interstitialLoads = loads(AdFormat::Interstitial);
    // The event is static, so the test can raise it itself with no handler in the scene.
    AdsRemoteConfig::RemoteConfigureFailed.invoke();
    runSeconds(8);
    // Once from the ordinary start-up and once from the event: the whole sequence runs again from
    // the memory test on, not just the SDK start.
    EXPECT_EQ(log.count("Memory test passed"), 2);
    EXPECT_EQ(network.startRequests(), 2);
    EXPECT_EQ(loads(AdFormat::Interstitial), interstitialLoads);
    // The slots still hold their adverts or are loading, so the second round must not put another
    // load on top for a format.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial})
        EXPECT_LE(network.stats(f).loadsInFlight, 1);
}

TEST_F(AdsTest, DisabledManagerNoLongerHearsRemoteFailures) {
    ASSERT_NO_FATAL_FAILURE(start());
    runSeconds(1);
    // Disabling has to end the subscription to the static event; otherwise the event would reach
    // this manager and start the SDK a second time.
    manager().setEnabled(false);
    AdsRemoteConfig::RemoteConfigureFailed.invoke();
    runSeconds(1);
    EXPECT_EQ(network.startRequests(), 1);
}

struct RemoteCase {
    const char* name;
    bool testMode;
    // Whether the scene holds a handler object and the manager's field points to it.
    bool handler;
    bool waits;  // the SDK start waits for the handler's notification
};

void PrintTo(const RemoteCase& c, std::ostream* os) { *os << c.name; }

class RemotePathTest : public AdsTest, public testing::WithParamInterface<RemoteCase> {};

TEST_P(RemotePathTest, RemoteUnitIdsWaitForTheHandler) {
    const RemoteCase& c = GetParam();
    registerFakeRemoteConfig();
    // A static flag that outlives the engine, so a value left by an earlier test in the same
    // process would change what this one sees.
    AdmobManager::DictUpdated = false;
    facadeFields()["TestMode"] = c.testMode;
    // Switched on in every row, so what differs is only test mode and the presence of a handler.
    managerFields()["_UseRemoteConfig"] = true;
    // The spaces around some ids are deliberate: the defaults expected below hold the same ids
    // without them, which shows that they are trimmed before they are handed over.
    managerFields()["_BannerAdUnit"] = Json::array({{{"ANDROID", " " + unitId(1) + " "}, {"IOS", unitId(2)}},
                                                    {{"ANDROID", unitId(3)}, {"IOS", " " + unitId(4)}}});
    // No "IOS" entry here: the expected list still has a key for it, with an empty value.
    managerFields()["_AppOpenAdUnit"] = Json::array({{{"ANDROID", unitId(5)}}});
    if (c.handler) {
        scene["objects"].push_back(
            Json::parse(R"({"name": "Remote", "components": [{"type": "FakeRemoteConfig"}]})"));
        // The reference is a path from the scene's root to the object added just above, resolved
        // when start() builds the scene.
        managerFields()["_firebaseRemoteConfigHandler"] = "/Remote";
    }
    ASSERT_NO_FATAL_FAILURE(start());
    runSeconds(2);
    // Two seconds have passed without a notification from the handler. A waiting start-up must not
    // have started the SDK by now, while the other rows have done so.
    EXPECT_EQ(network.startRequests(), c.waits ? 0 : 1);
    EXPECT_EQ(AdmobManager::DictUpdated, c.waits);
    if (c.handler) {
        auto* remote = engine->find("Remote")->getComponent<FakeRemoteConfig>();
        // In test mode the handler is present but must be left alone: no start and, further down,
        // no defaults.
        EXPECT_EQ(remote->starts, c.waits ? 1 : 0);
        if (c.waits) {
            // A key is made of the format, the slot and the platform, as in Admob_Banner_1_IOS for
            // the second banner unit. The slots of one format come together, each with ANDROID
            // before IOS. The comparison is by position, so a change in the order of the formats
            // fails here as well.
            const std::vector<std::pair<std::string, std::string>> expected = {
                {"Admob_Banner_0_ANDROID", unitId(1)},
                {"Admob_Banner_0_IOS", unitId(2)},
                {"Admob_Banner_1_ANDROID", unitId(3)},
                {"Admob_Banner_1_IOS", unitId(4)},
                {"Admob_Interstitial_0_ANDROID", "ca-app-pub-1234567890123456/3000000000"},
                {"Admob_Interstitial_0_IOS", ""},
                {"Admob_Rewarded_0_ANDROID", "ca-app-pub-1234567890123456/4000000000"},
                {"Admob_Rewarded_0_IOS", ""},
                {"Admob_RewardedInterstital_0_ANDROID", "ca-app-pub-1234567890123456/5000000000"},
                {"Admob_RewardedInterstital_0_IOS", ""},
                {"Admob_AppOpen_0_ANDROID", unitId(5)},
                {"Admob_AppOpen_0_IOS", ""}};
            EXPECT_EQ(remote->defaults, expected);
        } else {
            EXPECT_TRUE(remote->defaults.empty());
        }
    } else {
        // Without a handler there is nobody to wait for: the manager logs this and starts the SDK
        // with the ids from the scene.
        EXPECT_TRUE(log.contains("_UseRemoteConfig is set but _firebaseRemoteConfigHandler is not"));
    }
    if (c.waits) {
        // A failed fetch must end the wait too, or a device that cannot reach the remote values
        // would never get adverts. The start count goes from 0 to 1 and the first loading runs.
        AdsRemoteConfig::RemoteConfigureFailed.invoke();
        runSeconds(2);
        EXPECT_EQ(network.startRequests(), 1);
        EXPECT_EQ(loads(AdFormat::Interstitial), 1);
    }
    // Leaves the flag clear for the tests that follow. A failed ASSERT returns before this line,
    // which is why the flag is also cleared at the top.
    AdmobManager::DictUpdated = false;
}

// Only the first row waits. The second has a handler but is in test mode, and the third is live
// but has no handler; both must start at once.
INSTANTIATE_TEST_SUITE_P(Paths, RemotePathTest,
                         testing::Values(RemoteCase{"WithHandler", false, true, true},
                                         RemoteCase{"TestModeIgnoresRemoteIds", true, true, false},
                                         RemoteCase{"NoHandler", false, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hw::test
