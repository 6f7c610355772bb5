#include "platform/core/Engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "platform/core/Log.h"

namespace hw {

namespace {

// The components' own copies of each other's references point into the copy.
class CloneMap final : public CopyContext {
public:
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* remap(GameObject* o) const override {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* remap(Component* c) const override {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      clock_(config_.useSystemClock ? std::unique_ptr<Clock>(std::make_unique<SystemClock>())
                                    : std::make_unique<FixedClock>(config_.realStep)),
      random_(config_.seed),
      delayedCalls_(*this),
      routines_(*this),
      scenes_(*this) {
    if (config_.persistState)
        savedState_.open(config_.dataDir.empty() ? SavedState::defaultDataDir() : config_.dataDir);
}

Engine::~Engine() {
    tearingDown_ = true;
    destroyRoots({scenes_.active_.get(), scenes_.persistent_.get()});
    saveChangedState("engine end");  // destroy hooks may have written too
    routines_.stopEverything();
    objects_.clear();
    systemOrder_ = std::make_shared<const std::vector<EngineSystem*>>();
    systemSlots_.clear();
    systems_.clear();
}

// ---------------------------------------------------------------------------------------
// The frame. Each numbered step says why it sits where it does.

void Engine::step() {
    // 0. The frame's clock, before anything runs, so every step of this frame reads the same
    //    frame count, frame time and game time (scaled by the time scale set last frame).
    const double real = clock_->nextFrameSeconds();
    ++time_.frameCount_;
    time_.realDelta_ = real;
    time_.realTime_ += real;
    time_.delta_ = real * time_.timeScale_;
    time_.gameTime_ += time_.delta_;
    FrameStepTimer timer(stepTiming_ ? &stepTimes_ : nullptr);

    // 1. A scene switch requested last frame: first, so the whole frame runs on one scene.
    //    What the old scene earned goes to disk before it is torn down and the new one built.
    scenes_.advanceAsync();
    if (scenes_.switchPending()) {
        saveChangedState("scene switch");
        saveAtFrameEnd_ = scenes_.applyPendingSwitch();
    }
    timer.lap(FrameStep::SceneSwitch);

    // 2. Input, before anything reads it this frame.
    for (const auto systems = systemsNow(); EngineSystem * s : *systems) s->sampleInput();
    timer.lap(FrameStep::Input);

    // 3. Physics in fixed steps of game time (none while paused); contact events right after
    //    each step, then the components' physics hooks, so they see this step's contacts.
    time_.physicsAccumulator_ += time_.delta_;
    while (time_.physicsAccumulator_ >= Time::kFixedStep - 1e-9) {
        time_.physicsAccumulator_ -= Time::kFixedStep;
        time_.inPhysicsStep_ = true;
        for (const auto systems = systemsNow(); EngineSystem * s : *systems) s->physicsStep(Time::kFixedStep);
        runDispatch<&Component::onPhysicsStep>(&DispatchGroup::physics, &Engine::physicsOrder_,
                                               Hook::PhysicsStep);
        time_.inPhysicsStep_ = false;
    }
    timer.lap(FrameStep::Physics);

    // 4. First runs, so every component has run its first-run hook before its first update.
    runFirstRuns();
    timer.lap(FrameStep::FirstRuns);

    // 5. Every-frame hooks.
    runDispatch<&Component::onUpdate>(&DispatchGroup::update, &Engine::updateOrder_, Hook::Update);
    timer.lap(FrameStep::Update);

    // 6. Delayed calls and routines whose wait ended: after the updates that may start them.
    delayedCalls_.runDue(time_.gameTime_);
    routines_.resumeDue();
    timer.lap(FrameStep::DelayedCalls);

    // 7. Tweens, after game code has set this frame's targets.
    for (const auto systems = systemsNow(); EngineSystem * s : *systems) s->advanceTweens();
    timer.lap(FrameStep::Tweens);

    // 8. After-all-updates hooks (cameras follow what moved), then end-of-frame routines.
    runDispatch<&Component::onLateUpdate>(&DispatchGroup::lateUpdate, &Engine::lateUpdateOrder_,
                                          Hook::LateUpdate);
    routines_.resumeEndOfFrame();
    timer.lap(FrameStep::LateUpdate);

    // 9. Destroys last, because anything earlier in the frame may still expect the object;
    //    then service callbacks, which may destroy objects in turn.
    if (!timedDestroys_.empty()) runTimedDestroys();
    processDestroyQueue();
    drainMainThreadQueue();
    processDestroyQueue();
    timer.lap(FrameStep::Destroys);

    // 10. A quit requested this frame: the quit hooks run once, after the destroys and the
    //     service callbacks, so they see the frame's final objects, and before the save
    //     below, so what they write reaches the disk with everything else.
    if (quitRequested_ && !quitNotified_) {
        quitNotified_ = true;
        for (GameObject* r : roots())
            for (Component* c : r->getComponentsInChildren<Component>(false))
                if (c->isActiveAndEnabled())
                    runLifecycleHook(*c, Hook::ApplicationQuit, [c] { c->onApplicationQuit(); });
        saveAtFrameEnd_ = true;
    }

    // 11. Saved-state keys changed this frame go to disk now, after every hook and callback
    //     that could change them, so that a process killed after this frame loses nothing.
    //     Coalesced, since a save is a synced transaction and the controller writes the
    //     balance every frame; after a scene switch or quit, at once.
    if (savedState_.pendingChanges() > 0 &&
        (saveAtFrameEnd_ || time_.realTime_ - lastSaveRealTime_ >= kSaveInterval - 1e-9))
        saveChangedState(saveAtFrameEnd_ ? "scene switch or quit" : "frame end");
    saveAtFrameEnd_ = false;
    timer.lap(FrameStep::Save);

    // 12. Drawing sees the frame's final state.
    for (const auto systems = systemsNow(); EngineSystem * s : *systems) s->draw();
    timer.lap(FrameStep::Draw);
}

void Engine::runFrames(uint64_t frames) {
    for (uint64_t i = 0; i < frames && !quitRequested_; ++i) step();
}

void Engine::runRealSeconds(double seconds) {
    const double end = time_.realTime_ + seconds - 1e-9;
    while (time_.realTime_ < end && !quitRequested_) step();
}

void Engine::quit() {
    if (!quitRequested_) Log::info("Application: quit requested");
    quitRequested_ = true;
}

void Engine::setApplicationPaused(bool paused) {
    if (appPaused_ == paused) return;
    appPaused_ = paused;
    std::vector<Component*> targets;
    for (GameObject* r : roots())
        for (Component* c : r->getComponentsInChildren<Component>(false))
            if (c->isActiveAndEnabled()) targets.push_back(c);
    for (Component* c : targets) {
        Ref<Component> alive(c);
        if (alive)
            runLifecycleHook(*c, Hook::ApplicationPause, [c, paused] { c->onApplicationPause(paused); });
    }
    const auto listeners = pauseListeners_;
    for (const auto& [id, l] : listeners) l(paused);
    // A paused application may be killed without another word.
    if (paused) saveChangedState("application pause");
}

void Engine::saveChangedState(const char* reason) {
    if (savedState_.pendingChanges() == 0) return;
    const std::size_t changes = savedState_.pendingChanges();
    // A failed save keeps its changes pending and says so once; it is tried again next time.
    const bool saved = savedState_.save();
    lastSaveRealTime_ = time_.realTime_;
    if (config_.trace && saved)
        Log::info("trace {}: saved {} changed keys ({})", time_.frameCount_, changes, reason);
}

int Engine::addApplicationPauseListener(std::function<void(bool)> listener) {
    const int id = nextPauseListener_++;
    pauseListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Engine::removeApplicationPauseListener(int id) {
    std::erase_if(pauseListeners_, [id](const auto& p) { return p.first == id; });
}

void Engine::postToMainThread(std::function<void()> fn) {
    std::lock_guard lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(fn));
}

void Engine::drainMainThreadQueue() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(queueMutex_);
        work.swap(mainThreadQueue_);
    }
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error("Main-thread callback failed: {}", e.what());
        }
    }
}

// ---------------------------------------------------------------------------------------
// Hook dispatch

const char* Engine::hookName(Hook hook) {
    switch (hook) {
        case Hook::Created: return "created";
        case Hook::Enabled: return "enabled";
        case Hook::Disabled: return "disabled";
        case Hook::FirstRun: return "first run";
        case Hook::Update: return "update";
        case Hook::LateUpdate: return "late update";
        case Hook::PhysicsStep: return "physics step";
        case Hook::ApplicationPause: return "application pause";
        case Hook::ApplicationQuit: return "application quit";
        case Hook::Destroyed: return "destroyed";
    }
    return "?";
}

void Engine::traceLifecycleHook(Component& c, Hook hook) { traceNamedHook(c, hookName(hook)); }

void Engine::reportLifecycleHookError(Component& c, Hook hook, const char* what) {
    reportNamedHookError(c, hookName(hook), what);
}

void Engine::traceNamedHook(Component& c, const char* hook) {
    Log::info("trace {}: {} {} '{}'", time_.frameCount_, hook, c.typeName(), c.gameObject().path());
}

void Engine::reportNamedHookError(Component& c, const char* hook, const char* what) {
    Log::error("{} of {} on '{}' failed: {}", hook, c.typeName(), c.gameObject().path(), what);
}

template <void (Component::*fn)()>
void Engine::runDispatch(DispatchList DispatchGroup::*which, DispatchOrder Engine::*orderOf, Hook hook) {
    const DispatchOrder& order = this->*orderOf;
    size_t k = 0;
    while (k < order.groups.size()) {
        const uint32_t g = order.groups[k];
        const uint64_t seen = order.version;
        DispatchGroup& group = groups_[g];
        DispatchList& list = group.*which;
        const size_t n = list.size();
        size_t i = 0;
        Component* current = nullptr;
        while (i < n) {
            try {
                if (config_.trace) {
                    for (; i < n; ++i)
                        if ((current = list[i])) {
                            traceLifecycleHook(*current, hook);
                            (current->*fn)();
                        }
                } else {
                    for (; i < n; ++i)
                        if ((current = list[i])) (current->*fn)();
                }
            } catch (const std::exception& e) {
                reportLifecycleHookError(*current, hook, e.what());
                ++i;
            }
        }
        // No list is being walked now (hooks do not run frames), so all of the group's lists
        // close their gaps together and keep their positions in step.
        if (group.dirty) compact(group);
        // A hook may have brought in groups: go on after this one, as in group order.
        k = order.version == seen ? k + 1
                                  : size_t(std::upper_bound(order.groups.begin(), order.groups.end(), g) -
                                           order.groups.begin());
    }
}

void Engine::addToOrder(DispatchOrder& order, uint32_t group) {
    const auto it = std::lower_bound(order.groups.begin(), order.groups.end(), group);
    if (it != order.groups.end() && *it == group) return;
    order.groups.insert(it, group);
    ++order.version;
}

void Engine::compact(DispatchGroup& group) {
    for (DispatchList* list : {&group.update, &group.lateUpdate, &group.physics}) {
        size_t out = 0;
        for (Component* c : *list) {
            if (!c) continue;
            c->dispatchSlot_ = int(out);
            (*list)[out++] = c;
        }
        list->resize(out);
    }
    group.dirty = false;
}

void Engine::addToDispatch(Component& c) {
    const uint32_t hooks = c.type_->hooks;
    if (!hooks || c.dispatchSlot_ >= 0) return;
    while (groups_.size() <= size_t(c.type_->dispatchIndex)) groups_.emplace_back();
    DispatchGroup& g = groups_[size_t(c.type_->dispatchIndex)];
    const DispatchList& used = (hooks & kHookUpdate)       ? g.update
                               : (hooks & kHookLateUpdate) ? g.lateUpdate
                                                           : g.physics;
    c.dispatchSlot_ = int(used.size());
    const auto group = uint32_t(c.type_->dispatchIndex);
    if (hooks & kHookUpdate) {
        if (g.update.empty()) addToOrder(updateOrder_, group);
        g.update.push_back(&c);
    }
    if (hooks & kHookLateUpdate) {
        if (g.lateUpdate.empty()) addToOrder(lateUpdateOrder_, group);
        g.lateUpdate.push_back(&c);
    }
    if (hooks & kHookPhysicsStep) {
        if (g.physics.empty()) addToOrder(physicsOrder_, group);
        g.physics.push_back(&c);
    }
}

void Engine::removeFromDispatch(Component& c) {
    if (c.dispatchSlot_ < 0 || size_t(c.type_->dispatchIndex) >= groups_.size()) return;
    DispatchGroup& g = groups_[size_t(c.type_->dispatchIndex)];
    const size_t slot = size_t(c.dispatchSlot_);
    for (DispatchList* list : {&g.update, &g.lateUpdate, &g.physics})
        if (slot < list->size() && (*list)[slot] == &c) (*list)[slot] = nullptr;
    g.dirty = true;
    c.dispatchSlot_ = -1;
}

void Engine::runFirstRuns() {
    while (!startQueue_.empty()) {
        std::vector<Handle> batch;
        batch.swap(startQueue_);
        for (Handle h : batch) {
            auto* c = static_cast<Component*>(ObjectTable::lookup(h));
            if (!c) continue;
            c->inStartQueue_ = false;
            if (c->started_ || !c->enabledNotified_) continue;
            c->started_ = true;
            runLifecycleHook(*c, Hook::FirstRun, [c] { c->onFirstRun(); });
            if (c->enabledNotified_) addToDispatch(*c);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void Engine::notifyEnabled(Component& c) {
    c.enabledNotified_ = true;
    if (c.started_)
        addToDispatch(c);
    else if (!c.inStartQueue_) {
        c.inStartQueue_ = true;
        startQueue_.push_back(c.handle());
    }
    runLifecycleHook(c, Hook::Enabled, [&c] { c.onEnabled(); });
}

void Engine::notifyDisabled(Component& c) {
    c.enabledNotified_ = false;
    removeFromDispatch(c);
    runLifecycleHook(c, Hook::Disabled, [&c] { c.onDisabled(); });
}

void Engine::componentAttached(Component& c) {
    GameObject& o = c.gameObject();
    if (!o.activeInHierarchy_) return;
    c.created_ = true;
    runLifecycleHook(c, Hook::Created, [&c] { c.onCreated(); });
    if (o.activeInHierarchy_ && c.enabledSelf_ && !c.enabledNotified_ && !c.pendingDestroy_) notifyEnabled(c);
}

void Engine::setComponentEnabled(Component& c, bool enabled) {
    if (c.pendingDestroy_ || !c.object_->adopted_) return;
    if (enabled && c.object_->activeInHierarchy_ && c.created_ && !c.enabledNotified_)
        notifyEnabled(c);
    else if (!enabled && c.enabledNotified_)
        notifyDisabled(c);
}

void Engine::propagateActive(GameObject& o, bool active) {
    if (o.activeInHierarchy_ == active) return;
    o.activeInHierarchy_ = active;
    noteTreeChange();
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.activeInHierarchy_ != active) return;  // a hook switched it back; that call went on
        Component& c = *o.components_[i];
        if (active) {
            if (c.pendingDestroy_) continue;
            if (!c.created_) {
                c.created_ = true;
                runLifecycleHook(c, Hook::Created, [&c] { c.onCreated(); });
            }
            if (o.activeInHierarchy_ && c.enabledSelf_ && !c.enabledNotified_ && !c.pendingDestroy_)
                notifyEnabled(c);
        } else {
            if (c.routineCount_) routines_.stopAll(c);
            if (c.enabledNotified_) notifyDisabled(c);
        }
    }
    const std::vector<GameObject*> kids = o.children_;
    for (GameObject* child : kids) {
        if (o.activeInHierarchy_ != active) return;
        if (child->parent_ != &o) continue;
        const bool want = active && child->activeSelf_ && !child->pendingDestroy_;
        if (child->activeInHierarchy_ != want) propagateActive(*child, want);
    }
}

// ---------------------------------------------------------------------------------------
// Objects

void Engine::setSceneOfTree(GameObject& o, Scene* scene) {
    o.scene_ = scene;
    for (GameObject* c : o.children_) setSceneOfTree(*c, scene);
}

void Engine::detach(GameObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : (o.scene_ ? o.scene_->roots_ : o.children_);
    // From the back: an unload leaves its roots there (see destroyRoots).
    if (&list != &o.children_)
        if (auto it = std::find(list.rbegin(), list.rend(), &o); it != list.rend())
            list.erase(std::next(it).base());
    o.parent_ = nullptr;
    o.transform_.forgetWorld();
    noteTreeChange();
}

void Engine::attachTo(GameObject& o, GameObject* parent, Scene* scene, int index) {
    auto& list = parent ? parent->children_ : scene->roots_;
    if (index < 0 || size_t(index) > list.size())
        list.push_back(&o);
    else
        list.insert(list.begin() + index, &o);
    o.parent_ = parent;
    setSceneOfTree(o, scene);
    o.transform_.changed();
    noteTreeChange();
}

void Engine::adopt(std::vector<std::unique_ptr<GameObject>> staged, const std::vector<GameObject*>& roots,
                   GameObject* parent) {
    Scene* scene = parent ? parent->scene_ : &scenes_.active();
    for (auto& o : staged) {
        o->adopted_ = true;
        tags_.add(*o, o->tag_);
        for (const auto& c : o->components_) indexComponent(*c);
        o->poolIndex_ = objects_.size();
        objects_.push_back(std::move(o));
    }
    for (GameObject* r : roots) attachTo(*r, parent, scene);
    // Everything is owned and placed before the first hook runs, so hooks can find the rest.
    for (GameObject* r : roots) {
        const bool want = r->activeSelf_ && (!parent || parent->activeInHierarchy_);
        if (want) propagateActive(*r, true);
    }
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *o;
    std::vector<std::unique_ptr<GameObject>> staged;
    staged.push_back(std::move(o));
    adopt(std::move(staged), {&ref}, parent);
    return ref;
}

GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    CloneMap map;
    std::vector<std::unique_ptr<GameObject>> staged;
    // Pass 1: the objects and empty components, so every reference has its copy to point at.
    auto cloneTree = [&](auto& self, const GameObject& src, GameObject* dstParent) -> GameObject* {
        auto o = std::make_unique<GameObject>(*this, src.name_);
        GameObject* dst = o.get();
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->static_ = src.static_;
        dst->activeSelf_ = src.activeSelf_;
        dst->transform_.localPosition_ = src.transform_.localPosition_;
        dst->transform_.localRotation_ = src.transform_.localRotation_;
        dst->transform_.localScale_ = src.transform_.localScale_;
        if (dstParent) {
            dstParent->children_.push_back(dst);
            dst->parent_ = dstParent;
        }
        map.objects[&src] = dst;
        staged.push_back(std::move(o));
        for (const auto& c : src.components_) {
            if (c->pendingDestroy_) continue;
            if (!c->type_->create) {
                Log::error("Instantiate: component {} on '{}' cannot be copied (no default constructor)",
                           c->typeName(), src.path());
                continue;
            }
            Component& copy = dst->attach(c->type_->create(), *c->type_);
            copy.enabledSelf_ = c->enabledSelf_;
            map.components[c.get()] = &copy;
        }
        for (const GameObject* child : src.children_)
            if (!child->pendingDestroy_) self(self, *child, dst);
        return dst;
    };
    GameObject* root = cloneTree(cloneTree, original, nullptr);
    // Pass 2: field values, with references inside the subtree moved to the copies.
    for (const auto& [src, dst] : map.components) {
        const ComponentType& t = *src->type_;
        for (const Field& f : t.fields)
            f.type->copy(t.fieldPtr(*dst, f), t.fieldPtr(*const_cast<Component*>(src), f), map);
    }
    adopt(std::move(staged), {root}, parent);
    return *root;
}

GameObject& Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    // Placed before its hooks run, as a copy made at that spot would be.
    const bool wasActive = original.activeSelf_;
    auto& o = const_cast<GameObject&>(original);
    o.activeSelf_ = false;
    GameObject& copy = instantiate(original, parent);
    o.activeSelf_ = wasActive;
    copy.transform_.setPosition(position);
    copy.transform_.setRotation(rotation);
    copy.setActive(wasActive);
    return copy;
}

void Engine::destroy(GameObject& o) {
    if (o.pendingDestroy_) return;
    auto mark = [](auto& self, GameObject& x) -> void {
        x.pendingDestroy_ = true;
        for (GameObject* c : x.children_) self(self, *c);
    };
    mark(mark, o);
    noteTreeChange();
    destroyQueue_.push_back(o.handle());
    if (o.adopted_ && o.activeInHierarchy_) propagateActive(o, false);
}

void Engine::destroy(Component& c) {
    if (c.pendingDestroy_) return;
    if (c.routineCount_) routines_.stopAll(c);
    if (c.enabledNotified_) notifyDisabled(c);
    c.pendingDestroy_ = true;
    noteTreeChange();
    componentDestroyQueue_.push_back(c.handle());
}

void Engine::destroyAfter(GameObject& o, float gameSeconds) {
    timedDestroys_.push_back({time_.gameTime_ + gameSeconds, o.handle()});
}

void Engine::runTimedDestroys() {
    std::erase_if(timedDestroys_, [this](const std::pair<double, Handle>& t) {
        if (t.first > time_.gameTime_) return false;
        if (auto* o = static_cast<GameObject*>(ObjectTable::lookup(t.second))) destroy(*o);
        return true;
    });
}

void Engine::keepAcrossScenes(GameObject& o) {
    if (o.parent_) {
        Log::warning("Scene: only root objects survive scene loads; '{}' has a parent", o.path());
        return;
    }
    if (o.survivesLoad_) return;
    o.survivesLoad_ = true;
    if (o.scene_ == &scenes_.persistent()) return;
    detach(o);
    attachTo(o, nullptr, &scenes_.persistent());
}

void Engine::processDestroyQueue() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Handle> comps;
        comps.swap(componentDestroyQueue_);
        for (Handle h : comps) {
            auto* c = static_cast<Component*>(ObjectTable::lookup(h));
            if (!c) continue;
            if (c->created_ && !c->destroyHookDone_) {
                c->destroyHookDone_ = true;
                runLifecycleHook(*c, Hook::Destroyed, [c] { c->onDestroyed(); });
            }
            auto& list = c->object_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                unindexComponent(*c);
                list.erase(it);
                noteTreeChange();
            }
        }
        std::vector<Handle> objs;
        objs.swap(destroyQueue_);
        for (Handle h : objs)
            if (auto* o = static_cast<GameObject*>(ObjectTable::lookup(h))) destroyNow(*o);
    }
}

void Engine::destroyHooks(GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.routineCount_) routines_.stopAll(c);
        if (c.enabledNotified_) notifyDisabled(c);
        if (c.created_ && !c.destroyHookDone_) {
            c.destroyHookDone_ = true;
            runLifecycleHook(c, Hook::Destroyed, [&c] { c.onDestroyed(); });
        }
    }
    const std::vector<GameObject*> kids = o.children_;
    for (GameObject* k : kids)
        if (k->parent_ == &o) destroyHooks(*k);
}

void Engine::destroyNow(GameObject& o) {
    Ref<GameObject> alive(&o);
    destroyHooks(o);
    if (!alive) return;
    detach(o);
    freeTree(o);
}

void Engine::freeTree(GameObject& o) {
    const std::vector<GameObject*> kids = o.children_;
    for (GameObject* k : kids) freeTree(*k);
    if (!o.adopted_) return;
    const size_t index = o.poolIndex_;
    if (index >= objects_.size() || objects_[index].get() != &o) return;
    tags_.remove(o, o.tag_);
    for (const auto& c : o.components_) unindexComponent(*c);
    noteTreeChange();
    if (index != objects_.size() - 1) {
        std::swap(objects_[index], objects_.back());
        objects_[index]->poolIndex_ = index;
    }
    objects_.pop_back();  // deletes the object and its components
}

void Engine::unloadScene(Scene& scene) {
    scene.unloading_ = true;
    destroyRoots({&scene});
    scene.unloading_ = false;
}

void Engine::destroyRoots(const std::vector<Scene*>& scenes) {
    std::vector<GameObject*> roots;
    for (const Scene* s : scenes) roots.insert(roots.end(), s->roots_.begin(), s->roots_.end());
    for (GameObject* r : roots) destroy(*r);
    // They go first to last, each taken out of its scene's list. Kept at the end of the list,
    // back to front, each is the last one when it goes, so a scene of many roots leaves in
    // linear time instead of moving all the rest up at every one. They are all inactive and
    // waiting to go, so no search for active objects sees their order; roots that the hooks
    // added stay in front, in their order, and are followed by any the next hooks add.
    for (Scene* s : scenes) {
        auto& v = s->roots_;
        const auto leaving = std::stable_partition(v.begin(), v.end(),
                                                   [](const GameObject* o) { return !o->pendingDestroy_; });
        std::reverse(leaving, v.end());
    }
    processDestroyQueue();
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out = scenes_.active_->roots_;
    const auto& p = scenes_.persistent_->roots_;
    out.insert(out.end(), p.begin(), p.end());
    return out;
}

GameObject* Engine::find(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (name.front() == '/') name.remove_prefix(1);
    const size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view first = name.substr(0, slash);
        for (GameObject* r : roots()) {
            if (r->name_ != first || !r->activeInHierarchy_) continue;
            GameObject* o = r->findChild(name.substr(slash + 1));
            if (o && o->activeInHierarchy_) return o;
        }
        return nullptr;
    }
    auto search = [&](auto& self, GameObject* o) -> GameObject* {
        if (!o->activeInHierarchy_) return nullptr;
        if (o->name_ == name) return o;
        for (GameObject* c : o->children_)
            if (GameObject* hit = self(self, c)) return hit;
        return nullptr;
    };
    for (GameObject* r : roots())
        if (GameObject* hit = search(search, r)) return hit;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    if (tag != TagIndex::kUntagged) {
        const std::array<const Scene*, 2> scenes{scenes_.active_.get(), scenes_.persistent_.get()};
        return const_cast<TagIndex&>(tags_).activeInOrder(tag, scenes, treeVersion_);
    }
    std::vector<GameObject*> out;
    auto search = [&](auto& self, GameObject* o) -> void {
        if (!o->activeInHierarchy_) return;
        if (o->tag_ == tag) out.push_back(o);
        for (GameObject* c : o->children_) self(self, c);
    };
    for (GameObject* r : roots()) search(search, r);
    return out;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    if (tag != TagIndex::kUntagged) {
        const std::array<const Scene*, 2> scenes{scenes_.active_.get(), scenes_.persistent_.get()};
        const auto& all = const_cast<TagIndex&>(tags_).activeInOrder(tag, scenes, treeVersion_);
        return all.empty() ? nullptr : all.front();
    }
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

uint32_t detail::nextSystemKey() {
    static std::atomic<uint32_t> next{0};
    return next++;
}

uint32_t detail::nextSearchKey() {
    static uint32_t next = 0;
    return next++;
}

Engine::SearchMemo& Engine::searchMemo(uint32_t key, bool includeInactive, bool first) const {
    const size_t i = size_t(key) * 4 + (includeInactive ? 2 : 0) + (first ? 1 : 0);
    if (i >= searchMemos_.size()) searchMemos_.resize(i + 1);
    return searchMemos_[i];
}

void Engine::indexComponent(Component& c) {
    if (c.typeSlot_ >= 0 || !c.type_) return;
    const auto k = size_t(c.type_->dispatchIndex);
    if (k >= byType_.size()) byType_.resize(k + 1);
    c.typeSlot_ = int(byType_[k].size());
    byType_[k].push_back(&c);
}

void Engine::unindexComponent(Component& c) {
    if (c.typeSlot_ < 0) return;
    auto& list = byType_[size_t(c.type_->dispatchIndex)];
    const auto at = size_t(c.typeSlot_);
    if (at < list.size() && list[at] == &c) {
        list[at] = list.back();
        list[at]->typeSlot_ = int(at);
        list.pop_back();
    }
    c.typeSlot_ = -1;
}

namespace {

// Where a component sits in a walk of the scenes: the scene's rank, the root's index, one
// more than the sibling index at each level below it, then 0 and its place among its
// object's components, so that an object's own components sort before its children's.
void walkKey(const Component& c, const Scene* const (&scenes)[2], std::vector<size_t>& key) {
    key.clear();
    const GameObject& o = c.gameObject();
    const auto& list = o.components();
    key.push_back(size_t(
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }) - list.begin()));
    key.push_back(0);
    const GameObject* at = &o;
    for (; at->parent(); at = at->parent()) key.push_back(size_t(at->siblingIndex()) + 1);
    key.push_back(size_t(at->siblingIndex()));
    key.push_back(at->scene() == scenes[0] ? 0 : 1);
    std::reverse(key.begin(), key.end());
}

}  // namespace

bool Engine::gatherOfType(bool (*isKind)(const Component&), bool includeInactive,
                          std::vector<Component*>& out) const {
    out.clear();
    const Scene* const scenes[2] = {scenes_.active_.get(), scenes_.persistent_.get()};
    for (const auto& list : byType_) {
        // One type per list, so its first component answers for all of them.
        if (list.empty() || !isKind(*list.front())) continue;
        for (Component* c : list) {
            if (c->pendingDestroy_) continue;
            const GameObject& o = *c->object_;
            if (!includeInactive && !o.activeInHierarchy_) continue;
            if (o.scene_ != scenes[0] && o.scene_ != scenes[1]) continue;
            if (out.size() == kIndexedSearchMost) return false;
            out.push_back(c);
        }
    }
    if (out.size() < 2) return true;
    std::vector<std::pair<std::vector<size_t>, Component*>> keyed(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        walkKey(*out[i], scenes, keyed[i].first);
        keyed[i].second = out[i];
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].second;
    return true;
}

std::vector<EngineSystem*> Engine::orderedSystems() const {
    std::vector<EngineSystem*> out;
    for (const auto& [type, s] : systems_) out.push_back(s.get());
    std::stable_sort(out.begin(), out.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
    return out;
}

std::filesystem::path Engine::assetPath(const std::filesystem::path& relative) const {
    if (relative.is_absolute() || config_.assetDir.empty()) return relative;
    return config_.assetDir / relative;
}

}  // namespace hw
