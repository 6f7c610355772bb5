// The remote-config stand-in: the template form, the reading conventions, fetch and
// activation from a file and over HTTP, the injected faults, and that every completion
// arrives later, on the main thread.

#include <thread>

#include "RemoteConfigFixture.h"

namespace hw::test {
namespace {

using namespace remoteconfig;

// ---- the template form ----

struct TemplateCase {
    const char* name;
    const char* text;
    const char* errorPart;  // null: accepted
    // Expected parameters, compared only for accepted templates; the rejected cases leave it
    // empty.
    std::map<std::string, std::string> values;
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class TemplateFormTest : public testing::TestWithParam<TemplateCase> {};

// parseTemplate returns either the complete map or nothing plus an error text. For a rejected
// template the test looks for a part of that text, which names the faulty place and leaves the
// rest of the wording free.
TEST_P(TemplateFormTest, ParsesOrRejectsWholly) {
    const TemplateCase& c = GetParam();
    std::string error;
    auto values = parseTemplate(c.text, error);
    if (!c.errorPart) {
        ASSERT_TRUE(values) << error;
        EXPECT_EQ(*values, c.values);
    } else {
        EXPECT_FALSE(values);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

// Values stay texts whatever their valueType, so B is "2.5" and not a number, and valueType itself
// may be absent, as for C. A parameter marked useInAppDefault is accepted but yields no entry,
// which leaves the in-app default to apply. A key found both at the top level and in a group
// rejects the template instead of letting one of the two win.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFormTest,
    testing::Values(
        TemplateCase{"Plain",
                     R"({"parameters": {"A": {"defaultValue": {"value": "x"}, "valueType": "STRING"},
                                        "B": {"defaultValue": {"value": "2.5"}, "valueType": "NUMBER"}},
                         "version": {"versionNumber": "3"}})",
                     nullptr,
                     {{"A", "x"}, {"B", "2.5"}}},
        TemplateCase{"GroupsAndInAppDefault",
                     R"({"parameters": {"A": {"defaultValue": {"useInAppDefault": true}}},
                         "parameterGroups": {"ads": {"parameters": {"C": {"defaultValue": {"value": "true"}}}}}})",
                     nullptr,
                     {{"C", "true"}}},
        TemplateCase{"NotJson", "{\"parameters\": ", "not JSON", {}},
        TemplateCase{"NotAnObject", "[1, 2]", "not a JSON object", {}},
        TemplateCase{"NoParameters", R"({"conditions": []})", "neither parameters", {}},
        TemplateCase{"ValueNotText",
                     R"({"parameters": {"A": {"defaultValue": {"value": 3}}}})",
                     "parameters.A.defaultValue.value",
                     {}},
        TemplateCase{"UnknownValueType",
                     R"({"parameters": {"A": {"defaultValue": {"value": "3"}, "valueType": "INT"}}})",
                     "parameters.A.valueType",
                     {}},
        TemplateCase{"TwiceInGroups",
                     R"({"parameters": {"A": {"defaultValue": {"value": "1"}}},
                         "parameterGroups": {"g": {"parameters": {"A": {"defaultValue": {"value": "2"}}}}}})",
                     "defined twice",
                     {}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the service on an engine ----

class ServiceTest : public testing::Test {
protected:
    // The engine is declared before the service reference, so it exists when the service is
    // installed on it. settings() is static and can therefore be used this early.
    ServiceTest() : engine(headlessConfig()), service(installTemplateRemoteConfig(engine, settings())) {}

    // The latencies are short but not zero: the test of late completions needs a task latency
    // longer than one engine step.
    static RemoteConfigSettings settings() {
        RemoteConfigSettings s;
        s.fetchLatencySeconds = 0.5;
        s.taskLatencySeconds = 0.1;
        return s;
    }
    // Writes the same file each time, so a second call replaces the template. The temporary stream
    // is closed at the end of its statement, before the service is pointed at the file.
    void serve(const std::map<std::string, std::string>& values) {
        std::ofstream(file) << templateText(values);
        auto s = service.settings();
        s.source = file.string();
        service.setSettings(s);
    }
    // The limit is wall-clock time and not engine time, because a fetch also waits for work
    // outside the engine's steps. A task that hangs makes this return false after 20 seconds
    // instead of blocking the run.
    bool settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (service.outstandingTasks() > 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.step();
        }
        engine.step();
        return true;
    }
    // Fetches with a cache expiration of 0, which makes the service ask its source again, and
    // steps the engine until the completion has come. The callback writes to a local variable,
    // hence the wait before returning.
    TaskResult fetch() {
        std::optional<TaskResult> result;
        service.fetchAsync(0, [&](const TaskResult& r) { result = r; });
        EXPECT_TRUE(settle());
        EXPECT_TRUE(result.has_value());
        // With no completion the caller gets a faulted result saying so, rather than an exception
        // from an empty optional.
        return result.value_or(TaskResult{TaskStatus::Faulted, "no completion"});
    }
    // Makes the fetched values current and waits for the result. Its changed flag is true when the
    // activation brought in fetched values that were not yet in use.
    ActivateResult activate() {
        std::optional<ActivateResult> result;
        service.activateAsync([&](const ActivateResult& r) { result = r; });
        EXPECT_TRUE(settle());
        return result.value_or(ActivateResult{});
    }

    LogCapture log;
    TempDir dir;
    std::filesystem::path file = dir.path() / "template.json";
    Engine engine;
    TemplateRemoteConfig& service;
};

TEST_F(ServiceTest, UnknownKeysAndTextsThatAreNoNumberOrBoolean) {
    // A key that nobody defined reads as an empty text, 0 or false and does not throw. The
    // conversions below throw only because the key exists and its text does not fit.
    EXPECT_EQ(service.getString("Nothing"), "");
    EXPECT_EQ(service.getDouble("Nothing"), 0);
    EXPECT_FALSE(service.getBool("Nothing"));

    serve(
        {{"Num", "2.5"}, {"Word", "fast"}, {"Yes", "TRUE"}, {"Off", "off"}, {"Empty", ""}, {"Padded", " 3"}});
    ASSERT_TRUE(fetch().isCompleted());
    ASSERT_TRUE(activate().changed);
    EXPECT_EQ(service.getDouble("Num"), 2.5);
    EXPECT_TRUE(service.getBool("Yes"));
    EXPECT_FALSE(service.getBool("Off"));
    EXPECT_FALSE(service.getBool("Empty"));
    EXPECT_THROW(service.getDouble("Word"), ValueConversionError);
    EXPECT_THROW(service.getBool("Word"), ValueConversionError);
    // An empty text is an accepted boolean, false, but no number. The two readings follow
    // different rules, so one cannot stand for the other.
    EXPECT_THROW(service.getDouble("Empty"), ValueConversionError);
    // Numbers are not trimmed: the leading space in " 3" is enough to refuse it.
    EXPECT_THROW(service.getDouble("Padded"), ValueConversionError);
    EXPECT_THROW(service.getBool("Num"), ValueConversionError);
}

TEST_F(ServiceTest, DefaultsAreReplacedWhollyAndFetchedValuesWaitForActivation) {
    // The values are a variant, so std::string and 4.0 spell out which kind is meant. A null
    // completion is allowed.
    service.setDefaultsAsync({{"A", std::string("a")}, {"N", 4.0}, {"B", true}}, nullptr);
    // Asynchronous: nothing changes inside the call.
    EXPECT_TRUE(service.keys().empty());
    ASSERT_TRUE(settle());
    // The keys come back sorted, not in the order they were given (A, N, B).
    EXPECT_EQ(service.keys(), (std::vector<std::string>{"A", "B", "N"}));
    // A numeric default is also readable as text, and 4.0 becomes "4" without decimals.
    EXPECT_EQ(service.getString("N"), "4");
    EXPECT_EQ(service.getString("B"), "true");
    EXPECT_EQ(service.getDouble("N"), 4);

    serve({{"A", "served"}, {"S", "only on the server"}});
    ASSERT_TRUE(fetch().isCompleted());
    EXPECT_EQ(service.info().lastFetchStatus, LastFetchStatus::Success);
    // The fetch has succeeded, yet the default still shows. Fetched values stay aside until they
    // are activated, so a game does not see them change underneath it.
    EXPECT_EQ(service.getString("A"), "a");
    EXPECT_TRUE(activate().changed);
    EXPECT_EQ(service.getString("A"), "served");
    // The union of the defaults and the activated values: S exists only in the template, B and N
    // only in the defaults.
    EXPECT_EQ(service.keys(), (std::vector<std::string>{"A", "B", "N", "S"}));
    // Nothing was fetched since the last activation, so there is nothing new to bring in.
    EXPECT_FALSE(activate().changed);

    service.setDefaultsAsync({{"Z", std::string("z")}}, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(service.getString("N"), "");
    // The new defaults drop B and N instead of merging with them. A and S remain because they are
    // activated values, which a change of defaults does not touch.
    EXPECT_EQ(service.keys(), (std::vector<std::string>{"A", "S", "Z"}));
}

TEST_F(ServiceTest, CompletionsArriveLaterOnTheMainThread) {
    serve({{"A", "1"}});
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    bool onMain = true;
    // Shared by the four callbacks. Once a call has come on another thread, onMain stays false
    // whatever follows.
    auto record = [&] {
        ++calls;
        onMain = onMain && std::this_thread::get_id() == mainThread;
    };
    service.checkAndFixDependenciesAsync([&](DependencyStatus) { record(); });
    service.setDefaultsAsync({}, [&](const TaskResult&) { record(); });
    service.fetchAsync(0, [&](const TaskResult&) { record(); });
    service.activateAsync([&](const ActivateResult&) { record(); });
    // Guards against a completion from inside the request, which would run a caller's callback
    // before the call that started it has returned.
    EXPECT_EQ(calls, 0);
    engine.step();
    EXPECT_EQ(calls, 0) << "a completion came before its latency";
    ASSERT_TRUE(settle());
    // Four requests were outstanding together, and each must complete exactly once.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(onMain);
}

// The steps build on one another: the fetch information and the values not yet activated carry
// over from one fault to the next, so reordering them changes what the later checks see.
TEST_F(ServiceTest, InjectedFaults) {
    serve({{"A", "1"}});
    ASSERT_TRUE(fetch().isCompleted());
    // The count is used up by the next fetch, which is why the later ones here are not failed by
    // it.
    service.faults().failNextFetches = 1;
    TaskResult failed = fetch();
    EXPECT_TRUE(failed.isFaulted());
    EXPECT_EQ(service.info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(service.info().lastFetchFailureReason, FetchFailureReason::Error);

    service.faults().cancelNextFetches = 1;
    EXPECT_TRUE(fetch().isCanceled());
    // A cancelled fetch leaves the fetch information as it was.
    EXPECT_EQ(service.info().lastFetchStatus, LastFetchStatus::Failure);

    service.faults().pendingNextFetches = 1;
    // The task counts as completed although the fetch is reported as pending. A caller that looks
    // at the task alone would take this for success and must read info() too.
    EXPECT_TRUE(fetch().isCompleted());
    EXPECT_EQ(service.info().lastFetchStatus, LastFetchStatus::Pending);

    auto s = service.settings();
    s.faults.throttleForSeconds = 3600;
    service.setSettings(s);
    const int before = service.serverRequests();
    EXPECT_TRUE(fetch().isFaulted());
    EXPECT_EQ(service.info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_GT(service.info().throttledEndTime, std::chrono::system_clock::now());
    // A throttled fetch is turned down before it reaches the source, so the request count stays
    // where it was.
    EXPECT_EQ(service.serverRequests(), before);

    s.faults.throttleForSeconds = 0;
    s.faults.failNextActivations = 1;
    service.setSettings(s);
    ASSERT_TRUE(fetch().isCompleted());
    EXPECT_TRUE(activate().isFaulted());
    // The failed activation must not expose the fetched value, nor lose it: the next attempt still
    // finds it and reports a change.
    EXPECT_EQ(service.getString("A"), "");
    EXPECT_TRUE(activate().changed);

    s.faults.dependencyStatus = DependencyStatus::UnavailableMissing;
    // The local copy still has failNextActivations at 1, so this arms that fault again. It has no
    // effect here, as no activation follows.
    service.setSettings(s);
    std::optional<DependencyStatus> status;
    service.checkAndFixDependenciesAsync([&](DependencyStatus st) { status = st; });
    ASSERT_TRUE(settle());
    // An optional without a value is unequal to a status, so a completion that did not come fails
    // here as well.
    EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
}

TEST_F(ServiceTest, ABrokenTemplateFailsTheFetchAndKeepsTheValues) {
    serve({{"A", "good"}});
    ASSERT_TRUE(fetch().isCompleted());
    activate();
    // Overwrites the file the service already points to. The 5 is a JSON number where the template
    // form wants a text, which rejects the whole template.
    std::ofstream(file) << R"({"parameters": {"A": {"defaultValue": {"value": 5}}}})";
    EXPECT_TRUE(fetch().isFaulted());
    EXPECT_EQ(service.info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_TRUE(log.contains("parameters.A.defaultValue.value"));
    // Activating after a failed fetch must neither clear the values in use nor bring in parts of
    // the broken template.
    activate();
    EXPECT_EQ(service.getString("A"), "good");

    std::filesystem::remove(file);
    EXPECT_TRUE(fetch().isFaulted());
    EXPECT_TRUE(log.contains("cannot read the template file"));
}

TEST_F(ServiceTest, CacheExpirationReusesARecentFetch) {
    serve({{"A", "1"}});
    ASSERT_TRUE(fetch().isCompleted());
    std::optional<TaskResult> cached;
    // An hour of cache expiration accepts the fetch made just before: the task completes, but the
    // server count stays at 1. The fetch() after it passes 0 and raises the count to 2.
    service.fetchAsync(3600, [&](const TaskResult& r) { cached = r; });
    ASSERT_TRUE(settle());
    ASSERT_TRUE(cached && cached->isCompleted());
    EXPECT_EQ(service.serverRequests(), 1);
    EXPECT_TRUE(fetch().isCompleted());
    EXPECT_EQ(service.serverRequests(), 2);
}

TEST_F(ServiceTest, FetchesOverHttpFromALocalServer) {
    // The reply is built on the server's own thread, not on the test's, so the lambda captures
    // nothing, and the request counter is atomic.
    LocalServer server([](httplib::Response& res) {
        res.set_content(templateText({{"Admob_Banner_0_ANDROID", servedId(1)}}), "application/json");
    });
    auto s = service.settings();
    // The same setting takes a URL or a file path; the service decides from its text how to fetch.
    s.source = server.url();
    service.setSettings(s);
    ASSERT_TRUE(fetch().isCompleted());
    ASSERT_TRUE(activate().changed);
    EXPECT_EQ(service.getString("Admob_Banner_0_ANDROID"), servedId(1));
    EXPECT_EQ(server.requests.load(), 1);
}

TEST(RemoteConfigSettingsTest, ValuesOutOfRangeAreRefused) {
    Engine engine(headlessConfig());
    auto& service = installTemplateRemoteConfig(engine);
    RemoteConfigSettings s;
    s.fetchLatencySeconds = -1;
    EXPECT_THROW(service.setSettings(s), std::logic_error);
    // Back to the defaults before the next bad field, so that each refusal can come from one value
    // alone.
    s = {};
    s.faults.failNextFetches = -2;
    EXPECT_THROW(service.setSettings(s), std::logic_error);
    s = {};
    // Zero is already out of range for the timeout, whereas the two fields above are tried with
    // negative values.
    s.httpTimeoutSeconds = 0;
    EXPECT_THROW(service.setSettings(s), std::logic_error);
}

}  // namespace
}  // namespace hw::test
