/*
 * Drives the remote-config service from start-up to refreshed values. A start-up is a chain of
 * callbacks (dependency check, in-app defaults, fetch, evaluation, activation) in which each link
 * starts the next, so nesting fixes the order. The chain's exits clear the shared startUpRunning_
 * flag; while it is set, further start-ups are refused. A successful activation raises
 * RemoteConfigUpdated and rereads the RemoteData table as text. The AddOrUpdateKey look-ups stand
 * beside this chain: they read known keys at once and register unknown ones in dict with a fetch
 * of their own.
 */
#include "remoteconfig/FirebaseRemoteConfigHandler.h"

#include <fmt/format.h>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

using namespace remoteconfig;

FirebaseRemoteConfigHandler* FirebaseRemoteConfigHandler::Instance = nullptr;
bool FirebaseRemoteConfigHandler::startUpRunning_ = false;

namespace {

// The shortest decimal text that reads back as the same double, so 0.1 becomes "0.1".
std::string numberText(double d) { return fmt::format("{}", d); }

// The table's boolean texts start with a capital; a comparison with "true" would not match.
const char* boolText(bool b) { return b ? "True" : "False"; }

// Runs one continuation of the start-up; a failure in it ends the start-up with a log line
// instead of leaving it running for ever.
template <typename F> void guardedStep(const char* step, F&& f, const std::function<void()>& onError) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error("FirebaseRemoteConfigHandler: the start-up failed at {}: {}", step, e.what());
        // Called outside the try block, so an exception thrown by onError itself is not caught
        // here.
        onError();
    }
}

}  // namespace

// ---- lifecycle ----

void FirebaseRemoteConfigHandler::onCreated() {
    // A second handler returns before it touches Instance or asks to be kept across scenes.
    if (Instance) return;
    Instance = this;
    if (!gameObject().parent()) engine().keepAcrossScenes(gameObject());
    PrintStatus("FirebaseRemoteConfigHandler '" + gameObject().name() + "' created");
}

void FirebaseRemoteConfigHandler::onEnabled() {
    Ref<FirebaseRemoteConfigHandler> self(this);
    // The listener looks the handler up through the Ref on each event, so an event that comes
    // after the handler's destruction finds null and does nothing.
    loadListener_ = RemoteConfigUpdated.addListener([self] {
        if (FirebaseRemoteConfigHandler* h = self.get()) h->LoadManual_RemoteData();
    });
}

void FirebaseRemoteConfigHandler::onDisabled() {
    // An id of 0 means that no listener is held. onDestroyed calls this method too, and after an
    // earlier disable the zero makes that second call do nothing.
    if (loadListener_) RemoteConfigUpdated.removeListener(loadListener_);
    loadListener_ = 0;
}

void FirebaseRemoteConfigHandler::onFirstRun() {
    CheckInitilization();
    PrintStatus("FirebaseRemoteConfigHandler '" + gameObject().name() + "' started");
}

void FirebaseRemoteConfigHandler::onDestroyed() {
    onDisabled();
    // Destroying a duplicate must leave the registered handler's Instance and running flag alone.
    if (Instance == this) {
        Instance = nullptr;
        // A sequence it left running can no longer end through its own continuations when
        // the engine goes with it.
        startUpRunning_ = false;
    }
}

void FirebaseRemoteConfigHandler::PrintStatus(const std::string& message) {
    const AdsController* facade = AdsController::Instance;
    if (facade && facade->DebugMode) Log::debug("{}", message);
}

RemoteConfig& FirebaseRemoteConfigHandler::service() { return remoteConfig(engine()); }

void FirebaseRemoteConfigHandler::addDefault(const std::string& key, const std::string& value) {
    // emplace keeps an entry that already exists, so the first value entered under a key stays;
    // registerKey below overwrites instead.
    dict.emplace(key, value);
}

// ---- start-up ----

void FirebaseRemoteConfigHandler::CheckInitilization() {
    const AdsController* facade = AdsController::Instance;
    const AdmobManager* manager = facade ? facade->_admobManager.get() : nullptr;
    if (!manager) {
        // Without the ad stack nobody enters unit ids, so there is nothing to wait for.
        Log::warning("FirebaseRemoteConfigHandler: no ad facade with an AdMob manager; starting without "
                     "unit-id "
                     "defaults");
        InitializeFirebase_RemoteConfig(dict);
        return;
    }
    // When unit ids are to come from remote config but are not yet in dict, nothing starts here
    // and a later call has to start the sequence. Starting now would hand the service a table
    // without those ids.
    if (!manager->_UseRemoteConfig || AdmobManager::DictUpdated) InitializeFirebase_RemoteConfig(dict);
}

void FirebaseRemoteConfigHandler::startUpEnded(bool updateComing, const char* why) {
    // Cleared before the event goes out, so a listener that starts a new sequence is not refused.
    // When an update is coming nothing is raised here: the activation reports itself, through
    // RemoteConfigUpdated on success or a further call with false on failure.
    startUpRunning_ = false;
    if (updateComing) return;
    PrintStatus(fmt::format("Remote Config start-up ended without an update: {}", why));
    RemoteConfigStartUpEnded.invoke();
}

void FirebaseRemoteConfigHandler::InitializeFirebase_RemoteConfig(const Defaults& dictionary) {
    if (startUpRunning_) {
        PrintStatus("Remote Config start-up already running; this call is ignored");
        return;
    }
    // Marked before the first step, so a second call while the check runs cannot start another.
    startUpRunning_ = true;
    Ref<FirebaseRemoteConfigHandler> self(this);
    // Copied because the caller may pass dict itself, which can gain keys before the check
    // answers.
    const Defaults table = dictionary;
    service().checkAndFixDependenciesAsync([self, table](DependencyStatus status) {
        FirebaseRemoteConfigHandler* h = self.get();
        if (!h) {
            // startUpEnded is static, so the flag is cleared and the listeners are told even
            // without a handler.
            startUpEnded(false, "the handler is gone");
            return;
        }
        guardedStep(
            "installing the defaults", [&] { h->startUpAfterCheck(status, table); },
            [] { startUpEnded(false, "a start-up step failed"); });
    });
}

void FirebaseRemoteConfigHandler::startUpAfterCheck(DependencyStatus status, const Defaults& dictionary) {
    if (status != DependencyStatus::Available) {
        Log::info("Could not resolve all Firebase dependencies RemoteConfig: {}", toString(status));
        startUpEnded(false, "dependencies not available");
        return;
    }
    // A repeated start-up stops here. It clears the flag directly and so raises no
    // RemoteConfigStartUpEnded. initialized is set after the first fetch even when that fetch
    // brought no values.
    if (initialized) {
        startUpRunning_ = false;
        return;
    }
    PrintStatus(fmt::format("Setting {} in-app default values in Remote Config", dictionary.size()));
    Ref<FirebaseRemoteConfigHandler> self(this);
    Engine* engine = &this->engine();
    service().setDefaultsAsync(dictionary, [self, engine, status](const TaskResult& defaults) {
        auto fail = [] { startUpEnded(false, "a start-up step failed"); };
        if (!self.get()) {
            startUpEnded(false, "the handler is gone");
            return;
        }
        guardedStep(
            "starting the fetch",
            [&] {
                // Defaults that could not be set are only logged; the fetch goes ahead regardless.
                if (!defaults.isCompleted())
                    Log::warning("FirebaseRemoteConfigHandler: setting the defaults ended {}: {}",
                                 toString(defaults.status), defaults.error);
                FetchDataAsync(*engine, [self, status](bool activating) {
                    if (FirebaseRemoteConfigHandler* h = self.get()) {
                        h->initialized = true;
                        Log::info("Resolved all Firebase dependencies RemoteConfig: {}", toString(status));
                    }
                    // Stands outside the null check, so the start-up also ends when the handler
                    // died during the fetch.
                    startUpEnded(activating, "the fetch brought no values");
                });
            },
            fail);
    });
}

void FirebaseRemoteConfigHandler::FetchDataAsync(Engine& engine, std::function<void(bool)> then) {
    PrintStatus("Fetching data...");
    Engine* e = &engine;
    remoteConfig(engine).fetchAsync(0, [e, then = std::move(then)](const TaskResult& task) {
        // Stays false when FetchComplete throws; the continuation still runs, and a start-up then
        // ends as one whose fetch brought no values.
        bool activating = false;
        guardedStep(
            "the fetch evaluation", [&] { activating = FetchComplete(*e, task); }, [] {});
        if (then) then(activating);
    });
}

bool FirebaseRemoteConfigHandler::FetchComplete(Engine& engine, const TaskResult& fetchTask) {
    if (fetchTask.isCanceled())
        PrintStatus("Fetch canceled.");
    else if (fetchTask.isFaulted())
        PrintStatus("Fetch encountered an error.");
    else
        PrintStatus("Fetch completed successfully!");

    RemoteConfig& rc = remoteConfig(engine);
    const ConfigInfo info = rc.info();
    // This fetch's own outcome decides: the service's last status may belong to another fetch.
    LastFetchStatus status = info.lastFetchStatus;
    // For example, when this task faulted while the service still reports Success from another
    // fetch, the status becomes Failure and nothing is activated. The reason further down is then
    // Error, because the service's own failure reason does not belong to this fetch.
    if (!fetchTask.isCompleted()) status = LastFetchStatus::Failure;

    switch (status) {
        case LastFetchStatus::Success: {
            // The capture refers to the service object, not to the local name, so the service must
            // outlive the pending activation.
            rc.activateAsync([&rc](const ActivateResult& activation) {
                if (!activation.isCompleted()) {
                    PrintStatus("Remote data activation failed: " + activation.error);
                    startUpEnded(false, "the activation failed");
                    return;
                }
                PrintStatus(fmt::format("Remote data loaded and ready (last fetch time {}).",
                                        dateTimeText(rc.info().fetchTime)));
                RemoteConfigUpdated.invoke();
                // Instance is looked up now, not when the fetch began. The listener from onEnabled
                // serves an enabled handler; this call also reaches a disabled one.
                if (FirebaseRemoteConfigHandler* h = Instance) h->LoadManual_RemoteData();
            });
            // True means started, not finished: the callback above may still report a failed
            // activation.
            return true;
        }
        case LastFetchStatus::Failure: {
            RemoteConfigureFailed.invoke();
            // A cancelled fetch has no failure reason of its own.
            if (fetchTask.isCanceled()) break;
            const FetchFailureReason reason = info.lastFetchStatus == LastFetchStatus::Failure
                                                  ? info.lastFetchFailureReason
                                                  : FetchFailureReason::Error;
            if (reason == FetchFailureReason::Throttled)
                PrintStatus("Fetch throttled until " + dateTimeText(info.throttledEndTime));
            else if (reason == FetchFailureReason::Error)
                PrintStatus("Fetch failed for unknown reason");
            break;
        }
        // Raises neither the update nor the failure event; the false returned below lets a
        // start-up close with its own notification.
        case LastFetchStatus::Pending: PrintStatus("Latest Fetch call still pending"); break;
    }
    return false;
}

// ---- the table ----

bool FirebaseRemoteConfigHandler::readAsText(const std::string& key, remoteData::Type type,
                                             std::string& text) {
    RemoteConfig& rc = service();
    try {
        switch (type) {
            case remoteData::Type::Bool: text = boolText(rc.getBool(key)); return true;
            case remoteData::Type::Number: text = numberText(rc.getDouble(key)); return true;
            case remoteData::Type::String: text = rc.getString(key); return true;
        }
    } catch (const ValueConversionError& e) {
        // A server text that is no number or boolean: read as the service's empty value.
        Log::warning("FirebaseRemoteConfigHandler: {}; read as {}", e.what(),
                     type == remoteData::Type::Bool ? "False" : "0");
        // A Number entry whose server text is "abc" ends as the text of 0. The result is still
        // true, because the type was known.
        text = type == remoteData::Type::Bool ? boolText(false) : numberText(0);
        return true;
    }
    // Reached only when type holds a number outside the enum, as a cast can produce.
    text.clear();
    return false;
}

void FirebaseRemoteConfigHandler::LoadManual_RemoteData() {
    PrintStatus("LoadManual_RemoteData Called");
    for (remoteData& entry : RemoteData) {
        std::string text;
        if (!readAsText(entry.key, entry.valueType, text)) Log::error("Unknown value type.");
        PrintStatus("Fetched value for key " + entry.key + ": " + text);
        // Assigned after a failed read too, so an entry of unknown type does not keep a stale
        // text.
        entry.value = text;
    }
}

std::optional<std::string> FirebaseRemoteConfigHandler::GetRemoteDataValueByString(
    const std::string& key) const {
    for (const remoteData& entry : RemoteData)
        if (entry.key == key) return entry.value;
    return std::nullopt;
}

std::optional<std::string> FirebaseRemoteConfigHandler::GetRemoteDataValueByIndex(int index) const {
    // With three entries, indexes 0 to 2 pass.
    if (index < 0 || static_cast<size_t>(index) >= RemoteData.size()) return std::nullopt;
    return RemoteData[static_cast<size_t>(index)].value;
}

// ---- look-ups that register unknown keys ----

namespace {

// Scans the service's key list on each look-up. The answer decides whether the AddOrUpdateKey
// methods read a value or register a default.
bool knows(const RemoteConfig& rc, const std::string& key) {
    for (const std::string& k : rc.keys())
        if (k == key) return true;
    return false;
}

// Registers the key's default with the rest of the table (a one-key table would replace
// the others), then fetches and activates in the background.
void registerKey(RemoteConfig& rc, Defaults& dict, const std::string& key, DefaultValue defaultValue) {
    // Stored in the handler's own dict, so later registrations carry this key along: with A and B
    // present, registering C sends A, B and C.
    dict[key] = std::move(defaultValue);
    rc.setDefaultsAsync(dict, nullptr);
    RemoteConfig* service = &rc;
    rc.fetchAsync(0, [service, key](const TaskResult& fetch) {
        // This fetch bypasses FetchComplete: a failure raises no RemoteConfigureFailed, and a
        // success raises no RemoteConfigUpdated and leaves the RemoteData texts as they were.
        if (!fetch.isCompleted()) return;
        service->activateAsync([key](const ActivateResult& activation) {
            if (activation.isCompleted())
                FirebaseRemoteConfigHandler::PrintStatus("Key added to Remote Config: " + key);
        });
    });
}

}  // namespace

std::string FirebaseRemoteConfigHandler::AddOrUpdateKey(const std::string& key, const std::string& value,
                                                        const std::string& defaultValue) {
    RemoteConfig& rc = service();
    if (knows(rc, key)) {
        std::string text = rc.getString(key);
        PrintStatus("Already have this key: " + key);
        return text;
    }
    // The service gets defaultValue while the caller gets value. With value "a" and default "b"
    // this call returns "a"; once the service lists the key, later calls return the service's text
    // instead.
    registerKey(rc, dict, key, defaultValue);
    return value;
}

double FirebaseRemoteConfigHandler::AddOrUpdateKey_Number(const std::string& key, double value,
                                                          double defaultValue) {
    RemoteConfig& rc = service();
    if (knows(rc, key)) {
        try {
            return rc.getDouble(key);
        } catch (const ValueConversionError& e) {
            Log::warning("FirebaseRemoteConfigHandler: {}; read as 0", e.what());
            // A known key with an unreadable text gives 0, not the passed value: with "abc" stored
            // and 5 passed, the caller gets 0.
            return 0;
        }
    }
    registerKey(rc, dict, key, defaultValue);
    return value;
}

bool FirebaseRemoteConfigHandler::AddOrUpdateKey_Bool(const std::string& key, bool value, bool defaultValue) {
    RemoteConfig& rc = service();
    if (knows(rc, key)) {
        try {
            return rc.getBool(key);
        } catch (const ValueConversionError& e) {
            Log::warning("FirebaseRemoteConfigHandler: {}; read as False", e.what());
            // False even when the passed value is true, since that value serves only unknown keys.
            return false;
        }
    }
    registerKey(rc, dict, key, defaultValue);
    return value;
}

}  // namespace hw
