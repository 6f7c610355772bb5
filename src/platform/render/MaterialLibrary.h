#pragma once
// The engine's materials and textures by name. Scene files and game code name materials
// ("materials": ["TruckPaint"]); everything that names the same material shares one object,
// so changing it changes every renderer that uses it.
//
// On first use the library reads materials.json from the asset folder when there is one:
//
//   { "textures": {
//       "BodyStripes": { "file": "textures/body_stripes.png", "wrap": "repeat", "filter": "bilinear" },
//       "Checker":     { "generate": "checker", "colors": [[1,1,1,1], [0,0,0,1]], "size": [64, 64], "cells":
//       8 }, "White":       { "generate": "solid", "color": [1, 1, 1, 1] }, "DaySkyRamp":  { "generate":
//       "gradient", "colors": ["#6fa8dc", "#ffffff"] } },
//     "materials": {
//       "TruckPaint": { "shader": "Standard", "color": [0.8, 0.1, 0.1, 1], "mainTexture": "BodyStripes",
//                       "mainTextureScale": [1, 1], "mainTextureOffset": [0, 0],
//                       "floats": { "_Glossiness": 0.6 }, "colors": { "_EmissionColor": [0, 0, 0, 1] },
//                       "vectors": { "_WindDir": [1, 0, 0, 0] }, "textures": { "_DetailAlbedoMap":
//                       "BodyStripes" }, "keywords": ["_EMISSION"] } } }
//
// A texture value is a texture name, or an image path relative to the library file. A bad
// entry is logged with its name and skipped; the others load. A name defined again (a second
// file) updates the existing object, so references to it stay valid.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
// GameObject.h first: Reflection.h needs the complete type for object references.
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace hw {

class MaterialLibrary final : public EngineSystem {
public:
    static constexpr const char* kDefaultFile = "materials.json";

    explicit MaterialLibrary(Engine& engine);

    // ---- materials ----
    std::shared_ptr<Material> find(std::string_view name) const;
    // The named material; an unknown name gets a plain white placeholder under that name
    // (logged once), so a scene with a typo still shows something.
    std::shared_ptr<Material> resolve(std::string_view name);
    // A new material in the library. A name already taken is misuse and throws.
    std::shared_ptr<Material> create(std::string name, std::string shader = "Standard");
    // Adds or replaces by the material's name.
    void add(std::shared_ptr<Material> material);
    std::vector<std::string> materialNames() const;

    // ---- textures ----
    std::shared_ptr<Texture> findTexture(std::string_view name) const;
    // A library texture, or else an image file of that (asset-relative) path; null with a
    // log line (once) when the name is neither.
    std::shared_ptr<Texture> resolveTexture(std::string_view name);
    void addTexture(std::shared_ptr<Texture> texture);

    // ---- library files ----
    struct LoadResult {
        bool readable = true;  // false: missing file or not JSON; nothing loaded
        int materials = 0;
        int textures = 0;
        int skipped = 0;  // bad entries
    };
    // A relative path is relative to the asset folder.
    LoadResult loadFile(const std::filesystem::path& file);
    // `label` names the source in log lines; relative texture files resolve against `baseDir`.
    LoadResult loadText(const std::string& jsonText, const std::string& label,
                        const std::filesystem::path& baseDir = {});

private:
    struct Source {
        std::string label;
        std::filesystem::path baseDir;
    };
    bool readTexture(const std::string& name, const Json& j, const Source& src, std::string& error);
    bool readMaterial(const std::string& name, const Json& j, const Source& src, std::string& error);
    std::shared_ptr<Texture> textureFromText(const std::string& value, const Source& src);

    Engine& engine_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> reportedTextures_;
};

}  // namespace hw
