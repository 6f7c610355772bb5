// Headless screenshots of level 1's cutscene and trailer clip as the bot plays it: in the
// middle of every shot the scene is lit, not dimmed to near-black; a cut dips through black
// and the fade has revealed the new shot well before its middle; the caption reads bright
// over the fade.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/Setup.h"
#include "gameplay/GameController.h"
#include "platform/capture/Capture.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

float luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Mean luminance of the picture's middle (a fifth in from each side, clear of the captions
// and the buttons at the edges).
float middleLuminance(const PixelImage& shot) {
    double sum = 0;
    int n = 0;
    for (int y = shot.height() / 5; y < shot.height() * 4 / 5; y += 2)
        for (int x = shot.width() / 5; x < shot.width() * 4 / 5; x += 2) {
            sum += luminance(shot.getPixel(x, y));
            ++n;
        }
    return float(sum / n);
}

// The brightest pixel of a horizontal band (fractions of the height, from the top).
float brightestIn(const PixelImage& shot, float top, float bottom) {
    float best = 0;
    for (int y = int(float(shot.height()) * top); y < int(float(shot.height()) * bottom); ++y)
        for (int x = 0; x < shot.width(); ++x) best = std::max(best, luminance(shot.getPixel(x, y)));
    return best;
}

// A scene lit by the sun reads at about 0.4 here; under a dimming overlay it fell below 0.1.
constexpr float kLitScene = 0.2f;

class CutsceneFrames : public testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        engine = std::make_unique<Engine>(headlessConfig());
        app::loadBuildList(*engine);
        installSoftwareRenderer(*engine);
        options.direct = true;
        app::prepareAutoplay(*engine, options, 1);
        ASSERT_TRUE(engine->scenes().load("GamePlay"));
        bot = std::make_unique<app::AutoplayBot>(*engine, options);
        start = engine->time().time();
    }
    // Plays on until `done` holds (at most two game minutes).
    template <typename F> bool playUntil(F&& done) {
        while (!bot->done() && engine->time().time() - start < 120) {
            if (done()) return true;
            engine->step();
            bot->update();
        }
        return done();
    }
    bool playTo(double seconds) {
        return playUntil([&] { return engine->time().time() - start >= seconds; });
    }
    bool blackOutShown() const {
        GameObject* b = engine->find("MainCanvas/BlackOut");
        return b && b->activeInHierarchy();
    }

    app::AutoplayOptions options;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<app::AutoplayBot> bot;
    double start = 0;
};

TEST_F(CutsceneFrames, ShotsAreLitInTheirMiddleAndTheCutsFadeThroughBlack) {
    // The start cutscene: two shots, the cut at 5.5 s.
    ASSERT_TRUE(playTo(0.3));
    ASSERT_TRUE(blackOutShown()) << "the cutscene opens from black";
    EXPECT_GT(brightestIn(captureScreen(*engine), 0.85f, 1.f), 0.85f)
        << "the caption is drawn over the fade, in white";
    auto expectLitAt = [&](double middle) {
        ASSERT_TRUE(playTo(middle));
        EXPECT_FALSE(blackOutShown()) << "the fade still holds the shot at " << middle << " s";
        const float lit = middleLuminance(captureScreen(*engine));
        EXPECT_GT(lit, kLitScene) << "the shot at " << middle << " s is dimmed to near-black";
    };
    expectLitAt(2.75);
    ASSERT_TRUE(playTo(5.55));
    EXPECT_TRUE(blackOutShown()) << "the cut at 5.5 s does not fade";
    ASSERT_TRUE(playTo(6.4));
    EXPECT_FALSE(blackOutShown()) << "the cut's fade lasts too long";
    expectLitAt(7.75);
}

TEST_F(CutsceneFrames, TheTrailerClipShowsTheSceneUnderItsOverlay) {
    GameObject* clip = nullptr;
    ASSERT_TRUE(playUntil([&] { return (clip = engine->find("Levels/Level1/AttachAnim")) != nullptr; }))
        << "the bot never reached the trailer";
    const double clipStart = engine->time().time() - start;
    ASSERT_TRUE(playTo(clipStart + 1.5));
    ASSERT_NE(engine->find("MainCanvas/Gradient"), nullptr) << "the clip's overlay is shown";
    const PixelImage shot = captureScreen(*engine);
    EXPECT_GT(middleLuminance(shot), kLitScene) << "the overlay dims the trailer clip to near-black";
}

}  // namespace
}  // namespace hw::test
