// Autoplay with --customize: a balance that covers the item buys it on the truck's panel, the
// level completes and the coins come out exact, and the bought wheels are seen on the
// showroom truck and on the driven one; a balance that does not cover it says so and plays on.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/capture/Png.h"
#include "platform/core/SavedState.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

constexpr int kItem1Price = 1500;
constexpr int kItem2Price = 3000;

struct Played {
    CommandResult r;
    bool found = false;
    int reward = 0, coinsBefore = 0, coinsAfter = 0;
};

Played autoplay(const std::string& args) {
    Played run;
    run.r = runHaulway("autoplay " + args);
    const std::regex line(
        R"(autoplay: level 1 \(index 0\) story complete, reward (\d+), coins (\d+) -> (\d+))");
    std::smatch m;
    if (std::regex_search(run.r.output, m, line)) {
        run.found = true;
        run.reward = std::stoi(m[1]);
        run.coinsBefore = std::stoi(m[2]);
        run.coinsAfter = std::stoi(m[3]);
    }
    return run;
}

void seedCoins(const TempDir& dir, int coins) {
    SavedState state;
    ASSERT_TRUE(state.open(dir.path()));
    state.setInt("TotalCoins", coins);
    ASSERT_TRUE(state.save());
}

int savedInt(const TempDir& dir, const char* key) {
    SavedState state;
    EXPECT_TRUE(state.open(dir.path()));
    return state.getInt(key, -1);
}

bool has(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

// Pixels of the magenta rims (RimMagenta, lit or in shade) inside the given share of the picture.
int magentaPixels(const std::filesystem::path& file, float x0, float x1, float y0, float y1) {
    std::string error;
    const auto image = readImageFile(file, &error);
    EXPECT_TRUE(image) << file << ": " << error;
    if (!image) return 0;
    int n = 0;
    for (int y = int(y0 * image->height()); y < int(y1 * image->height()); ++y)
        for (int x = int(x0 * image->width()); x < int(x1 * image->width()); ++x) {
            const Color c = image->getPixel(x, y);
            if (c.r > 0.55f && c.g < 0.35f && c.b > 0.4f && c.r > c.b * 0.9f) ++n;
        }
    return n;
}

std::vector<std::filesystem::path> shots(const TempDir& dir, const std::string& part) {
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        if (f.path().filename().string().find(part) != std::string::npos) files.push_back(f.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(AutoplayCustomize, FiveThousandCoinsBuyItemOneAndTheTruckWearsIt) {
    TempDir dir, pictures;
    seedCoins(dir, 5000);
    const Played run =
        autoplay("--level 0 --customize 1 --data-dir " + dir.str() + " --screenshots " + pictures.str());
    ASSERT_EQ(run.r.exitCode, 0) << run.r.output;
    ASSERT_TRUE(run.found) << run.r.output;
    EXPECT_TRUE(has(run.r.output, "on the way: bought item 1 of truck 0 for 1500 coins")) << run.r.output;
    EXPECT_EQ(run.coinsBefore, 5000);
    EXPECT_EQ(run.coinsAfter, 5000 - kItem1Price + run.reward);
    EXPECT_EQ(savedInt(dir, "TotalCoins"), 5000 - kItem1Price + run.reward);
    EXPECT_EQ(savedInt(dir, "UnlockedTexture1"), 1);
    EXPECT_EQ(savedInt(dir, "AppliedTexture0"), 1);
    EXPECT_TRUE(has(run.r.output, "ChangeWheelsAtStart: truck 0 puts on the wheels of item 1"))
        << run.r.output;

    // The showroom truck, left of the panel: standard wheels before, magenta ones after.
    const auto panel = shots(pictures, "-TruckReady.png");
    ASSERT_EQ(panel.size(), 2u) << "the panel before and after the purchase";
    EXPECT_EQ(magentaPixels(panel.front(), 0.f, 0.62f, 0.f, 1.f), 0);
    EXPECT_GT(magentaPixels(panel.back(), 0.f, 0.62f, 0.f, 1.f), 200);

    // On the road: the rims show on the truck in the middle of the picture.
    int best = 0;
    for (const auto& f : shots(pictures, "autoplay-"))
        best = std::max(best, magentaPixels(f, 0.3f, 0.7f, 0.4f, 0.9f));
    EXPECT_GT(best, 100) << "no driving screenshot shows the magenta wheels on the truck";
}

TEST(AutoplayCustomize, AShortBalanceBuysNothingAndThePlayGoesOn) {
    TempDir dir;
    seedCoins(dir, kItem2Price - 1);
    const Played run = autoplay("--level 0 --customize 2 --data-dir " + dir.str());
    ASSERT_EQ(run.r.exitCode, 0) << run.r.output;
    ASSERT_TRUE(run.found) << run.r.output;
    EXPECT_TRUE(has(run.r.output, "item 2 of truck 0 costs 3000 coins and the balance is 2999; not bought"))
        << run.r.output;
    EXPECT_TRUE(has(run.r.output, "on the way: item 2 of truck 0 not bought (3000 coins, balance 2999)"))
        << run.r.output;
    EXPECT_EQ(run.coinsAfter, kItem2Price - 1 + run.reward);
    EXPECT_EQ(savedInt(dir, "UnlockedTexture2"), -1);
    EXPECT_EQ(savedInt(dir, "AppliedTexture0"), 0) << "leaving the panel keeps the default wheels";
}

}  // namespace
}  // namespace hw::test
