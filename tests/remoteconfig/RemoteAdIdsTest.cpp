// Remote AdMob unit ids: the defaults handed to the handler, the assignment after an update
// (trimmed, and an unusable value keeps the built-in id), the export map of built-in ids,
// and the remote path going on to the memory test and consent exactly once whatever the
// handler's start-up brings.

#include "RemoteConfigFixture.h"

namespace hw::test {
namespace {

using namespace remoteconfig;

// Gives the index of the first captured text that contains the needle, or -1. The -1 matters to
// the order check below: once the first index is known to be at least 0, a missing later line
// comes out smaller than the one before it and fails its EXPECT_LT.
int lineOf(const LogCapture& log, const std::string& needle) {
    const auto texts = log.texts();
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].find(needle) != std::string::npos) return static_cast<int>(i);
    return -1;
}

// Adds nothing to the fixture. It gives these tests their own suite name and is the base of the
// two parameterized suites below, since gtest wants one fixture class per suite.
class RemoteAdIdsTest : public RemoteTest {};

TEST_F(RemoteAdIdsTest, AnUpdateReassignsTheIdsAndThenTheAdsStartUpRuns) {
    // Replaces the empty template the fixture constructor wrote. The banner value is padded on
    // both sides, with spaces in front and a newline behind, to exercise the trimming.
    setServed({{"Admob_Interstitial_0_ANDROID", servedId(1)},
               {"Admob_Banner_2_ANDROID", "  " + servedId(2) + "\n"}});
    ASSERT_NO_FATAL_FAILURE(start());
    // Nothing of the ads start-up before the handler reports.
    EXPECT_EQ(network.startRequests(), 0);
    // settle(1) first runs one second, more than the fixture's 0.5 s fetch latency and 0.05 s task
    // latency, then steps until the service has no task outstanding.
    ASSERT_TRUE(settle(1));
    runSeconds(3);
    AdmobManager& m = manager();
    EXPECT_EQ(m.InterstitialAdId[0], servedId(1));
    // A remote id has to reach two places, the list of ids in use and the unit record it came
    // from. Checking just one would miss the two drifting apart.
    EXPECT_EQ(m._InterstitialAdUnit[0].ANDROID, servedId(1));
    EXPECT_EQ(m._BannerAdId[2], servedId(2)) << "a padded remote id is used trimmed";
    // Banner slot 0 was not served, so an update that brings slot 2 must leave it alone.
    EXPECT_EQ(m._BannerAdId[0], builtInAndroidIds().at("Admob_Banner_0_ANDROID"));
    EXPECT_EQ(network.startRequests(), 1);
    EXPECT_EQ(loads(AdFormat::Interstitial), 1);

    // The order a released game's log shows.
    const int defaults = lineOf(log, "in-app default values in Remote Config");
    const int fetch = lineOf(log, "Fetch completed successfully!");
    const int activation = lineOf(log, "Remote data loaded and ready");
    const int assigned = lineOf(log, "Remote Config AssignRemoteConfigValues assigned");
    const int consent = lineOf(log, "Consent CanRequestAds is True");
    // One lower bound is enough for the whole chain, because a later line that is missing has
    // index -1 and breaks the comparison with its predecessor.
    ASSERT_GE(defaults, 0);
    EXPECT_LT(defaults, fetch);
    EXPECT_LT(fetch, activation);
    EXPECT_LT(activation, assigned);
    EXPECT_LT(assigned, consent);
}

TEST_F(RemoteAdIdsTest, DefaultsCarryEveryParameterWithTheTrimmedBuiltInIds) {
    // Two banner units take the place of the fixture's three, with blanks and a tab around two of
    // the ids, so the sizes and the trimming below depend on this field and not on the fixture.
    managerFields()["_BannerAdUnit"] = Json::array({{{"ANDROID", " " + unitId(1) + " "}, {"IOS", unitId(2)}},
                                                    {{"ANDROID", unitId(3)}, {"IOS", "\t" + unitId(4)}}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    const auto& defaults = service.defaults();
    // Two platforms times two banners and one unit of each of the three other formats: 2 * 5 = 10
    // parameters.
    EXPECT_EQ(defaults.size(), 2u * (2 + 1 + 1 + 1));
    // at() throws on a missing key and std::get on a default that is not a text, so both mistakes
    // fail the test here.
    EXPECT_EQ(std::get<std::string>(defaults.at("Admob_Banner_0_ANDROID")), unitId(1));
    EXPECT_EQ(std::get<std::string>(defaults.at("Admob_Banner_1_IOS")), unitId(4));
    EXPECT_EQ(std::get<std::string>(defaults.at("Admob_RewardedInterstital_0_ANDROID")),
              builtInAndroidIds().at("Admob_RewardedInterstital_0_ANDROID"));
    // Nothing served: the built-in ids, trimmed, stay in use.
    EXPECT_EQ(manager()._BannerAdId[0], unitId(1));
    EXPECT_EQ(manager()._BannerAdUnit[1].ANDROID, unitId(3));
}

// One served text that cannot be used as an id. The problem is the tail of the log line expected
// for it, after the parameter's name.
struct BadValueCase {
    const char* name;
    const char* served;
    const char* problem;
};

// gtest finds this overload by argument-dependent lookup and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.name; }

class UnusableRemoteIdTest : public RemoteAdIdsTest, public testing::WithParamInterface<BadValueCase> {};

TEST_P(UnusableRemoteIdTest, KeepsTheBuiltInIdWithOneLine) {
    const BadValueCase& c = GetParam();
    // A good id is served next to the bad one, to show that a refused value costs its own slot and
    // not the whole update.
    setServed({{"Admob_Rewarded_0_ANDROID", c.served}, {"Admob_Interstitial_0_ANDROID", servedId(5)}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    const std::string& builtIn = builtInAndroidIds().at("Admob_Rewarded_0_ANDROID");
    EXPECT_EQ(manager().RewardedAdId[0], builtIn);
    EXPECT_EQ(manager()._RewardedAdUnit[0].ANDROID, builtIn);
    EXPECT_EQ(manager().InterstitialAdId[0], servedId(5)) << "the other slots still take their remote ids";
    EXPECT_EQ(log.count(std::string("remote value of Admob_Rewarded_0_ANDROID ") + c.problem), 1);
    // The slot still loads.
    runSeconds(6);
    EXPECT_TRUE(manager().holdsAd(AdFormat::Rewarded, 0));
}

// Blank expects the same problem as Empty because the value is trimmed before it is judged: three
// spaces become an empty text. Truncated has the right prefix and a slash but too few digits, so a
// check of the prefix alone would let it through. The names become part of the test names and must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Values, UnusableRemoteIdTest,
    testing::Values(BadValueCase{"Empty", "", "is empty"}, BadValueCase{"Blank", "   ", "is empty"},
                    BadValueCase{"Malformed", "banner-please", "is not a well-formed unit id"},
                    BadValueCase{"Truncated", "ca-app-pub-1234/5", "is not a well-formed unit id"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteAdIdsTest, TheExportMapListsTheBuiltInIdsNotTheRemoteOnes) {
    managerFields()["_InterstitialAdUnit"] =
        Json::array({{{"ANDROID", " " + unitId(8) + " "}, {"IOS", unitId(9)}}});
    setServed({{"Admob_Interstitial_0_ANDROID", servedId(1)}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    // Without this the map could hold the built-in id simply because no remote id had arrived, and
    // the checks below would prove nothing.
    ASSERT_EQ(manager().InterstitialAdId[0], servedId(1));
    manager().JsonDataUpdate();
    // A copy, not a reference: the member is changed and rebuilt below and then compared with
    // this.
    const auto first = manager().tempdict;
    // The fixture's three banners are in place here, so 2 * (3 + 1 + 1 + 1) = 12 entries.
    EXPECT_EQ(first.size(), 2u * (3 + 1 + 1 + 1));
    EXPECT_EQ(first.at("Admob_Interstitial_0_ANDROID"), unitId(8));
    EXPECT_EQ(first.at("Admob_Interstitial_0_IOS"), unitId(9));
    // A leftover entry shows whether the second call rebuilds the map or merely adds to it; the
    // comparison holds only if the entry is gone.
    manager().tempdict["Stale"] = "x";
    manager().JsonDataUpdate();
    EXPECT_EQ(manager().tempdict, first);
}

TEST_F(RemoteAdIdsTest, TestModeDeclaresAndReadsNoParameter) {
    facadeFields()["TestMode"] = true;
    setServed({{"Admob_Interstitial_0_ANDROID", servedId(1)}});
    ASSERT_NO_FATAL_FAILURE(start());
    runSeconds(3);
    EXPECT_TRUE(handler().dict.empty());
    EXPECT_EQ(service.fetchRequests(), 0) << "the handler waits for defaults that test mode never enters";
    // The sample id of the format is in use, so neither the served nor the built-in id reaches the
    // network in test mode.
    EXPECT_EQ(manager().InterstitialAdId[0], adsdk::sampleAdUnitId(AdFormat::Interstitial));
    EXPECT_EQ(network.startRequests(), 1);
}

TEST_F(RemoteAdIdsTest, WithRemoteIdsOffAnUpdateChangesNoIdAndStartsNothingMore) {
    managerFields()["_UseRemoteConfig"] = false;
    setServed({{"Admob_Interstitial_0_ANDROID", servedId(1)}});
    int updates = 0;
    const auto id = AdsRemoteConfig::RemoteConfigUpdated.addListener([&] { ++updates; });
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    runSeconds(2);
    AdsRemoteConfig::RemoteConfigUpdated.removeListener(id);
    // The update is still announced once with remote ids off; what the switch stops is the
    // assignment of ids.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(manager().InterstitialAdId[0], builtInAndroidIds().at("Admob_Interstitial_0_ANDROID"));
    // The single request belongs to the start itself. The update that follows must not add a
    // second one.
    EXPECT_EQ(network.startRequests(), 1);
}

// One way the handler's start-up can end. The function changes the fault settings before the scene
// starts, so a case names just the fault it needs and leaves the others at their defaults.
struct PathCase {
    const char* name;
    std::function<void(RemoteConfigFaults&)> fault;
    bool remoteIds;  // the served id is in use afterwards
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class RemotePathOutcomeTest : public RemoteAdIdsTest, public testing::WithParamInterface<PathCase> {};

TEST_P(RemotePathOutcomeTest, TheAdsStartUpRunsOnce) {
    const PathCase& c = GetParam();
    setServed({{"Admob_Interstitial_0_ANDROID", servedId(1)}});
    // The settings are copied, changed and handed back whole, which keeps the template path that
    // setServed has just put into them.
    auto settings = service.settings();
    c.fault(settings.faults);
    service.setSettings(settings);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    // Long enough for a second start-up to show itself if the one-time guard let it through.
    runSeconds(8);
    EXPECT_EQ(network.startRequests(), 1)
        << "consent and the SDK start must follow once, whatever the handler brings";
    EXPECT_EQ(loads(AdFormat::Interstitial), 1);
    EXPECT_EQ(log.count("Consent CanRequestAds is"), 1);
    EXPECT_EQ(manager().InterstitialAdId[0],
              c.remoteIds ? servedId(1) : builtInAndroidIds().at("Admob_Interstitial_0_ANDROID"));
}

// Update injects nothing and is the one case that ends with the served id. Pending is the subtle
// one: its fetch task completes, but the fetch information says pending, so the values must not be
// taken. The throttle of 600 seconds outlasts the run, so it cannot expire halfway through.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RemotePathOutcomeTest,
    testing::Values(
        PathCase{"Update", [](RemoteConfigFaults&) {}, true},
        PathCase{"FetchFails", [](RemoteConfigFaults& f) { f.failNextFetches = 1; }, false},
        PathCase{"Throttled", [](RemoteConfigFaults& f) { f.throttleForSeconds = 600; }, false},
        PathCase{"Pending", [](RemoteConfigFaults& f) { f.pendingNextFetches = 1; }, false},
        PathCase{"Cancelled", [](RemoteConfigFaults& f) { f.cancelNextFetches = 1; }, false},
        PathCase{"ActivationFails", [](RemoteConfigFaults& f) { f.failNextActivations = 1; }, false},
        PathCase{"DependenciesMissing",
                 [](RemoteConfigFaults& f) { f.dependencyStatus = DependencyStatus::UnavailableOther; },
                 false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteAdIdsTest, WithRemoteIdsOffAFailedFetchRunsTheConsentStepAgain) {
    managerFields()["_UseRemoteConfig"] = false;
    // Set directly in the live faults, without the copy and setSettings used above. The count of 1
    // affects the next fetch alone.
    service.faults().failNextFetches = 1;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    runSeconds(8);
    // Once at start, once for the failure: the one-time guard is the remote path's only.
    EXPECT_EQ(log.count("Consent CanRequestAds is"), 2);
    // Both passes get as far as asking for the SDK start. With a successful update and the same
    // switch, the test above sees one request.
    EXPECT_EQ(network.startRequests(), 2);
}

// A service whose defaults step throws, as a broken platform might.
class ThrowingService : public RemoteConfig {
public:
    explicit ThrowingService(Engine& engine) : engine_(engine) {}
    std::vector<std::string> keys() const override { return {}; }
    std::string getString(std::string_view) const override { return {}; }
    double getDouble(std::string_view) const override { return 0; }
    bool getBool(std::string_view) const override { return false; }
    // Throws out of the call itself instead of reporting a faulted task through Done, so the
    // handler gets no completion to react to.
    void setDefaultsAsync(Defaults, Done) override { throw std::runtime_error("defaults store is broken"); }
    // Counts the call and drops the completion. The test expects a count of 0, since the start-up
    // must stop at the defaults.
    void fetchAsync(double, Done) override { ++fetches; }
    void activateAsync(ActivateDone) override {}
    ConfigInfo info() const override { return {}; }
    // Reports the dependencies as available so that the start-up gets as far as the defaults step.
    // The callback is copied into the posted task because this call has returned by the time it
    // runs.
    void checkAndFixDependenciesAsync(DependencyDone done) override {
        engine_.postToMainThread([done] { done(DependencyStatus::Available); });
    }
    int fetches = 0;

private:
    Engine& engine_;
};

TEST_F(RemoteAdIdsTest, AStartUpStepThatThrowsStillLeadsToTheAdsStartUp) {
    ThrowingService broken(*engine);
    // Takes the place of the template service the fixture installed, and does so before start() so
    // that the handler begins its work on this one.
    installRemoteConfig(*engine, broken);
    ASSERT_NO_FATAL_FAILURE(start());
    // Plain running time instead of settle(), which watches the tasks of the fixture's template
    // service and knows nothing of this one.
    runSeconds(6);
    EXPECT_TRUE(log.contains("the start-up failed at installing the defaults: defaults store is broken"));
    // The flag is static and so outlives a single handler; a throw that left it set would make the
    // start-up look unfinished for good.
    EXPECT_FALSE(FirebaseRemoteConfigHandler::startUpRunning());
    EXPECT_EQ(broken.fetches, 0);
    EXPECT_EQ(network.startRequests(), 1);
    EXPECT_EQ(log.count("Consent CanRequestAds is"), 1);
}

}  // namespace
}  // namespace hw::test
