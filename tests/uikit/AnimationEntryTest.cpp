// Playing one animation entry: each property kind To and From, time and speed bases, loops
// with their delay, which tween carries the callbacks, real time under a paused game, and
// the captured state the component puts back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "UiKitFixture.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestSupport.h"
#include "uikit/UIAnimationEventsBase.h"

namespace hw::test {
namespace {

// The half-way checks expect the plain average of start and end, so they hold only for a play that
// moves at an even rate. Another ease here would break them and not the end values.
constexpr int kLinear = 21;

// A player whose callbacks say when they came.
class CallbackProbe : public UIAnimationEventsBase {
public:
    std::vector<std::string> calls;
    // Stays at -1 until Completed runs, a value that engine time does not reach, so a check on it
    // also fails when the callback never came.
    double completedAt = -1;
    void Started() { calls.push_back("Started"); }
    void Completed() {
        calls.push_back("Completed");
        completedAt = time().time();
    }
};

// A UI element under the canvas and a plain 3D object, each with a player.
class EntryTest : public UiKitTest {
protected:
    // The probe type has to be registered before loadCanvas, because the scene text names it as a
    // component. The op names are the strings that PlayTween is given to find the callbacks.
    void SetUp() override {
        TypeRegistry::instance()
            .component<CallbackProbe>("CallbackProbe")
            .op("Started", &CallbackProbe::Started)
            .op("Completed", &CallbackProbe::Completed);
        loadCanvas(R"([{"name": "Element", "components": [
                          {"type": "RectTransform", "fields": {"sizeDelta": [100, 50]}},
                          {"type": "Image"},
                          {"type": "UIAnimationEventsBase"}]},
                       {"name": "Group", "components": [
                          {"type": "RectTransform"}, {"type": "Image"}, {"type": "CanvasGroup"},
                          {"type": "UIAnimationEventsBase"}]},
                       {"name": "Probe", "components": [
                          {"type": "RectTransform"}, {"type": "Image"}, {"type": "CallbackProbe"}]}])");
        // These two objects sit outside the canvas and have no RectTransform, which is what sends
        // an entry down its plain-object path. Bare has no renderer either, so nothing on it can
        // be faded or coloured.
        load(
            R"([{"name": "Prop", "components": [{"type": "MeshRenderer"}, {"type": "UIAnimationEventsBase"}]},
                 {"name": "Bare", "components": [{"type": "UIAnimationEventsBase"}]}])");
        // The fixture keeps its own pointer to this material, so a test can tell a change of the
        // object's look from a change of the shared material.
        on<MeshRenderer>("Prop").setSharedMaterial(0, material);
    }
    UIAnimationEventsBase& player(const char* path) { return on<UIAnimationEventsBase>(path); }
    // Sets just the duration and the ease. A test then enables the properties it wants, and
    // whatever it leaves alone keeps the entry's defaults.
    static UIAnimationEvent linearEntry(float seconds = 1.f) {
        UIAnimationEvent e;
        e.Time = seconds;
        e.easeType = kLinear;
        return e;
    }

    std::shared_ptr<Material> material = std::make_shared<Material>("Paint");
};

// ---- each property kind, To and From ----

struct PropertyCase {
    const char* name;
    const char* object;
    // Enables one property and gives it its value. The method is passed in, so that the To test
    // and the From test can share one table.
    std::function<void(UIAnimationEvent&, AnimationMethod)> configure;
    // Reduces the property to a single number that runs from current to configured, so one test
    // body serves scales, angles, positions and colours alike.
    std::function<float(GameObject&)> read;
    float current;     // the object's state before the play
    float configured;  // the value in the entry
};

// GoogleTest finds this overload by argument lookup and prints the case name in its messages.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.name; }

// Asks the renderer for the colour it resolves for slot 0 and not the material for its own, since
// a fade of a plain object changes the first and must leave the second at 1.
float alphaOfMesh(GameObject& o) {
    return test::require<MeshRenderer>(o).resolvedColor(0, prop::kColor, Color::white()).a;
}

// The current values are those that SetUp leaves behind, such as the width of 100 for Element.
// Changing the scene there means changing them here. Move, Fade and ColorAnim appear for a UI
// element and for a plain object, because the same entry field ends up in a different place on
// each.
const PropertyCase kProperties[] = {
    {"Scale", "Prop",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.Scale.enabled = true;
         e.Scale.Method = m;
         e.Scale.Scale = Vec3(3.f);
     },
     [](GameObject& o) { return o.transform().localScale().x; }, 1.f, 3.f},
    {"Look", "Prop",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.Look.enabled = true;
         e.Look.Method = m;
         // The value is a point to face, not an angle. A point straight along x is reached by a
         // yaw of 90 degrees from the unturned start, hence the reading of y and the configured
         // value of 90.
         e.Look.Look = {10.f, 0.f, 0.f};
     },
     [](GameObject& o) { return o.transform().localEulerAngles().y; }, 0.f, 90.f},
    {"Rotate", "Prop",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.Rotate.enabled = true;
         e.Rotate.Method = m;
         // One axis and a range of 0 to 60 degrees keep the Euler reading from wrapping round, so
         // half-way reads as 30.
         e.Rotate.Rotate = {0.f, 0.f, 60.f};
     },
     [](GameObject& o) { return o.transform().localEulerAngles().z; }, 0.f, 60.f},
    {"MoveUiElement", "Canvas/Element",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.Move.enabled = true;
         e.Move.Method = m;
         // On an element with a RectTransform the move shows in anchoredPosition, not in the local
         // position that the plain object's case reads.
         e.Move.Move = {200.f, 0.f, 0.f};
     },
     [](GameObject& o) { return test::require<RectTransform>(o).anchoredPosition.x; }, 0.f, 200.f},
    {"MovePlainObject", "Prop",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.Move.enabled = true;
         e.Move.Method = m;
         e.Move.Move = {5.f, 0.f, 0.f};
     },
     [](GameObject& o) { return o.transform().localPosition().x; }, 0.f, 5.f},
    {"FadeImage", "Canvas/Element",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.Fade.enabled = true;
         e.Fade.Method = m;
         e.Fade.Alpha = 0.25f;
     },
     [](GameObject& o) { return test::require<Image>(o).color.a; }, 1.f, 0.25f},
    {"FadeGroup", "Canvas/Group",
     [](UIAnimationEvent& e, AnimationMethod m) {
         // Group carries an Image as well as a CanvasGroup, so this case also fixes which of the
         // two takes the fade.
         e.Fade.enabled = true;
         e.Fade.Method = m;
         e.Fade.Alpha = 0.25f;
     },
     [](GameObject& o) { return test::require<CanvasGroup>(o).alpha; }, 1.f, 0.25f},
    {"FadePlainObject", "Prop",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.Fade.enabled = true;
         e.Fade.Method = m;
         e.Fade.Alpha = 0.25f;
     },
     alphaOfMesh, 1.f, 0.25f},
    {"ColourImage", "Canvas/Element",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.ColorAnim.enabled = true;
         e.ColorAnim.Method = m;
         // From white to green the red channel makes the whole trip from 1 to 0, while green and
         // alpha stay at 1 and would show nothing.
         e.ColorAnim.Color = {0.f, 1.f, 0.f, 1.f};
     },
     [](GameObject& o) { return test::require<Image>(o).color.r; }, 1.f, 0.f},
    {"ColourPlainObject", "Prop",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.ColorAnim.enabled = true;
         e.ColorAnim.Method = m;
         e.ColorAnim.Color = {0.f, 1.f, 0.f, 1.f};
     },
     [](GameObject& o) {
         return test::require<MeshRenderer>(o).resolvedColor(0, prop::kColor, Color::white()).r;
     },
     1.f, 0.f},
    {"Size", "Canvas/Element",
     [](UIAnimationEvent& e, AnimationMethod m) {
         e.sizeDelta.enabled = true;
         e.sizeDelta.Method = m;
         // The height repeats the loaded 50, so the width alone changes, from 100 through 200 to
         // 300.
         e.sizeDelta.Size = {300.f, 50.f};
     },
     [](GameObject& o) { return test::require<RectTransform>(o).sizeDelta.x; }, 100.f, 300.f},
};

class PropertyTest : public EntryTest, public ::testing::WithParamInterface<PropertyCase> {};

// For the Scale case the readings are 1 at the call, about 2 after half a second and 3 at the end.
TEST_P(PropertyTest, ToRunsFromTheCurrentStateToTheConfiguredValue) {
    const PropertyCase& c = GetParam();
    GameObject& o = *find(c.object);
    UIAnimationEvent e = linearEntry();
    c.configure(e, AnimationMethod::To);
    ASSERT_TRUE(player(c.object).PlayTween(e, "", ""));
    EXPECT_NEAR(c.read(o), c.current, 1e-3f) << "nothing moves before the first frame";
    runSeconds(0.5);
    // The tolerance is 2% of the distance. One frame of 1/60 s is 1.7% of a one second play, so
    // being a single frame off still passes.
    EXPECT_NEAR(c.read(o), (c.current + c.configured) / 2, 0.02f * std::abs(c.configured - c.current));
    // Brings the total to 1.1 s, a little past the one second play, so the end value is read after
    // the tween has finished.
    runSeconds(0.6);
    EXPECT_NEAR(c.read(o), c.configured, 1e-3f);
}

// The reverse of the To run: Scale reads 3 at once, 2 half-way and 1 at the end. The state before
// the call therefore has to be noted before the configured value overwrites it.
TEST_P(PropertyTest, FromJumpsToTheConfiguredValueAndRunsBack) {
    const PropertyCase& c = GetParam();
    GameObject& o = *find(c.object);
    UIAnimationEvent e = linearEntry();
    c.configure(e, AnimationMethod::From);
    ASSERT_TRUE(player(c.object).PlayTween(e, "", ""));
    // No frame has run yet, so the jump must happen inside PlayTween. If it waited for the first
    // update, the object would show its old state for a frame.
    EXPECT_NEAR(c.read(o), c.configured, 1e-3f) << "From sets the configured value at the call";
    runSeconds(0.5);
    EXPECT_NEAR(c.read(o), (c.current + c.configured) / 2, 0.02f * std::abs(c.configured - c.current));
    runSeconds(0.6);
    EXPECT_NEAR(c.read(o), c.current, 1e-3f);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachKind, PropertyTest, ::testing::ValuesIn(kProperties),
                         [](const auto& p) { return std::string(p.param.name); });

// Method is left at its default, which here has to run towards the configured value for the alpha
// to end at 0.
TEST_F(EntryTest, APlainObjectsFadeLeavesItsSharedMaterialAlone) {
    UIAnimationEvent e = linearEntry(0.2f);
    e.Fade.enabled = true;
    e.Fade.Alpha = 0.f;
    player("Prop").PlayTween(e, "", "");
    runSeconds(0.3);
    EXPECT_FLOAT_EQ(alphaOfMesh(*find("Prop")), 0.f);
    EXPECT_FLOAT_EQ(material->color().a, 1.f) << "other objects share this material";
}

// The log is read right after each call with no frame between, so the lines have to be written by
// PlayTween itself. The same entry logs a current and a target position for the UI element but a
// single position for the plain object, with two decimals in both.
TEST_F(EntryTest, PositionPlaysWriteTheirLogLines) {
    UIAnimationEvent e = linearEntry();
    e.Move.enabled = true;
    e.Move.Move = {200.f, 10.f, 0.f};
    player("Canvas/Element").PlayTween(e, "", "");
    EXPECT_TRUE(log.contains(" Current (0.00, 0.00, 0.00)"));
    EXPECT_TRUE(log.contains(" Target (200.00, 10.00, 0.00)"));
    player("Prop").PlayTween(e, "", "");
    EXPECT_TRUE(log.contains(" Position (200.00, 10.00, 0.00)"));
}

// ---- timing ----

struct TimingCase {
    const char* name;
    TimeBase base;
    // Both are set in each case, and the one that the base does not choose would give a clearly
    // different duration. In the Speed case 200 units at 50 a second take 4 s, while the unused
    // time says 9.
    float time, speed;
    double endsAt;  // seconds until the UI element reaches x 200
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class TimingTest : public EntryTest, public ::testing::WithParamInterface<TimingCase> {};

// The end is bracketed from both sides. A tenth of a second early the element is at 190 in the
// Time case and at 195 in the Speed case, and 0.05 s after the end it must be exactly on 200.
TEST_P(TimingTest, TheEntryLastsItsTimeOrItsDistanceOverItsSpeed) {
    const TimingCase& c = GetParam();
    UIAnimationEvent e = linearEntry(c.time);
    e.timeBase = c.base;
    e.Speed = c.speed;
    e.Move.enabled = true;
    e.Move.Move = {200.f, 0.f, 0.f};
    auto& el = player("Canvas/Element");
    auto& rect = on<RectTransform>("Canvas/Element");
    el.PlayTween(e, "", "");
    runSeconds(c.endsAt - 0.1);
    EXPECT_LT(rect.anchoredPosition.x, 199.f);
    runSeconds(0.15);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 200.f);
}

INSTANTIATE_TEST_SUITE_P(Bases, TimingTest,
                         ::testing::Values(TimingCase{"Time", TimeBase::time, 2.f, 1.f, 2.0},
                                           TimingCase{"Speed", TimeBase::speed, 9.f, 50.f, 4.0}),
                         [](const auto& p) { return std::string(p.param.name); });

struct LoopCase {
    const char* name;
    // Passed to the entry as the bare number. The table below pairs 1 with restarting and 2 with
    // running back and forth.
    int loopType;
    // x at 1.25 s (inside the first loop delay), 2.0 s (half-way through cycle 2) and 2.75 s
    // (in the second delay, on the start of cycle 3).
    float inDelay, halfWay, later;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopTest : public EntryTest, public ::testing::WithParamInterface<LoopCase> {};

// The timeline is cycle 1 from 0 to 1 s, a delay to 1.5 s, cycle 2 to 2.5 s and a delay to 3 s. In
// the first delay Restart is already back at 0 while PingPong waits at 100. In the second both
// read 0, as PingPong has just run back.
TEST_P(LoopTest, CyclesRepeatWithTheLoopDelayBetweenThem) {
    const LoopCase& c = GetParam();
    UIAnimationEvent e = linearEntry();
    e.loopType = c.loopType;
    e.LoopDelay = 0.5f;
    e.Move.enabled = true;
    e.Move.Move = {100.f, 0.f, 0.f};
    auto& rect = on<RectTransform>("Canvas/Element");
    player("Canvas/Element").PlayTween(e, "", "");
    runSeconds(1.25);
    EXPECT_NEAR(rect.anchoredPosition.x, c.inDelay, 0.5f);
    runSeconds(0.75);
    // Here the object is moving at 100 units a second, so one 1/60 s frame is worth 1.7 units.
    // With a tolerance of 0.5, a loop that starts a frame late fails.
    EXPECT_NEAR(rect.anchoredPosition.x, c.halfWay, 0.5f);
    runSeconds(0.75);
    EXPECT_NEAR(rect.anchoredPosition.x, c.later, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Types, LoopTest,
                         ::testing::Values(LoopCase{"Restart", 1, 0.f, 50.f, 0.f},
                                           LoopCase{"PingPong", 2, 100.f, 50.f, 0.f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EntryTest, TheCallbacksBelongToTheFirstEnabledPropertyOnly) {
    // Speed base: the rotation needs 1 s, the fade a hundredth of that. A completion at the
    // fade's end would mean the callbacks sat on the wrong tween.
    UIAnimationEvent e = linearEntry();
    e.timeBase = TimeBase::speed;
    // The rotation covers 90 degrees at 90 a second and takes 1 s. The fade covers an alpha
    // distance of 1 at the same speed and is over after 1/90 s.
    e.Speed = 90.f;
    e.Rotate.enabled = true;
    e.Rotate.Rotate = {0.f, 0.f, 90.f};
    e.Fade.enabled = true;
    e.Fade.Alpha = 0.f;
    auto& probe = on<CallbackProbe>("Canvas/Probe");
    probe.PlayTween(e, "Started", "Completed");
    runSeconds(0.1);
    EXPECT_FLOAT_EQ(on<Image>("Canvas/Probe").color.a, 0.f) << "the fade is over";
    EXPECT_EQ(probe.calls, Strings({"Started"}));
    runSeconds(1.0);
    EXPECT_EQ(probe.calls, Strings({"Started", "Completed"}));
    // The stamp is engine time and not time since the call, so this relies on the play starting at
    // about time 0.
    EXPECT_NEAR(probe.completedAt, 1.0, 0.05);
}

TEST_F(EntryTest, RealTimeEntriesPlayWhileTheGameIsPaused) {
    engine.time().setTimeScale(0.f);
    // The scaled entry comes first and must stay at 0, then the real-time one must arrive on the
    // same element.
    for (bool realTime : {false, true}) {
        auto& el = player("Canvas/Element");
        // The first pass leaves an unfinished tween behind, since its time stands still, so each
        // pass resets the player before it plays.
        el.ResetAll();
        UIAnimationEvent e = linearEntry(0.5f);
        e.IgnoreTimeScale = realTime;
        e.Move.enabled = true;
        e.Move.Move = {100.f, 0.f, 0.f};
        el.PlayTween(e, "", "");
        runSeconds(1.0);
        EXPECT_FLOAT_EQ(on<RectTransform>("Canvas/Element").anchoredPosition.x, realTime ? 100.f : 0.f)
            << "IgnoreTimeScale " << realTime;
    }
}

// The same entry gives false on Prop and true on Element, so the result depends on the object as
// well as on what is enabled. A caller that waits for a callback has to look at it.
TEST_F(EntryTest, APlayOfNothingReportsThatNoTweenCarriesTheCallbacks) {
    UIAnimationEvent sizeOnly = linearEntry();
    sizeOnly.sizeDelta.enabled = true;
    EXPECT_FALSE(player("Prop").PlayTween(sizeOnly, "", "")) << "a plain object has no rectangle";
    EXPECT_TRUE(player("Canvas/Element").PlayTween(sizeOnly, "", ""));
}

// ---- visual parts and the captured state ----

TEST_F(EntryTest, AnObjectWithoutVisualPartsReadsWhiteAndMinusOne) {
    auto& bare = player("Bare");
    // White and -1 are the fallbacks. An alpha of -1 lies outside 0 to 1, so it cannot be mistaken
    // for a fully transparent part.
    EXPECT_EQ(bare.GetUIComponentColor(), Color::white());
    EXPECT_FLOAT_EQ(bare.GetUIComponentAlpha(), -1.f);
    // With no visual part to write to, there is nothing to compare afterwards. These two calls
    // only have to return normally.
    bare.FadeUpdate(0.5f);
    bare.ColorUpdate(Color::black());
    EXPECT_FALSE(bare.ifContainsRectTransform());
}

TEST_F(EntryTest, FadeUpdateKeepsTheColourAndTheGroupTakesTheFade) {
    on<Image>("Canvas/Element").color = {0.2f, 0.4f, 0.6f, 1.f};
    player("Canvas/Element").FadeUpdate(0.5f);
    // The outer parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(on<Image>("Canvas/Element").color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    player("Canvas/Group").FadeUpdate(0.5f);
    EXPECT_FLOAT_EQ(on<CanvasGroup>("Canvas/Group").alpha, 0.5f);
    EXPECT_FLOAT_EQ(on<Image>("Canvas/Group").color.a, 1.f) << "the group fades, not its image";
}

// At half a second the element is at x 50 and scale 1.5, so a restore to 0 and 1 cannot be
// confused with either end of the play.
TEST_F(EntryTest, SwitchingOffHalfWayStopsAndPutsBackTheCapturedState) {
    UIAnimationEvent e = linearEntry();
    e.Move.enabled = true;
    e.Move.Move = {100.f, 0.f, 0.f};
    e.Scale.enabled = true;
    e.Scale.Scale = Vec3(2.f);
    player("Canvas/Element").PlayTween(e, "", "");
    runSeconds(0.5);
    GameObject& el = *find("Canvas/Element");
    // The values are checked straight after this call, so the restore belongs to the switching off
    // itself and not to a later frame.
    el.setActive(false);
    EXPECT_FLOAT_EQ(on<RectTransform>("Canvas/Element").anchoredPosition.x, 0.f);
    EXPECT_FLOAT_EQ(el.transform().localScale().x, 1.f);
    el.setActive(true);
    // The play had half a second left. Running a full one shows that switching on again does not
    // resume it.
    runSeconds(1.0);
    EXPECT_FLOAT_EQ(on<RectTransform>("Canvas/Element").anchoredPosition.x, 0.f) << "the tween was stopped";
    EXPECT_FLOAT_EQ(el.transform().localScale().x, 1.f);
}

// The delay runs from 0 to 1 s and the play from 1 to 2 s. At 0.95 s the element still stands at
// 300, and at 2.05 s it is back at 0.
TEST_F(EntryTest, AStartDelayHoldsAFromPositionAtTheConfiguredValue) {
    UIAnimationEvent e = linearEntry();
    e.StartDelay = 1.f;
    e.Move.enabled = true;
    e.Move.Method = AnimationMethod::From;
    e.Move.Move = {300.f, 0.f, 0.f};
    player("Canvas/Element").PlayTween(e, "", "");
    auto& rect = on<RectTransform>("Canvas/Element");
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 300.f);
    runSeconds(0.95);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 300.f);
    runSeconds(1.1);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 0.f);
}

// Bad numbers must not cost the caller the play: the call still reports a tween, and the element
// ends on its target after one pass of 1 s.
TEST_F(EntryTest, BadEaseAndLoopNumbersAreLoggedAndPlayPlainly) {
    UIAnimationEvent e = linearEntry();
    e.easeType = 99;
    e.loopType = 7;
    e.Move.enabled = true;
    e.Move.Move = {100.f, 0.f, 0.f};
    EXPECT_TRUE(player("Canvas/Element").PlayTween(e, "", ""));
    EXPECT_TRUE(log.contains("ease 99 is not a curve"));
    EXPECT_TRUE(log.contains("loop type 7"));
    runSeconds(1.1);
    EXPECT_FLOAT_EQ(on<RectTransform>("Canvas/Element").anchoredPosition.x, 100.f);
}

}  // namespace
}  // namespace hw::test
