// The in-game placements: the periodic advert announcement of the gameplay scene, the
// rectangle banner of a panel, and the persistent service container.

#include "RemoteConfigFixture.h"
#include "gameplay/GameController.h"
#include "gameplay/TextAppearence.h"
#include "gameplay/register.h"
#include "remoteconfig/OnEnableShowAd.h"
#include "remoteconfig/PluginManager.h"
#include "remoteconfig/ShowAdInGP.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Runs the periodic announcement and the panel banner in a small gameplay scene and checks them
// through the log and the objective panel. Tests call startPlaying() first, because it selects the
// level whose flags they set afterwards. Time is then moved in chosen steps around two limits: the
// announcement goes up after 30 s of play and its advert follows 3 s later. The banner tests reuse
// the same scene with one more panel.
class PlacementsTest : public RemoteTest {
protected:
    PlacementsTest() {
        // The types must be known before start() loads the scene, since the components below are
        // created from their type names.
        registerGameplayTypes();
        withoutHandler();
        managerFields()["_UseRemoteConfig"] = false;
        // The gameplay controller only as far as the announcement uses it: its objective panel.
        for (const char* o : {
                 R"({"name": "GC", "components": [{"type": "GameController", "enabled": false, "fields": {
                      "ObjectiveScreen": "/Objective", "TA": "/Objective/Label", "ObjectiveText": "/Objective/Label"}}]})",
                 R"({"name": "Objective", "active": false, "children": [
                      {"name": "Label", "components": [{"type": "Text"}, {"type": "TextAppearence", "fields": {"delay": 0}}]}]})",
                 R"({"name": "Announcer", "components": [{"type": "ShowAdInGP"}]})"})
            scene["objects"].push_back(Json::parse(o));
    }
    // Call it inside ASSERT_NO_FATAL_FAILURE: a failed ASSERT in here returns only from this
    // helper, and the test would go on with a null controller.
    void startPlaying(bool withLevel = true) {
        ASSERT_NO_FATAL_FAILURE(start());
        GameController* gc = GameController::Instance;
        ASSERT_NE(gc, nullptr);
        // Resized before the address of its entry is taken, because growing the list later could
        // move the entry and leave selectedLevelInfo dangling.
        gc->levelsInfo.resize(1);
        gc->selectedLevelInfo = withLevel ? &gc->levelsInfo[0] : nullptr;
    }
    GameController& gc() { return *GameController::Instance; }
    // The same entry selectedLevelInfo points to, so flags set here are what the announcer sees;
    // after startPlaying(false) nothing points to it.
    LevelInfo& level() { return gc().levelsInfo[0]; }
    ShowAdInGP& announcer() { return test::require<ShowAdInGP>(*engine, "Announcer"); }
    int announcements() const { return log.count("Ad showing in GP"); }
    // The panel object is in the scene all the time but starts inactive. find() passes over
    // inactive objects, so a null result means the panel is down.
    bool panelUp() { return engine->find("Objective") != nullptr; }
    void closePanel() { gc().hideObjective(); }
};

TEST_F(PlacementsTest, AnnouncesEveryThirtySecondsOfPlay) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    // 29.9 s is just before the limit, and the next 0.2 s passes it at 30.1 s.
    runSeconds(29.9);
    EXPECT_FALSE(panelUp());
    runSeconds(0.2);
    ASSERT_TRUE(panelUp());
    EXPECT_EQ(gc().TA->fullText, ShowAdInGP::kAnnouncement);
    EXPECT_EQ(announcements(), 0);
    // Reaches 33.1 s, just past the advert's time at 33 s.
    runSeconds(3);
    EXPECT_EQ(announcements(), 1);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    // The panel still shows the announcement: the next one may type over it.
    runSeconds(30);
    // The time is now 63.1 s. The second advert fits only because the 30 s run from one
    // announcement to the next (30, 60) and not from the advert at 33 s.
    EXPECT_EQ(announcements(), 2);
}

TEST_F(PlacementsTest, APauseHoldsTheCount) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    runSeconds(20);
    engine->time().setTimeScale(0);
    runSeconds(60);
    EXPECT_FALSE(panelUp());
    engine->time().setTimeScale(1);
    // Play time adds up to 20 + 10.1 + 3 = 33.1 s. The 60 s spent at time scale 0 must count for
    // nothing, or the panel would already be up.
    runSeconds(10.1 + 3);
    EXPECT_EQ(announcements(), 1);
}

TEST_F(PlacementsTest, PlainFreeRoamHasNoLevelAndStillAnnounces) {
    // Leaves selectedLevelInfo null, so the announcer must check it before it asks for cutscene
    // flags.
    ASSERT_NO_FATAL_FAILURE(startPlaying(false));
    runSeconds(33.2);
    EXPECT_EQ(announcements(), 1);
}

// A condition that forbids the announcement, how to bring it about, and the reason expected in the
// log line.
struct SkipCase {
    const char* name;
    std::function<void(AdsController&, GameController&, LevelInfo&)> set;
    const char* reason;
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class AnnouncementSkipTest : public PlacementsTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(AnnouncementSkipTest, SkipsAndCountsAgain) {
    const SkipCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    runSeconds(10);
    // Set 10 s into the wait, so a check made only when the wait begins would miss it; the state
    // has to be looked at when the announcement is due.
    c.set(facade(), gc(), level());
    // Ends at 33.5 s, past both the announcement and its advert. Exactly one skip line is
    // expected, because the next round is not yet due.
    runSeconds(23.5);
    EXPECT_EQ(announcements(), 0);
    EXPECT_EQ(log.count(std::string("ShowAdInGP: announcement skipped: ") + c.reason), 1);
    // Matters for the case where the level's own objective is up: the panel must be left with that
    // text.
    if (panelUp()) {
        EXPECT_NE(gc().TA->fullText, ShowAdInGP::kAnnouncement) << "the level's objective was typed over";
    }
}

// The two result flags share one reason and so do the two cutscene flags, so the log line alone
// does not tell them apart.
INSTANTIATE_TEST_SUITE_P(
    While, AnnouncementSkipTest,
    testing::Values(SkipCase{"AdsRemoved", [](auto& ads, auto&, auto&) { ads._adsRemoved = true; },
                             "adverts are removed"},
                    SkipCase{"LevelComplete", [](auto&, auto& gc, auto&) { gc.isGameCompleted = true; },
                             "a result screen is up"},
                    SkipCase{"LevelFailed", [](auto&, auto& gc, auto&) { gc.isGameFailed = true; },
                             "a result screen is up"},
                    SkipCase{"StartCutscene", [](auto&, auto&, auto& l) { l.isStartCSOn = true; },
                             "a cutscene is playing"},
                    SkipCase{"MidCutsceneStartsDuringTheWait",
                             [](auto&, auto&, auto& l) { l.isMidCSOn = true; }, "a cutscene is playing"},
                    SkipCase{"ObjectiveUp",
                             [](auto&, auto& gc, auto&) { gc.showObjective("Attach the trailer"); },
                             "the level's objective is on the panel"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlacementsTest, AMidCutsceneHoldsTheCountUntilItEnds) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    level().isMidCSOn = true;
    runSeconds(30);
    // The first wait began before the cutscene; that round is skipped, the next waits for its end.
    level().isMidCSOn = false;
    EXPECT_EQ(announcements(), 0);
    // The count begins anew once the cutscene has ended at 30 s: 30 s to the announcement and 3 s
    // to the advert fit into 33.2 s.
    runSeconds(33.2);
    EXPECT_EQ(announcements(), 1);
}

TEST_F(PlacementsTest, StopAdsCancelsThePendingAdvert) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    // Stops between the announcement at 30 s and its advert at 33 s, the only stretch in which an
    // advert is pending.
    runSeconds(31);
    ASSERT_TRUE(panelUp());
    announcer().StopAds();
    EXPECT_TRUE(announcer().gameOver);
    EXPECT_TRUE(log.contains("stop ads called"));
    // Long enough for the pending advert and for two further rounds, so neither may survive
    // StopAds().
    runSeconds(70);
    EXPECT_EQ(announcements(), 0);
}

TEST_F(PlacementsTest, DisablingAndEnablingRestartsTheCount) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    announcer().StopAds();
    // If these 20 s still counted after the component is enabled again, the panel would be up 10 s
    // later and the check after 29.5 s would fail.
    runSeconds(20);
    announcer().setEnabled(false);
    announcer().setEnabled(true);
    EXPECT_FALSE(announcer().gameOver);
    runSeconds(29.5);
    EXPECT_FALSE(panelUp());
    runSeconds(3.7);
    EXPECT_EQ(announcements(), 1);
}

// ---- the rectangle banner ----

class RectangleBannerTest : public PlacementsTest {
protected:
    // The panel starts inactive so that a test chooses the moment it is shown, which is what
    // starts the banner's wait.
    RectangleBannerTest() {
        scene["objects"].push_back(Json::parse(R"({"name": "Panel", "active": false, "components": [
            {"type": "OnEnableShowAd"}]})"));
    }
    // Walks the roots because find() does not return inactive objects, and the panel is inactive
    // when a test first asks for it.
    GameObject& panel() {
        for (GameObject* root : engine->roots())
            if (root->name() == "Panel") return *root;
        throw std::logic_error("no Panel in the fixture");
    }
    // Counts requests for banner index 2, the rectangle; the same index is used in _bannerShowing.
    int rectangleRequests() const { return log.count("Show_BannerAd [2] Called"); }
};

TEST_F(RectangleBannerTest, ShowsTheRectangleAfterAFifthOfARealSecond) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    runSeconds(3);  // the ads start-up
    engine->time().setTimeScale(0);
    panel().setActive(true);
    // 0.15 s is short of the 0.2 s wait, and the next 0.1 s passes it. Game time stands still
    // throughout, so the wait has to use real time.
    runSeconds(0.15);
    EXPECT_EQ(rectangleRequests(), 0);
    runSeconds(0.1);
    EXPECT_EQ(rectangleRequests(), 1) << "a paused game must not hold the rectangle back";
    EXPECT_TRUE(manager()._bannerShowing[2]);
    EXPECT_FALSE(manager()._bannerShowing[0]);
    // Hiding the panel does not hide the banner; HideRectAd does.
    panel().setActive(false);
    runSeconds(1);
    EXPECT_TRUE(manager()._bannerShowing[2]);
    // Called while the panel is inactive: hiding the banner must not depend on the component being
    // active.
    test::require<OnEnableShowAd>(panel()).HideRectAd();
    EXPECT_FALSE(manager()._bannerShowing[2]);
}

TEST_F(RectangleBannerTest, ShownTwiceWithinTheWaitRequestsTwice) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    runSeconds(3);
    panel().setActive(true);
    runSeconds(0.05);
    // Hiding the panel does not cancel the wait already begun, and showing it again begins
    // another, so both end in a request.
    panel().setActive(false);
    panel().setActive(true);
    runSeconds(0.3);
    EXPECT_EQ(rectangleRequests(), 2);
}

TEST_F(RectangleBannerTest, APanelDestroyedWithinTheWaitRequestsNothing) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    runSeconds(3);
    panel().setActive(true);
    // Unlike hiding, destroying the panel ends the wait: 0.5 s is well past the 0.2 s and no
    // request may follow.
    engine->destroy(panel());
    runSeconds(0.5);
    EXPECT_EQ(rectangleRequests(), 0);
}

// ---- the service container ----

TEST(PluginManagerTest, KeepsItsCanvasLastAndSurvivesSceneLoads) {
    // This test builds its own engine without the fixture, so it registers the types itself,
    // before the scene that names them is loaded.
    registerRemoteConfigTypes();
    registerUiTypes();
    Engine engine(headlessConfig());
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, R"({"name": "StartUp", "objects": [
        {"name": "Plugins", "components": [{"type": "PluginManager"}], "children": [
          {"name": "Canvas_Plugin"}, {"name": "Analytics"}, {"name": "Messaging"}]}]})",
                              error))
        << error;
    GameObject* plugins = engine.find("Plugins");
    ASSERT_NE(plugins, nullptr);
    // The scene lists Canvas_Plugin first of three children, so finding it at index 2 shows that
    // it was moved to the end.
    EXPECT_EQ(plugins->child(2)->name(), "Canvas_Plugin");
    // Checks the mark that keeps the object across scene loads; no second scene is loaded here.
    EXPECT_TRUE(plugins->survivesSceneLoad());
}

}  // namespace
}  // namespace hw::test
