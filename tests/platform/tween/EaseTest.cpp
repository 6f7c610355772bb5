// The ease curves: ends, known midpoints, which ones overshoot, how in, out and in-out relate,
// and that scene files can name them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneFile.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/TweenTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Samples the ease curves through evaluateEase and checks their ends, fixed points, range,
// smoothness and family relations, then loads curve names and numbers from scene text. Curves are
// addressed by index from 0 to kEaseCount - 1; the two helpers turn an index into the enum value
// and into the name that labels a failure. The tests rest on the enum's numbering, so a reordered
// enum shifts both the family table and the number written in the scene. Only the scene test needs
// the type registry and an engine.
Ease easeAt(int i) { return static_cast<Ease>(i); }
// The name table is read by enum value without a range check, so it needs one entry per curve in
// enum order.
std::string nameOf(int i) { return std::string(easeNames()[size_t(i)]); }

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        EXPECT_NEAR(evaluateEase(easeAt(i), 0.f), 0.f, 1e-6f) << nameOf(i);
        EXPECT_NEAR(evaluateEase(easeAt(i), 1.f), 1.f, 1e-6f) << nameOf(i);
        // Progress outside the tween's span is held at its ends.
        EXPECT_EQ(evaluateEase(easeAt(i), -0.5f), evaluateEase(easeAt(i), 0.f)) << nameOf(i);
        // Exact equality holds here because out-of-range progress must give the very value of the
        // nearer end, not one close to it.
        EXPECT_EQ(evaluateEase(easeAt(i), 1.5f), evaluateEase(easeAt(i), 1.f)) << nameOf(i);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // In-out rows follow from the in and out curves. InOutQuad at 0.25 is InQuad at 0.5, halved:
    // 0.25 / 2 = 0.125. At 0.75 it is 0.5 plus half of OutQuad at 0.5: 0.5 + 0.75 / 2 = 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::Linear, 0.2f, 0.2f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InExpo, 0.5f, 1.f / 32.f},
        {Ease::OutExpo, 0.5f, 1.f - 1.f / 32.f},
        {Ease::InCirc, 0.5f, 1.f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},  // the first landing
        {Ease::OutBounce, 2.f / 2.75f, 1.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f) << nameOf(int(c.ease)) << " at " << c.t;
    // Every in-out curve passes the middle at one half.
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint, Ease::InOutSine,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBounce, Ease::InOutBack, Ease::InOutElastic})
        EXPECT_NEAR(evaluateEase(e, 0.5f), 0.5f, 1e-5f) << nameOf(int(e));
}

TEST(Ease, OnlyBackElasticSpringAndPunchLeaveTheRange) {
    enum Shape { Inside, Above, Below, Both };
    // Classifies a curve by its extremes over 2001 evenly spaced samples. The extremes start at 0
    // and 1, so they move only when the curve leaves that range.
    auto shapeOf = [](Ease e) {
        float lo = 0.f, hi = 1.f;
        for (int k = 0; k <= 2000; ++k) {
            const float v = evaluateEase(e, float(k) / 2000.f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // The margin of 0.001 keeps rounding near the ends from counting as overshoot.
        const bool above = hi > 1.f + 1e-3f, below = lo < -1e-3f;
        return above && below ? Both : above ? Above : below ? Below : Inside;
    };
    for (int i = 0; i < kEaseCount; ++i) {
        // Inside is the default, so a new curve that overshoots fails until it is listed in the
        // switch.
        Shape expected = Inside;
        switch (easeAt(i)) {
            case Ease::InBack:
            case Ease::InElastic: expected = Below; break;
            case Ease::OutBack:
            case Ease::OutElastic:
            case Ease::Spring:
            case Ease::Punch: expected = Above; break;
            case Ease::InOutBack:
            case Ease::InOutElastic: expected = Both; break;
            default: break;
        }
        EXPECT_EQ(shapeOf(easeAt(i)), expected) << nameOf(i);
    }
    // A punch is a hard hit: it passes the end early and by a lot.
    float peak = 0.f;
    // Samples stop at 100 / 500 = 0.2, so the peak has to come within the first fifth of the
    // punch.
    for (int k = 0; k <= 100; ++k) peak = std::max(peak, evaluateEase(Ease::Punch, float(k) / 500.f));
    EXPECT_GT(peak, 1.5f);
}

// Each family of three: out is in mirrored, in-out is in then out at double speed.
TEST(Ease, FamiliesAreConsistent) {
    // Index of each family's in curve; out and in-out must follow it directly. Indices 21 and 22
    // are skipped because they belong to no family of three.
    const int firstOfFamily[] = {0, 3, 6, 9, 12, 15, 18, 23, 26, 29};
    for (int f : firstOfFamily) {
        const Ease in = easeAt(f), out = easeAt(f + 1), inOut = easeAt(f + 2);
        // For these two families only the in-out check is skipped; their out curve is still
        // compared with the mirrored in curve.
        const bool composed = in != Ease::InBack && in != Ease::InElastic;  // own in-out constants
        for (int k = 1; k < 100; ++k) {
            const float t = float(k) / 100.f;
            // Mirroring flips both time and value. For a quadratic at t = 0.25, out is 1 - 0.75 *
            // 0.75 = 0.4375.
            EXPECT_NEAR(evaluateEase(out, t), 1.f - evaluateEase(in, 1.f - t), 1e-4f)
                << nameOf(f + 1) << " " << t;
            if (!composed) continue;
            const float expected =
                t < 0.5f ? evaluateEase(in, 2.f * t) / 2.f : 0.5f + evaluateEase(out, 2.f * t - 1.f) / 2.f;
            EXPECT_NEAR(evaluateEase(inOut, t), expected, 1e-4f) << nameOf(f + 2) << " " << t;
        }
    }
}

TEST(Ease, CurvesHaveNoJumps) {
    for (int i = 0; i < kEaseCount; ++i) {
        float prev = evaluateEase(easeAt(i), 0.f), worst = 0.f;
        for (int k = 1; k <= 4000; ++k) {
            const float v = evaluateEase(easeAt(i), float(k) / 4000.f);
            // Keeps the largest change between neighbouring samples. The steepest circular step is
            // about 0.022, which fits under the limit of 0.03, while a real break in a curve would
            // not.
            worst = std::max(worst, std::abs(v - prev));
            prev = v;
        }
        // The circular curves stand vertical at one end: sqrt(2 / 4000) there.
        EXPECT_LT(worst, 0.03f) << nameOf(i);
    }
}

// Carries one field of each enum type for the loader to fill. Both defaults differ from the values
// the test expects, so a field that was not loaded shows up.
class WithEase : public Component {
public:
    Ease easeType = Ease::OutExpo;
    LoopType loopType = LoopType::None;
};

TEST(Ease, SceneFilesNameCurvesAndLoopTypesByNameOrNumber) {
    // Registration comes before loading because the scene text refers to the component, its fields
    // and the enum values by string.
    registerTweenTypes();
    TypeRegistry::instance()
        .component<WithEase>("WithEase")
        .field("easeType", &WithEase::easeType)
        .field("loopType", &WithEase::loopType);
    Engine engine(test::headlessConfig());
    const char* scene = R"({ "name": "Eases", "objects": [
        { "name": "ByName", "components": [ { "type": "WithEase",
            "fields": { "easeType": "InOutCubic", "loopType": "PingPong" } } ] },
        { "name": "ByNumber", "components": [ { "type": "WithEase",
            "fields": { "easeType": 32, "loopType": 1 } } ] },
        { "name": "Alias", "components": [ { "type": "WithEase", "fields": { "loopType": "Loop" } } ] } ] })";
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, scene, error)) << error;
    auto* byName = engine.find("ByName")->getComponent<WithEase>();
    auto* byNumber = engine.find("ByNumber")->getComponent<WithEase>();
    EXPECT_EQ(byName->easeType, Ease::InOutCubic);
    EXPECT_EQ(byName->loopType, LoopType::PingPong);
    EXPECT_EQ(byNumber->easeType, Ease::Punch);
    EXPECT_EQ(byNumber->loopType, LoopType::Restart);
    // "Loop" is a second name for Restart, so both spellings must give the same value.
    EXPECT_EQ(test::require<WithEase>(engine, "Alias").loopType, LoopType::Restart);

    // Every curve's name is known, at its own number.
    const EnumType* et = TypeRegistry::instance().findEnum(typeid(Ease));
    // Stops the test here if the enum is not registered, since the loop below dereferences the
    // pointer.
    ASSERT_NE(et, nullptr);
    for (int i = 0; i < kEaseCount; ++i) {
        const int* v = et->find(nameOf(i));
        ASSERT_NE(v, nullptr) << nameOf(i);
        EXPECT_EQ(*v, i);
    }
    // An unknown curve name has to fail the load rather than fall back to the field's default, and
    // the error has to quote the name.
    EXPECT_FALSE(loadSceneText(engine, R"({ "name": "Bad", "objects": [ { "name": "X",
        "components": [ { "type": "WithEase", "fields": { "easeType": "OutWobble" } } ] } ] })",
                               error));
    EXPECT_NE(error.find("OutWobble"), std::string::npos) << error;
}

}  // namespace
}  // namespace hw
