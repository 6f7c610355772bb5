#include "menus/register.h"

#include "menus/CoinsDiamondsDisplayCount.h"
#include "menus/Customization.h"
#include "menus/DailyRewards.h"
#include "menus/MainMenuScript.h"
#include "menus/SceneFlow.h"
#include "menus/Settings.h"
#include "menus/SelectionSceneButtons.h"
#include "menus/Vehicles.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/kit/AsyncSceneLoader.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/OrbitCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace hw {

namespace {

void registerSceneFlow(TypeRegistry& r) {
    r.component<countingSplash>("countingSplash").field("countTxt", &countingSplash::countTxt);
    r.component<SceneLoad>("SceneLoad");
    r.component<LoadingScreen>("LoadingScreen")
        .field("progressText", &LoadingScreen::progressText)
        .field("loadingTime", &LoadingScreen::loadingTime)
        .field("SceneName", &LoadingScreen::SceneName)
        .field("fillImage", &LoadingScreen::fillImage)
        .field("timer", &LoadingScreen::timer);
    r.component<SceneLoader>("SceneLoader").op("LoadScene", &SceneLoader::LoadScene);
    r.component<MainMenuHandler>("MainMenuHandler")
        .op("LoadScene", &MainMenuHandler::LoadScene)
        .op("LoadAdsTestSceneWithLoadingScreen", &MainMenuHandler::LoadAdsTestSceneWithLoadingScreen)
        .op("TestIconAdShow", &MainMenuHandler::TestIconAdShow);
    r.component<BackHandler>("BackHandler").field("BackSceneName", &BackHandler::BackSceneName);
    r.component<LoadCustomSceneOnStart>("LoadCustomSceneOnStart").field("Loader", &LoadCustomSceneOnStart::Loader);
    r.component<FirstTimeSceneLoad>("FirstTimeSceneLoad").field("OnLoad", &FirstTimeSceneLoad::OnLoad);
    r.component<RefreshLevelNoOnStart>("RefreshLevelNoOnStart")
        .field("LevelPrefix", &RefreshLevelNoOnStart::LevelPrefix)
        .field("Label", &RefreshLevelNoOnStart::Label);
}

void registerMainMenu(TypeRegistry& r) {
    using M = MainMenuScript;
    r.component<M>("MainMenuScript")
        .field("PrivacyPolicy", &M::PrivacyPolicy)
        .field("MainMenu", &M::MainMenu)
        .field("VehicleSelection", &M::VehicleSelection)
        .field("ModeSelection", &M::ModeSelection)
        .field("LevelsSelection", &M::LevelsSelection)
        .field("NoAdScreen", &M::NoAdScreen)
        .field("NotEnoughCoins_Customization", &M::NotEnoughCoins_Customization)
        .field("PlayerPrfl", &M::PlayerPrfl)
        .field("panels", &M::panels)
        .field("panel_Buttons", &M::panel_Buttons)
        .field("currentPanelIndex", &M::currentPanelIndex)
        .field("AvatarImg", &M::AvatarImg)
        .field("FlagImg", &M::FlagImg)
        .field("MainAvatar", &M::MainAvatar)
        .field("MainFlag", &M::MainFlag)
        .field("inProfileAvatar", &M::inProfileAvatar)
        .field("mainAvatarPimg", &M::mainAvatarPimg)
        .field("mainFlagimg", &M::mainFlagimg)
        .field("Barside", &M::Barside)
        .field("Barsidef", &M::Barsidef)
        .field("Save_Avatar", &M::Save_Avatar)
        .field("Save_Flag", &M::Save_Flag)
        .field("HelpHandAvatar", &M::HelpHandAvatar)
        .field("HelpHandFlag", &M::HelpHandFlag)
        .field("countyy", &M::countyy)
        .field("DriverAges", &M::DriverAges)
        .field("DriverNames", &M::DriverNames)
        .field("Nametxt", &M::Nametxt)
        .field("agetxt", &M::agetxt)
        .field("nameCharacterLimit", &M::nameCharacterLimit)
        .field("privacyPolicyUrl", &M::privacyPolicyUrl)
        .field("rateUsUrl", &M::rateUsUrl)
        .field("moreGamesUrl", &M::moreGamesUrl)
        .op("PanelButtonClick", &M::PanelButtonClick)
        .op("ProfileBtnClicked", &M::ProfileBtnClicked)
        .op("SetImages", &M::SetImages)
        .op("SetFlags", &M::SetFlags)
        .op("IncreaseCount", &M::IncreaseCount)
        .op("DecreaseCount", &M::DecreaseCount)
        .op("UpdateCountText", &M::UpdateCountText)
        .op("ShowKeyboards", &M::ShowKeyboards)
        .op("SaveProfiles", &M::SaveProfiles)
        .op("SaveProfiles_Flag", &M::SaveProfiles_Flag)
        .op("SaveProfiles_Name", &M::SaveProfiles_Name)
        .op("SaveProfiles_Age", &M::SaveProfiles_Age)
        .op("SaveProfiles_Gender", &M::SaveProfiles_Gender)
        .op("LoadProfiles", &M::LoadProfiles)
        .op("SetItems", &M::SetItems)
        .op("SelectMode", &M::SelectMode)
        .op("SetPPForFreeMode", &M::SetPPForFreeMode)
        .op("SelectWeather", &M::SelectWeather)
        .op("Accept_PP", &M::Accept_PP)
        .op("ShowInterstitialAd", &M::ShowInterstitialAd)
        .op("ShowAdNow", &M::ShowAdNow)
        .op("ShowBottomBanner", &M::ShowBottomBanner)
        .op("HideBottomBanner", &M::HideBottomBanner)
        .op("BackFromDailyRewards", &M::BackFromDailyRewards)
        .op("RewardLoad", &M::RewardLoad)
        .op("skipFun", &M::skipFun)
        .op("skipFuntwothousand", &M::skipFuntwothousand)
        .op("FailAd", &M::FailAd)
        .op("BtnPrivacyPolicy", &M::BtnPrivacyPolicy)
        .op("BtnRateUs", &M::BtnRateUs)
        .op("BtnMoreGames", &M::BtnMoreGames)
        .op("BtnExit_Yes", &M::BtnExit_Yes)
        .op("ShowAndHideRectBanner", &M::ShowAndHideRectBanner)
        .op("BtnSelectCar", &M::BtnSelectCar)
        .op("HideRectBanner", &M::HideRectBanner)
        .op("ViewCamBack", &M::ViewCamBack)
        .op("whetherSelect", &M::whetherSelect)
        .op("cam", &M::cam)
        .op("BtnPlayGame", &M::BtnPlayGame)
        .op("callDelay", &M::callDelay)
        .op("GarageBtn", &M::GarageBtn)
        .op("SelectWeatherPanel", &M::SelectWeatherPanel)
        .op("SetPosOfCam", &M::SetPosOfCam)
        .op("CamposonBack", &M::CamposonBack)
        .op("SelectItems", &M::SelectItems)
        .op("SoundClick", &M::SoundClick)
        .op("BackFromWhether", &M::BackFromWhether)
        .op("BtnExit", &M::BtnExit)
        .op("BtnExit_No", &M::BtnExit_No)
        .op("BtnSettings", &M::BtnSettings)
        .op("loadDatas", &M::loadDatas)
        .op("RewardLoadFIVEthousand", &M::RewardLoadFIVEthousand);
}

void registerLevelSelection(TypeRegistry& r) {
    using S = SelectionSceneButtons;
    r.component<S>("SelectionSceneButtons")
        .field("sLevelNo", &S::sLevelNo)
        .field("TotalLevels", &S::TotalLevels)
        .field("LevelButtonsParent", &S::LevelButtonsParent)
        .field("LevelButtons", &S::LevelButtons)
        .field("LevelButtons_WatchAds", &S::LevelButtons_WatchAds)
        .field("UnlockedLevelsCount", &S::UnlockedLevelsCount)
        .field("LevelButtonStyleParents", &S::LevelButtonStyleParents)
        .field("SelectedLevelButtonStyle", &S::SelectedLevelButtonStyle)
        .field("NotUsed", &S::NotUsed)
        .op("LevelDidSelected", &S::LevelDidSelected)
        .op("NextButtonPressed", &S::NextButtonPressed)
        .op("BackButtonPress", &S::BackButtonPress)
        .op("Unlock2ndLevel_WatchAd", &S::Unlock2ndLevel_WatchAd)
        .op("Unlock3rdLevel_WatchAd", &S::Unlock3rdLevel_WatchAd)
        .op("Unlock4thLevel_WatchAd", &S::Unlock4thLevel_WatchAd)
        .op("Unlock5thLevel_WatchAd", &S::Unlock5thLevel_WatchAd)
        .op("Unlock2ndLevel", &S::Unlock2ndLevel)
        .op("Unlock3rdLevel", &S::Unlock3rdLevel)
        .op("Unlock4thLevel", &S::Unlock4thLevel)
        .op("Unlock5thLevel", &S::Unlock5thLevel)
        .op("CheckWatchAds", &S::CheckWatchAds)
        .op("ShowNotAdScreen", &S::ShowNotAdScreen);
}

void registerShowroom(TypeRegistry& r) {
    using V = VehiclesController;
    r.component<V>("VehiclesController")
        .field("Vehicles", &V::Vehicles)
        .field("VehiclesCamPos", &V::VehiclesCamPos)
        .field("SelectedVehicle", &V::SelectedVehicle)
        .field("LockIcon", &V::LockIcon)
        .field("PurchaseButton", &V::PurchaseButton)
        .field("CarMenu", &V::CarMenu)
        .field("VehiclePrice", &V::VehiclePrice)
        .field("NotEnoughCoinsDialog", &V::NotEnoughCoinsDialog)
        .field("VS_Buttons", &V::VS_Buttons)
        .field("NextBtn", &V::NextBtn)
        .field("PrevBtn", &V::PrevBtn)
        .field("Speed", &V::Speed)
        .field("Brakes", &V::Brakes)
        .field("Acceleration", &V::Acceleration)
        .field("Power", &V::Power)
        .field("Nos", &V::Nos)
        .field("DriveTrain", &V::DriveTrain)
        .field("Name", &V::Name)
        .field("TotalPointsText", &V::TotalPointsText)
        .field("NameGlobal", &V::NameGlobal)
        .field("TotalPointsTextGlobal", &V::TotalPointsTextGlobal)
        .field("Truck01_TexturePanel", &V::Truck01_TexturePanel)
        .field("Truck02_TexturePanel", &V::Truck02_TexturePanel)
        .field("Truck03_TexturePanel", &V::Truck03_TexturePanel)
        .field("Truck04_TexturePanel", &V::Truck04_TexturePanel)
        .field("Camera", &V::Camera)
        .field("ParticleSound", &V::ParticleSound)
        .op("NextVehicle", &V::NextVehicle)
        .op("PreviousVehicle", &V::PreviousVehicle)
        .op("SelectVehicle", &V::SelectVehicle)
        .op("SelectOrBuy", &V::SelectOrBuy)
        .op("PurchaseVehicle", &V::PurchaseVehicle)
        .op("Ok_NotEnoughCoins", &V::Ok_NotEnoughCoins)
        .op("CancelBtnPressed", &V::CancelBtnPressed)
        .op("NextBtnPressed", &V::NextBtnPressed)
        .op("UnlockVehicle_WatchAd", &V::UnlockVehicle_WatchAd)
        .op("Unlock2ndVehicle", &V::Unlock2ndVehicle)
        .op("BackFromVS", &V::BackFromVS)
        .op("ShowVehicleStatus", &V::ShowVehicleStatus)
        .op("ShowVehicles", &V::ShowVehicles)
        .op("HideVSButons", &V::HideVSButons)
        .op("ShowVSButtons", &V::ShowVSButtons)
        .op("ShowNotAdScreen", &V::ShowNotAdScreen);

    using L = VehicleLockController;
    r.component<L>("VehicleLockController")
        .field("price", &L::price)
        .field("islocked", &L::islocked)
        .field("totalCoins", &L::totalCoins)
        .field("id", &L::id)
        .field("prefix", &L::prefix)
        .field("VC", &L::VC)
        .op("Unlock", &L::Unlock)
        .op("Purchase", &L::Purchase)
        .op("PurchaseThroughAd", &L::PurchaseThroughAd)
        .op("ShowVSButons", &L::ShowVSButons)
        .op("PlaneSound", &L::PlaneSound);

    using P = VehicleSpecifications;
    r.component<P>("VehicleSpecifications")
        .field("Speed", &P::Speed)
        .field("Brakes", &P::Brakes)
        .field("Power", &P::Power)
        .field("Acceleration", &P::Acceleration)
        .field("Nos", &P::Nos)
        .field("DriveTerrain", &P::DriveTerrain)
        .field("Name", &P::Name)
        .field("totalPoints", &P::totalPoints)
        .field("Particles", &P::Particles);

    using C = LockController;
    r.component<C>("LockController")
        .field("buttonID", &C::buttonID)
        .field("unlockCost", &C::unlockCost)
        .field("lockIcon", &C::lockIcon)
        .field("unlockIcon", &C::unlockIcon)
        .field("notEnoughCoinsPanel", &C::notEnoughCoinsPanel)
        .field("isUnlocked", &C::isUnlocked)
        .op("OnButtonClick", &C::OnButtonClick)
        .op("UpdateButtonVisual", &C::UpdateButtonVisual)
        .op("PerformDesiredWork", &C::PerformDesiredWork);

    r.component<UnlockVehicle>("UnlockVehicle")
        .op("UnlockVehicleWithVehicleID", &UnlockVehicle::UnlockVehicleWithVehicleID);
}

void registerCustomization(TypeRegistry& r) {
    using O = ownCustomization;
    r.component<O>("ownCustomization")
        .field("texturePrice", &O::texturePrice)
        .field("PriceShow", &O::PriceShow)
        .field("lockimg", &O::lockimg)
        .field("TruckWheels", &O::TruckWheels)
        .field("totalCoins", &O::totalCoins)
        .field("NoCoin", &O::NoCoin)
        .field("totalCoinstxt", &O::totalCoinstxt)
        .field("pricePanel", &O::pricePanel)
        .field("getPricetxt", &O::getPricetxt)
        .field("getNo", &O::getNo)
        .field("Buybtn", &O::Buybtn)
        .field("allThreeButton", &O::allThreeButton)
        .field("Check", &O::Check)
        .field("defMat0", &O::defMat0)
        .field("defMat1", &O::defMat1)
        .field("defMat2", &O::defMat2)
        .field("defMat3", &O::defMat3)
        .field("VC", &O::VC)
        .op("OpenPanel", &O::OpenPanel)
        .op("SetTheDummyTexture", &O::SetTheDummyTexture)
        .op("CheckLockOrUnlock", &O::CheckLockOrUnlock)
        .op("SetTheTexture", &O::SetTheTexture)
        .op("SetOnButnTexture", &O::SetOnButnTexture)
        .op("SkinRewadAds", &O::SkinRewadAds)
        .op("SkinGet", &O::SkinGet)
        .op("Close", &O::Close)
        .op("DummyWheelsOn", &O::DummyWheelsOn)
        .op("GetStartMat", &O::GetStartMat)
        .op("FailAd", &O::FailAd)
        .op("HideNEC_CustomizationScreen", &O::HideNEC_CustomizationScreen)
        .op("NotEnoughTheCoins", &O::NotEnoughTheCoins);

    using T = TruckCustomization;
    r.component<T>("TruckCustomization")
        .field("targetMaterial", &T::targetMaterial)
        .field("targetMaterial_png", &T::targetMaterial_png)
        .field("newTexture01", &T::newTexture01)
        .field("newTexture02", &T::newTexture02)
        .field("newTexture03", &T::newTexture03)
        .field("newTexture01_png", &T::newTexture01_png)
        .field("newTexture02_png", &T::newTexture02_png)
        .field("newTexture03_png", &T::newTexture03_png)
        .op("ChangeMaterialTexture01", &T::ChangeMaterialTexture01)
        .op("ChangeMaterialTexture02", &T::ChangeMaterialTexture02)
        .op("ChangeMaterialTexture03", &T::ChangeMaterialTexture03)
        .op("ChangeMaterialTexture01_WatchAd", &T::ChangeMaterialTexture01_WatchAd)
        .op("ChangeMaterialTexture02_WatchAd", &T::ChangeMaterialTexture02_WatchAd)
        .op("ChangeMaterialTexture03_WatchAd", &T::ChangeMaterialTexture03_WatchAd)
        .op("ShowNotAdScreen", &T::ShowNotAdScreen);

    using B = ChangeBodyColor;
    r.component<B>("ChangeBodyColor")
        .field("bodyMaterial", &B::bodyMaterial)
        .field("colors", &B::colors)
        .field("changeInterval", &B::changeInterval)
        .field("currentColorIndex", &B::currentColorIndex);

    r.component<WearAppliedItem>("WearAppliedItem")
        .field("truckIndex", &WearAppliedItem::truckIndex)
        .field("items", &WearAppliedItem::items);

    void (ColorPick::*selected)(int) = &ColorPick::ColorSelected;
    r.component<ColorPick>("ColorPick")
        .field("Wall", &ColorPick::Wall)
        .field("Name", &ColorPick::Name)
        .field("bodyMaterial", &ColorPick::bodyMaterial)
        .op("ColorSelected", selected);
}

void registerCoinDisplays(TypeRegistry& r) {
    r.enumeration<UpdateType>("UpdateType", {{"OnStart", UpdateType::OnStart},
                                             {"EveryFrame", UpdateType::EveryFrame},
                                             {"OnEnable", UpdateType::OnEnable}});
    r.component<CoinsDiamondsDisplayCount>("CoinsDiamondsDisplayCount")
        .field("CoinsCountDisplay", &CoinsDiamondsDisplayCount::CoinsCountDisplay)
        .field("updateType", &CoinsDiamondsDisplayCount::updateType)
        .op("RefreshDisplay", &CoinsDiamondsDisplayCount::RefreshDisplay);
}

void registerDailyRewards(TypeRegistry& r) {
    using D = DailyRewardsSystem;
    r.component<D>("DailyRewardsSystem")
        .field("dailyRewardsButtons", &D::dailyRewardsButtons)
        .field("LockIcons", &D::LockIcons)
        .field("timerText", &D::timerText)
        .field("hours", &D::hours)
        .field("DayCoins", &D::DayCoins)
        .field("timerRunning", &D::timerRunning)
        .field("CashBurst", &D::CashBurst)
        .field("ClaimButton", &D::ClaimButton)
        .field("CoinSound", &D::CoinSound)
        .op("GetRewardForClaim", &D::GetRewardForClaim)
        .op("ClaimReward", &D::ClaimReward)
        .op("ClaimButtonPressed", &D::ClaimButtonPressed)
        .op("StartTimer", &D::StartTimer)
        .op("StopTimer", &D::StopTimer)
        .op("UpdateTimerDisplay", &D::UpdateTimerDisplay)
        .op("CollectPanel_Yes", &D::CollectPanel_Yes)
        .op("ShowAdAfterCoins", &D::ShowAdAfterCoins)
        .op("BackButon", &D::BackButon)
        .op("ClosingRewardPanel", &D::ClosingRewardPanel)
        .op("wait", &D::wait)
        .op("UpdateScore", &D::UpdateScore);
}

void registerSettings(TypeRegistry& r) {
    using S = Settings;
    r.component<S>("Settings")
        .field("settingsPanel", &S::settingsPanel)
        .field("bgMusic", &S::bgMusic)
        .field("touchBtn", &S::touchBtn)
        .field("steeringBtn", &S::steeringBtn)
        .field("tiltBtn", &S::tiltBtn)
        .field("controller", &S::controller)
        .field("bgSource", &S::bgSource)
        .field("controlsPanel", &S::controlsPanel)
        .field("yellowimg", &S::yellowimg)
        .op("Touch", &S::Touch)
        .op("Steering", &S::Steering)
        .op("Tilt", &S::Tilt)
        .op("Touch_AfterAds", &S::Touch_AfterAds)
        .op("Steering_AfterAds", &S::Steering_AfterAds)
        .op("Tilt_AfterAds", &S::Tilt_AfterAds)
        .op("Arrow_WatchAd", &S::Arrow_WatchAd)
        .op("Steering_WatchAd", &S::Steering_WatchAd)
        .op("SaveSettings", &S::SaveSettings)
        .op("CloseSettings", &S::CloseSettings)
        .op("ResetSettings", &S::ResetSettings)
        .op("UpdateSoundVolumes", &S::UpdateSoundVolumes)
        .op("UpdateBackgroundMusicVolume", &S::UpdateBackgroundMusicVolume)
        .op("OnOffVolume", &S::OnOffVolume)
        .op("ShowNotAdScreen", &S::ShowNotAdScreen)
        .op("HideScreen", &S::HideScreen);
    using Q = QualitySettingsManager;
    r.component<Q>("QualitySettingsManager")
        .field("lowButton", &Q::lowButton)
        .field("mediumButton", &Q::mediumButton)
        .field("highButton", &Q::highButton)
        .field("lowSelector", &Q::lowSelector)
        .field("mediumSelector", &Q::mediumSelector)
        .field("highSelector", &Q::highSelector)
        .op("SetQuality", &Q::SetQuality)
        .op("ApplyQuality", &Q::ApplyQuality);
    using T = QualitySettingsToggleGroup;
    r.component<T>("QualitySettingsToggleGroup")
        .field("AllToggles", &T::AllToggles)
        .field("toggleGroup", &T::toggleGroup)
        .op("SetInitialValue", &T::SetInitialValue)
        .op("SetValue", &T::SetValue)
        .op("ResetToDefault", &T::ResetToDefault);
}

}  // namespace

void registerMenuTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerKitTypes();
    auto& r = TypeRegistry::instance();
    registerSceneFlow(r);
    registerMainMenu(r);
    registerLevelSelection(r);
    registerShowroom(r);
    registerCustomization(r);
    registerCoinDisplays(r);
    registerDailyRewards(r);
    registerSettings(r);
}

}  // namespace hw
