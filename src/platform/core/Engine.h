#pragma once
// The engine: owns every scene object, runs the frame loop, and holds time, scenes, delayed
// calls, timed routines, the saved state, random numbers and the main-thread queue.
// Platform pieces (physics, tweens, audio, ...) plug in as EngineSystems.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/FrameSteps.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SavedState.h"
#include "platform/core/Scene.h"
#include "platform/core/TagIndex.h"
#include "platform/core/Time.h"

namespace hw {

namespace detail {
// A small dense number per searched type, for the engine's search cache.
uint32_t nextSearchKey();
template <typename T> uint32_t searchKey() {
    static const uint32_t key = nextSearchKey();
    return key;
}
// Likewise per system type, for the engine's table of systems.
uint32_t nextSystemKey();
template <typename S> uint32_t systemKey() {
    static const uint32_t key = nextSystemKey();
    return key;
}
}  // namespace detail

struct EngineConfig {
    // Where the saved state lives; empty: SavedState::defaultDataDir().
    std::filesystem::path dataDir;
    // False keeps the saved state in memory only (tests that do not test storage).
    bool persistState = true;
    uint64_t seed = 1;
    // Real seconds per frame of the headless clock; ignored with useSystemClock.
    double realStep = 1.0 / 60.0;
    bool useSystemClock = false;
    // Base folder of scene files and other assets.
    std::filesystem::path assetDir;
    // A window runs: web addresses are handed to the desktop.
    bool hasWindow = false;
    // Log every hook call with its frame (the --trace option).
    bool trace = false;
};

// A platform piece driven by the frame loop. Each hook is one step of the frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void sampleInput() {}
    // One fixed step of game time: simulate and deliver contact events.
    virtual void physicsStep(double /*dt*/) {}
    virtual void advanceTweens() {}
    virtual void draw() {}
    // Lower runs first within a step.
    virtual int order() const { return 0; }
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SavedState& savedState() { return savedState_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return scenes_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    RoutineScheduler& routines() { return routines_; }

    // ---- objects ----
    // A new, active object in the active scene (or under `parent`).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Deep copy of a subtree with its components; references inside it point at the copies.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Deferred to the end of the frame; the object counts as inactive at once.
    void destroy(GameObject& object);
    void destroy(Component& component);
    void destroyAfter(GameObject& object, float gameSeconds);
    // Root objects only; the object moves to the persistent scene.
    void keepAcrossScenes(GameObject& object);

    // Searches active objects of the loaded scenes, in scene order. A name with '/' is a path.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <typename T> T* findObjectOfType(bool includeInactive = false) const;
    template <typename T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // Every root of the active and persistent scenes, in order.
    std::vector<GameObject*> roots() const;
    size_t objectCount() const { return objects_.size(); }
    // Goes up whenever the object tree changes: objects made, destroyed, moved in the tree,
    // activated, deactivated, renamed or retagged; components added or removed. While it
    // stays the same, every search above gives the same answer.
    uint64_t treeVersion() const { return treeVersion_; }

    // ---- frame loop ----
    // Changed saved-state keys are written by the frame itself: at the end of the frame that
    // changed them, at most once per this many real seconds, and at once on a scene switch,
    // an application pause, quit and the engine's end.
    static constexpr double kSaveInterval = 0.5;
    void step();
    void runFrames(uint64_t frames);
    // Times each step of the frame (the F3 overlay shows them); off by default.
    void setStepTiming(bool on) { stepTiming_ = on; }
    bool stepTiming() const { return stepTiming_; }
    // What each step took in the last frame that was timed.
    const FrameStepTimes& stepTimes() const { return stepTimes_; }
    // Runs until `seconds` of real time have passed or quit is requested.
    void runRealSeconds(double seconds);
    void quit();
    bool quitRequested() const { return quitRequested_; }
    // True while the engine destroys everything on its way out.
    bool isTearingDown() const { return tearingDown_; }
    // The application went to the background (true) or came back (false).
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return appPaused_; }
    // Services (the ad SDK's foreground notification) hear pauses too, after the components.
    int addApplicationPauseListener(std::function<void(bool paused)> listener);
    void removeApplicationPauseListener(int id);

    // Runs `f` (a hook-like call into a component from a platform piece: a trigger, an
    // animation event), named by the caller's own text, the way the frame loop runs its
    // lifecycle hooks: traced, and with a failure logged instead of ending the frame.
    template <typename F> void runNamedHook(Component& c, const char* hookName, F&& f);

    // Thread-safe: runs `fn` on the main thread at the end of the current or next frame.
    void postToMainThread(std::function<void()> fn);

    // ---- systems ----
    template <typename S> S& system();
    template <typename S> S* findSystem() const;

    // ---- device (EngineDevice.cpp) ----
    void openUrl(std::string_view url);
    void vibrate();
    static int systemMemoryMB();

    void setTrace(bool on) { config_.trace = on; }
    bool tracing() const { return config_.trace; }

    // Resolves a scene name or relative file against the asset folder.
    std::filesystem::path assetPath(const std::filesystem::path& relative) const;

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class SceneBuilder;
    friend class DelayedCalls;
    friend class RoutineScheduler;

    using DispatchList = std::vector<Component*>;
    // One component type's hook lists. The lists the type has hooks for hold the same
    // components at the same positions (the component's dispatch slot); a removed one leaves
    // a null in each until the group is compacted after a dispatch.
    struct DispatchGroup {
        DispatchList update, lateUpdate, physics;
        bool dirty = false;
    };
    // Per hook, the groups that have ever held a component with that hook, in group order:
    // there is a group for every registered type, and a frame visits only these few.
    struct DispatchOrder {
        std::vector<uint32_t> groups;
        uint64_t version = 0;  // goes up with each group added, for a walk under way
    };
    enum class Hook {
        Created,
        Enabled,
        Disabled,
        FirstRun,
        Update,
        LateUpdate,
        PhysicsStep,
        ApplicationPause,
        ApplicationQuit,
        Destroyed
    };

    // Takes ownership of staged objects (built but not yet in any scene), places the roots
    // under `parent` (or as roots of the active scene) and runs their activation hooks.
    void adopt(std::vector<std::unique_ptr<GameObject>> staged, const std::vector<GameObject*>& roots,
               GameObject* parent);
    static void setSceneOfTree(GameObject& object, Scene* scene);
    void propagateActive(GameObject& object, bool active);
    void notifyEnabled(Component& c);
    void notifyDisabled(Component& c);
    void componentAttached(Component& c);
    void setComponentEnabled(Component& c, bool enabled);
    void addToDispatch(Component& c);
    void removeFromDispatch(Component& c);
    void compact(DispatchGroup& group);
    // The hook is a template argument so that each loop makes a plain virtual call.
    template <void (Component::*fn)()>
    void runDispatch(DispatchList DispatchGroup::*which, DispatchOrder Engine::*order, Hook hook);
    void addToOrder(DispatchOrder& order, uint32_t group);
    void runFirstRuns();
    void processDestroyQueue();
    void destroyNow(GameObject& object);
    void destroyHooks(GameObject& object);
    void freeTree(GameObject& object);
    void unloadScene(Scene& scene);
    // Destroys the roots of the scenes, in order, with their hooks, and processes the queue.
    void destroyRoots(const std::vector<Scene*>& scenes);
    void detach(GameObject& object);
    void attachTo(GameObject& object, GameObject* parent, Scene* scene, int index = -1);
    void drainMainThreadQueue();
    void noteTreeChange() { ++treeVersion_; }
    void runTimedDestroys();
    void saveChangedState(const char* reason);

    // The engine's own hooks (the Hook list above), named by hookName(); the named forms
    // take the text a platform piece gives (see runNamedHook) and log in the same shape.
    template <typename F> void runLifecycleHook(Component& c, Hook hook, F&& f);
    void traceLifecycleHook(Component& c, Hook hook);
    void reportLifecycleHookError(Component& c, Hook hook, const char* what);
    void traceNamedHook(Component& c, const char* hook);
    void reportNamedHookError(Component& c, const char* hook, const char* what);
    static const char* hookName(Hook hook);

    // The last answer of findObjectOfType / findObjectsOfType per type and activity filter,
    // with the tree version it was found at: the same tree gives the same answer, and game
    // code asks every frame.
    struct SearchMemo {
        uint64_t version = 0;
        std::vector<void*> found;
    };
    SearchMemo& searchMemo(uint32_t key, bool includeInactive, bool first) const;
    // The live components of each type (by dispatch index) of the objects the engine owns, so
    // that a type search looks at the few of its types instead of walking the whole tree.
    void indexComponent(Component& c);
    void unindexComponent(Component& c);
    // The components that are `isKind`, on objects of the loaded scenes (active ones only
    // unless `includeInactive`), in the order a walk of the tree meets them. False (and
    // `out` unusable) when there are more than a few: putting many in order by their places
    // costs more than the walk.
    bool gatherOfType(bool (*isKind)(const Component&), bool includeInactive,
                      std::vector<Component*>& out) const;
    static constexpr size_t kIndexedSearchMost = 32;

    std::vector<EngineSystem*> orderedSystems() const;
    // The systems in order as they are now, for a step to go through: a hook run inside a
    // system's step may create another system (the first tween of the game, say), which
    // puts a new list in place and leaves this one as it was.
    std::shared_ptr<const std::vector<EngineSystem*>> systemsNow() const { return systemOrder_; }

    EngineConfig config_;
    Time time_;
    std::unique_ptr<Clock> clock_;
    SavedState savedState_;
    Random random_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    TagIndex tags_;
    uint64_t treeVersion_ = 1;
    std::deque<DispatchGroup> groups_;  // deque: growing it keeps references valid
    DispatchOrder updateOrder_, lateUpdateOrder_, physicsOrder_;
    std::vector<Handle> startQueue_;
    std::vector<Handle> destroyQueue_;
    std::vector<Handle> componentDestroyQueue_;
    std::vector<std::pair<double, Handle>> timedDestroys_;  // (game time, object)
    DelayedCalls delayedCalls_;
    RoutineScheduler routines_;
    SceneManager scenes_;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    // The same systems by detail::systemKey: game code asks for them many times a frame.
    std::vector<EngineSystem*> systemSlots_;
    std::shared_ptr<const std::vector<EngineSystem*>> systemOrder_ =
        std::make_shared<const std::vector<EngineSystem*>>();
    mutable std::vector<SearchMemo> searchMemos_;  // by search key, filter and first-or-all
    std::vector<std::vector<Component*>> byType_;
    mutable std::vector<Component*> searchScratch_;
    std::vector<std::pair<int, std::function<void(bool)>>> pauseListeners_;
    int nextPauseListener_ = 1;
    double lastSaveRealTime_ = -kSaveInterval;
    bool saveAtFrameEnd_ = false;  // a scene switch or quit this frame: save at its end
    bool stepTiming_ = false;
    FrameStepTimes stepTimes_{};
    bool quitRequested_ = false;
    bool quitNotified_ = false;
    bool appPaused_ = false;
    bool tearingDown_ = false;
};

template <typename F> inline void Engine::runLifecycleHook(Component& c, Hook hook, F&& f) {
    if (config_.trace) traceLifecycleHook(c, hook);
    try {
        f();
    } catch (const std::exception& e) {
        reportLifecycleHookError(c, hook, e.what());
    }
}

template <typename F> inline void Engine::runNamedHook(Component& c, const char* hookName, F&& f) {
    if (config_.trace) traceNamedHook(c, hookName);
    try {
        f();
    } catch (const std::exception& e) {
        reportNamedHookError(c, hookName, e.what());
    }
}

template <typename S> S& Engine::system() {
    static_assert(std::is_base_of_v<EngineSystem, S>);
    const uint32_t key = detail::systemKey<S>();
    if (key < systemSlots_.size() && systemSlots_[key]) return static_cast<S&>(*systemSlots_[key]);
    auto& slot = systems_[std::type_index(typeid(S))];
    if (!slot) {
        slot = std::make_unique<S>(*this);
        systemOrder_ = std::make_shared<const std::vector<EngineSystem*>>(orderedSystems());
    }
    // Not while the systems are being torn down: the table would outlive what it points at.
    if (!tearingDown_) {
        if (key >= systemSlots_.size()) systemSlots_.resize(key + 1, nullptr);
        systemSlots_[key] = slot.get();
    }
    return static_cast<S&>(*slot);
}

template <typename S> S* Engine::findSystem() const {
    const uint32_t key = detail::systemKey<S>();
    if (key < systemSlots_.size() && systemSlots_[key]) return static_cast<S*>(systemSlots_[key]);
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
}

template <typename T> T* Engine::findObjectOfType(bool includeInactive) const {
    SearchMemo& memo = searchMemo(detail::searchKey<T>(), includeInactive, true);
    if (memo.version == treeVersion_)
        return memo.found.empty() ? nullptr : static_cast<T*>(memo.found.front());
    T* hit = nullptr;
    std::vector<Component*>& found = searchScratch_;
    if (gatherOfType(
            +[](const Component& c) { return detail::isKindOf<T>(c); }, includeInactive, found)) {
        if (!found.empty()) hit = detail::asKind<T>(found.front());
    } else {
        for (GameObject* r : roots())
            if ((hit = r->getComponentInChildren<T>(includeInactive))) break;
    }
    memo.found.assign(hit ? 1 : 0, hit);
    memo.version = treeVersion_;
    return hit;
}

template <typename T> std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
    SearchMemo& memo = searchMemo(detail::searchKey<T>(), includeInactive, false);
    std::vector<T*> out;
    if (memo.version == treeVersion_) {
        out.reserve(memo.found.size());
        for (void* p : memo.found) out.push_back(static_cast<T*>(p));
        return out;
    }
    std::vector<Component*>& found = searchScratch_;
    if (gatherOfType(
            +[](const Component& c) { return detail::isKindOf<T>(c); }, includeInactive, found)) {
        out.reserve(found.size());
        for (Component* c : found) out.push_back(detail::asKind<T>(c));
    } else {
        for (GameObject* r : roots()) r->appendComponentsInChildren(out, includeInactive);
    }
    memo.found.assign(out.begin(), out.end());
    memo.version = treeVersion_;
    return out;
}

}  // namespace hw
