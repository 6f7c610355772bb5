// The display settings file: missing, broken or partly bad files give the defaults (and one
// line each, never a rewrite of the file), and the command line's flags win over the file.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/PlayCommand.h"
#include "frontend/DisplaySettings.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Writes small settings files into a temporary directory and compares what is read from them with
// expected values. The table of cases drives the loader alone, checking the values, the number of
// log lines and the file's text afterwards. The flag tests go one layer up, where windowOptionsFor
// lays the command line's options over the same kind of file, and the last test covers the
// resolution text by itself.
struct FileCase {
    const char* name;
    const char* text;  // null: no file
    int width, height;
    bool fullscreen, vsync;
    int display;
    // Empty stands for the automatic scale, which is also the default.
    std::optional<float> renderScale;
    size_t logLines;
};

class DisplaySettingsFile : public testing::TestWithParam<FileCase> {};

TEST_P(DisplaySettingsFile, ReadsWhatIsThereAndKeepsTheFile) {
    const FileCase& c = GetParam();
    test::TempDir dir;
    const auto file = dir.path() / "settings.toml";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    if (c.text) std::ofstream(file) << c.text;
    // Starts before the load, so that the loader's lines are caught and counted.
    LogCapture log;
    const frontend::DisplaySettings s = frontend::loadDisplaySettings(file);
    const auto lines = log.texts();
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
    EXPECT_EQ(s.vsync, c.vsync);
    EXPECT_EQ(s.display, c.display);
    EXPECT_EQ(s.renderScale, c.renderScale);
    EXPECT_EQ(lines.size(), c.logLines) << (lines.empty() ? "" : lines.front());
    if (c.text) {
        std::ifstream in(file);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), c.text) << "the file is never rewritten";
    }
}

// Bad values are judged one by one: in BadValuesKeepTheirDefaults the size, the number for
// fullscreen, the negative display and the scale of 2 cost one line each, four in all, while vsync
// = false still counts. Text that does not parse, as in NotToml, gives one line and all the
// defaults.
INSTANTIATE_TEST_SUITE_P(
    Files, DisplaySettingsFile,
    testing::Values(
        FileCase{"Missing", nullptr, 1280, 720, false, true, 0, std::nullopt, 0},
        FileCase{"Full",
                 "resolution = \"1920x1080\"\nfullscreen = true\nvsync = false\ndisplay = 1\nrender_scale = "
                 "0.75\n",
                 1920, 1080, true, false, 1, 0.75f, 0},
        FileCase{"RenderScaleAsText", "render_scale = \"50%\"\n", 1280, 720, false, true, 0, 0.5f, 0},
        FileCase{"RenderScaleWhole", "render_scale = 1\n", 1280, 720, false, true, 0, 1.f, 0},
        FileCase{"RenderScaleAuto", "render_scale = \"auto\"\n", 1280, 720, false, true, 0, std::nullopt, 0},
        FileCase{"NotToml", "resolution = [1920\nfullscreen = yes please\n", 1280, 720, false, true, 0,
                 std::nullopt, 1},
        FileCase{"BadValuesKeepTheirDefaults",
                 "resolution = \"huge\"\nfullscreen = 1\nvsync = false\ndisplay = -2\nrender_scale = 2\n",
                 1280, 720, false, false, 0, std::nullopt, 4},
        FileCase{"RenderScaleNotANumber", "render_scale = true\n", 1280, 720, false, true, 0, std::nullopt,
                 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DisplaySettingsFlags, TheCommandLineWinsOverTheFile) {
    test::TempDir dir;
    const auto file = dir.path() / "settings.toml";
    std::ofstream(file)
        << "resolution = \"1920x1080\"\nfullscreen = true\nvsync = false\nrender_scale = 0.5\n";
    app::PlayOptions flags;
    frontend::WindowOptions w = app::windowOptionsFor(flags, file);
    EXPECT_EQ(w.width, 1920);
    EXPECT_TRUE(w.fullscreen) << "no flags: the file's values";
    EXPECT_EQ(w.sceneScale, 0.5f);
    // A flag set to false differs from a flag not given: it overrides the file's true.
    flags.fullscreen = false;
    flags.resolution = std::make_pair(800, 600);
    flags.vsync = true;
    // There are two layers of optional here: the outer one says the flag was given, the empty
    // inner one says automatic. Assigning a plain nullopt would clear the outer one, and the
    // file's 0.5 would stand.
    flags.renderScale = std::optional<float>{};  // --render-scale auto
    w = app::windowOptionsFor(flags, file);
    EXPECT_EQ(w.width, 800);
    EXPECT_EQ(w.height, 600);
    EXPECT_FALSE(w.fullscreen) << "--windowed";
    EXPECT_TRUE(w.vsync);
    EXPECT_FALSE(w.sceneScale) << "--render-scale auto over the file's 0.5";
}

TEST(DisplaySettingsFlags, ResolutionText) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"1280x720", true}, {"640X480", true},   {"0x720", false},   {"1280x", false},
                 {"x720", false},    {"12a0x720", false}, {"99999x10", false}};
    // Both sides must be whole numbers within range: "12a0x720" fails although it starts with
    // digits, and "99999x10" fails on size alone.
    for (const auto& c : cases) EXPECT_EQ(frontend::parseResolution(c.text).has_value(), c.ok) << c.text;
}

}  // namespace
}  // namespace hw
