// The nineteen placement switches: reads before the first fetch, the fetch cycle with its
// retries and restart, partial server values, a second manager, and waits in real time.

#include "RemoteConfigFixture.h"

namespace hw::test {
namespace {

using namespace remoteconfig;

// Pairs each placement switch's key with the static function that reads it, so that the tests can
// check all switches in a loop. The tests let the manager run its own timed cycle of first fetch,
// delayed retries and restart, and read the switches through these functions as game code would.
// The arithmetic in the waits rests on three times: the first fetch at about 6 s, 0.5 s for each
// fetch, and a default retry delay of 10 s counted from the failure.
struct Switch {
    const char* key;
    // A plain function pointer is enough because the readers are static, which also lets a test
    // call them while no manager exists.
    bool (*read)();
};

// The order is part of the check: defaultKeys() is compared with this table index by index, so a
// new switch has to be added at the same position in both.
const Switch kSwitches[] = {
    {"PrivacyAccept_Zentmoor", &FirebaseBoolManager::PrivacyAccept},
    {"AvatarSave_Zentmoor", &FirebaseBoolManager::AvatarSave},
    {"FlagSave_Zentmoor", &FirebaseBoolManager::FlagSave},
    {"GenderSave_Zentmoor", &FirebaseBoolManager::GenderSave},
    {"NameSave_Zentmoor", &FirebaseBoolManager::NameSave},
    {"AgeSave_Zentmoor", &FirebaseBoolManager::AgeSave},
    {"ControlSave_Zentmoor", &FirebaseBoolManager::ControlSave},
    {"ExitNo_Zentmoor", &FirebaseBoolManager::ExitNo},
    {"SettingSave_Zentmoor", &FirebaseBoolManager::SettingSave},
    {"MainMenuNext_Zentmoor", &FirebaseBoolManager::MainMenuNext},
    {"BusSelectionNext_Zentmoor", &FirebaseBoolManager::BusSelectionNext},
    {"BusCustomizationNext_Zentmoor", &FirebaseBoolManager::BusCustomizationNext},
    {"WeatherSelection_Zentmoor", &FirebaseBoolManager::WeatherSelection},
    {"ModeSelection_Zentmoor", &FirebaseBoolManager::ModeSelection},
    {"LevelSelection_Zentmoor", &FirebaseBoolManager::LevelSelection},
    {"RestartButton_Zentmoor", &FirebaseBoolManager::RestartButton},
    {"HomeButton_Zentmoor", &FirebaseBoolManager::HomeButton},
    {"LevelComplete_Zentmoor", &FirebaseBoolManager::LevelComplete},
    {"AppOpenAfterInter_Zentmoor", &FirebaseBoolManager::AppOpenAfterInter},
};

class PlacementFlagsTest : public RemoteTest {
protected:
    // With the handler removed and remote unit ids off, the manager is left as the one that
    // fetches, so the request counts can be read as its attempts.
    PlacementFlagsTest() {
        withoutHandler();
        managerFields()["_UseRemoteConfig"] = false;
        addFlags();
    }
    // Valid only after start() has created the manager; before that Instance is null.
    FirebaseBoolManager& flags() { return *FirebaseBoolManager::Instance; }
    std::map<std::string, std::string> allOn() {
        std::map<std::string, std::string> v;
        for (const Switch& s : kSwitches) v[s.key] = "true";
        return v;
    }
};

TEST_F(PlacementFlagsTest, KeysAreTheSwitchNamesInOrder) {
    const auto keys = FirebaseBoolManager::defaultKeys();
    // Has to be fatal: with more keys than switches the loop below would read past the end of the
    // table.
    ASSERT_EQ(keys.size(), std::size(kSwitches));
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], kSwitches[i].key);
}

TEST_F(PlacementFlagsTest, EverySwitchReadsFalseWithAWarningBeforeTheFirstFetch) {
    setServed(allOn());
    // Reading without a manager is allowed and silent. The "Key not found" warning belongs to a
    // manager that exists but has no values yet.
    for (const Switch& s : kSwitches) EXPECT_FALSE(s.read()) << "no manager: false";
    EXPECT_FALSE(log.contains("Key not found"));
    ASSERT_NO_FATAL_FAILURE(start());
    // One second stays well short of the first fetch at about 6 s, so the stored values are still
    // empty although the server has every switch on.
    runSeconds(1);
    for (const Switch& s : kSwitches) {
        EXPECT_FALSE(s.read()) << s.key;
        // Each switch is read once since the manager started, so exactly one warning per key is
        // expected.
        EXPECT_EQ(log.count(std::string("⚠️ Key not found: ") + s.key + ", returning default FALSE."), 1)
            << s.key;
    }
    EXPECT_EQ(service.fetchRequests(), 0);
    ASSERT_TRUE(settle(6));
    EXPECT_EQ(service.fetchRequests(), 1);
    for (const Switch& s : kSwitches) EXPECT_TRUE(s.read()) << s.key;
}

TEST_F(PlacementFlagsTest, APartialServerStillLeavesAllNineteenKeys) {
    setServed({{"ExitNo_Zentmoor", "true"}, {"HomeButton_Zentmoor", "garbage"}, {"Other", "true"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(6.5));
    // Two of the known keys are served, yet all 19 are stored: a missing key is stored as false,
    // and so is "garbage", with a log line. "Other" is served too but is no switch and stays out.
    EXPECT_EQ(flags().BoolValues.size(), 19u);
    EXPECT_TRUE(FirebaseBoolManager::ExitNo());
    EXPECT_FALSE(FirebaseBoolManager::HomeButton());
    EXPECT_FALSE(FirebaseBoolManager::PrivacyAccept());
    EXPECT_EQ(log.count("the value of 'HomeButton_Zentmoor' is not a boolean"), 1);
    EXPECT_TRUE(log.contains("✅ [Firebase Bool] ExitNo_Zentmoor = True"));
    EXPECT_FALSE(flags().BoolValues.contains("Other"));
}

TEST_F(PlacementFlagsTest, ThreeFailuresGiveTwoRetriesThenOneRestart) {
    setServed(allOn());
    // The third failure in a row uses up the default number of attempts, so the faults end exactly
    // where the restart begins and the fourth fetch can succeed.
    service.faults().failNextFetches = 3;
    ASSERT_NO_FATAL_FAILURE(start());
    runSeconds(6.6);  // the first fetch and its failure
    ASSERT_TRUE(settle());
    EXPECT_EQ(service.fetchRequests(), 1);
    EXPECT_EQ(flags().CurrentRetry, 1);
    EXPECT_TRUE(flags().fetchScheduled());
    // Each retry is due RetryDelay after the failure before it (a fetch takes 0.5 s here).
    runSeconds(9.8);
    EXPECT_EQ(service.fetchRequests(), 1);
    ASSERT_TRUE(settle(0.3));
    EXPECT_EQ(service.fetchRequests(), 2);
    EXPECT_EQ(flags().CurrentRetry, 2);
    // The second failure at about 17 s makes the third fetch due at 27 s; it fails at about 27.5
    // s.
    ASSERT_TRUE(settle(10.1));
    EXPECT_EQ(service.fetchRequests(), 3);
    EXPECT_EQ(log.count("⚠️ Firebase fetch failed. Retrying..."), 3);
    EXPECT_EQ(log.count("🚨 Max retries reached. Re-initializing Firebase..."), 1);
    // The restart begins a new round of attempts, so the count goes back to 0 without a success.
    EXPECT_EQ(flags().CurrentRetry, 0);
    // The fourth fetch follows the restart's dependency check at once, not after a delay.
    EXPECT_EQ(service.dependencyChecks(), 1);
    ASSERT_TRUE(stepUntilWall([&] { return service.fetchRequests() == 4; }));
    // The sum is 27.7 s: the third failure at 27.5 s plus 0.2 s of slack. Another retry delay
    // would put the fourth fetch at about 37.5 s.
    EXPECT_LT(engine->time().realTime(), 6 + 10.5 + 10.5 + 0.5 + 0.2);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(FirebaseBoolManager::LevelComplete());
    EXPECT_EQ(flags().CurrentRetry, 0);
}

TEST_F(PlacementFlagsTest, TwoFailuresThenASuccessStopTheCycle) {
    setServed(allOn());
    service.faults().failNextFetches = 2;
    ASSERT_NO_FATAL_FAILURE(start());
    // Covers the first fetch and two retries of 10 s delay and 0.5 s fetch each, with 0.1 s to
    // spare per step.
    ASSERT_TRUE(settle(6.6 + 10.6 + 10.6));
    EXPECT_EQ(service.fetchRequests(), 3);
    EXPECT_EQ(flags().CurrentRetry, 0);
    EXPECT_FALSE(flags().fetchScheduled());
    // Six retry delays long, so a retry left scheduled after the success would show as a fourth
    // request.
    runSeconds(60);
    EXPECT_EQ(service.fetchRequests(), 3);
    // The ordinary cycle makes no dependency check; that step belongs to the restart.
    EXPECT_EQ(service.dependencyChecks(), 0);
}

// One way for a single round to fail. Each fault is used up by its first use, so the retry after
// it succeeds.
struct FailCase {
    const char* name;
    std::function<void(RemoteConfigFaults&)> fault;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FlagsFailureTest : public PlacementFlagsTest, public testing::WithParamInterface<FailCase> {};

// The three faults must look alike to the manager. A failed activation matters most: the fetch
// itself succeeded, but its values are not in force and must not be stored.
TEST_P(FlagsFailureTest, StoresNothingAndRetries) {
    setServed(allOn());
    GetParam().fault(service.faults());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(6.6));
    EXPECT_TRUE(flags().BoolValues.empty()) << "unfetched values must not be stored as fetched";
    EXPECT_EQ(flags().CurrentRetry, 1);
    // 6.6 + 10 = 16.6 s passes the retry due at 16.5 s, and the served values then appear.
    ASSERT_TRUE(settle(10));
    EXPECT_TRUE(FirebaseBoolManager::AgeSave());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FlagsFailureTest,
    testing::Values(FailCase{"FetchFails", [](RemoteConfigFaults& f) { f.failNextFetches = 1; }},
                    FailCase{"FetchCancelled", [](RemoteConfigFaults& f) { f.cancelNextFetches = 1; }},
                    FailCase{"ActivationFails", [](RemoteConfigFaults& f) { f.failNextActivations = 1; }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlacementFlagsTest, ARestartWithoutTheServiceStopsForGood) {
    managerFields()["_UseRemoteConfig"] = false;
    // back() relies on the manager's object being the last one in the scene. With one attempt
    // allowed, the first failure leads straight to the restart.
    scene["objects"].back()["components"][0]["fields"] = {{"MaxRetryAttempts", 1}, {"RetryDelay", 2}};
    service.faults().failNextFetches = 1;
    auto s = service.settings();
    s.faults.dependencyStatus = DependencyStatus::UnavailableDisabled;
    service.setSettings(s);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(6.6));
    // The restart's dependency check begins only after the failed fetch, so it needs a settle of
    // its own.
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.count("❌ Firebase dependencies not resolved."), 1);
    // Fifteen times the 2 s retry delay: the failed check must leave nothing scheduled.
    runSeconds(30);
    EXPECT_EQ(service.fetchRequests(), 1);
    EXPECT_FALSE(flags().fetchScheduled());
}

TEST_F(PlacementFlagsTest, TheWaitsAreRealTime) {
    setServed(allOn());
    service.faults().failNextFetches = 1;
    ASSERT_NO_FATAL_FAILURE(start());
    // Stops game time right after the start, so both waits below can end only if they count real
    // time.
    engine->time().setTimeScale(0);
    ASSERT_TRUE(settle(6.6));
    EXPECT_EQ(service.fetchRequests(), 1) << "a paused game must not hold the first fetch";
    ASSERT_TRUE(settle(10));
    EXPECT_EQ(service.fetchRequests(), 2) << "nor the retry";
    EXPECT_TRUE(FirebaseBoolManager::NameSave());
}

TEST_F(PlacementFlagsTest, ASecondManagerDestroysItself) {
    setServed(allOn());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(6.6));
    FirebaseBoolManager* first = FirebaseBoolManager::Instance;
    std::string error;
    ASSERT_TRUE(loadSceneText(*engine, R"({"name": "Again", "objects": [
        {"name": "Flags2", "components": [{"type": "FirebaseBoolManager"}]}]})",
                              error))
        << error;
    engine->step();
    EXPECT_EQ(engine->find("Flags2"), nullptr);
    EXPECT_EQ(FirebaseBoolManager::Instance, first);
    // Reaches about 16.6 s. Had the second manager scheduled its own first fetch before destroying
    // itself, it would have gone out by now and the count would be 2.
    ASSERT_TRUE(settle(10));
    EXPECT_EQ(service.fetchRequests(), 1);
    EXPECT_TRUE(FirebaseBoolManager::ExitNo());
}

}  // namespace
}  // namespace hw::test
