/*
 * Turns scene requests into at most one switch per frame step. A name or build index is first
 * resolved into a self-contained request, which then waits either as the pending immediate load or
 * as the one background load. The background load is counted along by advanceAsync until it is
 * ready, and applyPendingSwitch later picks up whichever request is due. Both routes end in
 * switchTo, which unloads the old scene, builds the new one and tells the listeners. Nothing is
 * torn down at the moment of the request, so game code may ask for a load from inside the scene
 * being replaced.
 */
#include "platform/core/Scene.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"

namespace hw {

namespace fs = std::filesystem;

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>("", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() = default;

void SceneManager::setBuildList(std::vector<SceneEntry> entries) { buildList_ = std::move(entries); }

int SceneManager::addToBuildList(SceneEntry entry) {
    buildList_.push_back(std::move(entry));
    return int(buildList_.size()) - 1;
}

int SceneManager::buildIndexOf(std::string_view name) const {
    // With duplicate names the first entry wins; a later one can be reached by index only.
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return int(i);
    return -1;
}

std::optional<SceneManager::Request> SceneManager::resolve(int buildIndex) const {
    if (buildIndex < 0 || size_t(buildIndex) >= buildList_.size()) {
        Log::error("Scene: build index {} is outside the build list (0 to {})", buildIndex,
                   int(buildList_.size()) - 1);
        return std::nullopt;
    }
    const SceneEntry& e = buildList_[size_t(buildIndex)];
    // The request copies what it needs, so changing the build list afterwards does not affect a
    // load already waiting. An entry with a build function ignores its file.
    return Request{e.name, buildIndex, e.build ? fs::path() : engine_.assetPath(e.file), e.build, nullptr};
}

std::optional<SceneManager::Request> SceneManager::resolve(std::string_view nameOrFile) const {
    // A build list name hides a file of the same name. Otherwise "menu" is tried as menu, then
    // under the asset folder as menu, scenes/menu and scenes/menu.json.
    if (const int index = buildIndexOf(nameOrFile); index >= 0) return resolve(index);
    // Not in the build list: a scene file by path, as given or under the asset folder.
    for (const fs::path& candidate :
         {fs::path(nameOrFile), engine_.assetPath(fs::path(nameOrFile)),
          engine_.assetPath(fs::path("scenes") / nameOrFile),
          engine_.assetPath(fs::path("scenes") / (std::string(nameOrFile) + ".json"))}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            return Request{candidate.stem().string(), -1, candidate, {}, nullptr};
    }
    Log::error("Scene: '{}' is not in the build list and is not a scene file", nameOrFile);
    return std::nullopt;
}

bool SceneManager::load(std::string_view nameOrFile) {
    auto r = resolve(nameOrFile);
    // A refused request leaves an earlier pending one in place; an accepted one replaces it, so
    // the last load of a frame wins.
    if (!r) return false;
    pending_ = std::move(r);
    return true;
}

bool SceneManager::load(int buildIndex) {
    auto r = resolve(buildIndex);
    if (!r) return false;
    pending_ = std::move(r);
    return true;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadAsync(std::string_view nameOrFile) {
    return startAsync(resolve(nameOrFile));
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadAsync(int buildIndex) {
    return startAsync(resolve(buildIndex));
}

std::shared_ptr<AsyncSceneLoad> SceneManager::startAsync(std::optional<Request> request) {
    auto op = std::make_shared<AsyncSceneLoad>();
    // The caller gets a finished handle rather than null, and a background load already under way
    // carries on.
    if (!request) {
        op->done_ = true;
        return op;
    }
    if (async_)
        Log::warning("Scene: a background load of '{}' was replaced by '{}'", async_->name_, request->name);
    op->name_ = request->name;
    op->buildIndex = request->buildIndex;
    if (!request->build) {
        // The thread gets its own copy of the path, since the request is moved from while the read
        // may still be running.
        const fs::path file = request->file;
        op->parsed_ = std::async(std::launch::async, [file] {
                          std::string error;
                          auto parsed = loadSceneFile(file, error);
                          if (!parsed) Log::error("{}", error);
                          return parsed;
                      }).share();
    }
    async_ = op;
    asyncRequest_ = std::move(request);
    return op;
}

void SceneManager::advanceAsync() {
    if (!async_ || async_->ready_) return;
    ++async_->framesRun_;
    // With three minimum frames the progress reads 0.3, 0.6, then 0.9.
    async_->progress_ = 0.9f * float(std::min(async_->framesRun_, kMinAsyncFrames)) / float(kMinAsyncFrames);
    if (async_->framesRun_ < kMinAsyncFrames) return;
    // Waiting here (if the reader is slower) keeps the frame a load completes on the same
    // in every run.
    if (async_->parsed_.valid()) asyncRequest_->parsed = async_->parsed_.get();
    // Set even when the read gave null; applyPendingSwitch sorts that case out.
    async_->ready_ = true;
    async_->progress_ = 0.9f;
}

int SceneManager::addLoadedListener(LoadedListener listener) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::removeLoadedListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

bool SceneManager::applyPendingSwitch() {
    if (pending_) {
        // An immediate load beats a background one, whose handle is marked done so that code
        // polling it stops waiting.
        if (async_) {
            async_->done_ = true;
            async_.reset();
            asyncRequest_.reset();
        }
        // Taken out and cleared before the switch, so that a load requested by a hook or listener
        // during it is kept for the next one.
        Request r = std::move(*pending_);
        pending_.reset();
        switchTo(std::move(r));
        return true;
    }
    if (async_ && async_->ready_ && async_->allowActivation) {
        auto op = async_;
        Request r = std::move(*asyncRequest_);
        async_.reset();
        asyncRequest_.reset();
        // A file that could not be read leaves the current scene running, yet the handle still
        // finishes.
        const bool readOk = r.build || r.parsed;
        if (readOk) switchTo(std::move(r));
        op->progress_ = 1.f;
        op->done_ = true;
        return readOk;
    }
    return false;
}

namespace {

void releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

void SceneManager::switchTo(Request r) {
    // Old scene out first, with its hooks; survivors live in the persistent scene.
    engine_.unloadScene(*active_);
    // Replaced only after the unload, which works on the old Scene; references taken from active()
    // earlier dangle from here on.
    active_ = std::make_unique<Scene>(r.name, r.buildIndex);
    engine_.noteTreeChange();
    lastLoadSucceeded_ = true;
    if (r.build) {
        r.build(engine_);
    } else {
        std::string error;
        // A background load brings its parsed file along; an immediate one reads it here. A null
        // result skips buildScene and leaves the reason in error.
        auto parsed = r.parsed ? r.parsed : loadSceneFile(r.file, error);
        lastLoadSucceeded_ = parsed && buildScene(engine_, *parsed, nullptr, error);
        if (!lastLoadSucceeded_) Log::error("Scene: '{}' could not be loaded: {}", r.name, error);
        // Both pointers may share the same document, so both must go before the memory can be
        // handed back.
        parsed.reset();
        r.parsed.reset();
    }
    // The old scene and a parsed file not kept leave holes all over the heap, under the objects just
    // built; hand the whole free pages back rather than keep them resident.
    releaseFreeMemory();
    if (lastLoadSucceeded_)
        Log::info("Scene: loaded '{}' (build index {})", active_->name_, active_->buildIndex_);
    // Iterates over a copy because a listener may add or remove listeners; such changes count from
    // the next switch. Listeners also run after a failed load.
    const auto listeners = listeners_;
    for (const auto& [id, l] : listeners) {
        try {
            l(*active_);
        } catch (const std::exception& e) {
            Log::error("Scene: loaded listener failed: {}", e.what());
        }
    }
}

}  // namespace hw
