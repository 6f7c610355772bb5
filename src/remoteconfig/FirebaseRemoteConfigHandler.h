#pragma once
// The one component through which the game talks to the remote-config service: it hands the
// service the in-app defaults, fetches once, activates, tells its listeners that new values
// are there, and keeps a table of configured entries whose texts it refreshes after each
// activation. The AdMob manager reads its unit ids through AddOrUpdateKey. Lives on a
// start-up service object and survives scene loads; a second handler is ignored.
//
// Every continuation of a service task arrives on the main thread. One that arrives after
// its handler died skips the handler's own steps; the class-wide notifications still go out.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsRemoteConfig.h"
#include "platform/core/Event.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace hw {

// One configured entry of the handler's table.
struct remoteData {
    enum class Type { String = 0, Number = 1, Bool = 2 };

    std::string key;
    // The entry's current value as text; overwritten after each activation.
    std::string value;
    // Noted with the entry; the handler does not read it (the service's defaults come from dict).
    std::string defaultvalue;
    Type valueType = Type::String;
};

class FirebaseRemoteConfigHandler : public AdsRemoteConfig {
public:
    static FirebaseRemoteConfigHandler* Instance;

    std::vector<remoteData> RemoteData;
    // The in-app defaults handed to the service at start-up; the AdMob manager fills it first.
    remoteconfig::Defaults dict;
    // Set once the start-up sequence has fetched once; later start-ups end early.
    bool initialized = false;

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFirstRun() override;
    void onDestroyed() override;

    // Starts the start-up sequence when the AdMob manager does not take its unit ids from
    // remote config, or has entered them as defaults already.
    void CheckInitilization() override;
    // The asynchronous start-up: dependency check, defaults, one fetch. Refused while one runs.
    void InitializeFirebase_RemoteConfig(const remoteconfig::Defaults& dictionary);
    // Starts one fetch (cache expiration 0); `then` runs after FetchComplete has run and
    // hears whether it started an activation.
    static void FetchDataAsync(Engine& engine, std::function<void(bool activating)> then);
    // Evaluates one fetch by its own task: activates on success and raises the notifications.
    // Returns whether it started an activation.
    static bool FetchComplete(Engine& engine, const remoteconfig::TaskResult& fetchTask);
    // Refreshes the text of every RemoteData entry from the service.
    void LoadManual_RemoteData();

    // The service's value when it knows `key`; otherwise registers `defaultValue` (in the
    // whole defaults table), fetches and activates in the background and returns `value`.
    std::string AddOrUpdateKey(const std::string& key, const std::string& value,
                               const std::string& defaultValue) override;
    double AddOrUpdateKey_Number(const std::string& key, double value, double defaultValue);
    bool AddOrUpdateKey_Bool(const std::string& key, bool value, bool defaultValue);

    // The value of the first entry with exactly this key; none when no entry has it.
    std::optional<std::string> GetRemoteDataValueByString(const std::string& key) const;
    // The value of entry `index` (from 0); none when out of range.
    std::optional<std::string> GetRemoteDataValueByIndex(int index) const;

    // Writes `message` when the ad facade exists and its DebugMode is set.
    static void PrintStatus(const std::string& message);

    // Plain insertion into dict, as the AdMob manager enters its unit ids.
    void addDefault(const std::string& key, const std::string& value) override;

    // A start-up sequence is between its first step and its end.
    static bool startUpRunning() { return startUpRunning_; }

private:
    remoteconfig::RemoteConfig& service();
    // Reads `key` as `type` and turns it into the table's text; false for an unknown type.
    bool readAsText(const std::string& key, remoteData::Type type, std::string& text);
    // The start-up's end, whatever the outcome: unless a successful fetch is being activated,
    // the ad stack is told that no update is coming.
    static void startUpEnded(bool updateComing, const char* why);
    // Start-up steps after the dependency check.
    void startUpAfterCheck(remoteconfig::DependencyStatus status, const remoteconfig::Defaults& dictionary);

    static bool startUpRunning_;
    Event::ListenerId loadListener_ = 0;
};

}  // namespace hw
