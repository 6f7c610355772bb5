// The HUD keeps clear of a banner advert: on a small canvas with the simulated network's own
// banners, and on GamePlay's driving screen with the bottom banner the level start shows.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ads/AdsController.h"
#include "app/AutoplayBot.h"
#include "app/Setup.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenCover.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "support/TestSupport.h"
#include "uikit/SafeArea.h"

namespace hw::test {
namespace {

bool meets(const UiRect& a, const UiRect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 0.5f &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 0.5f;
}

// Every shown control that takes clicks, by path, with where it is.
std::map<std::string, UiRect> shownControls(Engine& engine) {
    std::map<std::string, UiRect> out;
    for (const UiDrawItem& item : engine.system<UiSystem>().drawList())
        for (const GameObject* o = &item.graphic->gameObject(); o; o = o->parent())
            if (const auto* s = o->getComponent<Selectable>(); s && s->isInteractable()) {
                if (auto r = o->getComponent<RectTransform>()->screenRect()) out[o->path()] = *r;
                break;
            }
    return out;
}

// Controls that a cover of the screen meets, one line each.
std::string underCover(Engine& engine) {
    std::string out;
    const auto covers = engine.system<ScreenCover>().covered();
    for (const auto& [path, r] : shownControls(engine))
        for (const UiRect& c : covers)
            if (meets(r, c)) out += path + "\n";
    return out;
}

// Bottom (slot 0, full width), top and centre banners as the advert services' scene sets them.
const char* kHud = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}, {"type": "SafeArea"}],
   "children": [
     {"name": "Brake", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-200, 60],
                                           "sizeDelta": [150, 100]}},
        {"type": "Image"}, {"type": "Button"}]},
     {"name": "Radio", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 50],
                                           "sizeDelta": [600, 80]}},
        {"type": "Image"}, {"type": "Button"}]},
     {"name": "Pause", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -50],
                                           "sizeDelta": [100, 80]}},
        {"type": "Image"}, {"type": "Button"}]},
     {"name": "Middle", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}}, {"type": "Image"}, {"type": "Button"}]}]}]})";

class SafeAreaFixture : public testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        adsdk::installSimulatedAdNetwork(engine);
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, kHud, error)) << error;
        engine.step();
        before = shownControls(engine);
        ASSERT_EQ(before.size(), 4u);
    }
    // A banner view of the network, loaded and on screen.
    std::shared_ptr<adsdk::BannerView> banner(adsdk::AdSize size, adsdk::AdPosition position) {
        auto view = adsdk::adSdk(engine).createBannerView(
            std::string(adsdk::sampleAdUnitId(adsdk::AdFormat::Banner)), size, position);
        view->loadAd({});
        stepUntil(
            engine, [&] { return view->isLoaded(); }, 600);
        engine.step();
        return view;
    }
    Engine engine{headlessConfig()};
    std::map<std::string, UiRect> before;
};

struct BannerCase {
    const char* name;
    adsdk::AdSize size;
    adsdk::AdPosition position;
    std::vector<std::string> moved;  // controls that move out of the way
};

class SafeAreaBanner : public SafeAreaFixture, public testing::WithParamInterface<BannerCase> {};

TEST_P(SafeAreaBanner, ControlsKeepClearWhileItShowsAndComeBackWhenItHides) {
    auto view = banner(GetParam().size, GetParam().position);
    ASSERT_TRUE(view->isLoaded());
    ASSERT_FALSE(engine.system<ScreenCover>().covered().empty());
    const auto during = shownControls(engine);
    for (const auto& [path, r] : during) {
        const bool moves =
            std::find(GetParam().moved.begin(), GetParam().moved.end(), path) != GetParam().moved.end();
        EXPECT_EQ(!(r == before.at(path)), moves) << path;
    }
    for (const std::string& path : GetParam().moved) EXPECT_TRUE(during.count(path)) << path;
    EXPECT_EQ(underCover(engine), "");
    LayoutCheckOptions options;
    for (const LayoutFault& f : checkLayout(engine, options))
        EXPECT_NE(f.kind, LayoutFaultKind::UnderCover) << describe(f);

    view->hide();
    engine.step();
    EXPECT_EQ(shownControls(engine), before);
    view->show();
    engine.step();
    EXPECT_EQ(shownControls(engine), during);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SafeAreaBanner,
    testing::Values(BannerCase{"BottomFullWidth",
                               adsdk::AdSize::anchoredAdaptive(adsdk::AdSize::kFullWidth),
                               adsdk::AdPosition::Bottom,
                               {"Canvas/Brake", "Canvas/Radio"}},
                    BannerCase{
                        "BottomSmall", adsdk::AdSize::banner(), adsdk::AdPosition::Bottom, {"Canvas/Radio"}},
                    BannerCase{"Top", adsdk::AdSize::banner(), adsdk::AdPosition::Top, {"Canvas/Pause"}}),
    [](const testing::TestParamInfo<BannerCase>& p) { return std::string(p.param.name); });

TEST_F(SafeAreaFixture, TheShiftFollowsTheScreenSize) {
    auto view = banner(adsdk::AdSize::anchoredAdaptive(adsdk::AdSize::kFullWidth), adsdk::AdPosition::Bottom);
    for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}}) {
        engine.system<Screen>().setSize(w, h);
        engine.step();
        EXPECT_EQ(underCover(engine), "") << w << "x" << h;
        EXPECT_GT(engine.find("Canvas")->getComponent<SafeArea>()->bottomInset(), 0.f);
    }
}

TEST_F(SafeAreaFixture, ACentreBannerMovesNothing) {
    // Only covers at an edge move the edge's controls; one in the middle is for the screens
    // that show it to leave room for (the layout check names what lies under it).
    auto view = banner(adsdk::AdSize::mediumRectangle(), adsdk::AdPosition::Center);
    EXPECT_EQ(shownControls(engine), before);
    bool flagged = false;
    for (const LayoutFault& f : checkLayout(engine))
        flagged = flagged || (f.kind == LayoutFaultKind::UnderCover && f.path == "Canvas/Middle");
    EXPECT_TRUE(flagged);
}

// While a banner stays, what the layout reads from changes on its own: the component lays out
// again for each, not only when the covers change.
struct LayoutChangeCase {
    const char* name;
    void (*change)(Engine&);
    const char* path;          // the control that must end up clear of the banner
    bool smallBanner = false;  // a 320-wide one in the middle instead of the full width
};

void PrintTo(const LayoutChangeCase& c, std::ostream* os) { *os << c.name; }

class SafeAreaLayoutChange : public SafeAreaFixture, public testing::WithParamInterface<LayoutChangeCase> {};

TEST_P(SafeAreaLayoutChange, TheControlEndsUpClearOfTheBanner) {
    auto view = banner(GetParam().smallBanner ? adsdk::AdSize::banner()
                                              : adsdk::AdSize::anchoredAdaptive(adsdk::AdSize::kFullWidth),
                       adsdk::AdPosition::Bottom);
    ASSERT_EQ(underCover(engine), "");
    GetParam().change(engine);
    engine.step();
    EXPECT_EQ(underCover(engine), "");
    const auto now = shownControls(engine);
    ASSERT_TRUE(now.count(GetParam().path)) << GetParam().path;
    const float bannerTop = engine.system<ScreenCover>().covered().at(0).max.y;
    EXPECT_GT(now.at(GetParam().path).min.y, bannerTop) << GetParam().path;
}

RectTransform& rectOf(Engine& e, const char* path) { return *e.find(path)->getComponent<RectTransform>(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, SafeAreaLayoutChange,
    testing::Values(
        // A control re-anchored to the bottom edge, down where the banner is.
        LayoutChangeCase{"ChildAnchoredToTheBottom",
                         [](Engine& e) {
                             RectTransform& r = rectOf(e, "Canvas/Middle");
                             r.anchorMin = r.anchorMax = Vec2(0.5f, 0.f);
                             r.anchoredPosition = Vec2(300.f, 40.f);
                         },
                         "Canvas/Middle"},
        // A bottom control beside a small banner slides over it.
        LayoutChangeCase{"ChildSlidOverTheBanner",
                         [](Engine& e) { rectOf(e, "Canvas/Brake").anchoredPosition.x = -960.f; },
                         "Canvas/Brake", true},
        // The canvas's units change (a new reference size): the depth in units changes too.
        LayoutChangeCase{"CanvasRescaled",
                         [](Engine& e) {
                             e.find("Canvas")->getComponent<Canvas>()->referenceResolution = {3840.f, 2160.f};
                         },
                         "Canvas/Brake"},
        // A new control on the bottom edge.
        LayoutChangeCase{"ChildAdded",
                         [](Engine& e) {
                             GameObject& o = e.createObject("Horn", e.find("Canvas"));
                             auto& r = o.addComponent<RectTransform>();
                             r.anchorMin = r.anchorMax = Vec2(0.f, 0.f);
                             r.anchoredPosition = Vec2(200.f, 60.f);
                             r.sizeDelta = Vec2(120.f, 100.f);
                             o.addComponent<Image>();
                             o.addComponent<Button>();
                         },
                         "Canvas/Horn"}),
    [](const testing::TestParamInfo<LayoutChangeCase>& p) { return std::string(p.param.name); });

TEST_F(SafeAreaFixture, AWiderMarginMovesTheControlsFurther) {
    auto view = banner(adsdk::AdSize::anchoredAdaptive(adsdk::AdSize::kFullWidth), adsdk::AdPosition::Bottom);
    auto* area = engine.find("Canvas")->getComponent<SafeArea>();
    const float inset = area->bottomInset();
    const float y = shownControls(engine).at("Canvas/Brake").min.y;
    area->margin += 40.f;
    engine.step();
    EXPECT_FLOAT_EQ(area->bottomInset(), inset + 40.f);
    EXPECT_GT(shownControls(engine).at("Canvas/Brake").min.y, y + 10.f);
}

// GamePlay's driving screen with the banner the level start shows at the bottom.
TEST(SafeAreaGamePlay, TheDrivingScreenKeepsClearOfTheBottomBanner) {
    app::registerAllTypes();
    Engine engine{headlessConfig()};
    app::loadBuildList(engine);
    adsdk::installSimulatedAdNetwork(engine);
    SavedState& state = engine.savedState();
    state.setInt(keys::TotalLevels, 5);
    state.setInt(keys::UnlockedLevelsCount, 1);
    ASSERT_TRUE(app::loadAdServices(engine));
    ASSERT_TRUE(engine.scenes().load("GamePlay"));
    auto& ui = engine.system<UiSystem>();
    ASSERT_TRUE(stepUntil(
        engine, [&] { return engine.find("MainCanvas/SkipCSButton/SkipButton") != nullptr; }, 900));
    ASSERT_TRUE(ui.clickPath("MainCanvas/SkipCSButton/SkipButton"));
    auto* network = engine.findSystem<adsdk::SimulatedAdNetwork>();
    ASSERT_TRUE(stepUntil(
        engine, [&] { return engine.find("DriveCanvas/Horn1") && !network->displayedBanners().empty(); },
        1800))
        << "the driving screen with the level's banner";
    engine.step();
    const auto covers = engine.system<ScreenCover>().covered();
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_LT(covers[0].min.y, 1.f) << "the level's banner sits at the bottom";
    const auto during = shownControls(engine);
    EXPECT_TRUE(during.count("DriveCanvas/Reverse"));
    EXPECT_TRUE(during.count("DriveControls/Touch/Pedals/Gas"));
    EXPECT_EQ(underCover(engine), "");

    AdsController::Instance->HideBannerAd_Admob(0);
    engine.step();
    engine.step();
    EXPECT_TRUE(engine.system<ScreenCover>().covered().empty());
    const auto after = shownControls(engine);
    // Back down to where the layout puts them: the reverse button's rectangle drops by the
    // banner's depth.
    ASSERT_TRUE(after.count("DriveCanvas/Reverse"));
    EXPECT_LT(after.at("DriveCanvas/Reverse").min.y,
              during.at("DriveCanvas/Reverse").min.y - covers[0].size().y * 0.9f);
}

}  // namespace
}  // namespace hw::test
