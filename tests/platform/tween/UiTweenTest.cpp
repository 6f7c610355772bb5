// Tweens on the UI parts: fading a panel through its group opacity, an image through its
// colour's alpha, colouring graphics, and counting coins up on a label.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

class UiTween : public testing::Test {
protected:
    void SetUp() override { registerTweenTypes(); }
    Engine engine{test::headlessConfig()};
    TweenRunner& tweens = engine.system<TweenRunner>();
};

TEST_F(UiTween, PanelsFadeThroughTheirGroupAndImagesThroughTheirAlpha) {
    GameObject& panel = engine.createObject("Panel");
    auto& group = panel.addComponent<CanvasGroup>();
    auto& background = panel.addComponent<Image>();
    auto& icon = engine.createObject("Icon", &panel).addComponent<Image>();
    icon.color = {1.f, 0.5f, 0.25f, 1.f};

    tweens.fadeTo(panel, 0.f, 0.5f, true);
    engine.runFrames(30);
    EXPECT_EQ(group.alpha, 0.f);
    EXPECT_EQ(background.color.a, 1.f);                     // the group carries the panel's fade alone
    EXPECT_EQ(icon.color, (Color{1.f, 0.5f, 0.25f, 0.f}));  // a child without a group fades itself

    tweens.fadeTo(icon.gameObject(), 0.2f, 0.5f);
    tweens.colorTo(panel, Color{1, 0, 0, 1}, 0.5f);
    engine.runFrames(30);
    EXPECT_EQ(icon.color, (Color{1.f, 0.5f, 0.25f, 0.2f}));
    EXPECT_EQ(background.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(group.alpha, 0.f);
}

TEST_F(UiTween, CountsCoinsOnALabelWithThousandsSeparators) {
    auto& reward = engine.createObject("Reward").addComponent<Text>();
    tweens.counter(reward, 0, 1500, 2.f).ease(Ease::Linear);
    engine.runFrames(60);
    EXPECT_EQ(reward.text, "750");
    engine.runFrames(60);
    EXPECT_EQ(reward.text, "1,500");

    GameObject& gone = engine.createObject("Gone");
    const TweenHandle h = tweens.counter(gone.addComponent<Text>(), 0, 100000, 2.f);
    engine.runFrames(30);
    engine.destroy(gone);
    engine.runFrames(2);
    EXPECT_FALSE(tweens.isAlive(h));
}

}  // namespace
}  // namespace hw
