#pragma once
// The remote-config service as the game sees it: in-app defaults, fetching the server's
// values, activating them, reading a key as text, number or boolean, the fetch information
// and the platform's dependency check. One service per engine; game code reaches it through
// remoteConfig(engine), the default instance.
//
// The asynchronous operations do their work off the main thread; every completion callback
// arrives through the engine's main-thread queue, never inside the call that asked for it.
// The reads are answered from the service's current state at once.

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hw {
class Engine;
}

namespace hw::remoteconfig {

// How an asynchronous task ended. A faulted task carries an error text.
enum class TaskStatus { Completed, Faulted, Canceled };
std::string_view toString(TaskStatus status);

struct TaskResult {
    TaskStatus status = TaskStatus::Completed;
    std::string error;
    bool isCompleted() const { return status == TaskStatus::Completed; }
    bool isFaulted() const { return status == TaskStatus::Faulted; }
    bool isCanceled() const { return status == TaskStatus::Canceled; }
};

// Activation also says whether the active values changed.
struct ActivateResult : TaskResult {
    bool changed = false;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
std::string_view toString(LastFetchStatus status);
std::string_view toString(FetchFailureReason reason);

using SystemTime = std::chrono::system_clock::time_point;

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    // Until then fetches are refused as throttled; the epoch when they are not.
    SystemTime throttledEndTime{};
    // When the last fetch completed successfully; the epoch before one has.
    SystemTime fetchTime{};
};

// The platform's check of the service's dependencies. Only Available lets the service work.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view toString(DependencyStatus status);
// False for a name that is none of the above.
bool dependencyStatusFromName(std::string_view name, DependencyStatus& out);

// An in-app default: text, number or boolean.
using DefaultValue = std::variant<std::string, double, bool>;
using Defaults = std::map<std::string, DefaultValue>;

// Reading a text as a number or a boolean that it is not, as the service's own readers do.
class ValueConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Date-time text of a service time, in UTC ("2026-12-24 09:30:00").
std::string dateTimeText(SystemTime t);

class RemoteConfig {
public:
    using Done = std::function<void(const TaskResult&)>;
    using ActivateDone = std::function<void(const ActivateResult&)>;
    using DependencyDone = std::function<void(DependencyStatus)>;

    virtual ~RemoteConfig() = default;

    // Every key the service knows: the in-app defaults and the activated values together,
    // in key order.
    virtual std::vector<std::string> keys() const = 0;
    // A key the service does not know reads as the empty text, 0 and false. A text that is
    // not a number (or not one of "true", "false", "1", "0", "yes", "no", "on", "off", the
    // empty text) throws ValueConversionError from getDouble (getBool).
    virtual std::string getString(std::string_view key) const = 0;
    virtual double getDouble(std::string_view key) const = 0;
    virtual bool getBool(std::string_view key) const = 0;

    // Replaces the whole in-app defaults table with `defaults`.
    virtual void setDefaultsAsync(Defaults defaults, Done done) = 0;
    // Asks the server for its values, unless a successful fetch younger than
    // `cacheExpirationSeconds` can be reused. The fetched values wait for activation.
    virtual void fetchAsync(double cacheExpirationSeconds, Done done) = 0;
    // Makes the last fetched values the active ones.
    virtual void activateAsync(ActivateDone done) = 0;
    virtual ConfigInfo info() const = 0;

    virtual void checkAndFixDependenciesAsync(DependencyDone done) = 0;
};

// This engine's service: the one installed for it, else one made by the default factory.
// Throws std::logic_error when neither exists.
RemoteConfig& remoteConfig(Engine& engine);
// The service for this engine; it must outlive the engine's use of it (engine systems do).
void installRemoteConfig(Engine& engine, RemoteConfig& service);
// Makes the service of an engine that has none installed; set once by the services'
// registration.
void setDefaultRemoteConfigFactory(std::function<RemoteConfig&(Engine&)> factory);

}  // namespace hw::remoteconfig
