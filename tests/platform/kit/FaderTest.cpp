// Fades switched by their two flags: direction by style, timing by time kind, and the
// end-of-fade event.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/kit/Fader.h"
#include "platform/kit/KitTypes.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

struct FadeCase {
    const char* name;
    FadeStyle style;
    bool fadeIn;  // else fade out
    bool unscaled;
    float timeScale;
    bool withGroup;          // a CanvasGroup carries the opacity, else the image
    float start, half, end;  // alpha at enable, after 0.5 s and after 1.5 s of real time
    bool finishes;           // within the 1.5 s
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class FadeTest : public testing::TestWithParam<FadeCase> {};

TEST_P(FadeTest, OpacityRunsFromStartToEnd) {
    registerKitTypes();
    const FadeCase& c = GetParam();
    Engine engine{test::headlessConfig()};
    auto& o = engine.createObject("BlackOut");
    o.setActive(false);
    auto& image = o.addComponent<Image>();
    image.color = Color::black();
    CanvasGroup* group = c.withGroup ? &o.addComponent<CanvasGroup>() : nullptr;
    auto& fader = o.addComponent<Fader>();
    fader.style = c.style;
    fader.unscaledTime = c.unscaled;
    fader.duration = 1.f;
    if (c.fadeIn)
        fader.fadeIn = true;
    else
        fader.fadeOut = true;
    int doneIn = 0, doneOut = 0;
    fader.onFadedIn.addListener([&] { ++doneIn; });
    fader.onFadedOut.addListener([&] { ++doneOut; });
    engine.time().setTimeScale(c.timeScale);

    auto opacity = [&] { return group ? group->alpha : image.color.a; };
    o.setActive(true);
    EXPECT_FLOAT_EQ(opacity(), c.start);
    engine.runFrames(30);
    EXPECT_NEAR(opacity(), c.half, 1e-4f);
    engine.runFrames(60);
    EXPECT_NEAR(opacity(), c.end, 1e-4f);
    EXPECT_EQ(doneIn, c.fadeIn && c.finishes ? 1 : 0);
    EXPECT_EQ(doneOut, !c.fadeIn && c.finishes ? 1 : 0);
    if (group) {
        EXPECT_FLOAT_EQ(image.color.a, 1.f);  // the group fades, not the picture
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FadeTest,
    testing::Values(
        FadeCase{"OverlayIn", FadeStyle::Overlay, true, true, 1.f, false, 1.f, 0.5f, 0.f, true},
        FadeCase{"OverlayOut", FadeStyle::Overlay, false, true, 1.f, false, 0.f, 0.5f, 1.f, true},
        FadeCase{"ContentIn", FadeStyle::Content, true, true, 1.f, true, 0.f, 0.5f, 1.f, true},
        FadeCase{"ContentOut", FadeStyle::Content, false, true, 1.f, true, 1.f, 0.5f, 0.f, true},
        // Paused game: real time fades on, game time stands still.
        FadeCase{"UnscaledWhilePaused", FadeStyle::Overlay, true, true, 0.f, true, 1.f, 0.5f, 0.f, true},
        FadeCase{"ScaledWhilePaused", FadeStyle::Overlay, true, false, 0.f, false, 1.f, 1.f, 1.f, false},
        FadeCase{"ScaledAtHalfSpeed", FadeStyle::Content, true, false, 0.5f, false, 0.f, 0.25f, 0.75f,
                 false}),
    [](const testing::TestParamInfo<FadeCase>& p) { return std::string(p.param.name); });

TEST(Fader, SwitchingMidwayTurnsRoundWithoutAJump) {
    registerKitTypes();
    Engine engine{test::headlessConfig()};
    auto& o = engine.createObject("Hint");
    auto& group = o.addComponent<CanvasGroup>();
    group.alpha = 0.f;
    auto& fader = o.addComponent<Fader>();
    fader.style = FadeStyle::Content;
    int doneIn = 0;
    fader.onFadedIn.addListener([&] { ++doneIn; });
    fader.FadeIn();
    engine.runFrames(45);
    EXPECT_NEAR(group.alpha, 0.75f, 1e-4f);
    fader.FadeOut();
    engine.step();
    EXPECT_NEAR(group.alpha, 0.75f - 1.f / 60.f, 1e-4f);
    engine.runFrames(60);
    EXPECT_FLOAT_EQ(group.alpha, 0.f);
    EXPECT_EQ(doneIn, 0);
    // And in again, all the way: the end is reported once, however long it stays there.
    fader.FadeIn();
    engine.runFrames(120);
    EXPECT_FLOAT_EQ(group.alpha, 1.f);
    EXPECT_EQ(doneIn, 1);
}

// The gameplay hand-over's black-out: switched on black, it fades away and its end switches
// it off again through the scene's wiring.
TEST(Fader, BlackOutFromASceneFileHidesItselfWhenFaded) {
    registerKitTypes();
    Engine engine{test::headlessConfig()};
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "BlackOut", "active": false, "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"color": [0, 0, 0, 1], "raycastTarget": false}},
          {"type": "Fader", "fields": {"fadeIn": true, "duration": 0.5,
             "onFadedIn": [{"object": "Canvas/BlackOut", "op": "SetActive", "arg": false}]}}]}]}]})",
                              error))
        << error;
    GameObject* blackOut = engine.find("Canvas")->findChild("BlackOut");
    auto* image = blackOut->getComponent<Image>();
    image->color.a = 0.f;  // left faded from the last time
    for (int round = 0; round < 2; ++round) {
        blackOut->setActive(true);
        EXPECT_FLOAT_EQ(image->color.a, 1.f);
        engine.runFrames(29);
        EXPECT_TRUE(blackOut->activeSelf());
        engine.runFrames(2);
        EXPECT_FALSE(blackOut->activeSelf());
        EXPECT_FLOAT_EQ(image->color.a, 0.f);
    }
}

}  // namespace
}  // namespace hw
