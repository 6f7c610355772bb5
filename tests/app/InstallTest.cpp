// The build installed into a scratch prefix, run from another directory as a user would
// after `cmake --install`.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/Shell.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

// The installed program is started by its full path from an unrelated folder, so the working
// directory cannot supply the assets.
TEST(Install, TheInstalledExecutableFindsItsAssetsBesideItself) {
    TempDir prefix, scratch, elsewhere, data;
    // cmake --install copies what is already built and does not build, so the build folder has to
    // be complete. --prefix replaces the configured destination for this one call.
    const Shell install = shell(shellQuote(HAULWAY_CMAKE) + " --install " + shellQuote(HAULWAY_BUILD_DIR) +
                                    " --prefix " + shellQuote(prefix.str()),
                                scratch.path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    const fs::path exe = prefix.path() / "bin" / "haulway";
    for (const fs::path& p :
         {exe, prefix.path() / "share/haulway/scenes/GamePlay.json",
          prefix.path() / "share/haulway/build.json", prefix.path() / "share/applications/haulway.desktop",
          prefix.path() / "share/icons/hicolor/256x256/apps/haulway.png"})
        EXPECT_TRUE(fs::exists(p)) << p;

    // A scene only the installed assets have shows which folder the executable reads.
    std::ofstream(prefix.path() / "share/haulway/scenes/OnlyInstalled.json")
        << R"({"name": "OnlyInstalled", "objects": [{"name": "Marker"}]})";
    const std::string bin = shellQuote(exe.string());
    // A variable set in the tester's own environment would win over the installed folder, as the
    // last case shows, so it is removed for these runs.
    const std::string clean = "env -u HAULWAY_ASSET_DIR ";
    const Shell scene =
        shell(clean + bin + " run-scene OnlyInstalled --frames 2 --data-dir " + shellQuote(data.str()),
              scratch.path(), elsewhere.str());
    EXPECT_EQ(scene.exitCode, 0) << scene.out << scene.err;

    // The level is given by index, so 0 is printed as level 1. The line expects coins to start at
    // 0, so no earlier run on this data folder may earn any.
    const Shell play = shell(clean + bin + " autoplay --level 0 --data-dir " + shellQuote(data.str()),
                             scratch.path(), elsewhere.str());
    EXPECT_EQ(play.exitCode, 0) << play.out << play.err;
    EXPECT_TRUE(has(play.out, "autoplay: level 1 (index 0) story complete, reward 500, coins 0 -> 500"))
        << play.out;

    // $HAULWAY_ASSET_DIR wins: that folder has no such scene.
    TempDir other;
    // The clean prefix is left out, since env -u would remove the variable just set. Exit code 1
    // shows there is no falling back to the installed scenes.
    const Shell overridden =
        shell("HAULWAY_ASSET_DIR=" + shellQuote(other.str()) + " " + bin +
                  " run-scene OnlyInstalled --frames 2 --data-dir " + shellQuote(data.str()),
              scratch.path(), elsewhere.str());
    EXPECT_EQ(overridden.exitCode, 1) << overridden.out << overridden.err;
}

}  // namespace
}  // namespace hw::test
