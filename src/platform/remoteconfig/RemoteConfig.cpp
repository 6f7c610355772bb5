/*
 * Turns the service's enums and times into text and finds the remote-config service of an engine.
 * Each engine has a slot holding a plain pointer: remoteConfig returns it, filling it from the
 * process-wide default factory on first use, while installRemoteConfig sets it directly. A factory
 * must therefore be set, or a service installed, before the first lookup.
 */
#include "platform/remoteconfig/RemoteConfig.h"

#include <ctime>

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace hw::remoteconfig {

std::string_view toString(TaskStatus status) {
    switch (status) {
        case TaskStatus::Completed: return "Completed";
        case TaskStatus::Faulted: return "Faulted";
        case TaskStatus::Canceled: return "Canceled";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

std::string_view toString(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success: return "Success";
        case LastFetchStatus::Failure: return "Failure";
        case LastFetchStatus::Pending: return "Pending";
    }
    return "?";
}

std::string_view toString(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Invalid: return "Invalid";
        case FetchFailureReason::Throttled: return "Throttled";
        case FetchFailureReason::Error: return "Error";
    }
    return "?";
}

namespace {

// One table serves both directions, so names and values cannot drift apart. A status missing here
// prints as "?" and cannot be parsed.
constexpr std::pair<DependencyStatus, std::string_view> kDependencyNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
};

}  // namespace

std::string_view toString(DependencyStatus status) {
    for (const auto& [s, name] : kDependencyNames)
        if (s == status) return name;
    return "?";
}

// The match is exact, including case; on failure `out` keeps its old value.
bool dependencyStatusFromName(std::string_view name, DependencyStatus& out) {
    for (const auto& [s, n] : kDependencyNames) {
        if (n == name) {
            out = s;
            return true;
        }
    }
    return false;
}

std::string dateTimeText(SystemTime t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    // tm counts years from 1900 and months from 0: tm_year 126 and tm_mon 11 print as "2026-12".
    // Fractions of a second are not shown.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec);
}

namespace {

// Holds the service chosen for one engine.
class RemoteConfigSlot final : public EngineSystem {
public:
    explicit RemoteConfigSlot(Engine&) {}
    // Not owned: the service must live as long as the slot may hand it out.
    RemoteConfig* service = nullptr;
};

// Returned by reference so the setter can replace it. The function-local static exists from the
// first call, even one made during static initialization.
std::function<RemoteConfig&(Engine&)>& defaultFactory() {
    static std::function<RemoteConfig&(Engine&)> factory;
    return factory;
}

}  // namespace

RemoteConfig& remoteConfig(Engine& engine) {
    auto& slot = engine.system<RemoteConfigSlot>();
    if (!slot.service) {
        if (!defaultFactory())
            throw std::logic_error(
                "No remote-config service for this engine: was registerRemoteConfigServiceTypes() "
                "or "
                "installTemplateRemoteConfig() called?");
        // The factory runs once per engine; its result must stay alive, as only the address is
        // kept.
        slot.service = &defaultFactory()(engine);
    }
    return *slot.service;
}

void installRemoteConfig(Engine& engine, RemoteConfig& service) {
    // Replaces any earlier service, but references already handed out still point to the old one.
    engine.system<RemoteConfigSlot>().service = &service;
}

void setDefaultRemoteConfigFactory(std::function<RemoteConfig&(Engine&)> factory) {
    // Engines whose slot is already filled keep their service.
    defaultFactory() = std::move(factory);
}

}  // namespace hw::remoteconfig
