/*
 * Fetches a set of on/off switches from Firebase Remote Config and answers static queries about
 * them from a local cache. A delayed first fetch leads to activation and then to storing the
 * values; a failure at either step leads to a delayed retry and, after too many, to a dependency
 * check before fetching again. The queries go through the one live instance and read false for
 * whatever is not cached.
 */
#include "remoteconfig/FirebaseBoolManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace hw {

using namespace remoteconfig;

FirebaseBoolManager* FirebaseBoolManager::Instance = nullptr;

namespace {

// Each name here has an accessor at the end of the file that spells out the same name with the
// suffix added by defaultKeys(). Change both together: a key that is not stored reads as false
// with a warning.
constexpr const char* kSwitches[] = {
    "PrivacyAccept",    "AvatarSave",           "FlagSave",         "GenderSave",        "NameSave",
    "AgeSave",          "ControlSave",          "ExitNo",           "SettingSave",       "MainMenuNext",
    "BusSelectionNext", "BusCustomizationNext", "WeatherSelection", "ModeSelection",     "LevelSelection",
    "RestartButton",    "HomeButton",           "LevelComplete",    "AppOpenAfterInter",
};

}  // namespace

std::vector<std::string> FirebaseBoolManager::defaultKeys() {
    std::vector<std::string> keys;
    for (const char* name : kSwitches) keys.push_back(std::string(name) + "_Zentmoor");
    return keys;
}

void FirebaseBoolManager::onCreated() {
    // The first manager wins. A duplicate destroys its own object and returns before it can
    // schedule a second fetch; onDestroyed() then leaves `Instance` alone, because it points to
    // the other one.
    if (Instance) {
        engine().destroy(gameObject());
        return;
    }
    Instance = this;
    // Only a root object is kept across scenes by itself; one with a parent is left to that
    // parent.
    if (!gameObject().parent()) engine().keepAcrossScenes(gameObject());
    scheduleFetch(kFirstFetchDelay);
}

void FirebaseBoolManager::onDestroyed() {
    if (Instance == this) Instance = nullptr;
}

bool FirebaseBoolManager::GetBool(const std::string& key) const {
    auto it = BoolValues.find(key);
    if (it != BoolValues.end()) return it->second;
    Log::warning("⚠️ Key not found: " + key + ", returning default FALSE.");
    return false;
}

Routine FirebaseBoolManager::fetchAfter(double realSeconds) {
    co_await wait::realSeconds(realSeconds);
    FetchFirebaseBooleans();
}

void FirebaseBoolManager::scheduleFetch(double realSeconds) {
    waiting_ = startRoutine(fetchAfter(realSeconds));
}

void FirebaseBoolManager::FetchFirebaseBooleans() {
    Log::info("📡 Fetching Firebase Remote Config...");
    // The answers may come after this object is gone, so the callbacks hold a Ref and check it
    // before each use instead of capturing `this`.
    Ref<FirebaseBoolManager> self(this);
    RemoteConfig* rc = &remoteConfig(engine());
    rc->fetchAsync(0, [self, rc](const TaskResult& fetch) {
        FirebaseBoolManager* m = self.get();
        if (!m) return;
        // A cancelled fetch brought nothing either: storing now would store unfetched values.
        if (!fetch.isCompleted()) {
            m->fetchFailed(fetch.isCanceled() ? "fetch cancelled" : fetch.error);
            return;
        }
        // Fetched values do not take effect until they are activated, so storing waits for this
        // second step.
        rc->activateAsync([self](const ActivateResult& activation) {
            FirebaseBoolManager* mm = self.get();
            if (!mm) return;
            if (!activation.isCompleted()) {
                mm->fetchFailed("activation failed: " + activation.error);
                return;
            }
            mm->storeValues();
        });
    });
}

void FirebaseBoolManager::storeValues() {
    RemoteConfig& rc = remoteConfig(engine());
    for (const std::string& key : BoolKeys) {
        bool value = false;
        // A value that does not convert to a bool is stored as false and the loop goes on, so one
        // bad key does not cost the others. Later reads find that entry and give no missing-key
        // warning.
        try {
            value = rc.getBool(key);
        } catch (const ValueConversionError& e) {
            Log::warning("FirebaseBoolManager: {}; read as False", e.what());
        }
        BoolValues[key] = value;
        Log::info("✅ [Firebase Bool] {} = {}", key, value ? "True" : "False");
    }
    CurrentRetry = 0;
}

void FirebaseBoolManager::fetchFailed(const std::string& why) {
    if (!why.empty()) Log::info("FirebaseBoolManager: {}", why);
    Log::warning("⚠️ Firebase fetch failed. Retrying...");
    ++CurrentRetry;
    // The count includes the failure just seen: if the limit were 3, the first two failures would
    // schedule a retry and the third would go on to the dependency check, with the count back at 0
    // for a new round.
    if (CurrentRetry < MaxRetryAttempts) {
        scheduleFetch(RetryDelay);
        return;
    }
    Log::warning("🚨 Max retries reached. Re-initializing Firebase...");
    CurrentRetry = 0;
    startRoutine(InitializeFirebaseAndFetch());
}

Routine FirebaseBoolManager::InitializeFirebaseAndFetch() {
    struct Check {
        bool done = false;
        DependencyStatus status = DependencyStatus::UnavailableOther;
    };
    // Shared with the callback, so the result has somewhere to go even if this routine has ended.
    // `status` is written before `done`, since the loop below stops waiting on `done`.
    auto check = std::make_shared<Check>();
    remoteConfig(engine()).checkAndFixDependenciesAsync([check](DependencyStatus status) {
        check->status = status;
        check->done = true;
    });
    while (!check->done) co_await wait::nextFrame();
    // Any other status ends the round here: the error is logged and no further fetch is scheduled.
    if (check->status == DependencyStatus::Available)
        FetchFirebaseBooleans();
    else
        Log::error("❌ Firebase dependencies not resolved.");
}

// With no manager alive this gives false without a warning, so callers cannot tell a switch that
// is off from one not yet loaded.
bool FirebaseBoolManager::read(const char* key) { return Instance ? Instance->GetBool(key) : false; }

bool FirebaseBoolManager::PrivacyAccept() { return read("PrivacyAccept_Zentmoor"); }
bool FirebaseBoolManager::AvatarSave() { return read("AvatarSave_Zentmoor"); }
bool FirebaseBoolManager::FlagSave() { return read("FlagSave_Zentmoor"); }
bool FirebaseBoolManager::GenderSave() { return read("GenderSave_Zentmoor"); }
bool FirebaseBoolManager::NameSave() { return read("NameSave_Zentmoor"); }
bool FirebaseBoolManager::AgeSave() { return read("AgeSave_Zentmoor"); }
bool FirebaseBoolManager::ControlSave() { return read("ControlSave_Zentmoor"); }
bool FirebaseBoolManager::ExitNo() { return read("ExitNo_Zentmoor"); }
bool FirebaseBoolManager::SettingSave() { return read("SettingSave_Zentmoor"); }
bool FirebaseBoolManager::MainMenuNext() { return read("MainMenuNext_Zentmoor"); }
bool FirebaseBoolManager::BusSelectionNext() { return read("BusSelectionNext_Zentmoor"); }
bool FirebaseBoolManager::BusCustomizationNext() { return read("BusCustomizationNext_Zentmoor"); }
bool FirebaseBoolManager::WeatherSelection() { return read("WeatherSelection_Zentmoor"); }
bool FirebaseBoolManager::ModeSelection() { return read("ModeSelection_Zentmoor"); }
bool FirebaseBoolManager::LevelSelection() { return read("LevelSelection_Zentmoor"); }
bool FirebaseBoolManager::RestartButton() { return read("RestartButton_Zentmoor"); }
bool FirebaseBoolManager::HomeButton() { return read("HomeButton_Zentmoor"); }
bool FirebaseBoolManager::LevelComplete() { return read("LevelComplete_Zentmoor"); }
bool FirebaseBoolManager::AppOpenAfterInter() { return read("AppOpenAfterInter_Zentmoor"); }

}  // namespace hw
