/*
 * Walks the menus by looking up objects by path, one decision per frame and at most one successful
 * press in it. update() looks at the active scene, and on the main menu scene onMainMenu() finds
 * the topmost panel and hands over to its handler. Handlers first name the screen through
 * setScreen(), which restarts its clock; noteSettled() later marks it as seen, and ready() holds
 * back presses until then. The Done, Picked and Typed flags carry progress between frames, so that
 * a panel met again gets its next step and not the same one.
 */
#include "app/MenuBot.h"

#include <cstdlib>

#include "ads/AdmobManager.h"
#include "menus/DailyRewards.h"
#include "menus/SceneFlow.h"
#include "menus/Vehicles.h"
#include "platform/core/Log.h"
#include "platform/kit/LevelButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace hw::app {

namespace {

constexpr const char* kCanvas = "MenuCanvas";
// A screen counts as settled (for its screenshot) this long after it came up.
constexpr double kSettleSeconds = 0.35;
// The splash and the preloader count up; their picture is taken part of the way.
constexpr double kSplashSettleSeconds = 0.8;

std::string at(const std::string& rest) { return std::string(kCanvas) + "/" + rest; }

// Reads the number shown on a label. A missing object or Text gives 0, as does text that does not
// start with a number; atoi stops at the first other character, so the label must hold plain
// digits.
int numberOn(Engine& engine, const std::string& path) {
    GameObject* o = engine.find(path);
    const Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? std::atoi(t->text.c_str()) : 0;
}

}  // namespace

MenuBot::MenuBot(Engine& engine, MenuBotOptions options) : engine_(engine), options_(std::move(options)) {}

// The listeners capture this, so they must be removed before the bot goes away.
MenuBot::~MenuBot() {
    if (AdmobManager* m = manager_.get()) {
        m->FullScreenAd_Shown.removeListener(shownListener_);
        m->FullScreenAd_Closed.removeListener(closedListener_);
    }
}

// Tried on every update until an AdmobManager is found; the early return then keeps later frames
// from adding the listeners twice.
void MenuBot::watchAdverts() {
    if (manager_) return;
    AdmobManager* m = engine_.findObjectOfType<AdmobManager>();
    if (!m) return;
    manager_ = Ref<AdmobManager>(m);
    shownListener_ = m->FullScreenAd_Shown.addListener([this] { advertOpen_ = true; });
    closedListener_ = m->FullScreenAd_Closed.addListener([this] { advertOpen_ = false; });
}

bool MenuBot::advertShowing() const {
    // A full-screen advert and its countdown stop game time; the countdown has its panel.
    return advertOpen_ || engine_.time().timeScale() == 0.f ||
           engine_.find("AdServices/AdsCanvas/TimerPanel");
}

bool MenuBot::ready() const {
    // Each screen is seen (and its picture taken) before anything on it is pressed.
    const double real = engine_.time().realTime();
    // screenShown_ is set by noteSettled(), so with the defaults settling (0.35 s) outlasts
    // clickDelay (0.3 s): a menu screen that came up at 10.00 s is pressed after 10.35 s at the
    // earliest. A negative lastClick_ means nothing was clicked yet. Real time is used because
    // adverts stop game time.
    return screenShown_ && real - screenSince_ >= options_.clickDelay &&
           (lastClick_ < 0 || real - lastClick_ >= options_.clickDelay);
}

// Returns false when the object is not found or the UI does not take the click. lastClick_ moves
// on success only, so a failed press can be tried again on the next frame without a new delay.
bool MenuBot::click(const std::string& path) {
    GameObject* o = engine_.find(path);
    if (!o || !engine_.system<UiSystem>().click(*o)) return false;
    lastClick_ = engine_.time().realTime();
    Log::info("autoplay: clicked {} at {:.2f} s", path, engine_.time().time());
    return true;
}

// Called every frame with the current name, so only a change may restart the clock. A change also
// lowers screenChanged, so a caller must look at the flag after each update() or miss the picture.
void MenuBot::setScreen(const std::string& name) {
    if (name == screen_) return;
    screen_ = name;
    screenSince_ = engine_.time().realTime();
    screenChanged = false;
    screenShown_ = false;
    if (!name.empty()) Log::info("autoplay: {:.2f} s: menu screen {}", engine_.time().time(), name);
}

void MenuBot::update() {
    if (gameplayReached_) return;
    watchAdverts();
    const std::string& scene = engine_.scenes().active().name();
    // Reaching gameplay is final: later updates return at once, and the empty screen name keeps
    // noteSettled() from raising another picture.
    if (scene == scenes::GamePlay) {
        gameplayReached_ = true;
        setScreen("");
        return;
    }
    if (scene != scenes::MainMenu) {
        setScreen(scene);  // the splash and the preloader need no clicks
        noteSettled(kSplashSettleSeconds);
        return;
    }
    onMainMenu();
}

void MenuBot::onMainMenu() {
    // The topmost thing on screen first: notices and the loading screen cover the panels.
    if (engine_.find(at("LoadingScreen"))) {
        setScreen("LoadingScreen");
    } else if (engine_.find(at("NoAdScreen"))) {
        setScreen("NoAdScreen");
        // The press itself does not check advertShowing(), unlike those on the other panels;
        // ready() still needs the screen to have settled once with no advert up.
        if (ready()) click(at("NoAdScreen/OkButton"));
    } else if (engine_.find(at("PrivacyPolicy"))) {
        setScreen("PrivacyPolicy");
        if (ready() && !advertShowing()) click(at("PrivacyPolicy/Panel/AcceptButton"));
    } else if (engine_.find(at("PlayerPrfl"))) {
        onProfile();
    } else if (engine_.find(at("DailyRewards"))) {
        onDaily();
    } else if (engine_.find(at("VehicleSelection"))) {
        onShowroom();
    } else {
        std::string truckPanel;
        int truck = -1;
        // Panel names count from 1 and trucks from 0, so Truck03_TexturePanel gives truck 2. The
        // first panel found ends the search.
        for (int i = 1; i <= 4 && truckPanel.empty(); ++i)
            if (const std::string p = at("Truck0" + std::to_string(i) + "_TexturePanel"); engine_.find(p)) {
                truckPanel = p;
                truck = i - 1;
            }
        if (!truckPanel.empty()) {
            onTruckPanel(truckPanel, truck);
        } else if (engine_.find(at("LevelsSelection"))) {
            onLevels();
        } else if (engine_.find(at("ModeSelection"))) {
            setScreen("ModeSelection");
            if (ready() && !advertShowing())
                click(at(options_.freeMode ? "ModeSelection/FreeRoamButton" : "ModeSelection/StoryButton"));
        } else if (engine_.find(at("WeatherSelection"))) {
            onWeather();
        } else if (engine_.find(at("MainMenu"))) {
            setScreen("MainMenu");
            if (ready() && !advertShowing()) {
                // The daily rewards and the weather are side trips. Their handlers set the done
                // flags, so when the bot is back here the next branch is taken, and Play comes
                // last.
                if (options_.claimDaily && !dailyDone_)
                    click(at("MainMenu/DailyButton"));
                else if (options_.weather >= 0 && !weatherDone_)
                    click(at("MainMenu/WeatherButton"));
                else
                    click(at("MainMenu/PlayButton"));
            }
        }
    }
    // Must follow the handlers: before them, screen_ would still name the last frame's panel,
    // which could be marked as settled after it had gone.
    noteSettled(kSettleSeconds);
}

// Raises screenChanged once per screen. An advert delays this but does not restart the clock, so a
// screen that has been up long enough settles on the first update after the advert is gone.
void MenuBot::noteSettled(double settleSeconds) {
    if (screenShown_ || screen_.empty() || advertShowing()) return;
    if (engine_.time().realTime() - screenSince_ < settleSeconds) return;
    screenShown_ = true;
    screenChanged = true;
}

void MenuBot::onProfile() {
    const std::string pages = at("PlayerPrfl/Pages/"), buttons = at("PlayerPrfl/PageButtons/");
    if (engine_.find(pages + "NamePage")) {
        setScreen("ProfileName");
        if (!ready() || advertShowing()) return;
        GameObject* field = engine_.find(pages + "NamePage/NameField");
        auto* input = field ? field->getComponent<InputField>() : nullptr;
        // Tap and typing share one update; nameTyped_ then sends a later pass on to NameNext. A
        // field without an InputField is skipped the same way.
        if (input && !nameTyped_) {
            // Tap the field, clear what is there and type, as on the keyboard.
            if (!click(pages + "NamePage/NameField")) return;
            while (!input->text.empty()) input->backspace();
            input->type(options_.profileName);
            input->deactivate();
            nameTyped_ = true;
            return;
        }
        click(buttons + "NameNext");
    } else if (engine_.find(pages + "AgePage")) {
        setScreen("ProfileAge");
        if (!ready() || advertShowing()) return;
        // The counter is read again for each press, and each press waits for clickDelay: from 18
        // to the default 21 takes three presses of UpButton, and the next pass presses AgeNext.
        const int age = numberOn(engine_, pages + "AgePage/Age");
        if (age < options_.age)
            click(pages + "AgePage/UpButton");
        else if (age > options_.age)
            click(pages + "AgePage/DownButton");
        else
            click(buttons + "AgeNext");
    } else if (engine_.find(pages + "AvatarPage")) {
        setScreen("ProfileAvatar");
        if (!ready() || advertShowing()) return;
        // Choosing and saving are two passes. The flag is set only when the choice was clicked, so
        // SaveButton is not pressed before that; the flag page works alike.
        if (!avatarPicked_ && click(pages + "AvatarPage/Avatar 1"))
            avatarPicked_ = true;
        else if (avatarPicked_)
            click(buttons + "AvatarNext/SaveButton");
    } else if (engine_.find(pages + "FlagPage")) {
        setScreen("ProfileFlag");
        if (!ready() || advertShowing()) return;
        if (!flagPicked_ && click(pages + "FlagPage/Flag 2"))
            flagPicked_ = true;
        else if (flagPicked_)
            click(buttons + "FlagNext/SaveButton");
    }
}

void MenuBot::onDaily() {
    setScreen("DailyRewards");
    // Once claimed the panel closes itself; nothing more to press.
    if (!ready() || advertShowing() || dailyDone_) return;
    GameObject* panel = engine_.find(at("DailyRewards"));
    auto* daily = panel ? panel->getComponent<DailyRewardsSystem>() : nullptr;
    if (!daily) return;
    const int day = daily->claimableDay();
    if (day < 0) {
        // A negative day means nothing can be claimed now. The saved index of the next reward
        // tells a finished calendar (index at or past dayCount()) from one that is still counting
        // down.
        const int next = engine_.savedState().getInt(DailyRewardsSystem::nextRewardKey);
        if (next >= daily->dayCount())
            acquired_.push_back("daily calendar already finished");
        else {
            const Text* t = daily->timerText.get();
            std::string left = t ? t->text : "";
            // For empty or all-blank text find_first_not_of gives npos, and the erase then leaves
            // an empty string.
            left.erase(0, left.find_first_not_of(' '));
            acquired_.push_back("daily reward not due (" + left + " left)");
        }
        dailyDone_ = true;
        click(at("DailyRewards/BackButton"));
        return;
    }
    // Days count from 0 and their buttons from 1: claimable day 2 is "Day 3". While the claim
    // button is not interactable the day is pressed, and a later pass claims it.
    const std::string dayButton = at("DailyRewards/Days/Day " + std::to_string(day + 1));
    const Button* claim = daily->ClaimButton.get();
    if (!claim || !claim->interactable) {
        click(dayButton);
        return;
    }
    // The reward is the difference in the saved total, 1200 before and 1700 after giving 500, so
    // the coins must have been saved by the time click() returns.
    const int before = engine_.savedState().getInt("TotalCoins");
    if (click(at("DailyRewards/ClaimButton"))) {
        dailyDone_ = true;
        acquired_.push_back("claimed daily reward day " + std::to_string(day + 1) + " (" +
                            std::to_string(engine_.savedState().getInt("TotalCoins") - before) + " coins)");
    }
}

void MenuBot::onWeather() {
    setScreen("WeatherSelection");
    if (!ready() || advertShowing()) return;
    // Also the way out after a choice: if the panel is still up on the next ready pass, Back
    // closes it.
    if (weatherDone_ || options_.weather < 0) {
        click(at("WeatherSelection/BackButton"));
        return;
    }
    const std::string choice = at("WeatherSelection/Weather " + std::to_string(options_.weather));
    if (!engine_.find(choice)) {
        // Nothing in this class clears stuck_, so the caller can still read the reason on later
        // frames.
        stuck_ = "the weather panel has no button for weather " + std::to_string(options_.weather);
        return;
    }
    if (click(choice)) weatherDone_ = true;
}

void MenuBot::onTruckPanel(const std::string& panel, int truck) {
    const std::string dialog = panel + "/PriceDialog";
    // The dialog gets a name of its own, so it must settle and wait like a new screen before one
    // of its buttons is pressed.
    setScreen(engine_.find(dialog) ? "PriceDialog" : "TruckReady");
    if (!ready() || advertShowing()) return;
    if (options_.customize < 0 || customizeDone_) {
        click(panel + "/PlayButton");
        return;
    }
    const std::string what =
        "item " + std::to_string(options_.customize) + " of truck " + std::to_string(truck);
    if (!engine_.find(dialog)) {
        if (!click(panel + "/Items/Item " + std::to_string(options_.customize)))
            stuck_ = "the customization panel of truck " + std::to_string(truck) + " shows no " + what;
        return;
    }
    // Set before the outcome is known: applied, bought or too dear, the item is handled once, and
    // back on the panel the next pass presses Play.
    customizeDone_ = true;
    if (engine_.find(dialog + "/ApplyButton")) {
        if (click(dialog + "/ApplyButton")) acquired_.push_back("applied " + what + " (owned)");
        return;
    }
    // Both numbers come from the labels on screen. At a price of 800 and a balance of 500 the
    // dialog is closed and the shortfall is noted in acquired_, without setting stuck_.
    const int price = numberOn(engine_, dialog + "/Price");
    const int balance = numberOn(engine_, at("Coins/Count"));
    if (balance >= price && click(dialog + "/BuyButton")) {
        acquired_.push_back("bought " + what + " for " + std::to_string(price) + " coins");
        return;
    }
    Log::info("autoplay: {} costs {} coins and the balance is {}; not bought", what, price, balance);
    acquired_.push_back(what + " not bought (" + std::to_string(price) + " coins, balance " +
                        std::to_string(balance) + ")");
    click(dialog + "/CloseButton");
}

void MenuBot::onLevels() {
    setScreen("LevelsSelection");
    if (!ready() || advertShowing()) return;
    const std::string row = at("LevelsSelection/Styles/Row/Level ");
    // options_.level counts from 0 and the buttons from 1, so level 3 looks for "Level 4".
    GameObject* wanted = engine_.find(row + std::to_string(options_.level + 1));
    auto* lb = wanted ? wanted->getComponent<LevelButton>() : nullptr;
    if (!lb) {
        stuck_ = "the level selection has no button for level " + std::to_string(options_.level + 1);
        return;
    }
    if (lb->isLocked()) {
        // Levels unlock in order: the one offer on screen sits on the next locked level.
        for (int n = 2; n <= 5; ++n) {
            const std::string offer = at("LevelsSelection/WatchAds/Unlock " + std::to_string(n));
            if (engine_.find(offer) && click(offer)) {
                acquired_.push_back("unlocked level " + std::to_string(n) + " by advert");
                return;
            }
        }
        // Reached when no offer from 2 to 5 was both found and clicked. A wanted level further on
        // is reached by unlocking those before it, one offer per pass.
        stuck_ = "level " + std::to_string(options_.level + 1) + " is locked and no unlock button is shown";
        return;
    }
    // Selecting the level and pressing Next are separate passes, with clickDelay between them.
    if (!levelPicked_) {
        if (click(row + std::to_string(options_.level + 1))) levelPicked_ = true;
        return;
    }
    click(at("LevelsSelection/NextButton"));
}

void MenuBot::onShowroom() {
    const std::string vs = at("VehicleSelection/");
    if (engine_.find(vs + "NotEnoughCoins")) {
        setScreen("NotEnoughCoins");
        if (ready() && !advertShowing()) click(vs + "NotEnoughCoins/OkButton");
        return;
    }
    GameObject* panel = engine_.find(at("VehicleSelection"));
    auto* vc = panel ? panel->getComponent<VehiclesController>() : nullptr;
    if (!vc) return;
    // Each truck the camera comes to rest at is a screen of its own.
    if (!vc->cameraMoving() || !screen_.starts_with("Showroom"))
        setScreen("Showroom-Truck" + std::to_string(vc->SelectedVehicle));
    // Valid trucks are 0 to Vehicles.size() - 1. The check comes before ready(), so a wrong number
    // is reported without waiting for the screen to settle.
    if (options_.vehicle < 0 || options_.vehicle >= static_cast<int>(vc->Vehicles.size())) {
        stuck_ = "the showroom has no truck " + std::to_string(options_.vehicle);
        return;
    }
    if (!ready() || advertShowing() || vc->cameraMoving()) return;
    if (vc->SelectedVehicle != options_.vehicle) {
        // The arrows come back once the camera has arrived.
        click(vs + "VS_Buttons/NextButton");
        return;
    }
    // The Purchase panel marks a truck still to be obtained. At a price of 5000, a balance of 5000
    // buys it and 4999 goes to the advert. Either way this pass ends here, and Continue is pressed
    // once the panel is gone.
    if (engine_.find(vs + "Purchase")) {
        const int price = numberOn(engine_, vs + "Purchase/Price");
        const int balance = numberOn(engine_, at("Coins/Count"));
        if (balance >= price) {
            if (click(vs + "Purchase/BuyButton"))
                acquired_.push_back("bought truck " + std::to_string(options_.vehicle) + " for " +
                                    std::to_string(price) + " coins");
        } else if (click(vs + "Purchase/WatchAdButton")) {
            acquired_.push_back("unlocked truck " + std::to_string(options_.vehicle) + " by advert");
        }
        return;
    }
    click(vs + "CarMenu/ContinueButton");
}

}  // namespace hw::app
