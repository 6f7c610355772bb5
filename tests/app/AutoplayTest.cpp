// The autoplay bot on small scenes: its options, the buttons it presses and when, the keys of
// the animal walk, and a truck it drives through checkpoints off the straight line until the
// complete screen shows.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/Setup.h"
#include "gameplay/JoystickController.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/DrivingControls.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

using Json = nlohmann::json;
using app::AutoplayBot;
using app::AutoplayOptions;
using app::AutoplayOutcome;

// A checkpoint of the fixture: switches itself off when driven into and may show an object
// (the complete screen after the last one).
class AutoplayTestGate : public Component {
public:
    // May stay empty, as for CheckA, which then just switches itself off. The scene sets it by
    // object path.
    Ref<GameObject> show;
    // Shared by all gates and not tied to an engine, so names would carry over from one test to
    // the next if the Fixture constructor did not clear it.
    static inline std::vector<std::string> reached;
    // The tag test keeps other colliders, such as the ground, from counting as the truck. The gate
    // switches itself off last; that removes it as a goal, so the bot turns to the next
    // checkpoint.
    void onTriggerEnter(Collider& other) override {
        if (!other.gameObject().compareTag("Player")) return;
        reached.push_back(gameObject().name());
        if (GameObject* s = show.get()) s->setActive(true);
        gameObject().setActive(false);
    }
};

// The registry is one object for the whole process while each test builds its own Fixture, hence
// the guard. It has to run before a scene is loaded, because the scene refers to AutoplayTestGate
// by name.
void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    app::registerAllTypes();
    TypeRegistry::instance()
        .component<AutoplayTestGate>("AutoplayTestGate")
        .field("show", &AutoplayTestGate::show);
}

Json box(Vec3 size, bool trigger) {
    return {{"type", "BoxCollider"},
            {"fields", {{"size", {size.x, size.y, size.z}}, {"isTrigger", trigger}}}};
}

// The two flags are separate states: an inactive button is not on screen at all, while one that is
// not interactable is visible but disabled. The bot must press neither.
Json button(const std::string& name, bool active = true, bool interactable = true) {
    return {
        {"name", name},
        {"active", active},
        {"components", Json::array({{{"type", "RectTransform"}},
                                    {{"type", "Button"}, {"fields", {{"interactable", interactable}}}}})}};
}

Json panel(const std::string& name, Json children, bool active = true) {
    return {{"name", name},
            {"active", active},
            {"components", Json::array({{{"type", "RectTransform"}}})},
            {"children", std::move(children)}};
}

// The root is named MainCanvas because the paths and lookups in these tests start with that name.
Json canvas(Json children) {
    return {{"name", "MainCanvas"},
            {"components", Json::array({{{"type", "Canvas"}}})},
            {"children", std::move(children)}};
}

// The click listeners capture this, so a Fixture must stay where it was built and must not be
// copied or moved.
struct Fixture {
    Engine engine{test::headlessConfig()};
    std::vector<std::string> clicked;  // button paths in the order they were pressed

    explicit Fixture(const Json& objects) {
        registerTestTypes();
        AutoplayTestGate::reached.clear();
        // Systems first: one made inside a frame step would change the list being walked.
        engine.system<PhysicsWorld>();
        engine.system<Input>().scripted();
        engine.system<DrivingControls>();
        engine.system<UiSystem>();
        std::string error;
        const Json scene = {{"name", "AutoplayFixture"}, {"objects", objects}};
        // A constructor cannot use the ASSERT macros, since they return from the function. A scene
        // that fails to load is therefore reported here and the test goes on.
        EXPECT_TRUE(loadSceneText(engine, scene.dump(), error, engine.assetPath("scenes"))) << error;
        // The true also finds buttons that are switched off at the start, such as OkButton, whose
        // later click must be recorded. The path is copied into the listener, so it does not
        // depend on the loop variable.
        for (Button* b : engine.findObjectsOfType<Button>(true)) {
            const std::string path = b->gameObject().path();
            b->onClick.addListener([this, path] { clicked.push_back(path); });
        }
    }

    // Steps until the bot is done or `seconds` of game time pass.
    void play(AutoplayBot& bot, double seconds) {
        // Game time, not real time. This is the fixture's own limit, separate from the bot's
        // maxSeconds.
        const double end = engine.time().time() + seconds;
        // The step comes first, so the bot judges a finished frame, and the input it sets takes
        // effect in the next step. Tests that step by hand keep to this order.
        while (!bot.done() && engine.time().time() < end) {
            engine.step();
            bot.update();
        }
    }
};

// ---- options ----

TEST(AutoplayOptions, BadOptionsAreRefusedWithOneLineNamingTheReason) {
    struct Case {
        const char* args;
        const char* reason;
    };
    // The reason is matched as part of the output. Some rows give just the option's name, which
    // leaves the rest of the wording free.
    const Case cases[] = {
        {"--level", "--level: 1 required"},
        {"--level 5", "--level: Value 5 not in range 0 to 4"},
        {"--level -1", "--level: Value -1 not in range 0 to 4"},
        {"--level 1x", "--level"},
        {"--mode arcade", "--mode takes story or free, got 'arcade'"},
        {"--vehicle two", "--vehicle"},
        {"--skip-cutscenes all", "--skip-cutscenes takes none, plain or paid, got 'all'"},
        {"--weather fog", "--weather takes day, night, rain, snow or storm, got 'fog'"},
        {"--max-seconds 0", "--max-seconds"},
        {"--max-seconds soon", "--max-seconds"},
        {"--screenshot-every 0.1", "--screenshot-every: takes 0.5 to 3600 game seconds, got '0.1'"},
        {"--screenshot-every often", "--screenshot-every: takes 0.5 to 3600 game seconds, got 'often'"},
        {"--seed 1.5", "--seed takes a whole number, got '1.5'"},
        {"--data-dir", "--data-dir: 1 required"},
        {"--fly", "--fly"},
        {"GamePlay", "GamePlay"},
    };
    for (const Case& c : cases) {
        const auto r = test::runHaulway(std::string("autoplay ") + c.args);
        // Bad usage must give exit code 2, and the output must start with the command's prefix,
        // which is what rfind from position 0 returning 0 means.
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("haulway autoplay: ", 0), 0u) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.args << "\n" << r.output;
        // Exactly one line break means a single finished line, with no usage text after it.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << "\n" << r.output;
    }
}

TEST(AutoplayOptions, HelpListsThePlayersOptionsAndHidesTheTestOnlyOne) {
    const auto r = test::runHaulway("autoplay --help");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // A new player option has to be added here by hand; the test does not notice one that is
    // missing from this list.
    for (const char* option :
         {"--level", "--mode", "--vehicle", "--skip-cutscenes", "--max-seconds", "--screenshots",
          "--screenshot-every", "--weather", "--data-dir", "--seed", "--trace"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option << "\n" << r.output;
    EXPECT_EQ(r.output.find("--crash"), std::string::npos) << r.output;
}

// ---- buttons ----

TEST(AutoplayButtons, ClicksAButtonOnlyOnceItHasBeenVisibleForTheReactionTime) {
    // The two buttons are out of reach for different reasons: OkButton is switched off, and
    // StartEngineButton is visible but not interactable.
    Fixture f(
        Json::array({canvas(Json::array({panel("ObjectivePanel", Json::array({button("OkButton", false)})),
                                         button("StartEngineButton", true, false)}))}));
    AutoplayBot bot(f.engine, AutoplayOptions{});
    f.play(bot, 1.0);
    // The message is built only when the check fails, and then the list has an entry, so front()
    // is valid. The same holds for the similar checks below.
    EXPECT_TRUE(f.clicked.empty()) << "clicked an inactive or disabled button: " << f.clicked.front();

    GameObject* ok = f.engine.find("MainCanvas")->findChild("ObjectivePanel/OkButton");
    ok->setActive(true);
    // Both ends are read from the same real-time clock. The button appears between two frames, so
    // the wait is counted from the last finished step.
    const double shownAt = f.engine.time().realTime();
    double clickedAt = -1;
    // The negative clickedAt means not clicked yet. The limit of 120 frames ends the loop if the
    // bot never presses, and the list check after it then fails.
    for (int i = 0; i < 120 && clickedAt < 0; ++i) {
        f.engine.step();
        bot.update();
        if (!f.clicked.empty()) clickedAt = f.engine.time().realTime();
    }
    ASSERT_EQ(f.clicked, std::vector<std::string>{"MainCanvas/ObjectivePanel/OkButton"});
    // The wait must be 0.3 s, with a tiny margin for rounding, and at most 0.1 s longer, which
    // leaves room for whole frames.
    EXPECT_GE(clickedAt - shownAt, 0.3 - 1e-6);
    EXPECT_LE(clickedAt - shownAt, 0.4);

    // Made interactable, the engine button is pressed too; neither twice while it stays up
    // only for a moment.
    GameObject* engineButton = f.engine.find("MainCanvas/StartEngineButton");
    Button* button = engineButton ? engineButton->getComponent<Button>() : nullptr;
    ASSERT_NE(button, nullptr);
    button->interactable = true;
    f.play(bot, 1.0);
    EXPECT_EQ(f.clicked, (std::vector<std::string>{"MainCanvas/ObjectivePanel/OkButton",
                                                   "MainCanvas/StartEngineButton"}));
}

// The level counts from 0 and the screens from 1, so level 1 accepts the offer on L2_Screen and
// declines the other two. Skipping none presses neither skip button, plain presses SkipButton, and
// paid presses SkipAdButton.
TEST(AutoplayButtons, OffersAndSkipsFollowTheOptions) {
    struct Case {
        app::CutsceneSkip skip;
        int level;
        std::vector<std::string> expected;  // in any order
    };
    const Case cases[] = {
        {app::CutsceneSkip::None,
         1,
         {"MainCanvas/L1_Screen/DeclineButton", "MainCanvas/L2_Screen/AcceptButton",
          "MainCanvas/L3_Screen/DeclineButton"}},
        {app::CutsceneSkip::Plain,
         0,
         {"MainCanvas/L1_Screen/AcceptButton", "MainCanvas/L2_Screen/DeclineButton",
          "MainCanvas/L3_Screen/DeclineButton", "MainCanvas/SkipCSButton/SkipButton"}},
        {app::CutsceneSkip::Paid,
         2,
         {"MainCanvas/L1_Screen/DeclineButton", "MainCanvas/L2_Screen/DeclineButton",
          "MainCanvas/L3_Screen/AcceptButton", "MainCanvas/SkipCSButton/SkipAdButton"}},
    };
    for (const Case& c : cases) {
        Json screens = Json::array();
        for (int n = 1; n <= 3; ++n)
            screens.push_back(panel("L" + std::to_string(n) + "_Screen",
                                    Json::array({button("AcceptButton"), button("DeclineButton")})));
        screens.push_back(panel("SkipCSButton", Json::array({button("SkipButton"), button("SkipAdButton")})));
        // Never pressed by the bot: the end screens' buttons and the pause button.
        screens.push_back(panel("PauseButton", Json::array({button("HomeButton")})));
        Fixture f(Json::array({canvas(screens)}));
        // As in the game, an answered panel goes away.
        for (Button* b : f.engine.findObjectsOfType<Button>(true)) {
            // Closing the panel takes both of its buttons away, so the list holds one press for
            // each panel. A bot that pressed the wrong one first could not make up for it.
            GameObject* owner = b->gameObject().parent();
            b->onClick.addListener([owner] { owner->setActive(false); });
        }
        AutoplayOptions o;
        o.skip = c.skip;
        o.level = c.level;
        AutoplayBot bot(f.engine, o);
        f.play(bot, 3.0);
        // Sorted copies are compared because the panels are all up at once and the order of the
        // presses is not part of the rule.
        std::vector<std::string> got = f.clicked, want = c.expected;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "level " << c.level;
    }
}

TEST(AutoplayButtons, TheEndScreensEndThePlay) {
    for (const char* screen : {"GameCompleteScreen", "GameFailScreen"}) {
        // The screen starts switched off, so the first second shows that its mere presence in the
        // scene does not end the play.
        Fixture f(Json::array({canvas(Json::array(
            {panel(screen, Json::array({button("NextButton"), button("RestartButton"), button("HomeButton")}),
                   false)}))}));
        AutoplayOptions o;
        AutoplayBot bot(f.engine, o);
        f.play(bot, 1.0);
        EXPECT_FALSE(bot.done());
        f.engine.find("MainCanvas")->findChild(screen)->setActive(true);
        const double shownAt = f.engine.time().time();
        f.play(bot, 10.0);
        ASSERT_TRUE(bot.done()) << screen;
        // The same steps serve both screens; this picks the expected outcome and how long the bot
        // may linger.
        const bool complete = std::string(screen) == "GameCompleteScreen";
        EXPECT_EQ(bot.outcome(), complete ? AutoplayOutcome::Complete : AutoplayOutcome::Failed);
        // The complete screen is watched while its counters run; the fail screen ends it at once.
        EXPECT_NEAR(f.engine.time().time() - shownAt, complete ? o.completeLinger : 0.0, 0.05) << screen;
        // The screen offers three buttons and the bot must leave them all alone, even while it
        // lingers on the complete screen.
        EXPECT_TRUE(f.clicked.empty()) << screen << ": pressed " << f.clicked.front();
    }
}

TEST(AutoplayButtons, NothingToDoRunsOutOfTime) {
    Fixture f(Json::array({canvas(Json::array())}));
    AutoplayOptions o;
    // Shorter than the 10 s given to play(), so the bot's own limit must end the loop and not the
    // fixture's.
    o.maxSeconds = 4;
    AutoplayBot bot(f.engine, o);
    f.play(bot, 10.0);
    ASSERT_TRUE(bot.done());
    EXPECT_EQ(bot.outcome(), AutoplayOutcome::TimedOut);
    EXPECT_NEAR(bot.elapsed(), 4.0, 0.05);
}

// ---- the animal walk ----

TEST(AutoplayWalk, ArrowKeysPointFromTheAnimalToTheNearestObjective) {
    struct Case {
        Vec3 objective;  // the animal stands at (10, 0, 10)
        std::vector<Key> held;
    };
    // Up is +z and Right is +x. The first goal lies 20 east and 30 north, so two keys are held.
    // The third lies 30 west and just 0.1 north, which must not press Up as well.
    const Case cases[] = {
        {{30, 0, 40}, {Key::Up, Key::Right}},
        {{10, 0, -5}, {Key::Down}},
        {{-20, 0, 10.1f}, {Key::Left}},
        {{0, 0, 0}, {Key::Down, Key::Left}},
    };
    for (const Case& c : cases) {
        Fixture f(Json::array(
            {{{"name", "Cow"},
              {"tag", "Animal"},
              {"position", {10, 0, 10}},
              {"components", Json::array({{{"type", "JoystickController"}}})}},
             {{"name", "Pen"},
              {"tag", "Objective"},
              {"position", {c.objective.x, c.objective.y, c.objective.z}}},
             // Further away, so not the goal.
             {{"name", "FarPen"}, {"tag", "Objective"}, {"position", {400, 0, 400}}},
             // A finished goal is switched off and no longer counts.
             {{"name", "OldPen"}, {"tag", "Objective"}, {"active", false}, {"position", {11, 0, 11}}}}));
        AutoplayBot bot(f.engine, AutoplayOptions{});
        // The first step brings the scene to life, update() chooses the keys, and the second step
        // makes them readable through Input.
        f.engine.step();
        bot.update();
        f.engine.step();
        const Input& input = f.engine.system<Input>();
        // All four keys are compared, so a key held by mistake fails as well as one that is
        // missing.
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right}) {
            const bool want = std::find(c.held.begin(), c.held.end(), k) != c.held.end();
            EXPECT_EQ(input.key(k), want)
                << toString(k) << " toward (" << c.objective.x << ", " << c.objective.z << ")";
        }
        // OldPen is about 1.4 away and nearer than any Pen position used here, yet Pen must win
        // because OldPen is switched off.
        EXPECT_EQ(bot.goal(), "Pen");

        // The stick switched off: the animal walk is over and the keys are let go.
        test::require<JoystickController>(f.engine, "Cow").setEnabled(false);
        // One update and one step are needed again, because releasing a key also shows up in Input
        // with the next step.
        bot.update();
        f.engine.step();
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right}) EXPECT_FALSE(input.key(k)) << toString(k);
    }
}

// The test above has no stick on the canvas, and there the animal walks at once. Here a stick that
// targets the cow exists but is switched off, and that must hold the bot back.
TEST(AutoplayWalk, TheAnimalWalksOnlyOnceItsStickIsOnScreen) {
    // The animal stands ready while the truck still drives to the loading point.
    Fixture f(Json::array(
        {{{"name", "Cow"},
          {"tag", "Animal"},
          {"position", {0, 0, 0}},
          {"components", Json::array({{{"type", "JoystickController"}}})}},
         {{"name", "Goal"}, {"tag", "Objective"}, {"position", {0, 0, 20}}},
         canvas(Json::array({{{"name", "AnimalJoystick"},
                              {"active", false},
                              {"components", Json::array({{{"type", "RectTransform"}},
                                                          {{"type", "JoystickInput"},
                                                           {"fields", {{"target", "/Cow"}}}}})}}}))}));
    AutoplayBot bot(f.engine, AutoplayOptions{});
    const Input& input = f.engine.system<Input>();
    f.engine.step();
    bot.update();
    f.engine.step();
    EXPECT_FALSE(input.key(Key::Up));

    // Nothing else changes, so the key press that follows can only come from the stick having
    // appeared.
    f.engine.find("MainCanvas")->findChild("AnimalJoystick")->setActive(true);
    bot.update();
    f.engine.step();
    EXPECT_TRUE(input.key(Key::Up));
    // The stick moves the animal (x east, y north) from the keys the bot holds.
    f.engine.step();
    // Follows the whole path: the bot holds Up, the on-screen stick reads the key in the next
    // step, and the cow's controller receives (0, 1), straight north.
    EXPECT_EQ(test::require<JoystickController>(f.engine, "Cow").moveInput, Vec2(0.f, 1.f));
}

// ---- driving ----

Json drivingScene(bool withDriveCam) {
    // The ground box is 1 high and centred at -0.5, so its top lies at y = 0, where the truck is
    // placed. CheckA spans x from 11 to 17 and CheckB from -19 to -13, so driving straight along x
    // = 0 misses both.
    Json objects = Json::array(
        {{{"name", "Ground"},
          {"static", true},
          {"position", {0, -0.5, 0}},
          {"components", Json::array({box({400, 1, 400}, false)})}},
         {{"include", "trucks/Truck.json"}, {"name", "Truck"}, {"position", {0, 0, 0}}},
         // Off the straight line on either side, so that reaching both takes steering.
         {{"name", "CheckA"},
          {"tag", "CheckPoint"},
          {"position", {14, 2, 40}},
          {"components", Json::array({box({6, 4, 2}, true), {{"type", "AutoplayTestGate"}}})}},
         {{"name", "CheckB"},
          {"tag", "CheckPoint"},
          {"position", {-16, 2, 90}},
          {"components", Json::array({box({6, 4, 2}, true),
                                      {{"type", "AutoplayTestGate"},
                                       {"fields", {{"show", "/MainCanvas/GameCompleteScreen"}}}}})}},
         canvas(Json::array({panel("GameCompleteScreen", Json::array({button("NextButton")}), false)}))});
    // An object with just this name is enough; it stands for the driving camera that the bot waits
    // for before it drives.
    if (withDriveCam) objects.push_back({{"name", "DriveCam"}});
    return objects;
}

TEST(AutoplayDriving, SteersThroughTwoCheckpointsOffTheLineAndStopsOnTheCompleteScreen) {
    Fixture f(drivingScene(true));
    AutoplayBot bot(f.engine, AutoplayOptions{});
    // Ends early once the bot is done; 60 s of game time is the limit for both gates and the wait
    // on the complete screen.
    f.play(bot, 60.0);
    // The order matters too: the nearer CheckA comes first, and CheckB is the gate that shows the
    // complete screen.
    EXPECT_EQ(AutoplayTestGate::reached, (std::vector<std::string>{"CheckA", "CheckB"}));
    ASSERT_TRUE(bot.done()) << "still driving toward " << bot.goal();
    EXPECT_EQ(bot.outcome(), AutoplayOutcome::Complete);
    EXPECT_TRUE(f.clicked.empty()) << "pressed " << f.clicked.front();

    // Done means hands off: no throttle any more.
    f.engine.step();
    // Read after one more step, because what the bot set in its last update reaches the axes only
    // then.
    EXPECT_EQ(f.engine.system<Input>().throttleAxis(), 0.f);
    EXPECT_EQ(f.engine.system<Input>().steerAxis(), 0.f);
}

TEST(AutoplayDriving, AGoalThatStaysAfterItWasReachedIsLeftBehind) {
    // A trigger area that has done its job but was left switched on: driving round it for
    // ever would never finish the level.
    Json objects = drivingScene(true);
    // Puts a plain trigger in CheckA's place. It has no AutoplayTestGate, so it neither switches
    // itself off nor records a visit, and it lies on the straight line, from z = 28 to 32, where
    // the truck meets it before CheckB.
    for (Json& o : objects)
        if (o.value("name", "") == "CheckA")
            o = {{"name", "Spent"},
                 {"tag", "Objective"},
                 {"position", {0, 0, 30}},
                 {"components", Json::array({box({8, 4, 4}, true)})}};
    Fixture f(objects);
    AutoplayBot bot(f.engine, AutoplayOptions{});
    f.play(bot, 60.0);
    // Spent cannot appear in this list, so CheckB alone shows that the bot gave up the used goal
    // and drove on.
    EXPECT_EQ(AutoplayTestGate::reached, std::vector<std::string>{"CheckB"});
    EXPECT_EQ(bot.outcome(), AutoplayOutcome::Complete) << "still driving toward " << bot.goal();
}

TEST(AutoplayDriving, DrivesOnlyWhileTheDrivingCameraIsOn) {
    // The same scene with goals and truck in place, but without the DriveCam object, so the camera
    // is the one difference from the driving test above.
    Fixture f(drivingScene(false));
    AutoplayBot bot(f.engine, AutoplayOptions{});
    const Vec3 start = f.engine.find("Truck/Chassis")->transform().position();
    f.play(bot, 5.0);
    const Vec3 now = f.engine.find("Truck/Chassis")->transform().position();
    // Measures the ground distance and leaves height out, so the truck may settle on its wheels.
    // Up to half a metre of rolling is accepted as standing still.
    EXPECT_LT(std::hypot(now.x - start.x, now.z - start.z), 0.5f);
    EXPECT_TRUE(AutoplayTestGate::reached.empty());
}

}  // namespace
}  // namespace hw
