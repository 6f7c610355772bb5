#include "menus/SceneFlow.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/kit/AsyncSceneLoader.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

void countingSplash::onFirstRun() {
    Ref<Text> label = countTxt;
    Engine& e = engine();
    engine()
        .system<TweenRunner>()
        .value(0, 100, 5.f,
               [label](int x) {
                   if (label) label->text = fmt::format("{}%", x);
               })
        .target(gameObject())
        .onComplete([&e] {
            e.scenes().load(scenes::AfterStartUp);
            Log::info("Counter animation complete!");
        });
}

void SceneLoad::onFirstRun() { engine().scenes().load(scenes::AfterStartUp); }

void LoadingScreen::onFirstRun() { startRoutine(LoadGamePlayScene()); }

Routine LoadingScreen::LoadGamePlayScene() {
    timer = 0.f;
    SceneManager& sm = engine().scenes();
    // A button may have started loading this very scene a moment ago (the level choice's
    // Next): hold that load back rather than start a second one that would replace it.
    const auto& running = sm.backgroundLoad();
    if (running && !running->isDone() && sm.buildIndexOf(running->sceneName()) == SceneName)
        load_ = running;
    else
        load_ = sm.loadAsync(SceneName);
    load_->allowActivation = false;
    for (;;) {
        if (timer >= loadingTime) {
            load_->allowActivation = true;
            co_return;
        }
        // Real time: the screen may be entered while the game stands paused (time scale 0,
        // after an advert's countdown), and it must still count to the end.
        timer += time().unscaledDeltaTime();
        const float p = std::clamp(timer / loadingTime, 0.f, 1.f);
        if (fillImage) fillImage->setFillAmount(p);
        // nearbyint rounds halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
        if (progressText)
            progressText->text = fmt::format("{}%", static_cast<int>(std::nearbyint(p * 100.f)));
        co_await wait::nextFrame();
    }
}

void SceneLoader::LoadScene(std::string name) { engine().scenes().load(name); }

void MainMenuHandler::LoadScene(std::string name) { engine().scenes().load(name); }

void MainMenuHandler::LoadAdsTestSceneWithLoadingScreen() { engine().scenes().load(scenes::AdsTestScene); }

void BackHandler::onUpdate() {
    if (!engine().system<Input>().backPressed()) return;
    Log::info("selectionscene Back1 ");
    engine().scenes().load(BackSceneName);
    Log::info("selectionscene Back 2");
}

void LoadCustomSceneOnStart::onFirstRun() {
    const std::string stored = engine().savedState().getString(keys::KRAVSceneToLoadName);
    std::string name = stored;
    // The stored text is outside input: it may only name a scene of the build list, never a
    // file, and with nothing usable stored the player goes to the main menu rather than
    // being left on an empty loader.
    if (stored.empty()) {
        Log::info("No scene stored under \"{}\"; loading {}", keys::KRAVSceneToLoadName, scenes::MainMenu);
        name = scenes::MainMenu;
    } else if (engine().scenes().buildIndexOf(stored) < 0) {
        Log::warning("Saved \"{}\" names '{}', which is not a scene of the build list; loading {}",
                     keys::KRAVSceneToLoadName, stored, scenes::MainMenu);
        name = scenes::MainMenu;
    }
    if (!Loader) {
        Log::warning("LoadCustomSceneOnStart: no loader set; loading {} without a loading screen", name);
        engine().scenes().load(name);
        return;
    }
    Loader->loadScene(name);
}

void FirstTimeSceneLoad::onFirstRun() {
    SavedState& state = engine().savedState();
    const std::string key =
        gameObject().scene() ? gameObject().scene()->name() : engine().scenes().active().name();
    if (!OnLoad) return;
    if (state.hasKey(key)) {
        OnLoad->setActive(false);
        return;
    }
    OnLoad->setActive(true);
    state.setInt(key, 1);
}

void RefreshLevelNoOnStart::onFirstRun() {
    Label = getComponent<Text>();
    if (!Label) return;
    Label->text = LevelPrefix + std::to_string(engine().savedState().getInt(keys::SelectedLevel));
}

}  // namespace hw
