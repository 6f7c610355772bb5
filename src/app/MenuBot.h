#pragma once
// A headless player for the scenes in front of the gameplay: the splash, the first-run
// privacy notice and profile set-up, the main menu, mode, level selection (unlocking the
// chosen level by its advert when it is locked), the showroom (buying the chosen truck with
// coins when the balance suffices, else unlocking it by its advert) and the loading screen.
// Like AutoplayBot it looks only at what is on screen and acts through button clicks and
// typing; call update() once per frame after engine.step() until gameplayReached().

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace hw {
class AdmobManager;
}

namespace hw::app {

struct MenuBotOptions {
    int level = 0;
    int vehicle = 0;
    bool freeMode = false;
    // Typed into the profile's name field on a first run.
    std::string profileName = "Autoplay";
    // The age set with the counter on a first run (0 to 25).
    int age = 21;
    // Open the daily reward panel on the main menu and claim the day when one is due.
    bool claimDaily = false;
    // Choose this weather on the main menu's weather panel first (-1: leave it).
    int weather = -1;
    // On the chosen truck's customization panel, buy (or apply, when owned) its item N
    // (0..2); -1 leaves the truck as it is.
    int customize = -1;
    // Real seconds between seeing a button and pressing it.
    double clickDelay = 0.3;
};

class MenuBot {
public:
    MenuBot(Engine& engine, MenuBotOptions options);
    ~MenuBot();
    MenuBot(const MenuBot&) = delete;
    MenuBot& operator=(const MenuBot&) = delete;

    void update();
    // The gameplay scene has been loaded; the menus are done.
    bool gameplayReached() const { return gameplayReached_; }
    // Something on screen the bot cannot get past (a level it cannot unlock, a truck that
    // is not there); empty while all goes well.
    const std::string& stuck() const { return stuck_; }
    // What was bought or unlocked on the way, in order ("bought truck 2 for 5000 coins").
    const std::vector<std::string>& acquired() const { return acquired_; }
    // The screen the bot is looking at ("MainMenu", "LevelsSelection", ...), "" between scenes.
    const std::string& screen() const { return screen_; }
    // Between a full-screen advert's shown and closed events.
    bool advertOpen() const { return advertOpen_; }
    // Set when a new screen is shown and settled, until the caller clears it (screenshots).
    bool screenChanged = false;

private:
    bool click(const std::string& path);
    bool ready() const;
    bool advertShowing() const;
    void onMainMenu();
    void onProfile();
    void onLevels();
    void onShowroom();
    void onDaily();
    void onWeather();
    void onTruckPanel(const std::string& panel, int truck);
    void setScreen(const std::string& name);
    void noteSettled(double settleSeconds);
    void watchAdverts();

    Engine& engine_;
    MenuBotOptions options_;
    bool gameplayReached_ = false;
    std::string stuck_;
    std::vector<std::string> acquired_;
    std::string screen_;
    double screenSince_ = 0;
    bool screenShown_ = false;  // screenChanged already raised for this screen
    double lastClick_ = -1;
    bool levelPicked_ = false;
    bool dailyDone_ = false;
    bool weatherDone_ = false;
    bool customizeDone_ = false;
    bool nameTyped_ = false;
    bool avatarPicked_ = false, flagPicked_ = false;
    // A full-screen advert covers the screen from its shown event to its closed one.
    Ref<AdmobManager> manager_;
    int shownListener_ = 0, closedListener_ = 0;
    bool advertOpen_ = false;
};

}  // namespace hw::app
