// The command line of remote configuration: `remote-config export`, a run's --remote-config
// source and --ad-test-mode, and the shipped template and sample scene.

#include "RemoteConfigFixture.h"

namespace hw::test {
namespace {

TEST(RemoteConfigCommand, ExportListsEveryParameterWithItsBuiltInId) {
    const CommandResult r = runHaulway("remote-config export");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json map = Json::parse(r.output);
    // The shipped services: three banners and one unit of each other format, two platforms.
    EXPECT_EQ(map.size(), 2u * (3 + 1 + 1 + 1 + 1));
    EXPECT_EQ(map["Admob_Banner_0_ANDROID"], "ca-app-pub-0000000000000000/1000000000");
    EXPECT_EQ(map["Admob_AppOpen_0_IOS"], "ca-app-pub-0000000000000000/5100000000");

    const CommandResult t = runHaulway("remote-config export --template");
    ASSERT_EQ(t.exitCode, 0) << t.output;
    std::string error;
    auto values = remoteconfig::parseTemplate(t.output, error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->at("Admob_Rewarded_0_ANDROID"), "ca-app-pub-0000000000000000/3000000000");
}

TEST(RemoteConfigCommand, ExportNeedsASceneWithTheManager) {
    EXPECT_EQ(runHaulway("remote-config export scenes/Sample.json").exitCode, 1);
    EXPECT_EQ(runHaulway("remote-config export no/such.json").exitCode, 1);
    EXPECT_EQ(runHaulway("remote-config").exitCode, 2);
}

TEST(RemoteConfigCommand, TheShippedTemplateIsWellFormedAndServesEverySwitch) {
    std::ifstream in(std::string(HAULWAY_ASSET_DIR) + "/remote-config.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto values = remoteconfig::parseTemplate(text.str(), error);
    ASSERT_TRUE(values) << error;
    for (const std::string& key : FirebaseBoolManager::defaultKeys())
        EXPECT_TRUE(values->contains(key)) << key;
    for (const auto& [key, value] : *values)
        if (key.starts_with("Admob_")) {
            EXPECT_TRUE(adsdk::isWellFormedAdUnitId(value)) << key;
        }
}

// The sample scene's log as a released game writes it, from a template served over HTTP. A
// headless run's frames are far shorter than their engine time and an HTTP fetch never holds
// them, so the run is long enough in engine time for the answer to arrive.
TEST(RemoteConfigCommand, ARunTakesItsValuesFromAUrlAndShowsTheRemoteStartUp) {
    LocalServer server([](httplib::Response& res) {
        res.set_content(templateText({{"Admob_Interstitial_0_ANDROID", servedId(4)}}), "application/json");
    });
    TempDir data;
    const CommandResult r = runHaulway("-v run-scene RemoteConfigSample.json --seconds 300 --data-dir " +
                                       data.str() + " --remote-config " + server.url());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> order = {
        "Setting 14 in-app default values in Remote Config",
        "Fetching data...",
        "Fetch completed successfully!",
        "Remote data loaded and ready",
        "Admob_Interstitial_0_ANDROID ca-app-pub-0000000000000000/2000000000 -> " + servedId(4),
        "Remote Config AssignRemoteConfigValues assigned",
        "Memory test passed",
        "Consent CanRequestAds is"};
    size_t at = 0;
    for (const std::string& line : order) {
        const size_t found = r.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "'" << line << "' missing or out of order in:\n" << r.output;
        at = found;
    }
    EXPECT_GE(server.requests.load(), 1);
}

TEST(RemoteConfigCommand, AdTestModeKeepsTheRemoteIdsOut) {
    TempDir data;
    const CommandResult r = runHaulway(
        "-v run-scene RemoteConfigSample.json --seconds 4 --ad-test-mode --data-dir " + data.str());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("test mode switched on for this run"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("AssignRemoteConfigValues assigned"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(std::string(adsdk::sampleAdUnitId(AdFormat::Interstitial))), std::string::npos)
        << r.output;
}

TEST(RemoteConfigCommand, AMissingTemplateFileIsAUsageError) {
    const CommandResult r =
        runHaulway("run-scene RemoteConfigSample.json --frames 2 --remote-config no-such.json");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no template file 'no-such.json'"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace hw::test
