#pragma once
// Scenes: the build list (index <-> name), immediate and background loads, and the
// persistent scene that holds objects surviving scene loads.

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class Engine;
class GameObject;
struct ParsedScene;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    // -1 for scenes loaded from a file outside the build list and for the persistent scene.
    int buildIndex() const { return buildIndex_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    // True while the scene's objects are being destroyed by an unload, so their disable hooks
    // can tell a teardown from a switch-off.
    bool isUnloading() const { return unloading_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    std::vector<GameObject*> roots_;
    bool unloading_ = false;
};

struct SceneEntry {
    std::string name;
    // A scene file, or a function that builds the scene in code (tests, generated scenes).
    std::filesystem::path file;
    std::function<void(Engine&)> build;
};

// A background load. Progress runs to 0.9 while the scene is read; with activation held
// back it waits there until allowActivation is set, then the switch happens at the start of
// the next frame and progress reaches 1.
class AsyncSceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    int buildIndex = -1;
    float progress_ = 0;
    bool done_ = false;
    bool ready_ = false;  // read and waiting for activation
    int framesRun_ = 0;
    std::shared_future<std::shared_ptr<const ParsedScene>> parsed_;
    std::string parseError_;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void setBuildList(std::vector<SceneEntry> entries);
    int addToBuildList(SceneEntry entry);
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;

    // Immediate loads switch at the start of the next frame. A name that is neither in the
    // build list nor a readable scene file is refused with a log line (returns false).
    bool load(std::string_view nameOrFile);
    bool load(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> loadAsync(std::string_view nameOrFile);
    std::shared_ptr<AsyncSceneLoad> loadAsync(int buildIndex);
    // The background load under way (null when none), so that a loading screen can hold
    // back one a button has just started instead of replacing it.
    const std::shared_ptr<AsyncSceneLoad>& backgroundLoad() const { return async_; }

    Scene& active() { return *active_; }
    const Scene& active() const { return *active_; }
    Scene& persistent() { return *persistent_; }
    bool switchPending() const {
        return pending_.has_value() || (async_ && async_->ready_ && async_->allowActivation);
    }

    using LoadedListener = std::function<void(const Scene&)>;
    int addLoadedListener(LoadedListener listener);
    // False when the last switch found a scene file it could not build (the scene is empty).
    bool lastLoadSucceeded() const { return lastLoadSucceeded_; }
    void removeLoadedListener(int id);

    // Frames a background load takes at least, so that its progress can be seen.
    static constexpr int kMinAsyncFrames = 3;

private:
    friend class Engine;
    struct Request {
        std::string name;
        int buildIndex = -1;
        std::filesystem::path file;
        std::function<void(Engine&)> build;
        std::shared_ptr<const ParsedScene> parsed;
    };
    std::optional<Request> resolve(std::string_view nameOrFile) const;
    std::optional<Request> resolve(int buildIndex) const;
    std::shared_ptr<AsyncSceneLoad> startAsync(std::optional<Request> request);

    // Frame step 1: carries out a switch requested earlier. Returns true when one happened.
    bool applyPendingSwitch();
    // Once a frame: moves background loads along.
    void advanceAsync();
    void switchTo(Request request);

    Engine& engine_;
    std::vector<SceneEntry> buildList_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::optional<Request> pending_;
    std::shared_ptr<AsyncSceneLoad> async_;
    std::optional<Request> asyncRequest_;
    std::vector<std::pair<int, LoadedListener>> listeners_;
    int nextListener_ = 1;
    bool lastLoadSucceeded_ = true;
};

}  // namespace hw
