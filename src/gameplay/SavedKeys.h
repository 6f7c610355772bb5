#pragma once
// Every key of the saved state, as written to the store. Keys are case-sensitive:
// "firstTime" (main menu has run) and "FirstTime" (a daily reward was claimed) are two keys.
// Booleans are stored as integers 1 / 0.

#include <string>
#include <string_view>

#include "ads/AdKeys.h"

namespace hw::keys {

// ---- choices handed from the menus to the gameplay scene ----
inline constexpr std::string_view SelectedMode = "SelectedMode";        // 0 story, 1 free mode
inline constexpr std::string_view SelectedLevel = "SelectedLevel";      // story level index
inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";  // index into the vehicle list
inline constexpr std::string_view SelectedWeather = "SelectedWeather";
inline constexpr std::string_view PlayForFreeMode = "PlayForFreeMode";  // 1: a level accepted in free roam

// ---- coins ----
inline constexpr std::string_view TotalCoins = "TotalCoins";  // the balance purchases spend
inline constexpr std::string_view Coins = "Coins";            // second tally, never spent or shown

// ---- first-run flags ----
inline constexpr std::string_view firstTime = "firstTime";  // main menu has run once
inline constexpr std::string_view FirstTime = "FirstTime";  // a daily reward has been claimed
inline constexpr std::string_view First = "First";          // settings initialised

// ---- settings ----
inline constexpr std::string_view bgMusic = "bgMusic";        // float 0..1
inline constexpr std::string_view Sound = "Sound";            // float 0..1
inline constexpr std::string_view Controller = "Controller";  // 0 buttons, 1 wheel, 2 tilt
inline constexpr std::string_view SwapControl = "SwapControl";
inline constexpr std::string_view QualityLevel = "QualityLevel";
inline constexpr std::string_view GameQuality = "GameQuality";  // 0 low, 1 medium, 2 high

// ---- levels ----
inline constexpr std::string_view TotalLevels = "TotalLevels";
inline constexpr std::string_view UnlockedLevelsCount = "UnlockedLevelsCount";

// ---- profile ----
inline constexpr std::string_view PlayerProfiles = "PlayerProfiles";
inline constexpr std::string_view PlayerNames = "PlayerNames";  // text
inline constexpr std::string_view PlayerAges = "PlayerAges";
inline constexpr std::string_view Avatars = "Avatars";
inline constexpr std::string_view Flags = "Flags";
inline constexpr std::string_view SelecteditemsNo = "SelecteditemsNo";

// ---- unlocks and rewards ----
// Never written: each truck's applied item has a key of its own (appliedTexture below).
inline constexpr std::string_view UnlockedTexture = "UnlockedTexture";
inline constexpr std::string_view NextReward = "NextReward";
inline constexpr std::string_view LastRewardTime = "LastRewardTime";  // text

// ---- adverts: AdsRemoved, AdsRemovedAll (ads/AdKeys.h, included above) ----

// ---- tools ----
inline constexpr std::string_view KRAVSceneToLoadName = "KRAVSceneToLoadName";  // text
inline constexpr std::string_view ImageName = "ImageName";
inline constexpr std::string_view DontUseCameraEffects = "DontUseCameraEffects";

// ---- composed keys: fixed text + decimal number, no leading zeros, no extra separator ----
inline std::string composed(std::string_view prefix, int number) {
    std::string key(prefix);
    key += std::to_string(number);
    return key;
}
// "UnlockedTexture3": texture (and wheel set) 3 bought.
inline std::string unlockedTexture(int n) { return composed("UnlockedTexture", n); }
// "AppliedTexture1": the item (texture and wheel set, 0..11) applied on truck 1, written when
// the player applies, buys or wins one; the gameplay truck puts on that item's wheels.
inline std::string appliedTexture(int truck) { return composed("AppliedTexture", truck); }
// "ButtonStatus_12": locked button 12 bought.
inline std::string buttonStatus(int id) { return composed("ButtonStatus_", id); }
// "ClaimReward_0": daily reward 0 claimed (only its presence counts).
inline std::string claimReward(int n) { return composed("ClaimReward_", n); }
// "Vehicle2": vehicle 2 unlocked (the vehicle lock key when its prefix is "Vehicle").
inline std::string vehicle(int n) { return composed("Vehicle", n); }
// A vehicle lock's own key: its prefix setting followed by its id.
inline std::string vehicleLock(std::string_view prefix, int id) { return composed(prefix, id); }

}  // namespace hw::keys
