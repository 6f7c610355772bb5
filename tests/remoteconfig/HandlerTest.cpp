// The remote-config handler: its table and look-ups, the start-up sequence and its
// notifications, AddOrUpdateKey, the single instance, overlapping start-ups, continuations
// after the handler died, and the fetch judged by its own result.

#include <algorithm>

#include "RemoteConfigFixture.h"

namespace hw::test {
namespace {

using namespace remoteconfig;

// Counts the three notifications of the start-up while remote unit ids are off, so that the counts
// and fetches a test sees come from the handler alone. A test usually edits the scene's fields,
// the served values and the service's faults first, then calls start() and lets settle() run the
// asynchronous steps before it reads counters, log or table. The counters matter as exact numbers:
// a start-up is checked for how often it notifies as well as for what it notifies.
class HandlerTest : public RemoteTest {
protected:
    // Both the field edit and the listeners have to come before start(): the scene is loaded from
    // these fields, and a notification raised during start-up would otherwise go uncounted.
    HandlerTest() {
        // The handler alone: remote unit ids off, so it starts at its first run.
        managerFields()["_UseRemoteConfig"] = false;
        updatedId = AdsRemoteConfig::RemoteConfigUpdated.addListener([this] { ++updated; });
        failedId = AdsRemoteConfig::RemoteConfigureFailed.addListener([this] { ++failed; });
        endedId = AdsRemoteConfig::RemoteConfigStartUpEnded.addListener([this] { ++ended; });
    }
    // The events outlive the fixture and the listeners capture this, so a listener left behind
    // would write to destroyed counters when a later test raises the event.
    ~HandlerTest() override {
        AdsRemoteConfig::RemoteConfigUpdated.removeListener(updatedId);
        AdsRemoteConfig::RemoteConfigureFailed.removeListener(failedId);
        AdsRemoteConfig::RemoteConfigStartUpEnded.removeListener(endedId);
    }
    // On success only updated rises. On each failing path in the outcome table ended rises once,
    // and failed rises with it for some of those paths.
    int updated = 0, failed = 0, ended = 0;
    Event::ListenerId updatedId = 0, failedId = 0, endedId = 0;
};

// Uses build() instead of start(), so the look-ups see the table as configured, before any fetched
// value could replace it.
TEST_F(HandlerTest, TableLookUps) {
    // A second entry with a key the table already has. The look-up by string must return the first
    // match, so "configured" is expected below and not "second".
    handlerFields()["RemoteData"].push_back({{"key", "Speed"}, {"value", "second"}});
    ASSERT_NO_FATAL_FAILURE(build());
    FirebaseRemoteConfigHandler& h = handler();
    const int n = static_cast<int>(h.RemoteData.size());
    // With n entries the valid indices run from 0 to n - 1, so -1 and n are the nearest invalid
    // ones on each side. They give nullopt, which differs from the empty text a valid entry may
    // hold.
    EXPECT_EQ(h.GetRemoteDataValueByIndex(-1), std::nullopt);
    EXPECT_EQ(h.GetRemoteDataValueByIndex(n), std::nullopt);
    // Before any activation every entry holds the text configured with the scene.
    EXPECT_EQ(h.GetRemoteDataValueByIndex(0), "");
    EXPECT_EQ(h.GetRemoteDataValueByString("Speed"), "configured");
    // Keys are compared with case: "speed" does not find "Speed".
    EXPECT_EQ(h.GetRemoteDataValueByString("speed"), std::nullopt);
    EXPECT_EQ(h.GetRemoteDataValueByString("Missing"), std::nullopt);
}

TEST_F(HandlerTest, ASuccessfulStartUpRaisesOneUpdateAndRefreshesTheTableTwice) {
    // The three keys cover a string, a number and a boolean entry. The boolean is not copied as
    // served: "true" arrives in the table as "True".
    setServed({{"Admob_Interstitial_0_ANDROID", servedId(3)}, {"Speed", "12.5"}, {"Shiny", "true"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    FirebaseRemoteConfigHandler& h = handler();
    EXPECT_TRUE(h.initialized);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(failed, 0);
    // A successful start-up is announced by the update alone; the ended notification is kept for
    // start-ups that bring no update.
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(log.count("LoadManual_RemoteData Called"), 2);
    EXPECT_EQ(h.GetRemoteDataValueByIndex(0), servedId(3));
    EXPECT_EQ(h.GetRemoteDataValueByString("Speed"), "12.5");
    EXPECT_EQ(h.GetRemoteDataValueByString("Shiny"), "True");
    EXPECT_EQ(log.count("Resolved all Firebase dependencies RemoteConfig: Available"), 1);
    EXPECT_TRUE(log.contains("Remote data loaded and ready (last fetch time "));
    EXPECT_EQ(service.fetchRequests(), 1);
    // The handler never fetches again by itself.
    handler().CheckInitilization();
    // Gives a second start-up time to show itself. The counts must still be 1 afterwards, so
    // calling CheckInitilization() once the handler is initialized neither fetches nor notifies
    // again.
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(service.fetchRequests(), 1);
    EXPECT_EQ(updated, 1);
}

TEST_F(HandlerTest, UnknownKeysAndTextsThatAreNoNumberReadAsTheEmptyValues) {
    // Appended behind "Speed" on purpose: its value shows that the refresh goes on to later
    // entries after one that cannot be read as a number.
    handlerFields()["RemoteData"].push_back({{"key", "Later"}, {"valueType", "String"}});
    // "Shiny" and the interstitial id are left out of the served values, so they must read as the
    // empty value of their type: "False" for the boolean and "" for the string.
    setServed({{"Speed", "fast"}, {"Later", "still refreshed"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    FirebaseRemoteConfigHandler& h = handler();
    EXPECT_EQ(h.GetRemoteDataValueByString("Speed"), "0");
    EXPECT_EQ(h.GetRemoteDataValueByString("Shiny"), "False");
    EXPECT_EQ(h.GetRemoteDataValueByString("Admob_Interstitial_0_ANDROID"), "");
    EXPECT_EQ(h.GetRemoteDataValueByString("Later"), "still refreshed");
    // One line per refresh (the table is refreshed twice).
    EXPECT_EQ(log.count("the value of 'Speed' is not a number: 'fast'; read as 0"), 2);

    // 7 lies outside the known value types. The refresh is called directly, without a fetch: entry
    // 0 is emptied and logged once, and the loop still reaches "Later".
    h.RemoteData[0].valueType = static_cast<remoteData::Type>(7);
    h.LoadManual_RemoteData();
    EXPECT_EQ(h.RemoteData[0].value, "");
    EXPECT_EQ(log.count("Unknown value type."), 1);
    EXPECT_EQ(h.GetRemoteDataValueByString("Later"), "still refreshed");
}

TEST_F(HandlerTest, WithoutDebugModeOnlyTheDependencyLinesAreWritten) {
    // The switch belongs to the ads facade, not to the handler, yet it silences the handler's own
    // lines. Notifications must not depend on it, hence the check that updated is still 1.
    facadeFields()["DebugMode"] = false;
    setServed({{"Speed", "1"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(updated, 1);
    EXPECT_FALSE(log.contains("Fetching data..."));
    EXPECT_FALSE(log.contains("LoadManual_RemoteData Called"));
    EXPECT_FALSE(log.contains("FirebaseRemoteConfigHandler 'RemoteConfig' created"));
    EXPECT_TRUE(log.contains("Resolved all Firebase dependencies RemoteConfig: Available"));
}

// One row of the outcome table: a fault applied before the start-up, the exact count expected of
// each notification, and a fragment of the log line that names the outcome.
struct OutcomeCase {
    const char* name;
    std::function<void(RemoteConfigFaults&)> fault;
    int updated, failed, ended;
    const char* line;
};

// GoogleTest finds this overload by argument-dependent look-up and prints the case's name in
// messages instead of the object's raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class StartUpOutcomeTest : public HandlerTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(StartUpOutcomeTest, NotificationsFollowTheFetchOutcome) {
    const OutcomeCase& c = GetParam();
    setServed({{"Speed", "3"}});
    // This is a copy, so the fault takes effect only once setSettings() hands it back, and that
    // has to happen before start() because one case already fails at the dependency check.
    auto s = service.settings();
    c.fault(s.faults);
    service.setSettings(s);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(updated, c.updated);
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(ended, c.ended) << "the ad stack must hear that no update is coming, once";
    EXPECT_TRUE(log.contains(c.line)) << c.line;
    // The running mark must be cleared on failing paths too. If one of them left it set, the next
    // start-up would be turned away as already running.
    EXPECT_FALSE(FirebaseRemoteConfigHandler::startUpRunning());
}

// In these rows ended is 1 exactly where updated is 0, so a listener waiting for the start-up
// hears one or the other. The failed notification is narrower: it is raised for a failed,
// throttled or cancelled fetch, but not for a pending fetch, a failed activation or missing
// dependencies.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, StartUpOutcomeTest,
    testing::Values(
        OutcomeCase{"Success", [](RemoteConfigFaults&) {}, 1, 0, 0, "Fetch completed successfully!"},
        OutcomeCase{"Failure", [](RemoteConfigFaults& f) { f.failNextFetches = 1; }, 0, 1, 1,
                    "Fetch failed for unknown reason"},
        OutcomeCase{"Throttled", [](RemoteConfigFaults& f) { f.throttleForSeconds = 600; }, 0, 1, 1,
                    "Fetch throttled until "},
        OutcomeCase{"Pending", [](RemoteConfigFaults& f) { f.pendingNextFetches = 1; }, 0, 0, 1,
                    "Latest Fetch call still pending"},
        OutcomeCase{"Cancelled", [](RemoteConfigFaults& f) { f.cancelNextFetches = 1; }, 0, 1, 1,
                    "Fetch canceled."},
        OutcomeCase{"ActivationFails", [](RemoteConfigFaults& f) { f.failNextActivations = 1; }, 0, 0, 1,
                    "Remote data activation failed"},
        OutcomeCase{"DependenciesMissing",
                    [](RemoteConfigFaults& f) { f.dependencyStatus = DependencyStatus::UnavailableMissing; },
                    0, 0, 1, "Could not resolve all Firebase dependencies RemoteConfig: UnavailableMissing"}),
    [](const auto& p) { return std::string(p.param.name); });

// The dependency check is the first gate: when it fails, the start-up ends before the defaults are
// installed, so both request counters stay at 0 and the handler remains uninitialized.
TEST_F(HandlerTest, AFailedDependencyCheckInstallsAndFetchesNothing) {
    auto s = service.settings();
    s.faults.dependencyStatus = DependencyStatus::UnavailableUpdating;
    service.setSettings(s);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    EXPECT_FALSE(handler().initialized);
    EXPECT_EQ(service.setDefaultsRequests(), 0);
    EXPECT_EQ(service.fetchRequests(), 0);
}

TEST_F(HandlerTest, ACancelledFetchIsJudgedByItsOwnResult) {
    // An earlier fetch (the placement switches', say) left the service's last status at success.
    setServed({{"Speed", "3"}});
    // Goes straight to the service, before the handler exists, so that the service already
    // remembers a success when the handler's own fetch is cancelled.
    service.fetchAsync(0, nullptr);
    ASSERT_TRUE(settle());
    ASSERT_EQ(service.info().lastFetchStatus, LastFetchStatus::Success);
    service.faults().cancelNextFetches = 1;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(updated, 0);
    // A handler that went by info().lastFetchStatus could take the old success for its own and
    // activate. No activation and one failure show that it uses the result of the fetch it
    // started.
    EXPECT_EQ(service.activateRequests(), 0);
    EXPECT_EQ(failed, 1);
}

TEST_F(HandlerTest, TwoStartUpsCannotOverlap) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The first run's start-up is waiting for its dependency check.
    ASSERT_TRUE(FirebaseRemoteConfigHandler::startUpRunning());
    // Both entry points are tried while the first start-up is still waiting. Each is refused with
    // its own log line, which gives the count of 2 below, while dependency checks, fetches and
    // updates stay at 1.
    handler().CheckInitilization();
    handler().InitializeFirebase_RemoteConfig(handler().dict);
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(service.dependencyChecks(), 1);
    EXPECT_EQ(service.fetchRequests(), 1);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(log.count("Remote Config start-up already running"), 2);
}

TEST_F(HandlerTest, OneInstanceClearedWhenDestroyed) {
    // Added at the end of the object list, so the handler already in the scene comes first and is
    // the one expected in Instance.
    scene["objects"].push_back(Json::parse(R"({"name": "Second", "components": [
        {"type": "FirebaseRemoteConfigHandler"}]})"));
    ASSERT_NO_FATAL_FAILURE(start());
    FirebaseRemoteConfigHandler* first = &handler();
    EXPECT_EQ(FirebaseRemoteConfigHandler::Instance, first);
    // The second is ignored, not destroyed.
    ASSERT_NE(engine->find("Second"), nullptr);
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(service.fetchRequests(), 1);
    // Instance has to be cleared with its object, otherwise it would point at a destroyed handler.
    // The engine is stepped before the check.
    engine->destroy(*engine->find("RemoteConfig"));
    engine->step();
    EXPECT_EQ(FirebaseRemoteConfigHandler::Instance, nullptr);
}

TEST_F(HandlerTest, AContinuationAfterTheHandlerDiedSkipsItsStepsButNotifies) {
    setServed({{"Speed", "3"}});
    ASSERT_NO_FATAL_FAILURE(start());
    // Wait until the fetch is out, then take the handler away.
    ASSERT_TRUE(stepUntilWall([&] { return service.fetchRequests() == 1; }));
    engine->destroy(*engine->find("RemoteConfig"));
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(FirebaseRemoteConfigHandler::Instance, nullptr);
    // The update is still raised because its listeners do not belong to the handler and may be
    // waiting for it.
    EXPECT_EQ(updated, 1);
    // The line is missing although the fetch was already out, so it is written in a step after the
    // request, one of those skipped once the handler is gone.
    EXPECT_FALSE(log.contains("Resolved all Firebase dependencies"));
    EXPECT_FALSE(log.contains("LoadManual_RemoteData Called"));
    EXPECT_FALSE(FirebaseRemoteConfigHandler::startUpRunning());
}

TEST_F(HandlerTest, AddOrUpdateKeyVariants) {
    setServed({{"Known", "served"}, {"KnownNumber", "7"}, {"KnownBool", "yes"}, {"Bad", "x"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    FirebaseRemoteConfigHandler& h = handler();
    // Registers an extra default through the handler's own dict. The additions below must not lose
    // it, which is checked by reading "Kept" at the end.
    h.dict["Kept"] = std::string("kept default");
    service.setDefaultsAsync(h.dict, nullptr);
    ASSERT_TRUE(settle());
    log.clear();

    // For a known key the served value wins over both arguments. The log was cleared just before,
    // so the counts below belong to these calls alone.
    EXPECT_EQ(h.AddOrUpdateKey("Known", "mine", "default"), "served");
    EXPECT_EQ(log.count("Already have this key: Known"), 1);
    EXPECT_EQ(h.AddOrUpdateKey_Number("KnownNumber", 1, 2), 7);
    EXPECT_TRUE(h.AddOrUpdateKey_Bool("KnownBool", false, false));
    // A known key whose text is no number gives 0, not the caller's 1 or the default 2: being
    // known decides, not being readable.
    EXPECT_EQ(h.AddOrUpdateKey_Number("Bad", 1, 2), 0);
    // Still 1 after four calls on known keys: the number and boolean variants do not write this
    // line.
    EXPECT_EQ(log.count("Already have this key"), 1);

    // Unknown: the caller's value now, the default registered with all the others.
    EXPECT_EQ(h.AddOrUpdateKey("New", "mine", "new default"), "mine");
    EXPECT_EQ(h.AddOrUpdateKey_Number("NewNumber", 5, 6), 5);
    EXPECT_FALSE(h.AddOrUpdateKey_Bool("NewBool", false, true));
    ASSERT_TRUE(settle());
    EXPECT_EQ(service.getString("New"), "new default");
    EXPECT_EQ(service.getDouble("NewNumber"), 6);
    EXPECT_TRUE(service.getBool("NewBool"));
    EXPECT_EQ(service.getString("Kept"), "kept default");
    // Whole lines are compared here because log.count() matches parts of lines: "Key added to
    // Remote Config: New" would also match the lines for "NewNumber" and "NewBool" and give 3.
    const auto texts = log.texts();
    for (const char* key : {"New", "NewNumber", "NewBool"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Key added to Remote Config: ") + key),
                  1)
            << key;
    // The default registered by the first call has made "New" a known key, so it is returned in
    // place of both "mine" and "other".
    EXPECT_EQ(h.AddOrUpdateKey("New", "mine", "other"), "new default");
}

}  // namespace
}  // namespace hw::test
