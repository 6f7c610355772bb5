// The motion and visibility components: how they move, scale, slide, fade, switch and destroy
// their objects, what a paused game does to them, and the singleton base.

#include <gtest/gtest.h>

#include <functional>

#include "UiKitFixture.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/kit/Fader.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestSupport.h"
#include "uikit/AnimObjsDelay.h"
#include "uikit/BlackOut.h"
#include "uikit/CameraEffects_ReadSettings.h"
#include "uikit/DisableOnDisable.h"
#include "uikit/EnableWhenAllEnable.h"
#include "uikit/FadeInOutAdvanced.h"
#include "uikit/GenericSingletonClass.h"
#include "uikit/ImageAlphaHitThreshold.h"
#include "uikit/OnEnableFalse.h"
#include "uikit/RotateLoop.h"
#include "uikit/ScaleUpDown.h"
#include "uikit/ScaleUpWithSound.h"
#include "uikit/UI_SlideIn.h"
#include "uikit/destroyAfter.h"

namespace hw::test {
namespace {

// The dot product of two unit quaternions is the cosine of half the angle between them, so the
// limit is halved too: 2 degrees gives cos(1 degree), about 0.99985. The absolute value is needed
// because q and -q are the same rotation.
bool sameRotation(const Quat& a, const Quat& b, float degrees = 2.f) {
    return std::abs(glm::dot(a, b)) > std::cos(glm::radians(degrees) / 2.f);
}

// ---- RotateLoop ----

struct SpinCase {
    const char* name;
    // JSON text that is pasted in behind the Speed field, so it must be a complete member without
    // a comma of its own.
    const char* flags;
    // The expected rotation after a quarter turn, from the start rotation.
    std::function<Quat(const Quat&)> expected;
};

void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class RotateLoopTest : public UiKitTest, public ::testing::WithParamInterface<SpinCase> {};

// The sign starts tilted about two axes because, from an unturned start, a turn about its own axis
// and one about the world's would give the same result. At 90 degrees a second, one second makes
// the quarter turn.
TEST_P(RotateLoopTest, XTurnsWithTheObjectsTiltYAndZStayTheWorlds) {
    const SpinCase& c = GetParam();
    load(std::string(R"([{"name": "Sign", "rotation": [30, 0, 20], "components": [
                           {"type": "RotateLoop", "fields": {"Speed": 90, )") +
         c.flags + "}}]}]");
    const Quat start = find("Sign")->transform().rotation();
    runSeconds(1.0);
    EXPECT_TRUE(sameRotation(find("Sign")->transform().rotation(), c.expected(start)));
}

// The order of the products carries the rule: q * turn rotates about the object's own axis, and
// turn * q about the world's. The X case uses the first, and Y and Z the second.
const float kQuarter = glm::radians(90.f);
INSTANTIATE_TEST_SUITE_P(
    Axes, RotateLoopTest,
    ::testing::Values(SpinCase{"X", R"("RotateX": true)",
                               [](const Quat& q) { return q * glm::angleAxis(kQuarter, Vec3(1, 0, 0)); }},
                      SpinCase{"Y", R"("RotateY": true)",
                               [](const Quat& q) { return glm::angleAxis(kQuarter, Vec3(0, 1, 0)) * q; }},
                      SpinCase{"Z", R"("RotateZ": true)",
                               [](const Quat& q) { return glm::angleAxis(kQuarter, Vec3(0, 0, 1)) * q; }}),
    [](const auto& p) { return std::string(p.param.name); });

// The sign has turned about 45 degrees when it is switched off. Another second of turning would
// add 90, far beyond the half degree allowed, so a loop that resumed would be caught.
TEST_F(UiKitTest, RotateLoopStaysStillOnceSwitchedOffAndOnAgain) {
    load(
        R"([{"name": "Sign", "components": [{"type": "RotateLoop", "fields": {"Speed": 90, "RotateY": true}}]}])");
    runSeconds(0.5);
    GameObject& sign = *find("Sign");
    sign.setActive(false);
    sign.setActive(true);
    const Quat held = sign.transform().rotation();
    runSeconds(1.0);
    EXPECT_TRUE(sameRotation(sign.transform().rotation(), held, 0.5f));
}

// ---- a paused game ----

struct PauseCase {
    const char* name;
    const char* objects;
    // Returns one number that changes while the component moves its object. For the rotations that
    // is a quaternion component and not an angle, which is enough to tell moving from resting.
    std::function<float(UiKitTest&)> read;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

// Makes find public here, as the fixture keeps it for derived classes.
class PausedMotionTest : public UiKitTest, public ::testing::WithParamInterface<PauseCase> {
public:
    using UiKitTest::find;
};

TEST_P(PausedMotionTest, NothingMovesAtTimeScaleZeroAndMovesAgainAfter) {
    const PauseCase& c = GetParam();
    // Time is stopped before the load, so the components also start up while paused.
    engine.time().setTimeScale(0.f);
    loadCanvas(c.objects);
    // A few frames let each component take up its start state, such as a scale or an offset,
    // before the value to hold is read.
    runSeconds(0.1);
    const float held = c.read(*this);
    runSeconds(1.0);
    EXPECT_FLOAT_EQ(c.read(*this), held) << "frame time is zero while paused";
    engine.time().setTimeScale(1.f);
    runSeconds(0.2);
    // Asks only for a change, because the components move at different rates and share no expected
    // value.
    EXPECT_NE(c.read(*this), held);
}

INSTANTIATE_TEST_SUITE_P(
    Components, PausedMotionTest,
    ::testing::Values(
        PauseCase{
            "RotateLoop",
            R"([{"name": "O", "components": [{"type": "RotateLoop", "fields": {"Speed": 90, "RotateY": true}}]}])",
            [](UiKitTest& f) { return f.engine.find("Canvas/O")->transform().rotation().y; }},
        PauseCase{
            "RotationToandFro",
            R"([{"name": "O", "components": [{"type": "RotationToandFro", "fields": {"Rotation": [0, 0, 40], "AnimationTime": 1}}]}])",
            [](UiKitTest& f) { return f.engine.find("Canvas/O")->transform().localRotation().z; }},
        PauseCase{"ScaleUpWithSound", R"([{"name": "O", "components": [{"type": "ScaleUpWithSound"}]}])",
                  [](UiKitTest& f) { return f.engine.find("Canvas/O")->transform().localScale().x; }},
        PauseCase{"UI_SlideIn",
                  R"([{"name": "O", "components": [{"type": "RectTransform"}, {"type": "UI_SlideIn"}]}])",
                  [](UiKitTest& f) {
                      // The slide type is left at its default, which has to be a vertical one for
                      // y to change.
                      return test::require<RectTransform>(f.engine, "Canvas/O").anchoredPosition.y;
                  }}),
    [](const auto& p) { return std::string(p.param.name); });

// The arm goes from 10 to 50 degrees, so half-way is 30. AnimationTime covers one direction only:
// it is at 50 after one second and back at 10 after two.
TEST_F(UiKitTest, RotationToandFroSwingsToItsRotationAndBack) {
    load(R"([{"name": "Arm", "rotation": [0, 0, 10], "components": [
               {"type": "RotationToandFro", "fields": {"Rotation": [0, 0, 50], "AnimationTime": 1}}]}])");
    // The tween starts on the frame after the first run.
    runSeconds(0.5 + 1.0 / 60);
    const float mid = find("Arm")->transform().localEulerAngles().z;
    EXPECT_NEAR(mid, 30.f, 1.f) << "cubic in-out is half-way at half the time";
    runSeconds(0.5);
    EXPECT_NEAR(find("Arm")->transform().localEulerAngles().z, 50.f, 0.5f);
    runSeconds(1.0);
    EXPECT_NEAR(find("Arm")->transform().localEulerAngles().z, 10.f, 0.5f);
}

// ---- ScaleUpDown ----

struct BreathCase {
    const char* name;
    // JSON members for the component. With none given, the defaults are tested.
    const char* fields;
    double at;
    float scale;
};

void PrintTo(const BreathCase& c, std::ostream* os) { *os << c.name; }

class ScaleUpDownTest : public UiKitTest, public ::testing::WithParamInterface<BreathCase> {};

// With the defaults the scale rises from 1 to 1.1 in the first second and falls back in the next,
// at an even rate, so 1.5 s reads 1.05.
TEST_P(ScaleUpDownTest, TheScaleFollowsGameTime) {
    const BreathCase& c = GetParam();
    load(std::string(R"([{"name": "Hint", "components": [{"type": "ScaleUpDown", "fields": {)") + c.fields +
         "}}]}]");
    runSeconds(c.at);
    const Vec3 s = find("Hint")->transform().localScale();
    EXPECT_NEAR(s.x, c.scale, 1e-3f);
    // Exact equality, as the same number is meant to go to the axes and not a separately computed
    // one.
    EXPECT_EQ(s.x, s.z);
}

// The last two cases have no positive swing, so the scale rests at its target: 2 where one is set,
// and 1 where the default applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleUpDownTest,
    ::testing::Values(BreathCase{"UpAtOneSecond", "", 1.0, 1.1f}, BreathCase{"HalfWayDown", "", 1.5, 1.05f},
                      BreathCase{"BackAtTwo", "", 2.0, 1.0f},
                      BreathCase{"NoSwing", R"("length": 0, "targetScale": 2)", 1.5, 2.f},
                      BreathCase{"NegativeSwing", R"("length": -1)", 1.5, 1.f}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- ScaleUpWithSound ----

class GrowTest : public UiKitTest {
protected:
    // Badge is loaded inactive, so the growth begins when a test switches it on and the test can
    // change fields before that.
    void SetUp() override {
        load(
            R"([{"name": "Ding", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
                 {"name": "Badge", "active": false, "components": [
                    {"type": "ScaleUpWithSound", "fields": {"audioSource": "/Ding", "targetScale": [2, 2, 2]}}]}])");
        // Five seconds of silence outlast the tests, so a sound that was started is still playing
        // when it is checked. With playOnAwake off, it can only have been started on purpose.
        on<AudioSource>("Ding").clip = AudioClip::silent("Ding", 5.f);
    }
    GameObject& badge() { return *find("Badge"); }
    bool ding() { return on<AudioSource>("Ding").isPlaying(); }
};

TEST_F(GrowTest, GrowsFromNothingInHalfASecondThenPlaysItsSound) {
    badge().setActive(true);
    // Read before a frame has run, so the shrinking has to happen while the badge is being
    // switched on. Otherwise it would flash up at its old size.
    EXPECT_LT(badge().transform().localScale().x, 0.1f);
    runSeconds(0.25);
    EXPECT_NEAR(badge().transform().localScale().x, 1.f, 0.1f);
    EXPECT_FALSE(ding());
    // The total is now 0.55 s, just past the half second of growth, and the sound may start only
    // once the full scale of 2 is reached.
    runSeconds(0.3);
    EXPECT_FLOAT_EQ(badge().transform().localScale().x, 2.f);
    EXPECT_TRUE(ding());
}

TEST_F(GrowTest, NoSpeedShowsItAtFullSizeAtOnce) {
    // Set while the badge is still inactive, so the component sees the 0 when it is switched on.
    test::require<ScaleUpWithSound>(badge()).scaleSpeed = 0.f;
    badge().setActive(true);
    // No frame runs between switching on and these checks: without a usable speed there is no
    // growth to wait for, so both the full size and the sound come at once.
    EXPECT_FLOAT_EQ(badge().transform().localScale().x, 2.f);
    EXPECT_TRUE(ding());
    EXPECT_TRUE(log.contains("scaleSpeed 0 is not above 0"));
}

// ---- FadeInOutAdvanced ----

class FadeTest : public UiKitTest {
protected:
    // The tip starts at alpha 0 and its Fader follows game time, so fades and delays run on one
    // clock. The fields argument goes into FadeInOutAdvanced and may be empty.
    void loadTip(const std::string& fields) {
        loadCanvas(
            R"([{"name": "Tip", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "fields": {"alpha": 0}},
                        {"type": "Fader", "fields": {"duration": 0.25, "unscaledTime": false}},
                        {"type": "FadeInOutAdvanced", "fields": {)" +
            fields + "}}]}]");
    }
    Fader& fader() { return on<Fader>("Canvas/Tip"); }
    // 'i' fading in, 'o' fading out, '-' neither.
    char state() { return fader().fadeIn ? 'i' : fader().fadeOut ? 'o' : '-'; }
};

struct FadeCountCase {
    int count;
    std::string timeline;  // the state each half second from 0.25 s to 6.75 s
};

void PrintTo(const FadeCountCase& c, std::ostream* os) {
    *os << "count " << testing::PrintToString(c.count);
    *os << ", timeline " << testing::PrintToString(c.timeline);
}

class FadeCountTest : public FadeTest, public ::testing::WithParamInterface<FadeCountCase> {};

// Samples fall at 0.25, 0.75, 1.25 s and so on, midway between the half seconds on which the state
// changes, so a frame more or less cannot alter the string. For a count of 2 the second fade-in
// comes at 4 s and shows from the sample at 4.25 s.
TEST_P(FadeCountTest, FadesInCountTimesAtLeastOnce) {
    loadTip("\"Count\": " + std::to_string(GetParam().count));
    std::string seen;
    runSeconds(0.25);
    for (int i = 0; i < 14; ++i) {
        // The fade-in flag counts as 'i' for the whole visible time, not just for the quarter
        // second that the fade takes. That is why four samples in a row read 'i'.
        seen += state();
        runSeconds(0.5);
    }
    // Fade-in at 1 s, visible for 2 s, fade-out at 3 s, the next fade-in 1 s later.
    EXPECT_EQ(seen, GetParam().timeline);
}

// A count of 0 must give the same timeline as 1: one fade-in, then faded out for good.
INSTANTIATE_TEST_SUITE_P(Counts, FadeCountTest,
                         ::testing::Values(FadeCountCase{0, "--iiiioooooooo"},
                                           FadeCountCase{1, "--iiiioooooooo"},
                                           FadeCountCase{2, "--iiiiooiiiioo"}));

TEST_F(FadeTest, FadingInMakesTheTipVisible) {
    loadTip("");
    // Guards the premise of the test. If the default were already Content, the check after the
    // fade-in would pass without the component having set the style.
    ASSERT_EQ(fader().style, FadeStyle::Overlay) << "the fader's default, in which fading in hides";
    // The fade-in starts at 1 s and takes 0.25 s, so the tip is fully shown at 1.5 s. The fade-out
    // starts at 3 s and is over well before the next look at 3.5 s.
    runSeconds(1.5);
    EXPECT_EQ(fader().style, FadeStyle::Content);
    EXPECT_FLOAT_EQ(on<CanvasGroup>("Canvas/Tip").alpha, 1.f) << "visible while shown";
    runSeconds(2.0);
    EXPECT_FLOAT_EQ(on<CanvasGroup>("Canvas/Tip").alpha, 0.f) << "gone after the fade-out";
}

// The fade-out begins at 3 s and FadeDuration adds 0.5, so the object goes at 3.5 s. Being alive
// at 3.4 s shows that the Fader's own 0.25 s is not the time that counts.
TEST_F(FadeTest, SelfDestructRemovesTheObjectAFadeDurationAfterTheFadeOut) {
    loadTip(R"("SelfDestructAfter": true, "FadeDuration": 0.5)");
    runSeconds(3.4);
    ASSERT_NE(find("Canvas/Tip"), nullptr);
    runSeconds(0.2);
    EXPECT_EQ(find("Canvas/Tip"), nullptr);
}

// Four seconds take in both the fade-in at 1 s and the fade-out at 3 s, so each step that would
// use the Fader is passed without one.
TEST_F(FadeTest, WithoutAFaderItSaysSoAndRunsOn) {
    loadCanvas(R"([{"name": "Tip", "components": [{"type": "FadeInOutAdvanced"}]}])");
    runSeconds(4.0);
    EXPECT_TRUE(log.contains("'Canvas/Tip': the object has no Fader"));
}

// ---- UI_SlideIn ----

struct SlideCase {
    SlideType type;
    Vec2 start;  // from the rest position (100, 50) on a 1080 x 1920 screen
};

void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << "type " << int(c.type) << ", start (" << c.start.x << ", " << c.start.y << ")";
}

class SlideTest : public UiKitTest, public ::testing::WithParamInterface<SlideCase> {
protected:
    // The screen size is set before the canvas loads, and the expected offsets are whole screens
    // of 1080 and 1920, which needs one canvas unit to equal one pixel here. The sheet stays
    // inactive until the test has chosen its direction.
    void SetUp() override {
        engine.system<Screen>().setSize(1080, 1920);
        loadCanvas(R"([{"name": "Sheet", "active": false, "components": [
                         {"type": "RectTransform", "fields": {"anchoredPosition": [100, 50]}},
                         {"type": "UI_SlideIn"}]}])");
    }
    Vec2 position() { return on<RectTransform>("Canvas/Sheet").anchoredPosition; }
};

TEST_P(SlideTest, StartsAScreenAwayFromItsRestAndArrivesSmoothly) {
    test::require<UI_SlideIn>(*find("Canvas/Sheet")).slideType = GetParam().type;
    find("Canvas/Sheet")->setActive(true);
    const Vec2 rest{100.f, 50.f};
    const Vec2 start = rest + GetParam().start;
    // Checked before a frame has run: the sheet must already be off its rest position when it is
    // switched on, or it would show there for a moment.
    EXPECT_EQ(position(), start);
    runSeconds(0.05);
    // The distance covered in the first 0.05 s, to be compared with an equally long stretch in the
    // middle.
    const float early = glm::length(position() - start);
    runSeconds(0.2);
    EXPECT_NEAR(glm::length(position() - rest), glm::length(GetParam().start) / 2, 1.f)
        << "half-way at half the time";
    const Vec2 before = position();
    runSeconds(0.05);
    const float middle = glm::length(position() - before);
    // At an even speed both stretches would be equally long, so a factor of three rules out a
    // linear slide.
    EXPECT_LT(early, middle / 3) << "slow at the start";
    // The steps add up to 0.5 s, the length of the slide, and the sheet must land exactly on its
    // rest position and not merely near it.
    runSeconds(0.2);
    EXPECT_EQ(position(), rest);
}

INSTANTIATE_TEST_SUITE_P(Types, SlideTest,
                         ::testing::Values(SlideCase{SlideType::FromBottom, {0, -1920}},
                                           SlideCase{SlideType::FromTop, {0, 1920}},
                                           SlideCase{SlideType::FromLeft, {-1080, 0}},
                                           SlideCase{SlideType::FromRight, {1080, 0}}));

TEST_F(UiKitTest, ASlideMeasuresTheScreenInItsCanvasUnits) {
    // A 1920 x 1080 layout on the 1280 x 720 headless screen: one screen is 1920 units wide.
    load(
        R"([{"name": "Canvas", "components": [{"type": "Canvas", "fields": {"matchWidthOrHeight": 0}}], "children": [
               {"name": "Sheet", "components": [{"type": "RectTransform"}, {"type": "UI_SlideIn", "fields": {"slideType": "FromLeft"}}]}]}])");
    // The canvas scale is 1280 / 1920, or two thirds, so 1280 pixels make 1920 units. An offset
    // measured in pixels would give -1280 and leave a third of the way uncovered.
    EXPECT_NEAR(on<RectTransform>("Canvas/Sheet").anchoredPosition.x, -1920.f, 0.5f);
}

// ---- ArrangeChildrenInLine ----

TEST_F(UiKitTest, ArrangeChildrenInLinePutsChildrenAtEvenSteps) {
    // The step is not set, so the default of 2 along x applies: 1, 3 and 5, with y and z taken
    // from the start position. B has a position of its own to show that it is overwritten.
    load(
        R"([{"name": "Row", "components": [{"type": "ArrangeChildrenInLine", "fields": {"startPosition": [1, 2, 3]}}],
              "children": [{"name": "A"}, {"name": "B", "position": [9, 9, 9]}, {"name": "C"}]}])");
    for (const auto& [path, x] : {std::pair{"Row/A", 1.f}, std::pair{"Row/B", 3.f}, std::pair{"Row/C", 5.f}})
        EXPECT_EQ(find(path)->transform().localPosition(), Vec3(x, 2.f, 3.f)) << path;
}

// ---- AnimObjsDelay ----

class SequenceTest : public UiKitTest {
protected:
    // Intro is loaded inactive, so a test decides when the sequence begins. The sources have
    // playOnAwake off, so a sound heard later was started by the sequence.
    void SetUp() override {
        load(R"([{"name": "Truck", "components": [{"type": "Animator"}]},
                 {"name": "Cam", "components": [{"type": "Animator"}]},
                 {"name": "Reverse", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
                 {"name": "Brake", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
                 {"name": "Attach", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
                 {"name": "Intro", "active": false, "components": [{"type": "AnimObjsDelay", "fields": {
                    "TrucksObj": "/Truck", "CamObj": "/Cam", "ReverseSound": "/Reverse",
                    "BrakeSound": "/Brake", "TrailerAttachSound": "/Attach"}}]}])");
        // The clips are far longer than the tests run, so isPlaying remains true from the start of
        // a sound until the check.
        for (const char* s : {"Reverse", "Brake", "Attach"})
            on<AudioSource>(s).clip = AudioClip::silent(s, 20.f);
    }
    bool animating() { return on<Animator>("Truck").enabled() && on<Animator>("Cam").enabled(); }
    // The voice id serves as a mark of one particular start: if it is unchanged between two
    // readings, the sound was not started again in between.
    uint64_t starts(const char* sound) { return on<AudioSource>(sound).voiceId(); }
};

// The animators are held as soon as Intro is switched on. At 0.55 s they run along with the
// reverse sound, and by 6.05 s the brake and attach sounds have joined.
TEST_F(SequenceTest, HoldsTheAnimationsThenStartsThemWithTheSounds) {
    find("Intro")->setActive(true);
    EXPECT_FALSE(on<Animator>("Truck").enabled());
    EXPECT_FALSE(on<Animator>("Cam").enabled());
    runSeconds(0.55);
    EXPECT_TRUE(animating());
    EXPECT_TRUE(on<AudioSource>("Reverse").isPlaying());
    EXPECT_FALSE(on<AudioSource>("Brake").isPlaying());
    runSeconds(5.5);
    EXPECT_TRUE(on<AudioSource>("Brake").isPlaying());
    EXPECT_TRUE(on<AudioSource>("Attach").isPlaying());
}

// The sequence is switched on at 0 and again at 0.3 s. It already runs at 0.6 s, so it keeps the
// first start's time, and a second one would trail it by 0.3 s.
TEST_F(SequenceTest, SwitchedOnAgainWithinItsDelaysItPlaysEachPartOnce) {
    find("Intro")->setActive(true);
    runSeconds(0.3);
    find("Intro")->setActive(false);
    find("Intro")->setActive(true);
    runSeconds(0.3);
    const uint64_t reverse = starts("Reverse");
    EXPECT_TRUE(animating());
    // Takes the time to 1.0 s, beyond the point at which a start counted from the second switch-on
    // would come.
    runSeconds(0.4);
    EXPECT_EQ(starts("Reverse"), reverse) << "no second StartAnimNow";
    runSeconds(5.3);
    const uint64_t brake = starts("Brake");
    EXPECT_TRUE(on<AudioSource>("Brake").isPlaying());
    // Half a second is longer than the 0.3 s by which a second run would trail the first.
    runSeconds(0.5);
    EXPECT_EQ(starts("Brake"), brake) << "no second PlayBrakeSound";
}

// The sequence is run past its delays with nothing assigned, so its later steps also meet the
// missing objects and have to report them and carry on.
TEST_F(UiKitTest, AnimObjsDelayWithoutItsObjectsSaysWhatIsMissing) {
    load(R"([{"name": "Intro", "components": [{"type": "AnimObjsDelay"}]}])");
    runSeconds(6.5);
    EXPECT_TRUE(log.contains("TrucksObj has no Animator"));
    EXPECT_TRUE(log.contains("BrakeSound is not set"));
}

// ---- switching on and off ----

// Counts its object's switch-ons.
class EnableCounter : public Component {
public:
    // Static, so the count can still be read after the component, its scene or its whole engine is
    // gone.
    static inline int enables = 0;
    void onEnabled() override { ++enables; }
};

class SwitchTest : public UiKitTest {
protected:
    // The type has to be known before a test loads a scene that names it. The count is cleared
    // here because a static would carry over from the test before.
    SwitchTest() {
        TypeRegistry::instance().component<EnableCounter>("EnableCounter");
        EnableCounter::enables = 0;
    }
};

// Despite its name, the component switches the listed objects on when its own object goes off. The
// null entry stands for an empty slot, which must be skipped.
TEST_F(SwitchTest, DisableOnDisableSwitchesItsObjectsOnWhenSwitchedOff) {
    load(R"([{"name": "Cover", "active": false, "components": [{"type": "EnableCounter"}]},
             {"name": "Curtain", "components": [{"type": "DisableOnDisable", "fields": {"ToDisable": ["/Cover", null]}}]}])");
    find("Curtain")->setActive(false);
    EXPECT_TRUE(find("Cover")->activeSelf());
}

// Unloading a scene also disables its objects, which looks much like a switch-off. The component
// has to tell the two apart, or it would wake objects in the middle of their removal.
TEST_F(SwitchTest, DisableOnDisableSwitchesNothingOnWhileItsSceneIsUnloaded) {
    engine.scenes().addToBuildList({"Empty", {}, [](Engine&) {}});
    // The curtain goes first, while the cover is still there to be switched on.
    load(
        R"([{"name": "Curtain", "components": [{"type": "DisableOnDisable", "fields": {"ToDisable": ["/Cover"]}}]},
             {"name": "Cover", "active": false, "components": [{"type": "EnableCounter"}]}])");
    ASSERT_TRUE(engine.scenes().load("Empty"));
    engine.step();
    EXPECT_EQ(EnableCounter::enables, 0);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

// The engine lives in an inner scope, so it is torn down before the count is read. The curtain is
// destroyed with it and must not switch the cover on along the way.
TEST_F(SwitchTest, DisableOnDisableSwitchesNothingOnWhenTheEngineCloses) {
    {
        Engine closing{headlessConfig()};
        std::string error;
        ASSERT_TRUE(loadSceneText(closing, R"({"objects": [
            {"name": "Curtain", "components": [{"type": "DisableOnDisable", "fields": {"ToDisable": ["/Cover"]}}]},
            {"name": "Cover", "active": false, "components": [{"type": "EnableCounter"}]}]})",
                                  error))
            << error;
        closing.step();
    }
    EXPECT_EQ(EnableCounter::enables, 0);
}

struct AllOnCase {
    const char* name;
    // A JSON array of object paths that is pasted into the ToCheck field.
    const char* toCheck;
    bool enables;
};

void PrintTo(const AllOnCase& c, std::ostream* os) { *os << c.name; }

class AllOnTest : public UiKitTest, public ::testing::WithParamInterface<AllOnCase> {};

// B is off but its child's own flag is on, so the child counts as on although it is not active in
// the scene. ToEnable begins with an empty slot, and the target behind it must still be reached.
TEST_P(AllOnTest, EnablesItsObjectsOnceEveryCheckedObjectIsOn) {
    load(std::string(
             R"([{"name": "A"}, {"name": "B", "active": false, "children": [{"name": "Child"}]},
                         {"name": "Off", "active": false}, {"name": "Target", "active": false},
                         {"name": "Watcher", "components": [{"type": "EnableWhenAllEnable", "fields": {
                            "ToEnable": [null, "/Target"], "ToCheck": )") +
         GetParam().toCheck + "}}]}]");
    engine.step();
    EXPECT_EQ(find("Target")->activeSelf(), GetParam().enables);
}

// With nothing to check the condition holds at once, as there is no object that could be off.
INSTANTIATE_TEST_SUITE_P(Cases, AllOnTest,
                         ::testing::Values(AllOnCase{"AllOn", R"(["/A"])", true},
                                           AllOnCase{"OneOff", R"(["/A", "/Off"])", false},
                                           AllOnCase{"OwnFlagCounts", R"(["/B/Child"])", true},
                                           AllOnCase{"EmptySlotsSkipped", R"([null, "/A"])", true},
                                           AllOnCase{"NothingToCheck", "[]", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Neither watcher has anything to check, so their condition is met from the first frame. Keeper
// repeats its work each time the target goes off, while Once has SelfDestructAfter set and is gone
// after one step.
TEST_F(UiKitTest, EnableWhenAllEnableKeepsEnablingOrDestroysItself) {
    load(R"([{"name": "Target"},
             {"name": "Keeper", "components": [{"type": "EnableWhenAllEnable", "fields": {"ToEnable": ["/Target"]}}]},
             {"name": "Once", "components": [{"type": "EnableWhenAllEnable", "fields": {"SelfDestructAfter": true}}]}])");
    engine.step();
    EXPECT_EQ(find("Once"), nullptr);
    find("Target")->setActive(false);
    engine.step();
    EXPECT_TRUE(find("Target")->activeSelf()) << "switched on again the next frame";
}

// The call is set at 0 for 4 s, and switching off and on at 2 s neither cancels nor renews it, so
// the notice goes off by 4.05 s.
TEST_F(UiKitTest, OnEnableFalseSwitchesOffFourSecondsAfterTheFirstSwitchOn) {
    load(R"([{"name": "Notice", "components": [{"type": "OnEnableFalse"}]}])");
    GameObject& notice = *find("Notice");
    runSeconds(2.0);
    notice.setActive(false);
    notice.setActive(true);
    runSeconds(2.05);
    EXPECT_FALSE(notice.activeSelf()) << "at the first call's time";
    notice.setActive(true);
    // Had the switch-on at 2 s queued a call of its own, it would have struck at 6 s, well inside
    // this stretch. The new switch-on sets a fresh 4 s, which has not run out after 3.9.
    runSeconds(3.9);
    EXPECT_TRUE(notice.activeSelf()) << "the old call was the only one";
    runSeconds(0.2);
    EXPECT_FALSE(notice.activeSelf());
}

TEST_F(UiKitTest, BlackOutHidesItself) {
    load(R"([{"name": "Black", "components": [{"type": "BlackOut"}]}])");
    on<BlackOut>("Black").HideBO();
    EXPECT_FALSE(find("Black")->activeSelf());
}

// ---- destroying ----

TEST_F(UiKitTest, DestroyAfterCountsOnlyWhileOnAndZeroMeansTheFirstFrame) {
    load(
        R"([{"name": "Toast", "components": [{"type": "destroyAfter", "fields": {"destroyTime": 1}}]},
             {"name": "Flash", "components": [{"type": "destroyAfter", "fields": {"destroyTime": 0}}]}])");
    // A single step is enough for a destroyTime of 0. Toast has used up only one frame of its
    // second.
    engine.step();
    EXPECT_EQ(find("Flash"), nullptr);
    runSeconds(0.5);
    find("Toast")->setActive(false);
    runSeconds(2.0);
    find("Toast")->setActive(true);
    // Toast has now been on for about 0.97 s of its 1 s. Counting the two seconds switched off, it
    // would be gone already, and counting afresh it would outlive the next check.
    runSeconds(0.45);
    ASSERT_NE(find("Toast"), nullptr) << "the time switched off does not count";
    runSeconds(0.1);
    EXPECT_EQ(find("Toast"), nullptr) << "nor does switching on start the count again";
}

// Each object is destroyed while it still has something due: Toast at 3 s, Notice at 4 s, and Tip
// its own removal after the fade-out that began at 1.5 s. The next 5 s run past these times, and
// none of the pending work may complain about its missing object.
TEST_F(UiKitTest, ObjectsDestroyedBeforeTheirDelayEndQuietly) {
    loadCanvas(
        R"([{"name": "Toast", "components": [{"type": "destroyAfter", "fields": {"destroyTime": 3}}]},
                   {"name": "Tip", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "Fader"},
                     {"type": "FadeInOutAdvanced", "fields": {"SelfDestructAfter": true, "VisibleDuration": 0.5}}]},
                   {"name": "Notice", "components": [{"type": "OnEnableFalse"}]}])");
    runSeconds(1.8);
    for (const char* path : {"Canvas/Toast", "Canvas/Tip", "Canvas/Notice"}) engine.destroy(*find(path));
    runSeconds(5.0);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 0);
}

// ---- images and camera effects ----

TEST_F(UiKitTest, ImageAlphaHitThresholdAlwaysAppliesOneHalf) {
    // The field is set to 0.9 so that it differs from the 0.5 expected, which shows that the
    // configured value is not the one applied.
    loadCanvas(R"([{"name": "Round", "components": [{"type": "RectTransform"}, {"type": "Image"},
                     {"type": "ImageAlphaHitThreshold", "fields": {"MinimumThreshold": 0.9}}]},
                   {"name": "Bare", "components": [{"type": "ImageAlphaHitThreshold"}]}])");
    engine.step();
    EXPECT_FLOAT_EQ(on<Image>("Canvas/Round").alphaHitTestMinimumThreshold, 0.5f);
    EXPECT_TRUE(log.contains("'Canvas/Bare': the object has no Image"));
}

class CameraEffectsTest : public UiKitTest, public ::testing::WithParamInterface<int> {};

TEST_P(CameraEffectsTest, OnlyASavedOneSwitchesTheEffectsOffWithinTheFirstFrame) {
    // The parameter -1 stands for no saved value at all. The setting is stored before the load, so
    // the component finds it when it starts.
    if (GetParam() >= 0) engine.savedState().setInt("DontUseCameraEffects", GetParam());
    load(
        R"([{"name": "Camera", "components": [{"type": "PostProcessing"}, {"type": "CameraEffects_ReadSettings"}]}])");
    engine.step();
    // Exactly 1 switches the effects off. Nothing saved, 0 and 2 all leave them on, so this is not
    // a test for any non-zero value.
    EXPECT_EQ(on<PostProcessing>("Camera").enabled(), GetParam() != 1);
}

INSTANTIATE_TEST_SUITE_P(SavedValues, CameraEffectsTest, ::testing::Values(-1, 0, 1, 2));

// ---- singletons ----

class Jukebox : public GenericSingletonClass<Jukebox> {};

class SingletonTest : public UiKitTest {
protected:
    // The instance is static and outlives the engine of each test, so it is cleared here.
    // Otherwise a test would begin with what the one before left behind.
    SingletonTest() {
        TypeRegistry::instance().component<Jukebox>("Jukebox");
        Jukebox::instance.reset();
    }
    // Passing true counts inactive objects too, which the test with the sleeping one relies on.
    int jukeboxes() { return int(engine.findObjectsOfType<Jukebox>(true).size()); }
};

// The scene holds no Jukebox, so the first call has to create one, on an object named after the
// type and marked to survive loads. The second call must return the same pointer and leave the
// count at 1.
TEST_F(SingletonTest, InstanceMakesOneThatSurvivesSceneLoads) {
    Jukebox* box = Jukebox::Instance(engine);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->gameObject().name(), "Jukebox");
    EXPECT_TRUE(box->gameObject().survivesSceneLoad());
    EXPECT_EQ(Jukebox::Instance(engine), box);
    EXPECT_EQ(jukeboxes(), 1);
}

// The first to load keeps its place. The second removes its whole object and not just its
// component, and is gone after one step.
TEST_F(SingletonTest, ASecondOneDestroysItsOwnObject) {
    load(
        R"([{"name": "First", "components": [{"type": "Jukebox"}]}, {"name": "Second", "components": [{"type": "Jukebox"}]}])");
    engine.step();
    EXPECT_EQ(Jukebox::Instance(engine)->gameObject().name(), "First");
    EXPECT_EQ(find("Second"), nullptr);
}

// An inactive component may not have registered itself yet, so Instance has to search inactive
// objects as well before it creates a new one.
TEST_F(SingletonTest, AnInactiveOneIsFoundNotDoubled) {
    load(R"([{"name": "Sleeping", "active": false, "components": [{"type": "Jukebox"}]}])");
    EXPECT_EQ(Jukebox::Instance(engine)->gameObject().name(), "Sleeping");
    EXPECT_EQ(jukeboxes(), 1);
}

TEST_F(SingletonTest, DestroyedItIsForgottenAndAtQuitNoneIsMade) {
    Jukebox* box = Jukebox::Instance(engine);
    engine.destroy(box->gameObject());
    // The step lets the destruction finish, after which the static handle must test as empty and
    // not point at the dead component.
    engine.step();
    EXPECT_FALSE(Jukebox::instance);
    engine.quit();
    // After quit a request returns null, so callers that run during shutdown have to be ready for
    // it. Creating one here would leave a new object in an engine that is closing.
    EXPECT_EQ(Jukebox::Instance(engine), nullptr);
    EXPECT_EQ(jukeboxes(), 0);
}

}  // namespace
}  // namespace hw::test
