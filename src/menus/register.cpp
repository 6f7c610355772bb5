/*
 * Describes the menu components to the shared TypeRegistry by name, together with the fields and
 * operations each one exposes. registerMenuTypes is the way in: it has the kit types registered,
 * then hands the registry to one helper per menu area, and a flag stops a second pass. Inside a
 * helper, a component call opens a chain, and each field or op call after it adds one member to
 * that type. No component is created and no operation runs here. Members are named in C++, so
 * renaming one in a menu header breaks the build until its line here follows.
 */
#include "menus/register.h"

#include "menus/CoinsDiamondsDisplayCount.h"
#include "menus/Customization.h"
#include "menus/DailyRewards.h"
#include "menus/MainMenuScript.h"
#include "menus/SceneFlow.h"
#include "menus/SelectionSceneButtons.h"
#include "menus/Settings.h"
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

// The types here differ in what they expose: SceneLoad has only its name, SceneLoader and
// MainMenuHandler have operations alone, and the others have fields alone. A type without members
// still needs its component call, or this helper would give the registry no entry for it.
void registerSceneFlow(TypeRegistry& r) {
    r.component<countingSplash>("countingSplash").field(HW_MEMBER(countingSplash::countTxt));
    r.component<SceneLoad>("SceneLoad");
    r.component<LoadingScreen>("LoadingScreen")
        .field(HW_MEMBER(LoadingScreen::progressText))
        .field(HW_MEMBER(LoadingScreen::loadingTime))
        .field(HW_MEMBER(LoadingScreen::SceneName))
        .field(HW_MEMBER(LoadingScreen::fillImage))
        .field(HW_MEMBER(LoadingScreen::timer));
    // MainMenuHandler below has a LoadScene too. They are separate operations, because an op
    // belongs to the component that opened its chain.
    r.component<SceneLoader>("SceneLoader").op(HW_MEMBER(SceneLoader::LoadScene));
    r.component<MainMenuHandler>("MainMenuHandler")
        .op(HW_MEMBER(MainMenuHandler::LoadScene))
        .op(HW_MEMBER(MainMenuHandler::LoadAdsTestSceneWithLoadingScreen))
        .op(HW_MEMBER(MainMenuHandler::TestIconAdShow));
    r.component<BackHandler>("BackHandler").field(HW_MEMBER(BackHandler::BackSceneName));
    r.component<LoadCustomSceneOnStart>("LoadCustomSceneOnStart")
        .field(HW_MEMBER(LoadCustomSceneOnStart::Loader));
    r.component<FirstTimeSceneLoad>("FirstTimeSceneLoad").field(HW_MEMBER(FirstTimeSceneLoad::OnLoad));
    r.component<RefreshLevelNoOnStart>("RefreshLevelNoOnStart")
        .field(HW_MEMBER(RefreshLevelNoOnStart::LevelPrefix))
        .field(HW_MEMBER(RefreshLevelNoOnStart::Label));
}

// The one-letter alias lives only inside this function and just shortens the member lines. The
// string in the component call still spells the full class name, since that is the name handed to
// the registry.
void registerMainMenu(TypeRegistry& r) {
    using M = MainMenuScript;
    // Each op line exposes exactly one member function. SaveProfiles and its _Flag, _Name, _Age
    // and _Gender variants are therefore five entries, and listing one does not bring in the
    // others. The same goes for ShowBottomBanner and HideBottomBanner: a new counterpart has to be
    // added by hand.
    r.component<M>("MainMenuScript")
        .field(HW_MEMBER(M::PrivacyPolicy))
        .field(HW_MEMBER(M::MainMenu))
        .field(HW_MEMBER(M::VehicleSelection))
        .field(HW_MEMBER(M::ModeSelection))
        .field(HW_MEMBER(M::LevelsSelection))
        .field(HW_MEMBER(M::NoAdScreen))
        .field(HW_MEMBER(M::NotEnoughCoins_Customization))
        .field(HW_MEMBER(M::PlayerPrfl))
        .field(HW_MEMBER(M::panels))
        .field(HW_MEMBER(M::panel_Buttons))
        .field(HW_MEMBER(M::currentPanelIndex))
        .field(HW_MEMBER(M::AvatarImg))
        .field(HW_MEMBER(M::FlagImg))
        .field(HW_MEMBER(M::MainAvatar))
        .field(HW_MEMBER(M::MainFlag))
        .field(HW_MEMBER(M::inProfileAvatar))
        .field(HW_MEMBER(M::mainAvatarPimg))
        .field(HW_MEMBER(M::mainFlagimg))
        .field(HW_MEMBER(M::Barside))
        .field(HW_MEMBER(M::Barsidef))
        .field(HW_MEMBER(M::Save_Avatar))
        .field(HW_MEMBER(M::Save_Flag))
        .field(HW_MEMBER(M::HelpHandAvatar))
        .field(HW_MEMBER(M::HelpHandFlag))
        .field(HW_MEMBER(M::countyy))
        .field(HW_MEMBER(M::DriverAges))
        .field(HW_MEMBER(M::DriverNames))
        .field(HW_MEMBER(M::Nametxt))
        .field(HW_MEMBER(M::agetxt))
        .field(HW_MEMBER(M::nameCharacterLimit))
        .field(HW_MEMBER(M::privacyPolicyUrl))
        .field(HW_MEMBER(M::rateUsUrl))
        .field(HW_MEMBER(M::moreGamesUrl))
        .op(HW_MEMBER(M::PanelButtonClick))
        .op(HW_MEMBER(M::ProfileBtnClicked))
        .op(HW_MEMBER(M::SetImages))
        .op(HW_MEMBER(M::SetFlags))
        .op(HW_MEMBER(M::IncreaseCount))
        .op(HW_MEMBER(M::DecreaseCount))
        .op(HW_MEMBER(M::UpdateCountText))
        .op(HW_MEMBER(M::ShowKeyboards))
        .op(HW_MEMBER(M::SaveProfiles))
        .op(HW_MEMBER(M::SaveProfiles_Flag))
        .op(HW_MEMBER(M::SaveProfiles_Name))
        .op(HW_MEMBER(M::SaveProfiles_Age))
        .op(HW_MEMBER(M::SaveProfiles_Gender))
        .op(HW_MEMBER(M::LoadProfiles))
        .op(HW_MEMBER(M::SetItems))
        .op(HW_MEMBER(M::SelectMode))
        .op(HW_MEMBER(M::SetPPForFreeMode))
        .op(HW_MEMBER(M::SelectWeather))
        .op(HW_MEMBER(M::Accept_PP))
        .op(HW_MEMBER(M::ShowInterstitialAd))
        .op(HW_MEMBER(M::ShowAdNow))
        .op(HW_MEMBER(M::ShowBottomBanner))
        .op(HW_MEMBER(M::HideBottomBanner))
        .op(HW_MEMBER(M::BackFromDailyRewards))
        .op(HW_MEMBER(M::RewardLoad))
        .op(HW_MEMBER(M::skipFun))
        .op(HW_MEMBER(M::skipFuntwothousand))
        .op(HW_MEMBER(M::FailAd))
        .op(HW_MEMBER(M::BtnPrivacyPolicy))
        .op(HW_MEMBER(M::BtnRateUs))
        .op(HW_MEMBER(M::BtnMoreGames))
        .op(HW_MEMBER(M::BtnExit_Yes))
        .op(HW_MEMBER(M::ShowAndHideRectBanner))
        .op(HW_MEMBER(M::BtnSelectCar))
        .op(HW_MEMBER(M::HideRectBanner))
        .op(HW_MEMBER(M::ViewCamBack))
        .op(HW_MEMBER(M::whetherSelect))
        .op(HW_MEMBER(M::cam))
        .op(HW_MEMBER(M::BtnPlayGame))
        .op(HW_MEMBER(M::callDelay))
        .op(HW_MEMBER(M::GarageBtn))
        .op(HW_MEMBER(M::SelectWeatherPanel))
        .op(HW_MEMBER(M::SetPosOfCam))
        .op(HW_MEMBER(M::CamposonBack))
        .op(HW_MEMBER(M::SelectItems))
        .op(HW_MEMBER(M::SoundClick))
        .op(HW_MEMBER(M::BackFromWhether))
        .op(HW_MEMBER(M::BtnExit))
        .op(HW_MEMBER(M::BtnExit_No))
        .op(HW_MEMBER(M::BtnSettings))
        .op(HW_MEMBER(M::loadDatas))
        .op(HW_MEMBER(M::RewardLoadFIVEthousand));
}

void registerLevelSelection(TypeRegistry& r) {
    using S = SelectionSceneButtons;
    // The level is part of the operation's name and not an argument: levels 2 to 5 each have a
    // plain Unlock operation and a _WatchAd one, which makes eight entries. Supporting another
    // level this way means adding both of its members to the class and both lines here.
    r.component<S>("SelectionSceneButtons")
        .field(HW_MEMBER(S::sLevelNo))
        .field(HW_MEMBER(S::TotalLevels))
        .field(HW_MEMBER(S::LevelButtonsParent))
        .field(HW_MEMBER(S::LevelButtons))
        .field(HW_MEMBER(S::LevelButtons_WatchAds))
        .field(HW_MEMBER(S::UnlockedLevelsCount))
        .field(HW_MEMBER(S::LevelButtonStyleParents))
        .field(HW_MEMBER(S::SelectedLevelButtonStyle))
        .field(HW_MEMBER(S::NotUsed))
        .op(HW_MEMBER(S::LevelDidSelected))
        .op(HW_MEMBER(S::NextButtonPressed))
        .op(HW_MEMBER(S::BackButtonPress))
        .op(HW_MEMBER(S::Unlock2ndLevel_WatchAd))
        .op(HW_MEMBER(S::Unlock3rdLevel_WatchAd))
        .op(HW_MEMBER(S::Unlock4thLevel_WatchAd))
        .op(HW_MEMBER(S::Unlock5thLevel_WatchAd))
        .op(HW_MEMBER(S::Unlock2ndLevel))
        .op(HW_MEMBER(S::Unlock3rdLevel))
        .op(HW_MEMBER(S::Unlock4thLevel))
        .op(HW_MEMBER(S::Unlock5thLevel))
        .op(HW_MEMBER(S::CheckWatchAds))
        .op(HW_MEMBER(S::ShowNotAdScreen));
}

// Vehicles.h only forward-declares Slider, Text, OrbitCamera and AudioSource, the targets of
// several Ref fields below. The includes at the top supply their full definitions, so keep them
// even though no line here names those types directly.
void registerShowroom(TypeRegistry& r) {
    using V = VehiclesController;
    // Left out on purpose of this list are the engine hooks, the private camera and display
    // helpers, and the queries that return a value, such as lockOf and cameraMoving; C++ callers
    // reach the public ones directly. The exposed operations all return void, and SelectVehicle is
    // the one that takes an argument, an int. Mind the spelling when editing: HideVSButons has one
    // t in its last word, ShowVSButtons has two.
    r.component<V>("VehiclesController")
        .field(HW_MEMBER(V::Vehicles))
        .field(HW_MEMBER(V::VehiclesCamPos))
        .field(HW_MEMBER(V::SelectedVehicle))
        .field(HW_MEMBER(V::LockIcon))
        .field(HW_MEMBER(V::PurchaseButton))
        .field(HW_MEMBER(V::CarMenu))
        .field(HW_MEMBER(V::VehiclePrice))
        .field(HW_MEMBER(V::NotEnoughCoinsDialog))
        .field(HW_MEMBER(V::VS_Buttons))
        .field(HW_MEMBER(V::NextBtn))
        .field(HW_MEMBER(V::PrevBtn))
        .field(HW_MEMBER(V::Speed))
        .field(HW_MEMBER(V::Brakes))
        .field(HW_MEMBER(V::Acceleration))
        .field(HW_MEMBER(V::Power))
        .field(HW_MEMBER(V::Nos))
        .field(HW_MEMBER(V::DriveTrain))
        .field(HW_MEMBER(V::Name))
        .field(HW_MEMBER(V::TotalPointsText))
        .field(HW_MEMBER(V::NameGlobal))
        .field(HW_MEMBER(V::TotalPointsTextGlobal))
        .field(HW_MEMBER(V::Truck01_TexturePanel))
        .field(HW_MEMBER(V::Truck02_TexturePanel))
        .field(HW_MEMBER(V::Truck03_TexturePanel))
        .field(HW_MEMBER(V::Truck04_TexturePanel))
        .field(HW_MEMBER(V::Camera))
        .field(HW_MEMBER(V::ParticleSound))
        .op(HW_MEMBER(V::NextVehicle))
        .op(HW_MEMBER(V::PreviousVehicle))
        .op(HW_MEMBER(V::SelectVehicle))
        .op(HW_MEMBER(V::SelectOrBuy))
        .op(HW_MEMBER(V::PurchaseVehicle))
        .op(HW_MEMBER(V::Ok_NotEnoughCoins))
        .op(HW_MEMBER(V::CancelBtnPressed))
        .op(HW_MEMBER(V::NextBtnPressed))
        .op(HW_MEMBER(V::UnlockVehicle_WatchAd))
        .op(HW_MEMBER(V::Unlock2ndVehicle))
        .op(HW_MEMBER(V::BackFromVS))
        .op(HW_MEMBER(V::ShowVehicleStatus))
        .op(HW_MEMBER(V::ShowVehicles))
        .op(HW_MEMBER(V::HideVSButons))
        .op(HW_MEMBER(V::ShowVSButtons))
        .op(HW_MEMBER(V::ShowNotAdScreen));

    using L = VehicleLockController;
    // Unlock is also run by the type's own onCreated and onEnabled hooks, so it has to remain fit
    // for repeated runs on the same object; the op adds one more way in. The const queries key and
    // owned stay C++ only. ShowVSButons is this class's own member, spelled with one t, unlike
    // ShowVSButtons on VehiclesController.
    r.component<L>("VehicleLockController")
        .field(HW_MEMBER(L::price))
        .field(HW_MEMBER(L::islocked))
        .field(HW_MEMBER(L::totalCoins))
        .field(HW_MEMBER(L::id))
        .field(HW_MEMBER(L::prefix))
        .field(HW_MEMBER(L::VC))
        .op(HW_MEMBER(L::Unlock))
        .op(HW_MEMBER(L::Purchase))
        .op(HW_MEMBER(L::PurchaseThroughAd))
        .op(HW_MEMBER(L::ShowVSButons))
        .op(HW_MEMBER(L::PlaneSound));

    using P = VehicleSpecifications;
    // Pure data as far as the registry is concerned: the type's one method is the onCreated hook,
    // so there is nothing to expose as an operation. The ratings and totalPoints start at 0 and
    // the two strings start empty, and a value not set through these fields begins from there.
    r.component<P>("VehicleSpecifications")
        .field(HW_MEMBER(P::Speed))
        .field(HW_MEMBER(P::Brakes))
        .field(HW_MEMBER(P::Power))
        .field(HW_MEMBER(P::Acceleration))
        .field(HW_MEMBER(P::Nos))
        .field(HW_MEMBER(P::DriveTerrain))
        .field(HW_MEMBER(P::Name))
        .field(HW_MEMBER(P::totalPoints))
        .field(HW_MEMBER(P::Particles));

    using C = LockController;
    // The three operations are exposed one by one, so each can be invoked without the others; a
    // change to one must not assume that another ran just before it. The onFirstRun hook is not
    // listed.
    r.component<C>("LockController")
        .field(HW_MEMBER(C::buttonID))
        .field(HW_MEMBER(C::unlockCost))
        .field(HW_MEMBER(C::lockIcon))
        .field(HW_MEMBER(C::unlockIcon))
        .field(HW_MEMBER(C::notEnoughCoinsPanel))
        .field(HW_MEMBER(C::isUnlocked))
        .op(HW_MEMBER(C::OnButtonClick))
        .op(HW_MEMBER(C::UpdateButtonVisual))
        .op(HW_MEMBER(C::PerformDesiredWork));

    // This type has no fields, so the vehicle number can only arrive as the operation's int
    // argument.
    r.component<UnlockVehicle>("UnlockVehicle").op(HW_MEMBER(UnlockVehicle::UnlockVehicleWithVehicleID));
}

void registerCustomization(TypeRegistry& r) {
    using O = ownCustomization;
    // defMat0 to defMat3 are four single fields and not one list, so a fifth would need its own
    // member and its own line.
    r.component<O>("ownCustomization")
        .field(HW_MEMBER(O::texturePrice))
        .field(HW_MEMBER(O::PriceShow))
        .field(HW_MEMBER(O::lockimg))
        .field(HW_MEMBER(O::TruckWheels))
        .field(HW_MEMBER(O::totalCoins))
        .field(HW_MEMBER(O::NoCoin))
        .field(HW_MEMBER(O::totalCoinstxt))
        .field(HW_MEMBER(O::pricePanel))
        .field(HW_MEMBER(O::getPricetxt))
        .field(HW_MEMBER(O::getNo))
        .field(HW_MEMBER(O::Buybtn))
        .field(HW_MEMBER(O::allThreeButton))
        .field(HW_MEMBER(O::Check))
        .field(HW_MEMBER(O::defMat0))
        .field(HW_MEMBER(O::defMat1))
        .field(HW_MEMBER(O::defMat2))
        .field(HW_MEMBER(O::defMat3))
        .field(HW_MEMBER(O::VC))
        .op(HW_MEMBER(O::OpenPanel))
        .op(HW_MEMBER(O::SetTheDummyTexture))
        .op(HW_MEMBER(O::CheckLockOrUnlock))
        .op(HW_MEMBER(O::SetTheTexture))
        .op(HW_MEMBER(O::SetOnButnTexture))
        .op(HW_MEMBER(O::SkinRewadAds))
        .op(HW_MEMBER(O::SkinGet))
        .op(HW_MEMBER(O::Close))
        .op(HW_MEMBER(O::DummyWheelsOn))
        .op(HW_MEMBER(O::GetStartMat))
        .op(HW_MEMBER(O::FailAd))
        .op(HW_MEMBER(O::HideNEC_CustomizationScreen))
        .op(HW_MEMBER(O::NotEnoughTheCoins));

    using T = TruckCustomization;
    // The members come in numbered sets. Each of the three textures has a plain field, a _png
    // field, a plain operation and a _WatchAd operation, so a fourth texture would add four lines
    // here: two fields and two operations.
    r.component<T>("TruckCustomization")
        .field(HW_MEMBER(T::targetMaterial))
        .field(HW_MEMBER(T::targetMaterial_png))
        .field(HW_MEMBER(T::newTexture01))
        .field(HW_MEMBER(T::newTexture02))
        .field(HW_MEMBER(T::newTexture03))
        .field(HW_MEMBER(T::newTexture01_png))
        .field(HW_MEMBER(T::newTexture02_png))
        .field(HW_MEMBER(T::newTexture03_png))
        .op(HW_MEMBER(T::ChangeMaterialTexture01))
        .op(HW_MEMBER(T::ChangeMaterialTexture02))
        .op(HW_MEMBER(T::ChangeMaterialTexture03))
        .op(HW_MEMBER(T::ChangeMaterialTexture01_WatchAd))
        .op(HW_MEMBER(T::ChangeMaterialTexture02_WatchAd))
        .op(HW_MEMBER(T::ChangeMaterialTexture03_WatchAd))
        .op(HW_MEMBER(T::ShowNotAdScreen));

    using B = ChangeBodyColor;
    r.component<B>("ChangeBodyColor")
        .field(HW_MEMBER(B::bodyMaterial))
        .field(HW_MEMBER(B::colors))
        .field(HW_MEMBER(B::changeInterval))
        .field(HW_MEMBER(B::currentColorIndex));

    r.component<WearAppliedItem>("WearAppliedItem")
        .field(HW_MEMBER(WearAppliedItem::truckIndex))
        .field(HW_MEMBER(WearAppliedItem::items));

    // The typed pointer selects the ColorSelected that takes an int. Where a member function is
    // overloaded, its bare address is ambiguous in a template argument deduction, so the signature
    // has to be spelled out first.
    void (ColorPick::*selected)(int) = &ColorPick::ColorSelected;
    // The last op passes the name and the pointer separately, because the pointer was chosen above
    // and is now a local variable. The name must be kept in step with the method by hand.
    r.component<ColorPick>("ColorPick")
        .field(HW_MEMBER(ColorPick::Wall))
        .field(HW_MEMBER(ColorPick::Name))
        .field(HW_MEMBER(ColorPick::bodyMaterial))
        .op("ColorSelected", selected);
}

void registerCoinDisplays(TypeRegistry& r) {
    // Pairs each listed enumerator with a text label equal to its own name, so the text EveryFrame
    // stands for UpdateType::EveryFrame. The compiler checks the enumerators but not the strings,
    // so a renamed or added value needs its label edited here as well.
    r.enumeration<UpdateType>("UpdateType", {{"OnStart", UpdateType::OnStart},
                                             {"EveryFrame", UpdateType::EveryFrame},
                                             {"OnEnable", UpdateType::OnEnable}});
    r.component<CoinsDiamondsDisplayCount>("CoinsDiamondsDisplayCount")
        .field(HW_MEMBER(CoinsDiamondsDisplayCount::CoinsCountDisplay))
        .field(HW_MEMBER(CoinsDiamondsDisplayCount::updateType))
        .op(HW_MEMBER(CoinsDiamondsDisplayCount::RefreshDisplay));
}

void registerDailyRewards(TypeRegistry& r) {
    using D = DailyRewardsSystem;
    // Operations with lower-case names such as wait are members of DailyRewardsSystem; the D::
    // qualifier keeps that one apart from the system function of the same name.
    r.component<D>("DailyRewardsSystem")
        .field(HW_MEMBER(D::dailyRewardsButtons))
        .field(HW_MEMBER(D::LockIcons))
        .field(HW_MEMBER(D::timerText))
        .field(HW_MEMBER(D::hours))
        .field(HW_MEMBER(D::DayCoins))
        .field(HW_MEMBER(D::timerRunning))
        .field(HW_MEMBER(D::CashBurst))
        .field(HW_MEMBER(D::ClaimButton))
        .field(HW_MEMBER(D::CoinSound))
        .op(HW_MEMBER(D::GetRewardForClaim))
        .op(HW_MEMBER(D::ClaimReward))
        .op(HW_MEMBER(D::ClaimButtonPressed))
        .op(HW_MEMBER(D::StartTimer))
        .op(HW_MEMBER(D::StopTimer))
        .op(HW_MEMBER(D::UpdateTimerDisplay))
        .op(HW_MEMBER(D::CollectPanel_Yes))
        .op(HW_MEMBER(D::ShowAdAfterCoins))
        .op(HW_MEMBER(D::BackButon))
        .op(HW_MEMBER(D::ClosingRewardPanel))
        .op(HW_MEMBER(D::wait))
        .op(HW_MEMBER(D::UpdateScore));
}

// Aliases are reused between helpers: S is Settings here but SelectionSceneButtons in
// registerLevelSelection, and T is a different class in registerCustomization. Check the alias
// before moving a line from one helper to another.
void registerSettings(TypeRegistry& r) {
    using S = Settings;
    // Touch, Steering and Tilt each have an _AfterAds partner, while the _WatchAd operations exist
    // for Arrow and Steering only, so the sets do not line up one to one.
    r.component<S>("Settings")
        .field(HW_MEMBER(S::settingsPanel))
        .field(HW_MEMBER(S::bgMusic))
        .field(HW_MEMBER(S::touchBtn))
        .field(HW_MEMBER(S::steeringBtn))
        .field(HW_MEMBER(S::tiltBtn))
        .field(HW_MEMBER(S::controller))
        .field(HW_MEMBER(S::bgSource))
        .field(HW_MEMBER(S::controlsPanel))
        .field(HW_MEMBER(S::yellowimg))
        .op(HW_MEMBER(S::Touch))
        .op(HW_MEMBER(S::Steering))
        .op(HW_MEMBER(S::Tilt))
        .op(HW_MEMBER(S::Touch_AfterAds))
        .op(HW_MEMBER(S::Steering_AfterAds))
        .op(HW_MEMBER(S::Tilt_AfterAds))
        .op(HW_MEMBER(S::Arrow_WatchAd))
        .op(HW_MEMBER(S::Steering_WatchAd))
        .op(HW_MEMBER(S::SaveSettings))
        .op(HW_MEMBER(S::CloseSettings))
        .op(HW_MEMBER(S::ResetSettings))
        .op(HW_MEMBER(S::UpdateSoundVolumes))
        .op(HW_MEMBER(S::UpdateBackgroundMusicVolume))
        .op(HW_MEMBER(S::OnOffVolume))
        .op(HW_MEMBER(S::ShowNotAdScreen))
        .op(HW_MEMBER(S::HideScreen));
    using Q = QualitySettingsManager;
    // Low, medium and high each take a button field and a selector field; a further level would
    // need a pair of its own.
    r.component<Q>("QualitySettingsManager")
        .field(HW_MEMBER(Q::lowButton))
        .field(HW_MEMBER(Q::mediumButton))
        .field(HW_MEMBER(Q::highButton))
        .field(HW_MEMBER(Q::lowSelector))
        .field(HW_MEMBER(Q::mediumSelector))
        .field(HW_MEMBER(Q::highSelector))
        .op(HW_MEMBER(Q::SetQuality))
        .op(HW_MEMBER(Q::ApplyQuality));
    using T = QualitySettingsToggleGroup;
    r.component<T>("QualitySettingsToggleGroup")
        .field(HW_MEMBER(T::AllToggles))
        .field(HW_MEMBER(T::toggleGroup))
        .op(HW_MEMBER(T::SetInitialValue))
        .op(HW_MEMBER(T::SetValue))
        .op(HW_MEMBER(T::ResetToDefault));
}

}  // namespace

void registerMenuTypes() {
    // One flag for the whole process, matching the single registry. It is a plain bool without a
    // lock, so calls must not overlap on different threads.
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call made during registration returns at once
    // instead of starting the list again.
    done = true;
    // The kit types go in ahead of the menu types. registerPlatformTypes calls this function too,
    // so it has to tolerate being called more than once.
    registerKitTypes();
    auto& r = TypeRegistry::instance();
    // These eight calls cover all the helpers above. A new helper must be called here too, since
    // the unnamed namespace hides it from other source files.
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
