// What covers the screen is worked out again only when a source says it changed or the
// screen size moved, and then every reader sees the new answer.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/ScreenCover.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// A strip along the bottom, a tenth of the screen high, as a banner; `shown` says whether it is.
struct Strip {
    bool shown = true;
    uint64_t revision = 1;
    int asked = 0;
    ScreenCover::Source source() {
        return [this](int w, int h) {
            ++asked;
            std::vector<UiRect> out;
            if (shown) out.push_back({{0.f, 0.f}, {float(w), float(h) / 10.f}});
            return out;
        };
    }
    ScreenCover::Revision revisionOf() {
        return [this] { return revision; };
    }
};

struct CoverCase {
    const char* name;
    void (*change)(Engine&, Strip&);
    bool asksAgain;
    std::vector<UiRect> after;  // on 1280x720 unless the change resized it
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class ScreenCoverChange : public testing::TestWithParam<CoverCase> {};

TEST_P(ScreenCoverChange, TheAnswerFollowsWhatChanged) {
    Engine engine{test::headlessConfig()};
    engine.system<Screen>().setSize(1280, 720);
    Strip strip;
    auto& cover = engine.system<ScreenCover>();
    cover.setSource("strip", strip.source(), strip.revisionOf());
    ASSERT_EQ(cover.covered(), (std::vector<UiRect>{{{0, 0}, {1280, 72}}}));
    const uint64_t before = cover.revision();
    const int asked = strip.asked;
    // Asked again with nothing changed: the kept answer.
    EXPECT_EQ(cover.covered().size(), 1u);
    EXPECT_EQ(strip.asked, asked);

    GetParam().change(engine, strip);
    EXPECT_EQ(cover.covered(), GetParam().after);
    EXPECT_EQ(strip.asked > asked, GetParam().asksAgain);
    const std::vector<UiRect> first{{{0, 0}, {1280, 72}}};
    EXPECT_EQ(cover.revision() != before, cover.covered() != first)
        << "the revision moves exactly when the answer does";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenCoverChange,
    testing::Values(CoverCase{"Nothing", [](Engine&, Strip&) {}, false, {{{0, 0}, {1280, 72}}}},
                    // The source's state changed without it saying so: the kept answer stands.
                    CoverCase{"UnannouncedChange",
                              [](Engine&, Strip& s) { s.shown = false; },
                              false,
                              {{{0, 0}, {1280, 72}}}},
                    CoverCase{"Hidden",
                              [](Engine&, Strip& s) {
                                  s.shown = false;
                                  ++s.revision;
                              },
                              true,
                              {}},
                    CoverCase{"RevisionWithTheSameAnswer",
                              [](Engine&, Strip& s) { ++s.revision; },
                              true,
                              {{{0, 0}, {1280, 72}}}},
                    CoverCase{"ScreenResized",
                              [](Engine& e, Strip&) { e.system<Screen>().setSize(1920, 1080); },
                              true,
                              {{{0, 0}, {1920, 108}}}},
                    CoverCase{"SourceRemoved",
                              [](Engine& e, Strip&) { e.system<ScreenCover>().setSource("strip", {}); },
                              false,
                              {}}),
    [](const testing::TestParamInfo<CoverCase>& p) { return std::string(p.param.name); });

TEST(ScreenCover, ASourceWithoutARevisionIsAskedEveryTime) {
    Engine engine{test::headlessConfig()};
    Strip strip;
    auto& cover = engine.system<ScreenCover>();
    cover.setSource("strip", strip.source());
    EXPECT_EQ(cover.covered().size(), 1u);
    strip.shown = false;
    EXPECT_TRUE(cover.covered().empty());
    EXPECT_GE(strip.asked, 2);
}

}  // namespace
}  // namespace hw
