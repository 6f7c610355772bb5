#pragma once
// Scene files: JSON that builds objects, hierarchy, components, field values, references and
// event wiring. A file may include others (a truck, a level).
//
//   { "name": "Sample",
//     "objects": [
//       { "name": "Truck", "tag": "Player", "active": true, "static": false,
//         "position": [0, 0, 5], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "Horn", "enabled": true, "fields": { "volume": 0.5 } } ],
//         "children": [ ... ] },
//       { "include": "trucks/Truck.json", "name": "Truck 2", "position": [4, 0, 5] },
//       { "include": "parts/AdServices.json", "inline": true } ] }
//
// An include puts the file's objects under an object of its own (named by the entry, else
// after the file); with "inline" a file of exactly one object puts that object itself in the
// entry's place (it keeps its name; the entry may set position, rotation, scale and active).
// References are object paths relative to the file's own root ("Cab/Wheel"), or absolute
// from the scene root ("/Level 1/Spawn"); "." is the root of an included file (for an inline
// one, the object it stands under). Reading a
// file checks everything before anything is built: a bad file gives one message naming the
// file, the object path and the bad item, and builds nothing.
//
// No file can crash or hang the loader: scene files and includes must be regular files of at
// most kSceneMaxFileBytes, objects nest at most kSceneMaxNesting levels (includes counted),
// a field value nests no deeper, and a value that does not fit its field is a load error.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hw {

class Engine;
class GameObject;

inline constexpr int kSceneMaxNesting = 256;
inline constexpr std::uintmax_t kSceneMaxFileBytes = std::uintmax_t(64) << 20;

class JsonNode;
class JsonTree;

// One object of a parsed scene with the includes under it expanded: the entry it was written
// as in its file, and where an include put it.
struct ParsedObject {
    const JsonNode* entry = nullptr;
    // Set on the root of an included file: that file, whose references start at this object
    // (or, for an inline include, at the object it stands under).
    std::string file;
    bool inlined = false;
    // Inline includes that put this object in their place, innermost first; their position,
    // rotation, scale and active replace the object's own, the outermost winning.
    std::vector<const JsonNode*> placements;
    // An include entry without a name takes the file's.
    std::optional<std::string> fileName;
    std::vector<ParsedObject> children;
};

// A file a parsed scene was read from, as it was when read.
struct SceneSource {
    std::filesystem::path file;
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
};

// A scene file read from disk with its includes expanded; no engine needed, so it can be
// read on a loader thread.
struct ParsedScene {
    std::filesystem::path file;
    std::string name;
    std::vector<ParsedObject> objects;
    // The texts the objects point into: the scene file's and each included file's, read once.
    std::vector<std::shared_ptr<const JsonTree>> documents;
    // The scene file and every file it includes (empty for a scene parsed from text).
    std::vector<SceneSource> sources;
};

// Reads and expands a scene file. On failure returns null and sets `error`.
std::shared_ptr<ParsedScene> parseSceneFile(const std::filesystem::path& file, std::string& error);

// The same, kept for the next load of the file while neither it nor any file it includes has
// changed on disk (same size and modification time): a game goes back to its menus and
// levels many times, and reading them is a good part of a scene switch. A file written in
// the last few seconds is read every time, since a second write in the same tick of the
// file system's clock would not show. Shared by every engine of the process and safe to
// call from a loader thread.
std::shared_ptr<const ParsedScene> loadSceneFile(const std::filesystem::path& file, std::string& error);
// Drops every kept scene.
void forgetLoadedSceneFiles();
// How many scenes are kept now (tests).
size_t loadedSceneFileCount();
// The same from text (tests); includes resolve against `baseDir`.
std::shared_ptr<ParsedScene> parseSceneText(const std::string& text, const std::string& fileLabel,
                                            const std::filesystem::path& baseDir, std::string& error);

// Builds a parsed scene into the engine's active scene (or under `parent`) and runs the
// activation hooks. Returns false and sets `error` when anything is wrong; then nothing
// has been built.
bool buildScene(Engine& engine, const ParsedScene& scene, GameObject* parent, std::string& error,
                std::vector<GameObject*>* roots = nullptr);

// Convenience for tests and tools: parse and build in one go, logging the error.
bool loadSceneText(Engine& engine, const std::string& text, std::string& error,
                   const std::filesystem::path& baseDir = {});

}  // namespace hw
