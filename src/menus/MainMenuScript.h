#pragma once
// The main menu's controller: the first-run privacy notice and profile set-up (name, age,
// avatar, flag), the stored profile on the menu, the mode and weather choices handed to the
// gameplay scene, the rewarded coins, the web pages and the menu's adverts. The other panels
// of the scene reach its shared notices through MainMenuScript::instance.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class Image;
class InputField;
class Text;

class MainMenuScript : public Component {
public:
    static inline MainMenuScript* instance = nullptr;

    Ref<GameObject> PrivacyPolicy, MainMenu, VehicleSelection, ModeSelection, LevelsSelection;
    Ref<GameObject> NoAdScreen, NotEnoughCoins_Customization, PlayerPrfl;
    std::vector<Ref<GameObject>> panels;
    std::vector<Ref<GameObject>> panel_Buttons;
    int currentPanelIndex = 0;
    std::vector<Ref<Image>> AvatarImg;
    std::vector<Ref<Image>> FlagImg;
    Ref<Image> MainAvatar, MainFlag, inProfileAvatar, mainAvatarPimg, mainFlagimg;
    std::vector<Ref<GameObject>> Barside, Barsidef;
    Ref<GameObject> Save_Avatar, Save_Flag, HelpHandAvatar, HelpHandFlag;
    int countyy = 0;
    Ref<Text> DriverAges;
    Ref<InputField> DriverNames;
    Ref<Text> Nametxt, agetxt;
    // Longest name kept, in characters (a multi-byte letter counts once).
    int nameCharacterLimit = 16;
    std::string privacyPolicyUrl = "https://haulway.example/privacy";
    std::string rateUsUrl = "https://play.google.com/store/apps/details?id=example.haulway";
    std::string moreGamesUrl = "https://play.google.com/store/apps/dev?id=haulway.example";

    static constexpr const char* kDefaultName = "New User";
    static constexpr int kMaxAge = 25;
    static constexpr int kRewardCoins = 500;

    void onFirstRun() override;
    void onDestroyed() override;

    void PanelButtonClick();
    void ProfileBtnClicked();
    void SetImages(int no);
    void SetFlags(int no);
    void IncreaseCount();
    void DecreaseCount();
    void UpdateCountText();
    void ShowKeyboards(std::string ageInput);
    void SaveProfiles();
    void SaveProfiles_Flag();
    void SaveProfiles_Name();
    void SaveProfiles_Age();
    void SaveProfiles_Gender();
    void LoadProfiles();
    void SetItems(int items);
    void SelectMode(int i);
    void SetPPForFreeMode();
    void SelectWeather(int i);
    void Accept_PP();
    void ShowInterstitialAd();
    void ShowAdNow();
    void ShowBottomBanner();
    void HideBottomBanner();
    void BackFromDailyRewards();
    void RewardLoad();
    void skipFun();
    void skipFuntwothousand();
    void FailAd();
    void BtnPrivacyPolicy();
    void BtnRateUs();
    void BtnMoreGames();
    void BtnExit_Yes();
    void ShowAndHideRectBanner();
    void BtnSelectCar();
    // Button targets whose work is all in the scene's click lists.
    void HideRectBanner() {}
    void ViewCamBack() {}
    void whetherSelect(int) {}
    void cam() {}
    void BtnPlayGame() {}
    void callDelay() {}
    void GarageBtn() {}
    void SelectWeatherPanel() {}
    void SetPosOfCam() {}
    void CamposonBack() {}
    void SelectItems() {}
    void SoundClick() {}
    void BackFromWhether() {}
    void BtnExit() {}
    void BtnExit_No() {}
    void BtnSettings() {}
    void loadDatas() {}
    void RewardLoadFIVEthousand() {}

    // The name as it is stored: "New User" for one that is empty or only spaces, otherwise
    // cut to `limit` characters without splitting a multi-byte letter.
    static std::string storedName(const std::string& typed, int limit);
    // A whole decimal number, all of the text; false for "25x", "" or one beyond int.
    static bool parseAge(const std::string& text, int& age);

private:
    void saveProfileShared();
    void showName(const std::string& name);
    // Picture `index` of `pictures` on `shown`; 0 (with a log line) when out of range.
    void showPicture(Image* shown, const std::vector<Ref<Image>>& pictures, int index, const char* what);
    int storedPicture(const char* key, const std::vector<Ref<Image>>& pictures, const char* what) const;
    void choosePicture(int no, const std::vector<Ref<Image>>& pictures, Image* main, Image* inProfile,
                       GameObject* save, GameObject* hint, const std::vector<Ref<GameObject>>& frames,
                       std::string_view key, const char* what);
};

}  // namespace hw
