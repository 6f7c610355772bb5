// Every screen of every scene in the build list, at four screen sizes, passes the layout
// check: as the scene is loaded, with each of its panels shown in turn (with its parents),
// and in the states a player meets that show more than one panel at once (the level failed
// with the advert countdown over it). The advert services a player has from the start-up
// scene are there too, so their countdown box and backdrop are checked with every scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "app/Setup.h"
#include "gameplay/GameplayScreensHandler.h"
#include "gameplay/SavedKeys.h"
#include "platform/capture/PixelImage.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderView.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "support/TestSupport.h"
#include "uikit/UIAnimationEventsBase.h"

namespace hw::test {
namespace {

struct Resolution {
    int width, height;
};
constexpr Resolution kResolutions[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}};

std::vector<std::string> buildListScenes() {
    std::ifstream in(std::string(HAULWAY_ASSET_DIR) + "/build.json");
    std::vector<std::string> names;
    const auto list = nlohmann::json::parse(in, nullptr, false);
    if (list.is_discarded() || !list.contains("scenes")) return {"<unreadable build list>"};
    for (const auto& s : list["scenes"]) names.push_back(s.value("name", ""));
    return names;
}

// The faults found, each once, with the screen sizes it shows at.
class FaultBook {
public:
    void add(const std::string& state, const Resolution& r, const LayoutFault& f) {
        auto& sizes = faults_[state + ": " + describe(f)];
        sizes.insert(std::to_string(r.width) + "x" + std::to_string(r.height));
    }
    bool empty() const { return faults_.empty(); }
    std::string report(const std::string& scene) const {
        std::string out;
        for (const auto& [what, sizes] : faults_) {
            out += scene + " " + what + " [";
            for (const auto& s : sizes) out += (s == *sizes.begin() ? "" : " ") + s;
            out += "]\n";
        }
        return out;
    }

private:
    std::map<std::string, std::set<std::string>> faults_;
};

class ScreenLayout : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        app::registerAllTypes();
        app::loadBuildList(engine);
        adsdk::installSimulatedAdNetwork(engine);
        SavedState& state = engine.savedState();
        state.setInt(keys::TotalLevels, 5);
        state.setInt(keys::UnlockedLevelsCount, 1);
    }

    // Steps the scene along without letting it switch to another one.
    void settle(int frames) {
        for (int i = 0; i < frames && !engine.scenes().switchPending(); ++i) engine.step();
    }

    // Checks what is on screen now at every size.
    void check(const std::string& state) {
        Screen& screen = engine.system<Screen>();
        const int w0 = screen.width(), h0 = screen.height();
        for (const Resolution& r : kResolutions) {
            screen.setSize(r.width, r.height);
            // The 3D picture behind the UI, small: only its colours matter.
            PixelImage scene(192, std::max(1, 192 * r.height / r.width), Color::black());
            if (Camera* camera = shownScreenCamera(engine))
                SoftwareRenderer(engine).renderCamera(*camera, scene);
            LayoutCheckOptions options;
            options.scene = &scene;
            for (const LayoutFault& f : checkLayout(engine, options)) book.add(state, r, f);
        }
        screen.setSize(w0, h0);
        ++statesChecked;
    }

    // Every inactive object under a canvas that draws something: the panels a scene shows.
    std::vector<Ref<GameObject>> panels() {
        std::vector<Ref<GameObject>> out;
        std::function<void(GameObject&, bool)> walk = [&](GameObject& o, bool underCanvas) {
            const bool canvas = underCanvas || o.getComponent<Canvas>() != nullptr;
            if (canvas && !o.activeSelf() && drawsSomething(o) && !shownOnlyUnderAnAdvert(o))
                out.emplace_back(&o);
            for (GameObject* c : o.children()) walk(*c, canvas);
        };
        for (GameObject* root : engine.roots()) walk(*root, false);
        return out;
    }
    // The advert countdown's click blocker and frame come up with its box, never alone; the
    // level-failed state below checks them together.
    static bool shownOnlyUnderAnAdvert(const GameObject& o) {
        return o.path() == "AdServices/AdsCanvas/Backdrop";
    }

    // Which UI objects are shown, so that each panel is checked over the scene as loaded and
    // not over what earlier panels and the game's own progress left on screen.
    std::vector<std::pair<Ref<GameObject>, bool>> uiActivity() {
        std::vector<std::pair<Ref<GameObject>, bool>> out;
        std::function<void(GameObject&, bool)> walk = [&](GameObject& o, bool underCanvas) {
            const bool canvas = underCanvas || o.getComponent<Canvas>() != nullptr;
            if (canvas) out.emplace_back(&o, o.activeSelf());
            for (GameObject* c : o.children()) walk(*c, canvas);
        };
        for (GameObject* root : engine.roots()) walk(*root, false);
        return out;
    }
    static void restore(const std::vector<std::pair<Ref<GameObject>, bool>>& activity) {
        for (const auto& [o, on] : activity)
            if (o && o->activeSelf() != on) o->setActive(on);
    }
    static bool isBackground(const GameObject& o) {
        const auto* rt = o.getComponent<RectTransform>();
        return rt && rt->anchorMin == Vec2(0.f) && rt->anchorMax == Vec2(1.f) && !holdsControl(o);
    }
    static bool animates(const GameObject& o) {
        if (o.getComponent<UIAnimationEventsBase>()) return true;
        for (const GameObject* c : o.children())
            if (animates(*c)) return true;
        return false;
    }
    static bool holdsControl(const GameObject& o) {
        if (o.getComponent<Selectable>()) return true;
        for (const GameObject* c : o.children())
            if (holdsControl(*c)) return true;
        return false;
    }
    static bool drawsSomething(const GameObject& o) {
        if (o.getComponent<Graphic>()) return true;
        for (const GameObject* c : o.children())
            if (drawsSomething(*c)) return true;
        return false;
    }

    // Shows the panel on its own with its parents: everything else of its canvas and of the
    // other canvases is hidden but the backgrounds (full-screen images without controls, such as
    // a fade). Lets its show animation run and checks; restore() puts the rest back.
    void checkPanel(GameObject& panel) {
        std::vector<GameObject*> chain;
        for (GameObject* o = &panel; o; o = o->parent()) chain.push_back(o);
        const GameObject* canvasObject = nullptr;
        for (GameObject* o : chain)
            if (o->getComponent<Canvas>()) canvasObject = o;
        for (GameObject* other : canvasObjects())
            if (std::find(chain.begin(), chain.end(), other) == chain.end())
                for (GameObject* screen : other->children())
                    if (!isBackground(*screen)) screen->setActive(false);
        for (size_t i = 1; i < chain.size() && chain[i - 1] != canvasObject; ++i)
            for (GameObject* sibling : chain[i]->children())
                if (sibling != chain[i - 1] && !isBackground(*sibling)) sibling->setActive(false);
        std::vector<Ref<GameObject>> switched;
        for (GameObject* o : chain)
            if (!o->activeSelf()) switched.emplace_back(o);
        for (auto it = switched.rbegin(); it != switched.rend(); ++it) (*it)->setActive(true);
        const std::string path = panel.path();
        const Ref<GameObject> self(&panel);
        // A panel with a show animation gets its time (a quarter of a second in the menus);
        // the others one frame, so the scene's own course does not move on under the walk.
        const bool animated =
            animates(panel) || std::any_of(chain.begin(), chain.end(), [](const GameObject* o) {
                return o->getComponent<UIAnimationEventsBase>() != nullptr;
            });
        settle(animated ? 24 : 1);
        if (self && !self->isDestroyed()) {
            // A panel that hides itself again is checked as it first shows.
            for (auto it = switched.rbegin(); it != switched.rend(); ++it)
                if (*it) (*it)->setActive(true);
            check(path + " shown");
        }
    }
    std::vector<GameObject*> canvasObjects() {
        std::vector<GameObject*> out;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            if (auto* c = o.getComponent<Canvas>(); c && c->isRootCanvas()) {
                out.push_back(&o);
                return;
            }
            for (GameObject* child : o.children()) walk(*child);
        };
        for (GameObject* root : engine.roots()) walk(*root);
        return out;
    }

    Engine engine{headlessConfig()};
    FaultBook book;
    int statesChecked = 0;
};

TEST_P(ScreenLayout, EveryScreenOfTheSceneFitsAtEverySize) {
    const std::string scene = GetParam();
    // The services a player has from the start-up scene on (a scene that brings its own
    // copy drops it, as the game's facade keeps the first one).
    ASSERT_TRUE(app::loadAdServices(engine));
    ASSERT_TRUE(engine.scenes().load(scene)) << scene;
    engine.step();
    settle(90);
    check("as loaded");

    const auto loaded = uiActivity();
    for (const Ref<GameObject>& panel : panels()) {
        if (!panel || panel->isDestroyed() || engine.scenes().switchPending()) continue;
        restore(loaded);
        checkPanel(*panel);
    }
    restore(loaded);

    // The states below start from the scene as a player meets it, not from what the walk left.
    ASSERT_TRUE(engine.scenes().load(scene)) << scene;
    engine.step();
    settle(90);
    // The banners the scene asks for, once the advert services have them up.
    auto* network = engine.findSystem<adsdk::SimulatedAdNetwork>();
    for (int i = 0; i < 600 && network->displayedBanners().empty() && !engine.scenes().switchPending(); ++i)
        engine.step();
    if (!network->displayedBanners().empty()) check("with its banners");

    // States in which the game shows screens together: the driving screen with its HUD and
    // controls (the start cutscene skipped), then the level failed with the advert countdown.
    if (auto* screens = engine.findObjectOfType<GameplayScreensHandler>()) {
        if (GameObject* skip = engine.find("MainCanvas/SkipCSButton/SkipButton")) {
            engine.system<UiSystem>().click(*skip);
            settle(60);
            check("the first objective");
            // The objective's OK hands the truck over.
            for (int i = 0; i < 600 && !engine.find("MainCanvas/ObjectivePanel/OkButton"); ++i) settle(1);
            if (GameObject* ok = engine.find("MainCanvas/ObjectivePanel/OkButton"))
                engine.system<UiSystem>().click(*ok);
            settle(30);
            check("driving");
        }
        // As a crash fails it: the driving HUD goes first.
        if (GameObject* hud = engine.find("DriveCanvas")) hud->setActive(false);
        screens->LevelDidFailed();
        settle(20);
        check("level failed, the advert countdown up");
    }
    EXPECT_GT(statesChecked, 0);
    EXPECT_TRUE(book.empty()) << book.report(scene);
}

INSTANTIATE_TEST_SUITE_P(ScreenLayoutBuildList, ScreenLayout, testing::ValuesIn(buildListScenes()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace hw::test
