/*
 * Controls the main menu, with the saved state as the common store between the profile pages, the
 * choices and the coin tallies. onFirstRun publishes the instance, pays a one-time bonus and shows
 * the stored profile, or opens the set-up when there is none. Avatar and flag choices are stored
 * as soon as they are picked, while name and age wait for a save handler, which goes through
 * saveProfileShared. SaveProfiles_Name also sets PlayerProfiles, the value that decides whether
 * the set-up opens on the next start.
 */
#include "menus/MainMenuScript.h"

#include <charconv>

#include "gameplay/SavedKeys.h"
#include "menus/MenuSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace hw {

namespace {

void setActive(const Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

// Copies sprite and tint only; the target keeps its own size, place and visibility.
void copyPicture(Image& to, const Image& from) {
    to.sprite = from.sprite;
    to.color = from.color;
}

}  // namespace

std::string MainMenuScript::storedName(const std::string& typed, int limit) {
    // Only a wholly blank name is replaced. Spaces around other text are kept and count towards
    // the limit.
    if (typed.find_first_not_of(" \t\r\n") == std::string::npos) return kDefaultName;
    // A limit of zero or less means no limit.
    if (limit <= 0) return typed;
    // Count letters, not bytes: a byte of the form 10xxxxxx continues the letter before it.
    int letters = 0;
    for (size_t i = 0; i < typed.size(); ++i) {
        if ((static_cast<unsigned char>(typed[i]) & 0xC0) == 0x80) continue;
        // The cut falls where the first surplus letter starts, so the last kept letter has all its
        // bytes. With limit 2, "éab" is stored as "éa": three bytes, two letters.
        if (letters == limit) return typed.substr(0, i);
        ++letters;
    }
    return typed;
}

bool MainMenuScript::parseAge(const std::string& text, int& age) {
    int v = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, so " 25" and "+25" fail, while "-3"
    // parses as -3. The end check rejects trailing text such as "25x", and age is left untouched
    // on failure.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v, 10);
    if (ec != std::errc() || ptr != end || text.empty()) return false;
    age = v;
    return true;
}

void MainMenuScript::onFirstRun() {
    instance = this;
    SavedState& state = engine().savedState();
    engine().time().setTimeScale(1.f);
    // This flag is separate from PlayerProfiles: a player who leaves before saving a name gets the
    // set-up again on the next start, but not a second bonus.
    if (state.getInt(keys::firstTime) == 0) {
        // The first-run bonus goes to the second tally, not to the balance.
        state.setInt(keys::Coins, state.getInt(keys::Coins) + 500);
        state.setInt(keys::firstTime, 1);
        showName(kDefaultName);
    }
    if (state.getInt(keys::PlayerProfiles) > 0) {
        showPicture(mainAvatarPimg.get(), AvatarImg, storedPicture("Avatars", AvatarImg, "avatar"), "avatar");
        showPicture(mainFlagimg.get(), FlagImg, storedPicture("Flags", FlagImg, "flag"), "flag");
        if (agetxt) agetxt->text = std::to_string(state.getInt(keys::PlayerAges));
        showName(state.getString(keys::PlayerNames));
    }
    // The menu's own avatar and flag are filled with or without a profile, unlike the profile
    // views and labels above.
    showPicture(MainAvatar.get(), AvatarImg, storedPicture("Avatars", AvatarImg, "avatar"), "avatar");
    showPicture(MainFlag.get(), FlagImg, storedPicture("Flags", FlagImg, "flag"), "flag");
    // Fills the name and age fields before the set-up below can open on them.
    LoadProfiles();
    if (state.getInt(keys::PlayerProfiles) == 0) {
        setActive(PrivacyPolicy, true);
        setActive(PlayerPrfl, true);
        setActive(MainMenu, false);
        Log::info("first time");
    }
    menus::showBanner(0);
    menus::hideBanner(1);
    menus::hideBanner(2);
}

void MainMenuScript::onDestroyed() {
    // A newer menu may have registered itself before this one is destroyed; clearing without the
    // check would wipe out its pointer.
    if (instance == this) instance = nullptr;
}

// Callers pass the keys as literals, "Avatars" and "Flags", while choosePicture writes through
// keys::Avatars and keys::Flags. Each pair must name the same entry, or a choice would not be read
// back.
int MainMenuScript::storedPicture(const char* key, const std::vector<Ref<Image>>& pictures,
                                  const char* what) const {
    return menus::storedIndex(engine().savedState(), key, 0, static_cast<int>(pictures.size()), 0, what);
}

void MainMenuScript::showPicture(Image* shown, const std::vector<Ref<Image>>& pictures, int index,
                                 const char* what) {
    // Ruling out an empty list here is what makes the fallback to picture 0 below valid.
    if (!shown || pictures.empty()) return;
    if (index < 0 || index >= static_cast<int>(pictures.size())) {
        Log::warning("MainMenuScript: {} {} is not one of the {} pictures; showing picture 0", what, index,
                     pictures.size());
        index = 0;
    }
    // An unset entry in the list leaves the picture shown before in place.
    if (const Image* p = pictures[size_t(index)].get()) copyPicture(*shown, *p);
}

void MainMenuScript::showName(const std::string& name) {
    if (!Nametxt) return;
    // A name is shown as typed: markup in it is not the label's markup.
    Nametxt->richText = false;
    Nametxt->text = name;
}

// ---- profile pages ----

void MainMenuScript::PanelButtonClick() {
    const int n = static_cast<int>(panels.size());
    // Pages and their buttons are separate lists that may differ in length, so an index past the
    // end of either gives null instead of reading outside it.
    auto at = [](const std::vector<Ref<GameObject>>& list, int i) -> GameObject* {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[size_t(i)].get() : nullptr;
    };
    if (GameObject* p = at(panels, currentPanelIndex)) p->setActive(false);
    if (GameObject* b = at(panel_Buttons, currentPanelIndex)) b->setActive(false);
    // With 3 pages, a press on page 2 hides it and moves the index to 3, which is no page: the
    // menu comes back and the index returns to 0. The first page itself is shown again by
    // ProfileBtnClicked.
    ++currentPanelIndex;
    if (currentPanelIndex < n) {
        if (GameObject* p = at(panels, currentPanelIndex)) p->setActive(true);
        if (GameObject* b = at(panel_Buttons, currentPanelIndex)) b->setActive(true);
        return;
    }
    setActive(MainMenu, true);
    setActive(PlayerPrfl, false);
    currentPanelIndex = 0;
}

void MainMenuScript::ProfileBtnClicked() {
    setActive(PlayerPrfl, true);
    currentPanelIndex = 0;
    // The set-up opens on its first page, whichever page it was left on.
    for (size_t i = 0; i < panels.size(); ++i) setActive(panels[i], i == 0);
    for (size_t i = 0; i < panel_Buttons.size(); ++i) setActive(panel_Buttons[i], i == 0);
}

void MainMenuScript::choosePicture(int no, const std::vector<Ref<Image>>& pictures, Image* main,
                                   Image* inProfile, GameObject* save, GameObject* hint,
                                   const std::vector<Ref<GameObject>>& frames, std::string_view key,
                                   const char* what) {
    // Refused here rather than left to showPicture, whose fallback would show picture 0 while the
    // bad number was stored.
    if (no < 0 || no >= static_cast<int>(pictures.size())) {
        Log::warning("MainMenuScript: there is no {} {} (the scene has {}); nothing chosen", what, no,
                     pictures.size());
        return;
    }
    showPicture(main, pictures, no, what);
    showPicture(inProfile, pictures, no, what);
    if (save) save->setActive(true);
    if (hint) hint->setActive(false);
    // Frame i belongs to picture i, so lighting the chosen one clears the earlier choice in the
    // same pass.
    for (size_t i = 0; i < frames.size(); ++i) setActive(frames[i], static_cast<int>(i) == no);
    SavedState& state = engine().savedState();
    // Stored at once, so the save handlers need not be given the choice: they read it back through
    // storedPicture.
    state.setInt(key, no);
    state.save();
}

void MainMenuScript::SetImages(int no) {
    choosePicture(no, AvatarImg, MainAvatar.get(), inProfileAvatar.get(), Save_Avatar.get(),
                  HelpHandAvatar.get(), Barside, keys::Avatars, "avatar");
}

// The second target is mainFlagimg, so a new flag shows there immediately. SetImages updates
// inProfileAvatar instead, and mainAvatarPimg follows at the next profile save.
void MainMenuScript::SetFlags(int no) {
    choosePicture(no, FlagImg, MainFlag.get(), mainFlagimg.get(), Save_Flag.get(), HelpHandFlag.get(),
                  Barsidef, keys::Flags, "flag");
}

void MainMenuScript::IncreaseCount() {
    // The counter stops at kMaxAge: 24 still goes up to 25, and 25 stays. The number reaches the
    // saved state through the DriverAges label, which saveProfileShared parses.
    if (countyy <= kMaxAge - 1) {
        ++countyy;
        if (DriverAges) DriverAges->text = std::to_string(countyy);
    }
    UpdateCountText();
}

void MainMenuScript::DecreaseCount() {
    // The lower end is 0: a count of 1 still goes down, and 0 stays.
    if (countyy >= 1) {
        --countyy;
        if (DriverAges) DriverAges->text = std::to_string(countyy);
    }
    UpdateCountText();
}

void MainMenuScript::UpdateCountText() {
    // Shows the stored age and falls back on the counter only when none is stored. While the
    // player counts up or down, this label can therefore differ from DriverAges until a save.
    if (agetxt) agetxt->text = std::to_string(engine().savedState().getInt(keys::PlayerAges, countyy));
}

void MainMenuScript::ShowKeyboards(std::string ageInput) {
    engine().system<UiSystem>().openKeyboard(KeyboardType::NumberPad, std::move(ageInput));
}

void MainMenuScript::saveProfileShared() {
    SavedState& state = engine().savedState();
    // The name is written on each save. A missing input field counts as an empty name and is
    // stored as the default one.
    state.setString(keys::PlayerNames,
                    storedName(DriverNames ? DriverNames->text : std::string(), nameCharacterLimit));
    if (DriverAges) {
        int age = 0;
        if (parseAge(DriverAges->text, age))
            state.setInt(keys::PlayerAges, age);
        else
            Log::info("MainMenuScript: age '{}' is not a whole number; the stored age stays",
                      DriverAges->text);
    }
    showPicture(mainAvatarPimg.get(), AvatarImg, storedPicture("Avatars", AvatarImg, "avatar"), "avatar");
    showPicture(mainFlagimg.get(), FlagImg, storedPicture("Flags", FlagImg, "flag"), "flag");
    // Comes after the age is stored, so the label picks up the new number.
    UpdateCountText();
}

void MainMenuScript::SaveProfiles() {
    saveProfileShared();
    showPicture(MainFlag.get(), FlagImg, storedPicture("Flags", FlagImg, "flag"), "flag");
    // Read back from the store rather than from the input field, so the label shows the name as it
    // was cut: with the limit at 16, a name of 20 letters appears with 16.
    showName(engine().savedState().getString(keys::PlayerNames, kDefaultName));
    menus::showLoadingInterstitial();
}

void MainMenuScript::SaveProfiles_Flag() {
    saveProfileShared();
    showName(engine().savedState().getString(keys::PlayerNames, kDefaultName));
    menus::showLoadingInterstitial();
}

void MainMenuScript::SaveProfiles_Name() {
    saveProfileShared();
    SavedState& state = engine().savedState();
    showName(state.getString(keys::PlayerNames, kDefaultName));
    menus::showLoadingInterstitial();
    menus::hideBanner(2);
    // Read before the flag is set on the next line; afterwards it could no longer tell a first
    // profile from a later edit.
    const bool first = state.getInt(keys::PlayerProfiles) == 0;
    state.setInt(keys::PlayerProfiles, 1);
    setActive(MainMenu, true);
    if (first) Log::info("first timeeee");
}

// Stores and shows the same data as the other save handlers, but without an interstitial, which
// suits a step in the middle of the set-up.
void MainMenuScript::SaveProfiles_Age() {
    saveProfileShared();
    showName(engine().savedState().getString(keys::PlayerNames, kDefaultName));
}

void MainMenuScript::SaveProfiles_Gender() { SaveProfiles_Age(); }

void MainMenuScript::LoadProfiles() {
    SavedState& state = engine().savedState();
    if (DriverNames) DriverNames->setTextWithoutNotify(state.getString(keys::PlayerNames));
    // The label starts from the stored age, so a save made without touching the counter writes the
    // same number back.
    if (DriverAges) DriverAges->text = std::to_string(state.getInt(keys::PlayerAges));
}

void MainMenuScript::SetItems(int items) { engine().savedState().setInt(keys::SelecteditemsNo, items); }

// ---- choices ----

void MainMenuScript::SelectMode(int i) {
    engine().savedState().setInt(keys::SelectedMode, i);
    Log::info("SelectedMode is {}", i);
    // Found by name when the delay ends, so renaming ShowInterstitialAd means changing this string
    // as well. The same holds for the other invoke calls.
    invoke("ShowInterstitialAd", 0.5f);
}

void MainMenuScript::SetPPForFreeMode() { engine().savedState().setInt(keys::PlayForFreeMode, 0); }

void MainMenuScript::SelectWeather(int i) {
    engine().savedState().setInt(keys::SelectedWeather, i);
    menus::showLoadingInterstitial();
}

void MainMenuScript::Accept_PP() { menus::showLoadingInterstitial(); }
void MainMenuScript::ShowInterstitialAd() { menus::showLoadingInterstitial(); }
void MainMenuScript::ShowAdNow() { menus::showLoadingInterstitial(); }
void MainMenuScript::ShowBottomBanner() { menus::showBanner(2); }
void MainMenuScript::HideBottomBanner() { menus::hideBanner(2); }

// The rewards panel can call this twice for one claim, from ShowAdAfterCoins and from
// ClosingRewardPanel. It only sets fixed visibility, so a repeat changes nothing; anything added
// here should bear being run twice.
void MainMenuScript::BackFromDailyRewards() {
    setActive(MainMenu, true);
    if (engine().savedState().getInt(keys::PlayerProfiles) != 0) {
        setActive(VehicleSelection, false);
        setActive(ModeSelection, false);
        setActive(LevelsSelection, false);
    }
}

// ---- coins ----

void MainMenuScript::RewardLoad() {
    // The advert answers later, maybe after the menu has gone: the callbacks check first.
    Ref<MainMenuScript> self(this);
    // The first callback pays the reward and the second reports failure, so their order matters:
    // swapped, a failed advert would credit coins.
    menus::showRewarded(
        [self] {
            if (self) self->skipFun();
        },
        [self] {
            if (self) self->FailAd();
        });
}

void MainMenuScript::skipFun() {
    SavedState& state = engine().savedState();
    // Credits TotalCoins, the same balance that a daily claim adds its amount to.
    state.setInt(keys::TotalCoins, state.getInt(keys::TotalCoins) + kRewardCoins);
}

void MainMenuScript::skipFuntwothousand() {
    SavedState& state = engine().savedState();
    // Adds to Coins, the tally that also takes the first-run bonus, and leaves TotalCoins as it
    // is.
    state.setInt(keys::Coins, state.getInt(keys::Coins) + 5000);
}

void MainMenuScript::FailAd() { setActive(NoAdScreen, true); }

// ---- pages and exit ----

void MainMenuScript::BtnPrivacyPolicy() { engine().openUrl(privacyPolicyUrl); }
void MainMenuScript::BtnRateUs() { engine().openUrl(rateUsUrl); }

void MainMenuScript::BtnMoreGames() {
    engine().openUrl(moreGamesUrl);
    // The advert is asked for half a second after the web page, not in the same call.
    invoke("ShowAdNow", 0.5f);
}

void MainMenuScript::BtnExit_Yes() { engine().quit(); }
void MainMenuScript::ShowAndHideRectBanner() { invoke("HideRectBanner", 0.25f); }
void MainMenuScript::BtnSelectCar() { invoke("SetPosOfCam", 1.f); }

}  // namespace hw
