// Views, buttons and toggles: when their entries play, in which order the notifications come,
// and the states a view goes through (hidden, showing, looping, hiding).

#include <gtest/gtest.h>

#include "UiKitFixture.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"
#include "uikit/UIButtonAnimationEvents.h"
#include "uikit/UIToggleAnimationEvents.h"
#include "uikit/UIViewAnimationEvents.h"

namespace hw::test {
namespace {

// An even pace makes values in mid-tween predictable: 0.25 s into a half-second growth from 0, the
// scale is about 0.5, well under the 0.9 that some tests ask for. The tests mostly call Show(),
// Hide() or a click, run frames with runSeconds(), and compare the notifications gathered in
// `heard` with an exact list. Their waits are chosen against the half-second steps set below, so a
// change to those times means checking the waits too.
constexpr int kLinear = 21;

// Grows in from nothing, breathes, fades out; each step half a second.
void configureView(UIViewAnimationEvents& v) {
    // The button and toggle tests pass their own components here as well, since those are views
    // too. Fields not set below, such as the loop type, keep their defaults.
    for (UIAnimationEvent* e : {&v.OnShow, &v.Loop, &v.OnHide}) {
        e->Time = 0.5f;
        e->easeType = kLinear;
    }
    // From takes the given value as the start and the object's own value as the end, so a scale of
    // 0 grows to 1. The loop and the hide leave Method at its default and move towards their
    // values, 1.1 and alpha 0.
    v.OnShow.Scale.enabled = true;
    v.OnShow.Scale.Method = AnimationMethod::From;
    v.OnShow.Scale.Scale = Vec3(0.f);
    v.Loop.Scale.enabled = true;
    v.Loop.Scale.Scale = Vec3(1.1f);
    v.OnHide.Fade.enabled = true;
    v.OnHide.Fade.Alpha = 0.f;
}

// Holds a view, a button and a toggle under one canvas, each with StartBehavior DoNothing, so that
// nothing plays until a test asks for it. SetUp() configures and records the panel's view; the
// tests that use the other two configure those themselves.
class ViewTest : public UiKitTest {
protected:
    void SetUp() override {
        loadCanvas(R"([{"name": "Panel", "components": [
                          {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
                          {"type": "Image"}, {"type": "CanvasGroup"},
                          {"type": "UIViewAnimationEvents", "fields": {"StartBehavior": "DoNothing"}}]},
                       {"name": "Play", "components": [
                          {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
                          {"type": "UIButtonAnimationEvents", "fields": {"StartBehavior": "DoNothing"}}]},
                       {"name": "Sound", "components": [
                          {"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle"},
                          {"type": "UIToggleAnimationEvents", "fields": {"StartBehavior": "DoNothing"}}]}])");
        configureView(view());
        // recordEntry() also switches the start and complete events on. A test that wants to hear
        // any other entry has to record it first.
        recordEntry(view().OnShow, "show");
        recordEntry(view().Loop, "loop");
        recordEntry(view().OnHide, "hide");
    }
    // Looked up anew on each call, and the look-up sees inactive objects, so these helpers still
    // work after a hide has switched the panel off. They must not be used once the panel is
    // destroyed.
    UIViewAnimationEvents& view() { return on<UIViewAnimationEvents>("Canvas/Panel"); }
    GameObject& panel() { return *find("Canvas/Panel"); }
    float scale() { return panel().transform().localScale().x; }
    float alpha() { return on<CanvasGroup>("Canvas/Panel").alpha; }
};

TEST_F(ViewTest, ShowLoopAndHideNotifyInOrderAndTheHideSwitchesTheViewOff) {
    view().Show();
    // No frame has run yet. Show() itself must put the view at its start value, or it would appear
    // at full size for a moment.
    EXPECT_FLOAT_EQ(scale(), 0.f) << "the show grows from nothing";
    // 36 frames against a 30-frame show, so the loop has begun by the check. It goes back and
    // forth without an end, which is why no "loop complete" is expected.
    runSeconds(0.6);
    EXPECT_EQ(heard, Strings({"show start", "show complete", "loop start"}));
    EXPECT_TRUE(view().Shown);
    view().Hide();
    runSeconds(0.6);
    EXPECT_EQ(heard, Strings({"show start", "show complete", "loop start", "hide start", "hide complete"}));
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_FALSE(view().Shown);
    EXPECT_FLOAT_EQ(alpha(), 1.f) << "back in its captured state for the next show";
    EXPECT_FLOAT_EQ(scale(), 1.f);
}

TEST_F(ViewTest, ASecondShowDoesNothingAndAShowAfterTheHidePlaysAgain) {
    view().Show();
    runSeconds(0.2);
    // Comes 0.2 s into the half-second show. If it started the show again, that would end at 0.7
    // s, after the check at 0.6 s, and "show start" would be heard twice.
    view().Show();
    runSeconds(0.4);
    EXPECT_EQ(heard, Strings({"show start", "show complete", "loop start"}));
    view().Hide();
    runSeconds(0.6);
    heard.clear();
    view().Show();
    // Checked before any frame runs: the hide switched the panel off, and Show() has to switch it
    // on again within the call.
    EXPECT_TRUE(panel().activeSelf());
    runSeconds(0.6);
    EXPECT_EQ(heard, Strings({"show start", "show complete", "loop start"}));
}

TEST_F(ViewTest, AShowDuringTheHideIsIgnoredAndTheViewFinishesHiding) {
    view().Show();
    runSeconds(0.6);
    view().Hide();
    runSeconds(0.2);
    // The hide is 0.2 s in. The 0.5 s that follow bring it to 0.7 s, past its end at 0.5 s,
    // provided this call neither stops nor restarts it.
    view().Show();
    runSeconds(0.5);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(heard.back(), "hide complete");
}

TEST_F(ViewTest, HideOnASwitchedOffViewDoesNothing) {
    panel().setActive(false);
    // Cleared by hand after the switch-off, so that a true value afterwards could come only from
    // the Hide() call.
    view().DidHide = false;
    view().Hide();
    EXPECT_FALSE(view().DidHide);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ViewTest, HideWithoutAnAnimationSwitchesOffAtOnceWithoutNotifications) {
    view().Show();
    runSeconds(0.6);
    heard.clear();
    // Switches off the whole entry, not just its properties. Hide() then has nothing to play or to
    // announce, and the panel must be off when the call returns, without a frame run.
    view().OnHide.enabled = false;
    view().Hide();
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_TRUE(log.contains("No Animation Enabled"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(ViewTest, ShowWithoutAShowAnimationLoopsAtOnce) {
    view().OnShow.enabled = false;
    view().Show();
    // The loop is not started inside Show() but within the next three frames. With the show entry
    // disabled, its own start and complete are never raised.
    EXPECT_EQ(heard, Strings({}));
    runSeconds(0.05);
    EXPECT_EQ(heard, Strings({"loop start"}));
}

TEST_F(ViewTest, AShowWithoutPropertiesNotifiesAtOnceThenLoops) {
    // The entry stays enabled but has no property to animate. There is no tween to wait for, so
    // start and complete both come inside Show(), and the equally empty loop follows in the same
    // call. A disabled entry, as in the test above, raises neither.
    view().OnShow.Scale.enabled = false;
    view().Loop.Scale.enabled = false;
    view().Show();
    EXPECT_EQ(heard, Strings({"show start", "show complete", "loop start", "loop complete"}));
}

TEST_F(ViewTest, AShowOfPropertiesThatStartNoTweenStillCompletes) {
    // A size animation needs a rectangle; on a plain object it starts nothing, and a view
    // waiting for its completion would stay in showing for good.
    load(R"([{"name": "Plain", "active": false, "components": [
               {"type": "UIViewAnimationEvents", "fields": {"StartBehavior": "DoNothing",
                 "OnShow": {"sizeDelta": {"enabled": true, "Size": [10, 10]}},
                 "OnHide": {"sizeDelta": {"enabled": true, "Size": [0, 0]}}}}]}])");
    auto& plain = test::require<UIViewAnimationEvents>(*find("Plain"));
    recordEntry(plain.OnShow, "show");
    recordEntry(plain.OnHide, "hide");
    plain.Loop.enabled = false;
    plain.Show();
    EXPECT_EQ(heard, Strings({"show start", "show complete"}));
    // The hide's size animation starts nothing either. It must still complete, because the object
    // is switched off at the end of the hide.
    plain.Hide();
    EXPECT_EQ(heard, Strings({"show start", "show complete", "hide start", "hide complete"}));
    EXPECT_FALSE(find("Plain")->activeSelf());
}

TEST_F(ViewTest, ShowOnEnableReplaysTheShowEachTimeTheViewIsSwitchedOn) {
    // The panel is already on, so the new setting first matters at the next switch-on. That is why
    // each round switches the panel off before switching it on. The second round does so while the
    // loop of the first is running.
    view().StartBehavior = UIViewStartBehavior::ShowOnEnable;
    for (int round = 0; round < 2; ++round) {
        heard.clear();
        panel().setActive(false);
        panel().setActive(true);
        EXPECT_FLOAT_EQ(scale(), 0.f) << "round " << round;
        runSeconds(0.6);
        EXPECT_EQ(heard, Strings({"show start", "show complete", "loop start"})) << "round " << round;
    }
}

TEST_F(ViewTest, ShowOnASwitchedOffShowOnEnableViewRunsTheShowTweenOnce) {
    view().StartBehavior = UIViewStartBehavior::ShowOnEnable;
    panel().setActive(false);
    // Two triggers meet here: Show() switches the object on, which starts the show through
    // ShowOnEnable, and then goes on with its own. While the first tween is running, the second
    // must not start another.
    view().Show();
    runSeconds(0.6);
    EXPECT_EQ(heard, Strings({"show start", "show complete", "loop start"}));

    // Without properties the enable's show and Show's own each notify.
    view().OnShow.Scale.enabled = false;
    // Keeps the loop out of the list, so that what is heard below comes from the shows alone.
    view().Loop.enabled = false;
    panel().setActive(false);
    heard.clear();
    view().Show();
    // The first pair comes from the switch-on and is over before Show() goes on. With no show in
    // progress to hold it back, the second pair follows.
    EXPECT_EQ(heard, Strings({"show start", "show complete", "show start", "show complete"}));
}

TEST_F(ViewTest, WithoutDisableOnHideTheViewStaysOnAndASecondHideWaitsForAShow) {
    view().DisableOnHide = false;
    view().Show();
    runSeconds(0.6);
    view().Hide();
    runSeconds(0.6);
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_FALSE(view().Shown);
    // The hide faded the panel to 0 and then put the captured state back. As the object stays on,
    // its alpha reads 1 again although Shown is false.
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    heard.clear();
    view().Hide();
    runSeconds(0.6);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ViewTest, SwitchedOffDuringTheShowItNeitherCallsBackNorKeepsAHalfState) {
    view().OnShow.Fade.enabled = true;
    view().OnShow.Fade.Method = AnimationMethod::From;
    view().OnShow.Fade.Alpha = 0.f;
    view().Show();
    runSeconds(0.25);
    // An ASSERT because the rest depends on it: if the fade had not been under way, the alpha of 1
    // checked after the switch-off would prove nothing.
    ASSERT_LT(alpha(), 0.9f);
    panel().setActive(false);
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    EXPECT_FLOAT_EQ(scale(), 1.f);
    EXPECT_FALSE(view().Shown);
    // Longer than the 0.25 s that were left of the show, so a tween that survived the switch-off
    // would have finished by now and been heard.
    runSeconds(1.0);
    EXPECT_EQ(heard, Strings({"show start"}));
}

TEST_F(ViewTest, DestroyedDuringTheShowNothingCallsIntoIt) {
    view().Show();
    runSeconds(0.25);
    engine.destroy(panel());
    // The frames after the destroy are the point: the moment at which the show would have
    // completed passes, and a callback still held would be raised then.
    runSeconds(1.0);
    EXPECT_EQ(heard, Strings({"show start"}));
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
}

TEST_F(ViewTest, ShownUnderAHiddenParentBeforeEverBeingOnItKeepsItsPlace) {
    load(R"([{"name": "Menu", "active": false, "components": [{"type": "Canvas"}], "children": [
               {"name": "Card", "components": [
                  {"type": "RectTransform", "fields": {"anchoredPosition": [300, 120], "sizeDelta": [200, 80]}},
                  {"type": "UIViewAnimationEvents", "fields": {"StartBehavior": "DoNothing"}}]}]}])");
    GameObject& card = *find("Menu/Card");
    // Menu stays off, so this Show() reaches a view that has never been enabled and has had no
    // such chance to note its state. Restoring a state that was never captured would lose the
    // position and size given in the scene.
    test::require<UIViewAnimationEvents>(card).Show();
    EXPECT_EQ(test::require<RectTransform>(card).anchoredPosition, Vec2(300.f, 120.f));
    EXPECT_EQ(test::require<RectTransform>(card).sizeDelta, Vec2(200.f, 80.f));
}

TEST_F(ViewTest, TwoViewsOnOneObjectEachGetTheirOwnCallbacks) {
    load(R"([{"name": "Twin", "components": [
               {"type": "UIViewAnimationEvents", "fields": {"StartBehavior": "DoNothing"}},
               {"type": "UIViewAnimationEvents", "fields": {"StartBehavior": "DoNothing"}}]}])");
    auto views = find("Twin")->getComponents<UIViewAnimationEvents>();
    ASSERT_EQ(views.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // The times come out as 0.2 s and 0.5 s. At the check after 0.3 s, a completion taken from
        // the wrong view's timing would already have been heard.
        views[i]->OnShow.Time = 0.2f + 0.3f * float(i);
        views[i]->OnShow.Move.enabled = true;
        views[i]->OnShow.Move.Move = {1.f, 0.f, 0.f};
        views[i]->Loop.enabled = false;
        recordEntry(views[i]->OnShow, "twin " + std::to_string(i));
    }
    // Shows the second view because a look-up by type alone, such as on(), hands back a single
    // component. Only the list from getComponents() reaches both.
    views[1]->Show();
    runSeconds(0.3);
    EXPECT_EQ(heard, Strings({"twin 1 start"}));
    runSeconds(0.3);
    EXPECT_EQ(heard, Strings({"twin 1 start", "twin 1 complete"}));
    EXPECT_TRUE(views[1]->Shown);
    EXPECT_FALSE(views[0]->Shown);
}

// ---- buttons ----

class ButtonViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        heard.clear();
        auto& b = button();
        configureView(b);
        b.OnClick.Time = 0.5f;
        b.OnClick.easeType = kLinear;
        b.OnClick.Scale.enabled = true;
        // A punch springs away and settles back where it began, so a finished click leaves the
        // scale as it found it.
        b.OnClick.Scale.ScaleEffect = AnimationEffect::Punch;
        b.OnClick.Scale.Scale = Vec3(0.2f);
        // These names repeat the ones the base class gave the panel's entries. The lists stay
        // clear because the button tests never show or hide the panel.
        recordEntry(b.OnShow, "show");
        recordEntry(b.Loop, "loop");
        recordEntry(b.OnHide, "hide");
        recordEntry(b.OnClick, "click");
    }
    UIButtonAnimationEvents& button() { return on<UIButtonAnimationEvents>("Canvas/Play"); }
    GameObject& play() { return *find("Canvas/Play"); }
    bool click() { return engine.system<UiSystem>().click(play()); }
};

TEST_F(ButtonViewTest, AClickDuringTheShowSnapsBackPlaysTheClickThenLoops) {
    button().Show();
    runSeconds(0.25);
    ASSERT_LT(play().transform().localScale().x, 0.9f);
    ASSERT_TRUE(click());
    EXPECT_FLOAT_EQ(play().transform().localScale().x, 1.f) << "back to the captured state";
    runSeconds(0.6);
    // There is no "show complete": the click cuts the show short, and the loop follows the click
    // animation instead.
    EXPECT_EQ(heard, Strings({"show start", "click start", "click complete", "loop start"}));
}

TEST_F(ButtonViewTest, AClickDuringTheClickAnimationStartsItAfresh) {
    button().Show();
    runSeconds(0.6);
    heard.clear();
    click();
    // The first click would complete at 0.5 s, but the second comes at 0.3 s. At 0.6 s neither has
    // completed, and the second does so at 0.8 s, before the last check at 0.9 s.
    runSeconds(0.3);
    click();
    runSeconds(0.3);
    EXPECT_EQ(heard, Strings({"click start", "click start"})) << "the first punch was cut short";
    runSeconds(0.3);
    EXPECT_EQ(heard, Strings({"click start", "click start", "click complete", "loop start"}));
}

TEST_F(ButtonViewTest, AClickDuringTheHideIsIgnoredSoTheHideCompletes) {
    button().Show();
    runSeconds(0.6);
    button().Hide();
    runSeconds(0.2);
    // The result of the click is not checked. What counts is that its animation does not break off
    // the hide as it would a show, for then the button would never be switched off.
    click();
    runSeconds(0.6);
    EXPECT_FALSE(play().activeSelf()) << "the hide went on to its end";
    EXPECT_EQ(heard.back(), "hide complete");
    EXPECT_FALSE(button().Shown);
    // And the view works as before.
    heard.clear();
    button().Show();
    runSeconds(0.6);
    EXPECT_EQ(heard, Strings({"show start", "show complete", "loop start"}));
}

TEST_F(ButtonViewTest, ShowOnStartDoesNothingForAButton) {
    load(R"([{"name": "Canvas2", "components": [{"type": "Canvas"}], "children": [
               {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Button"},
                 {"type": "UIButtonAnimationEvents", "fields": {"StartBehavior": "ShowOnStart"}}]}]}])");
    // Gives a show on start time to happen, so that the false below does not come merely from
    // looking too early.
    engine.runFrames(2);
    EXPECT_FALSE(test::require<UIButtonAnimationEvents>(*find("Canvas2/B")).Shown);
}

TEST_F(ButtonViewTest, WithoutAButtonTheComponentSaysSo) {
    load(R"([{"name": "NoButton", "components": [{"type": "UIButtonAnimationEvents"}]}])");
    EXPECT_TRUE(log.contains("'NoButton': the object has no Button"));
}

// ---- toggles ----

TEST_F(ViewTest, AToggleChangePlaysTheValueAnimationThenTheLoop) {
    auto& t = on<UIToggleAnimationEvents>("Canvas/Sound");
    configureView(t);
    t.OnValueChange.Time = 0.5f;
    t.OnValueChange.Rotate.enabled = true;
    t.OnValueChange.Rotate.RotateEffect = AnimationEffect::Shake;
    t.OnValueChange.Rotate.Rotate = {0.f, 0.f, 15.f};
    recordEntry(t.OnValueChange, "change");
    recordEntry(t.Loop, "toggle loop");
    auto& toggle = on<Toggle>("Canvas/Sound");
    // A fresh toggle is on, so false has to come first for both rounds to be real changes. In the
    // second round the loop from the first is still running; the change must break it off and
    // start it again, which is why the same list is expected twice.
    for (bool value : {false, true}) {
        heard.clear();
        toggle.setIsOn(value);
        runSeconds(0.6);
        EXPECT_EQ(heard, Strings({"change start", "change complete", "toggle loop start"})) << value;
    }
}

// ---- scene files ----

TEST_F(UiKitTest, EntriesAndTheirNotificationsAreConfiguredInSceneFiles) {
    loadCanvas(R"([{"name": "Log", "components": [{"type": "NotificationLog"}]},
                   {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
                     {"type": "UIViewAnimationEvents", "fields": {
                       "OnShow": {"Time": 0.5, "easeType": 21,
                                  "Fade": {"enabled": true, "Method": "From", "Alpha": 0},
                                  "OnCompleteEvent": {"enabled": true, "Event": [
                                     {"object": "/Canvas/Log", "component": "NotificationLog", "op": "Write", "arg": "shown"}]}},
                       "Loop": {"enabled": false}}}]}])");
    runSeconds(0.6);
    // The text carries the time of the call, so this also shows that the Time of 0.5 was read from
    // the scene and that the event came at the end of the fade, not at its start.
    EXPECT_TRUE(log.contains("UI: shown at 0.5")) << "ShowOnEnable is the default";
}

TEST_F(UiKitTest, ABadValueInsideAnEntryNamesItsField) {
    std::string error;
    EXPECT_FALSE(loadSceneText(engine, R"({"objects": [{"name": "P", "components": [
        {"type": "UIViewAnimationEvents", "fields": {"OnShow": {"Scale": {"Method": "Sideways"}}}}]}]})",
                               error));
    // The bad value sits deep inside the entry, in the Method of Scale. The message has to carry
    // both the component's outer field and the rejected word, so that the place can be found in a
    // large scene.
    EXPECT_NE(error.find("OnShow"), std::string::npos) << error;
    EXPECT_NE(error.find("Sideways"), std::string::npos) << error;
}

TEST_F(UiKitTest, AFreshViewLoopsInPingPongAndShowsAndHidesOnce) {
    // Built without an object or an engine, so only its field defaults may be read. Scenes that
    // leave these fields out rely on the same values, and changing one changes how their views
    // behave.
    UIViewAnimationEvents v;
    EXPECT_EQ(v.StartBehavior, UIViewStartBehavior::ShowOnEnable);
    EXPECT_EQ(v.Loop.loopType, 2);
    EXPECT_EQ(v.OnShow.loopType, 0);
    EXPECT_FALSE(v.OnShow.isLoopEditable);
    EXPECT_TRUE(v.Loop.isLoopEditable);
    EXPECT_FALSE(v.OnShow.OnStartEvent.AudioSource.PlayOnAwake);
    EXPECT_EQ(v.OnShow.easeType, 16);
}

}  // namespace
}  // namespace hw::test
