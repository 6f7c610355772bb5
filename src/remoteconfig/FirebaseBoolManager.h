#pragma once
// Nineteen remote switches, one per place in the menus and gameplay screens where an advert
// may be shown, and one that lets an app-open advert follow an interstitial. Their values
// come from the remote-config service under "<name>_Zentmoor". The manager fetches them on
// its own 6 seconds after start, retries a failed fetch after RetryDelay and starts the
// service anew (dependency check, then a fetch) after MaxRetryAttempts failures in a row.
// Every wait is real time, so a pause or an advert countdown does not hold the fetches back.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace hw {

class FirebaseBoolManager : public Component {
public:
    static FirebaseBoolManager* Instance;

    float RetryDelay = 10;
    int MaxRetryAttempts = 3;
    // A key is present only after the first activated fetch.
    std::map<std::string, bool> BoolValues;
    std::vector<std::string> BoolKeys = defaultKeys();
    // Failed fetches in a row since the last success or restart.
    int CurrentRetry = 0;

    static constexpr double kFirstFetchDelay = 6;
    static std::vector<std::string> defaultKeys();

    void onCreated() override;
    void onDestroyed() override;

    // The value stored under `key`; false, with a warning, when it is absent.
    bool GetBool(const std::string& key) const;
    // One fetch-and-activate cycle.
    void FetchFirebaseBooleans();
    // The restart: the dependency check, then a fetch when the service is available.
    Routine InitializeFirebaseAndFetch();

    // A fetch is waiting for its time (the first one, or a retry).
    bool fetchScheduled() const { return isRoutineRunning(waiting_); }

    // ---- the switches: false without a manager ----
    static bool PrivacyAccept();
    static bool AvatarSave();
    static bool FlagSave();
    static bool GenderSave();
    static bool NameSave();
    static bool AgeSave();
    static bool ControlSave();
    static bool ExitNo();
    static bool SettingSave();
    static bool MainMenuNext();
    static bool BusSelectionNext();
    static bool BusCustomizationNext();
    static bool WeatherSelection();
    static bool ModeSelection();
    static bool LevelSelection();
    static bool RestartButton();
    static bool HomeButton();
    static bool LevelComplete();
    static bool AppOpenAfterInter();

private:
    static bool read(const char* key);
    Routine fetchAfter(double realSeconds);
    void scheduleFetch(double realSeconds);
    void fetchFailed(const std::string& why);
    void storeValues();

    RoutineHandle waiting_;
};

}  // namespace hw
