// A level played in the storm from launch: the bot picks the weather on the main menu's
// weather panel, the level completes, and the screenshots of the drive show rain: many more
// thin bright streak pixels than the same drive's screenshots on a sunny day.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/capture/PixelImage.h"
#include "platform/capture/Png.h"
#include "platform/core/SavedState.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Pixels of thin bright grey lines: brighter by a margin than the pixels two to their left
// and right, and grey to blue-grey (rain streaks; the HUD's white text too, which both runs
// share).
int streakPixels(const std::filesystem::path& file) {
    std::string error;
    const auto image = readImageFile(file, &error);
    EXPECT_TRUE(image) << file << ": " << error;
    if (!image) return 0;
    auto lum = [&](int x, int y) {
        const Color c = image->getPixel(x, y);
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    };
    int n = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 2; x + 2 < image->width(); ++x) {
            const Color c = image->getPixel(x, y);
            if (std::abs(c.r - c.g) > 0.08f || c.b < c.r - 0.02f) continue;
            const float l = lum(x, y);
            if (l > lum(x - 2, y) + 0.08f && l > lum(x + 2, y) + 0.08f) ++n;
        }
    return n;
}

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Played {
    CommandResult result;
    std::vector<std::filesystem::path> files;  // the drive's screenshots, in time order
    std::vector<int> streaks;                  // per screenshot
};

Played play(const std::string& weather, const TempDir& data, const TempDir& shots) {
    Played run;
    run.result = runHaulway("autoplay --level 0 --weather " + weather + " --screenshots " + shots.str() +
                            " --data-dir " + data.str());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(shots.path()))
        if (entry.path().filename().string().starts_with("autoplay-")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) run.streaks.push_back(streakPixels(f));
    run.files = std::move(files);
    return run;
}

TEST(AutoplayWeather, LevelOneInTheStormCompletesAndItsScreenshotsShowRain) {
    TempDir data, shots;
    const Played storm = play("storm", data, shots);
    const std::string& out = storm.result.output;
    ASSERT_EQ(storm.result.exitCode, 0) << out;
    EXPECT_NE(out.find("autoplay: clicked MenuCanvas/WeatherSelection/Weather 4"), std::string::npos) << out;
    EXPECT_NE(out.find("weather: storm"), std::string::npos) << out;
    EXPECT_NE(out.find(") story complete, reward"), std::string::npos) << out;
    EXPECT_NE(out.find("; weather storm"), std::string::npos) << out;
    SavedState state;
    ASSERT_TRUE(state.open(data.path()));
    EXPECT_EQ(state.getInt("SelectedWeather", -1), 4);

    // The same drive on a sunny day: the same seed and bot give the same camera path, so its
    // screenshots differ from the storm's by the weather.
    TempDir dayData, dayShots;
    const Played day = play("day", dayData, dayShots);
    ASSERT_EQ(day.result.exitCode, 0) << day.result.output;
    ASSERT_GT(storm.streaks.size(), 5u);
    const size_t count = std::min(storm.streaks.size(), day.streaks.size());
    // A screenshot the same in both weathers shows no world at all: a panel covers the whole
    // screen. The others must show rain.
    size_t shown = 0, rainy = 0;
    std::string table;
    for (size_t i = 0; i < count; ++i) {
        table += " " + std::to_string(storm.streaks[i]) + "/" + std::to_string(day.streaks[i]);
        if (fileBytes(storm.files[i]) == fileBytes(day.files[i])) {
            table += "(covered)";
            continue;
        }
        ++shown;
        if (storm.streaks[i] > 2 * day.streaks[i] + 800) ++rainy;
    }
    // Cutscene and drive alike: the storm rains wherever the camera is; only a fade through
    // black, which a screenshot may catch, falls short.
    ASSERT_GT(shown, 5u) << table;
    EXPECT_GE(rainy * 4, shown * 3) << "streak pixels storm/day per screenshot:" << table;
}

}  // namespace
}  // namespace hw::test
