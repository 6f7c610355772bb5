#pragma once
// The remote-config stand-in behind the RemoteConfig interface. Server values come from a
// template file or an HTTP URL (RemoteConfigSettings); the file read or HTTP request runs on
// a worker thread of the service, and the settings' faults are decided when a request is
// made, on the main thread, so a fault counter always spoils the request it was meant for.
//
// A task is finished when its worker part is done and its latency (engine real time) has
// passed; the frame's input step (2) then queues its completion on the engine's main-thread
// queue, and that completion updates the service's state and calls the game back at step 9.
// So all state is touched on the main thread only and nothing is called back inside the call
// that asked for it. A template file is read on the worker too, but when its task falls due
// before the read has finished the frame waits for it (a local read is short), so that a
// headless run from a file repeats exactly; an HTTP fetch never holds the frame loop.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

namespace hw::remoteconfig {

class TemplateRemoteConfig final : public EngineSystem, public RemoteConfig {
public:
    explicit TemplateRemoteConfig(Engine& engine);
    ~TemplateRemoteConfig() override;

    const RemoteConfigSettings& settings() const { return settings_; }
    // Replaces the settings (fault counters included); a throttle starts now. Throws
    // std::logic_error for values out of range.
    void setSettings(RemoteConfigSettings settings);
    // The fault counters, to change between requests (a throttle starts with setSettings only).
    RemoteConfigFaults& faults() { return settings_.faults; }

    // ---- RemoteConfig ----
    std::vector<std::string> keys() const override;
    std::string getString(std::string_view key) const override;
    double getDouble(std::string_view key) const override;
    bool getBool(std::string_view key) const override;
    void setDefaultsAsync(Defaults defaults, Done done) override;
    void fetchAsync(double cacheExpirationSeconds, Done done) override;
    void activateAsync(ActivateDone done) override;
    ConfigInfo info() const override { return info_; }
    void checkAndFixDependenciesAsync(DependencyDone done) override;

    // ---- for tests ----
    int fetchRequests() const { return fetchRequests_; }
    int setDefaultsRequests() const { return setDefaultsRequests_; }
    int activateRequests() const { return activateRequests_; }
    int dependencyChecks() const { return dependencyChecks_; }
    // Requests that went to the file or the server (cached, throttled and faulted fetches
    // do not).
    int serverRequests() const { return serverRequests_; }
    // Tasks asked for and not yet called back.
    int outstandingTasks() const;
    const Defaults& defaults() const { return defaults_; }
    const std::map<std::string, std::string>& activeValues() const { return active_; }

    void sampleInput() override;

private:
    struct Task {
        double due = 0;  // engine real time
        bool needsWorker = false;
        bool workDone = false;           // guarded by mutex_
        bool waitWhenDue = false;        // the frame waits for the worker once the task is due
        std::function<void()> work;      // on the worker
        std::function<void()> complete;  // on the main thread
    };
    struct Fetched {
        bool ok = false;
        std::string error;
        std::map<std::string, std::string> values;
    };

    void schedule(double latency, std::function<void()> complete, std::function<void()> work = {},
                  bool waitWhenDue = false);
    void workerLoop();
    // Reads the template from the file or the URL (worker thread).
    static Fetched load(const std::string& source, double timeoutSeconds);
    static Fetched loadUrl(const std::string& url, double timeoutSeconds);
    std::string resolvedSource() const;
    // Text of the value the service holds for `key`, if it knows it.
    const std::string* activeText(std::string_view key) const;
    const DefaultValue* defaultOf(std::string_view key) const;

    Engine& engine_;
    RemoteConfigSettings settings_;
    Defaults defaults_;
    std::map<std::string, std::string> fetched_;
    bool fetchedPending_ = false;  // fetched values not activated yet
    std::map<std::string, std::string> active_;
    ConfigInfo info_;
    SystemTime lastSuccess_{};
    int fetchRequests_ = 0, setDefaultsRequests_ = 0, activateRequests_ = 0, dependencyChecks_ = 0;
    int serverRequests_ = 0;

    std::vector<std::shared_ptr<Task>> tasks_;  // main thread
    double nextDue_ = 0;                        // the earliest due time in tasks_
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable workDone_;
    std::deque<std::shared_ptr<Task>> workQueue_;  // guarded by mutex_
    bool stopping_ = false;                        // guarded by mutex_
    std::thread worker_;
};

// The service of this engine, made and installed now (replacing whatever was installed).
TemplateRemoteConfig& installTemplateRemoteConfig(Engine& engine);
TemplateRemoteConfig& installTemplateRemoteConfig(Engine& engine, RemoteConfigSettings settings);

// Makes the template service the default of every engine that installs none. Once.
void registerRemoteConfigServiceTypes();

}  // namespace hw::remoteconfig
