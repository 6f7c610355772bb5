// `haulway remote-config export`: prints the remote parameters of the AdMob unit ids with
// their built-in ids, ready to be entered in the remote-config console. Also the options
// with which a run chooses its remote-config source (--remote-config) and switches the
// advert stack to test mode (--ad-test-mode).

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "app/Commands.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "services/remoteconfig/TemplateRemoteConfig.h"

namespace hw::app {

// The parser keeps references to the fields of the options, so they must outlive the parsing.
void addServiceOptions(CLI::App& cmd, CommonOptions& options) {
    cmd.add_option("--remote-config", options.remoteConfig,
                   "where remote-config values come from: a template file or an http:// URL "
                   "(default: the assets folder's remote-config.json)")
        ->type_name("FILE|URL")
        ->check([](const std::string& v) {
            // A validator returns an empty string for a good value and the error text otherwise. A
            // URL is accepted by its form alone and is not contacted here, while anything else
            // must name an existing file.
            if (remoteconfig::RemoteConfigSettings::isUrl(v)) return std::string();
            // With an error code, a path that cannot be examined counts as no file instead of
            // throwing.
            std::error_code ec;
            if (v.empty() || !std::filesystem::is_regular_file(v, ec)) return "no template file '" + v + "'";
            return std::string();
        });
    cmd.add_flag("--ad-test-mode", options.adTestMode,
                 "adverts in test mode: the network's sample unit ids, no remote unit ids");
}

namespace {

void forceAdTestMode() {
    AdsController* facade = AdsController::Instance;
    // Runs after every scene load, so it must cope with scenes that have no advert facade, and it
    // returns early when the mode is already on, which keeps the log line from repeating.
    if (!facade || facade->TestMode) return;
    facade->TestMode = true;
    // The manager holds its own copy of the switch, so setting the facade's alone would not reach
    // a manager that already exists.
    if (AdmobManager* m = facade->_admobManager.get()) m->_TestMode = true;
    Log::info("Ads: test mode switched on for this run (--ad-test-mode)");
}

}  // namespace

// Call this before loading a scene: the listener only hears of loads that come after it is added.
// An empty remote-config option installs nothing here.
void applyServiceOptions(Engine& engine, const CommonOptions& options) {
    if (!options.remoteConfig.empty()) {
        remoteconfig::RemoteConfigSettings settings;
        settings.source = options.remoteConfig;
        remoteconfig::installTemplateRemoteConfig(engine, std::move(settings));
    }
    // A scene's facade copies its switch into the manager when it is created; the manager's
    // start-up reads it at its first run, which comes after the load.
    if (options.adTestMode) engine.scenes().addLoadedListener([](const Scene&) { forceAdTestMode(); });
}

namespace {

struct ExportArgs {
    std::string scene = "scenes/parts/AdServices.json";
    bool asTemplate = false;
};

// Loads the scene's objects without stepping the engine, lets the AdmobManager fill its dictionary
// of parameters and prints that as JSON. Each failure is explained on stderr.
int exportUnitIds(const ExportArgs& a) {
    registerAllTypes();
    CommonOptions common;
    EngineConfig config = engineConfig(common);
    config.persistState = false;
    Engine engine(config);
    std::filesystem::path file = a.scene;
    std::error_code ec;
    // The path is tried against the working directory first and then against the assets folder, so
    // a local file wins over an asset of the same relative path.
    if (!std::filesystem::is_regular_file(file, ec)) file = engine.assetPath(a.scene);
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "haulway remote-config export: cannot read the scene file '%s'\n",
                     a.scene.c_str());
        return kExitFailure;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // Built, not run: the advert start-up stays out of it.
    if (!loadSceneText(engine, text.str(), error, file.parent_path())) {
        std::fprintf(stderr, "haulway remote-config export: %s\n", error.c_str());
        return kExitFailure;
    }
    AdmobManager* manager = engine.findObjectOfType<AdmobManager>(true);
    if (!manager) {
        std::fprintf(stderr, "haulway remote-config export: no AdmobManager in '%s'\n", a.scene.c_str());
        return kExitFailure;
    }
    // Called before the loop because tempdict, read below, is the result that is wanted from it.
    manager->JsonDataUpdate();
    // Starts as an object so that an empty dictionary prints as {} rather than null. In template
    // form an id "x" under key "k" becomes {"parameters": {"k": {"defaultValue": {"value": "x"},
    // "valueType": "STRING"}}}; otherwise it is just {"k": "x"}.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, id] : manager->tempdict) {
        if (a.asTemplate)
            out["parameters"][key] = {{"defaultValue", {{"value", id}}}, {"valueType", "STRING"}};
        else
            out[key] = id;
    }
    // The result goes to stdout while the errors above go to stderr, and no console log sink is
    // created, so the output can be redirected into a file.
    std::printf("%s\n", out.dump(2).c_str());
    return kExitOk;
}

const bool registered = addCommand(
    {"remote-config", "prints the remote parameters of the advert unit ids with their built-in ids",
     [](CLI::App& cmd) {
         auto a = std::make_shared<ExportArgs>();
         // Exactly one subcommand is required and export is the only one, so the handler returned
         // below can call the export without checking which was chosen.
         cmd.require_subcommand(1, 1);
         CLI::App* exp =
             cmd.add_subcommand("export", "prints every unit-id parameter with its built-in id as JSON");
         exp->add_option("SCENE", a->scene,
                         "the scene file holding the AdmobManager, relative to the working directory or the "
                         "assets folder (default: scenes/parts/AdServices.json)");
         exp->add_flag("--template", a->asTemplate, "in the remote-config template form, ready to publish");
         return [a] { return exportUnitIds(*a); };
     },
     "The ids listed are the ones configured in the scene, trimmed: the in-app defaults."});

}  // namespace

}  // namespace hw::app
