#include <string>

#include "FuzzTargets.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"

namespace hw::fuzz {

void sceneFile(const uint8_t* data, size_t size) {
    static const bool registered = (app::registerAllTypes(), true);
    (void)registered;
    EngineConfig cfg;
    cfg.persistState = false;
    cfg.assetDir = HAULWAY_ASSET_DIR;
    Engine engine(cfg);
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = parseSceneText(text, "fuzz.json", engine.assetPath("scenes"), error);
    // A few frames reach what the values do once running: tweens, delayed calls, physics.
    if (parsed && buildScene(engine, *parsed, nullptr, error)) engine.runFrames(3);
}

}  // namespace hw::fuzz
