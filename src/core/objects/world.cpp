#include "core/objects/world.hpp"

#include "core/objects/assets.hpp"
#include "core/store/settings_store.hpp"

#include <algorithm>

namespace core {

namespace detail {
size_t nextSystemId() {
    // Numbers count up from 0 across the whole process, which keeps them small enough to serve as
    // vector indexes.
    static size_t next = 0;
    return next++;
}
}  // namespace detail

World::World(Log& log, SettingsStore& store, WorldOptions options)
    : random(options.seed), log_(log), store_(store), options_(std::move(options)),
      assets_(std::make_unique<Assets>(options_.assetDir, log, *this)) {}

World::~World() {
    // Tear down like a scene unload so OnDisable/OnDestroy see a whole world.
    for (auto& o : objects_) markDestroying(*o);
    // Hooks run here while the scheduler and the systems still exist, since they may call into
    // either.
    processDestructions();
    scheduler_.clearAll();
    systems_.clear();
}

void World::setSystem(size_t id, std::unique_ptr<EngineSystem> system) {
    // Gaps are filled with null: id 5 in a table of 3 grows it to 6 entries.
    if (systemsById_.size() <= id) systemsById_.resize(id + 1, nullptr);
    if (EngineSystem* old = systemsById_[id])
        std::erase_if(systems_, [old](const std::unique_ptr<EngineSystem>& s) { return s.get() == old; });
    // The table only borrows the pointer; systems_ owns the system. It has to be read before the
    // move below empties the unique_ptr. A replacement goes to the end of the list, so it runs
    // last in each phase and does not take over the old one's place.
    systemsById_[id] = system.get();
    systems_.push_back(std::move(system));
}

// ---------------------------------------------------------------------------
// The frame, in this order:
//  1. input poll, then systems' afterInput (UI pointer events, downloads)
//  2. Start for components that have not run yet
//  3. fixed steps while the scaled accumulator allows: FixedUpdate, then the
//     physics step with its trigger and collision callbacks
//  4. Update
//  5. due delayed calls, delayed destructions and routines
//  6. tweens and animators
//  7. LateUpdate
//  8. visibility (OnBecameInvisible), computed from bounds and camera frusta
//  9. render 3D, UI, OnGUI
// 10. end of frame: destructions, then a pending scene switch
// Within each phase the systems run in the order they were added: the engine's
// (core/engine/engine_systems.cpp), then the game's.
// ---------------------------------------------------------------------------
void World::step() {
    float raw = clock_->nextFrameDelta();
    time.unscaledDeltaTime = std::clamp(raw, 0.0f, time.maximumDeltaTime);
    time.deltaTime = time.held() ? 0 : time.unscaledDeltaTime * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += time.unscaledDeltaTime;
    time.timeSinceLevelLoad += time.deltaTime;
    ++time.frameCount;

    input.poll(time.frameCount, time.unscaledDeltaTime);
    for (auto& s : systems_) s->afterInput();

    runPendingStarts();
    runFixedSteps();
    dispatch(updateList_, Component::kHookUpdate, &Component::Update);
    scheduler_.runDue();
    for (auto& s : systems_) s->animate(time.deltaTime);
    dispatch(lateList_, Component::kHookLateUpdate, &Component::LateUpdate);
    for (auto& s : systems_) s->visibility();
    for (auto& s : systems_) s->render();
    dispatch(guiList_, Component::kHookOnGUI, &Component::OnGUI);
    endOfFrame();
}

void World::stepFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) step();
}

void World::stepSeconds(double seconds) {
    // The small allowance absorbs rounding in the summed frame times, which could otherwise cost
    // one extra frame at the end.
    const double end = time.unscaledTime + seconds - 1e-9;
    while (time.unscaledTime < end) step();
}

void World::runPendingStarts() {
    // Starts may create objects whose components start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        // A component enabled, disabled and enabled again before its first frame is queued twice;
        // started_ turns the second entry into a no-op.
        if (!c || c->started_ || !c->live_ || c->destroyed_) continue;
        // Set before Start so that turning the component off and on inside Start does not queue it
        // again.
        c->started_ = true;
        c->Start();
        // Joining the lists only after Start guarantees that no Update, FixedUpdate, LateUpdate or
        // OnGUI comes before it.
        if (c->hooks_ & Component::kHookUpdate) updateList_.push_back(c);
        if (c->hooks_ & Component::kHookFixedUpdate) fixedList_.push_back(c);
        if (c->hooks_ & Component::kHookLateUpdate) lateList_.push_back(c);
        if (c->hooks_ & Component::kHookOnGUI) guiList_.push_back(c);
    }
    // Components disabled before their first frame wait for their next enable.
    std::erase_if(pendingStart_, [](Component* c) { return !c || c->started_ || !c->live_ || c->destroyed_; });
}

void World::runFixedSteps() {
    fixedAccumulator_ += time.deltaTime;
    const float frameDelta = time.deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over to the next
    // frame. The check for a step above 0 prevents an endless loop.
    while (fixedAccumulator_ >= time.fixedDeltaTime && time.fixedDeltaTime > 0) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        // Code in FixedUpdate reads the fixed step through time.deltaTime; the frame's own value
        // is put back after the loop for Update and later phases.
        time.deltaTime = time.fixedDeltaTime;
        dispatch(fixedList_, Component::kHookFixedUpdate, &Component::FixedUpdate);
        for (auto& s : systems_) s->physicsStep(time.fixedDeltaTime);
    }
    time.deltaTime = frameDelta;
}

void World::dispatch(std::vector<Component*>& list, uint8_t hook, void (Component::*fn)()) {
    // Lists only grow between passes (in runPendingStarts), so the size is fixed here.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // An earlier hook in the same pass may have disabled or destroyed this component. It stays
        // in memory until the end of the frame, so the pointer can still be read.
        if (!c->live_ || c->destroyed_) continue;
        (c->*fn)();
        // A hook bit found cleared after the call means the component no longer wants it. Removal
        // waits for compactLists, as erasing here would shift the entries being walked.
        if (!(c->hooks_ & hook)) listsNeedCompaction_ = true;
    }
}

// ---- Lifecycle --------------------------------------------------------------

void World::makeLive(Component& c) {
    if (c.live_ || c.destroyed_) return;
    // live_ changes before the hook runs, so enabling again from inside OnEnable does nothing.
    c.live_ = true;
    c.OnEnable();
    // OnEnable may have switched the component off again, hence the second look at live_. A
    // component that has started is not queued again and keeps its place in the hook lists.
    if (!c.started_ && c.live_) pendingStart_.push_back(&c);
}

void World::makeDead(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.OnDisable();
}

void World::componentAttached(Component& c) {
    // Awake runs once, even for a disabled component, as soon as its object is active. It may
    // change the enabled flag or the object's state, so both are read afterwards.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (c.enabled_ && c.gameObject_->activeInHierarchy_) makeLive(c);
}

void World::setComponentEnabled(Component& c, bool enabled) {
    // The flag is stored even on an inactive object; componentAttached reads it when the object
    // becomes active.
    c.enabled_ = enabled;
    if (!c.gameObject_->activeInHierarchy_) return;
    if (enabled) makeLive(c);
    else makeDead(c);
}

void World::watcherAttached(GameObject& object) {
    for (auto& s : systems_) s->watcherAttached(object);
}

void World::setObjectActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    Transform* parent = object.transform.parent();
    // An object without a parent depends on its own flag alone.
    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    // Objects still being built join the world later, through adopt().
    if (object.inWorld_) setHierarchyActive(object, parentActive && active);
}

void World::setHierarchyActive(GameObject& object, bool active) {
    if (object.activeInHierarchy_ == active) return;
    object.activeInHierarchy_ = active;
    Ref<GameObject> self(&object);
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        if (active) {
            componentAttached(c);
        } else {
            makeDead(c);
            scheduler_.stopRoutines(c);
        }
        if (!self || object.activeInHierarchy_ != active) return;
    }
    // The children as they were, on a stack kept between calls: a hook may
    // re-parent or destroy them, and a steady frame allocates nothing.
    const size_t base = cascade_.size();
    for (Transform* child : object.transform.children()) cascade_.emplace_back(&child->gameObject());
    const size_t end = cascade_.size();
    for (size_t i = base; i < end; ++i)
        if (GameObject* child = cascade_[i].get()) setHierarchyActive(*child, active && child->activeSelf_);
    cascade_.resize(base);
}

void World::adopt(std::vector<std::unique_ptr<GameObject>> built, const std::vector<GameObject*>& roots) {
    for (auto& o : built) {
        o->inWorld_ = true;
        listObject(*o);
        objects_.push_back(std::move(o));
    }
    for (GameObject* root : roots) {
        Transform* parent = root->transform.parent();
        bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
        setHierarchyActive(*root, parentActive && root->activeSelf_);
    }
}

// ---- Objects ----------------------------------------------------------------

GameObject* World::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    // The parent is set before adopt so that the active state is derived from it. Passing false
    // keeps the default local pose, which places the object at the parent's origin.
    if (parent) go->transform.setParent(parent, false);
    std::vector<std::unique_ptr<GameObject>> built;
    built.push_back(std::move(owned));
    adopt(std::move(built), {go});
    return go;
}

GameObject* World::Instantiate(const Prefab& prefab) {
    if (!prefab) return nullptr;
    // Uses the pose stored in the template's root as the world pose.
    return Instantiate(prefab, prefab.asset->root.position, prefab.asset->root.rotation);
}

GameObject* World::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
    if (!prefab) {
        log_.error("Instantiate: no template given");
        return nullptr;
    }
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::vector<std::string> errors;
    // The template is wrapped in a plan that refers to it, so it is built by the same path as an
    // instance placed in a scene.
    ObjectPlan instance;
    instance.prefab = prefab.asset;
    // On failure the objects made so far are still owned by the local list and are freed on
    // return; the world has not seen them.
    if (!assets_->build(*this, {instance}, prefab.asset->file, built, roots, errors)) {
        for (auto& e : errors) log_.error(e);
        return nullptr;
    }
    GameObject* root = roots.front();
    if (parent) root->transform.setParent(parent, false);
    // The pose is in world space even with a parent, so it is set after parenting. It also comes
    // before adopt, so Awake and OnEnable already see the final place.
    root->transform.setPositionAndRotation(position, rotation);
    adopt(std::move(built), roots);
    return root;
}

GameObject* World::Instantiate(std::string_view prefabName, const Vec3& position, const Quat& rotation) {
    LoadContext ctx(assets_.get(), "Instantiate");
    Prefab prefab{assets_->prefab(prefabName, ctx)};
    for (auto& e : ctx.errors) log_.error(e);
    return prefab ? Instantiate(prefab, position, rotation) : nullptr;
}

void World::markDestroying(GameObject& object) {
    // The flag keeps an object from being queued twice, for instance when a parent and its child
    // are both destroyed in one frame.
    if (object.destroying_) return;
    object.destroying_ = true;
    destroyQueue_.push_back(&object);
    for (Transform* child : object.transform.children()) markDestroying(child->gameObject());
}

void World::Destroy(Object* target, float delay) {
    if (!target) return;
    if (delay > 0) {
        // The target stays fully usable until the delay has run out in scaled time.
        scheduler_.destroyLater(*target, delay);
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        // The object's components keep receiving hooks until processDestructions runs; Find and
        // the tag searches skip the object from now on.
        markDestroying(*go);
    } else if (auto* c = dynamic_cast<Component*>(target); c && !c->destroyed_) {
        // A component destroyed by itself stops at once, because dispatch and the scheduler test
        // this flag.
        c->destroyed_ = true;
        destroyQueue_.push_back(c);
    }
}

// switchScene looks only at roots when it picks what to destroy, so the flag goes on the root and
// keeps the whole tree.
void World::DontDestroyOnLoad(GameObject& object) { object.transform.root().gameObject().dontDestroyOnLoad_ = true; }

GameObject* World::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        // A plain name matches an active object at any depth. In a path such as "Car/Wheel" the
        // first part has to be a root; if one "Car" has no active "Wheel", the search goes on to
        // the next.
        if (!o->activeInHierarchy_ || o->destroying_ || o->name != first) continue;
        if (slash == std::string_view::npos) return o.get();
        if (o->transform.parent()) continue;
        if (Transform* t = o->transform.find(nameOrPath.substr(slash + 1)); t && t->gameObject().activeInHierarchy_)
            return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(TagId tag) const {
    if (tag >= byTag_.size()) return nullptr;
    for (GameObject* o : byTag_[tag])
        if (o->activeInHierarchy_ && !o->destroying_) return o;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(TagId tag) const {
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(tag, found);
    return found;
}

void World::FindGameObjectsWithTag(TagId tag, std::vector<GameObject*>& found) const {
    found.clear();
    if (tag >= byTag_.size()) return;
    for (GameObject* o : byTag_[tag])
        if (o->activeInHierarchy_ && !o->destroying_) found.push_back(o);
}

const std::vector<Component*>& World::ofClass(const ClassInfo& info) const {
    static const std::vector<Component*> none;
    return info.index < byClass_.size() ? byClass_[info.index] : none;
}

void World::listComponent(Component& c) {
    const uint32_t index = c.classInfo_->index;
    if (byClass_.size() <= index) byClass_.resize(index + 1);
    byClass_[index].push_back(&c);
}

void World::listObject(GameObject& object) {
    if (byTag_.size() <= object.tag_) byTag_.resize(object.tag_ + 1);
    byTag_[object.tag_].push_back(&object);
    for (auto& c : object.components_) listComponent(*c);
}

void World::tagChanged(GameObject& object, TagId previous) {
    std::erase(byTag_[previous], &object);
    if (byTag_.size() <= object.tag_) byTag_.resize(object.tag_ + 1);
    byTag_[object.tag_].push_back(&object);
}

// One pass over each list a destruction touched, so a scene unloads in linear time.
void World::unlistDestroyed(const std::vector<Object*>& queue) {
    std::vector<uint32_t> classes, tags;
    auto note = [](std::vector<uint32_t>& touched, uint32_t index) {
        if (std::find(touched.begin(), touched.end(), index) == touched.end()) touched.push_back(index);
    };
    for (Object* target : queue) {
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            note(tags, go->tag_);
            for (auto& c : go->components_) note(classes, c->classInfo_->index);
        } else {
            note(classes, static_cast<Component*>(target)->classInfo_->index);
        }
    }
    for (uint32_t index : classes) std::erase_if(byClass_[index], [](Component* c) { return c->destroyed_; });
    for (uint32_t tag : tags) std::erase_if(byTag_[tag], [](GameObject* o) { return o->destroying_; });
}

// ---- End of frame -----------------------------------------------------------

void World::endOfFrame() {
    for (auto& s : systems_) s->endFrame();
    // Writes the save refused earlier get another try every frame.
    store_.retryPending(time.unscaledTime);
    processDestructions();
    if (listsNeedCompaction_) compactLists();
    advanceSceneLoad();
}

void World::processDestructions() {
    // OnDisable/OnDestroy may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> queue;
        queue.swap(destroyQueue_);
        std::vector<GameObject*> dyingObjects;
        for (Object* target : queue) {
            if (auto* go = dynamic_cast<GameObject*>(target)) {
                for (auto& c : go->components_) {
                    makeDead(*c);
                    c->destroyed_ = true;
                }
                dyingObjects.push_back(go);
            } else {
                auto* c = static_cast<Component*>(target);
                makeDead(*c);
            }
        }
        for (Object* target : queue) {
            if (auto* go = dynamic_cast<GameObject*>(target)) {
                go->activeInHierarchy_ = false;
                for (auto& c : go->components_)
                    if (c->awoken_) c->OnDestroy();
            } else {
                auto* c = static_cast<Component*>(target);
                if (c->awoken_) c->OnDestroy();
            }
        }
        listsNeedCompaction_ = true;
        compactLists();
        unlistDestroyed(queue);
        for (Object* target : queue) {
            if (dynamic_cast<GameObject*>(target)) continue;
            auto* c = static_cast<Component*>(target);
            auto& list = c->gameObject_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
        }
        for (GameObject* go : dyingObjects) go->transform.setParent(nullptr, true);
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
    }
}

// Disabled components are kept: makeLive does not add a started component again, so dropping it
// here would silence it for good.
void World::compactLists() {
    auto gone = [](uint8_t hook) {
        return [hook](Component* c) { return c->destroyed_ || !(c->hooks_ & hook); };
    };
    std::erase_if(updateList_, gone(Component::kHookUpdate));
    std::erase_if(fixedList_, gone(Component::kHookFixedUpdate));
    std::erase_if(lateList_, gone(Component::kHookLateUpdate));
    std::erase_if(guiList_, gone(Component::kHookOnGUI));
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    listsNeedCompaction_ = false;
}

// ---- Scenes -----------------------------------------------------------------

int World::sceneCount() const { return static_cast<int>(assets_->buildScenes().size()); }

// A true result means the load is queued, not done. A newer request replaces the one pending.
bool World::queueScene(std::string_view name, std::shared_ptr<AsyncOperation> operation) {
    int index = assets_->sceneIndex(name);
    if (index < 0) {
        log_.errorf("Scene '{}' couldn't be loaded because it is not in the build list", name);
        if (operation) operation->failed = true;
        return false;
    }
    pendingScene_ = std::make_unique<PendingScene>();
    // Stores the name as the build list has it.
    pendingScene_->name = assets_->buildScenes()[static_cast<size_t>(index)];
    pendingScene_->buildIndex = index;
    pendingScene_->operation = std::move(operation);
    return true;
}

bool World::loadScene(std::string_view name) { return queueScene(name, nullptr); }

bool World::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log_.errorf("Scene with build index {} couldn't be loaded: the build list has {} scenes", buildIndex,
                    sceneCount());
        return false;
    }
    return loadScene(assets_->buildScenes()[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    // The result can be ignored because an unknown name is recorded in operation->failed.
    queueScene(name, operation);
    return operation;
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        auto operation = std::make_shared<AsyncOperation>();
        // Callers always get an operation back and learn of a bad index through this flag.
        operation->failed = true;
        log_.errorf("Scene with build index {} couldn't be loaded", buildIndex);
        return operation;
    }
    return loadSceneAsync(assets_->buildScenes()[static_cast<size_t>(buildIndex)]);
}

bool World::loadSceneNow(std::string_view name) { return enterScene(buildScene(name)); }

BuiltScene World::buildScene(std::string_view name) {
    BuiltScene scene;
    scene.asset = assets_->scene(name, scene.errors);
    if (!scene.asset) return scene;
    scene.buildIndex = assets_->sceneIndex(name);
    buildObjects(scene);
    return scene;
}

void World::advanceSceneLoad() {
    if (!pendingScene_) return;
    PendingScene& p = *pendingScene_;
    if (!p.operation) {
        std::string name = p.name;
        int index = p.buildIndex;
        pendingScene_.reset();
        std::vector<std::string> errors;
        auto asset = assets_->scene(name, errors);
        if (!asset) {
            for (auto& e : errors) log_.error(e);
            return;
        }
        switchScene(std::move(asset), index);
        return;
    }
    // A background load: a share of the work each frame, then hold at 0.9.
    if (p.stage == 0) {
        std::vector<std::string> errors;
        p.asset = assets_->scene(p.name, errors);
        if (!p.asset) {
            for (auto& e : errors) log_.error(e);
            p.operation->failed = true;
            pendingScene_.reset();
            return;
        }
        p.operation->progress = 0.45f;
        p.stage = 1;
        return;
    }
    if (p.stage == 1) {
        p.operation->progress = 0.9f;
        p.stage = 2;
        return;
    }
    if (!p.operation->allowSceneActivation) return;
    auto operation = p.operation;
    auto asset = p.asset;
    int index = p.buildIndex;
    pendingScene_.reset();
    if (switchScene(std::move(asset), index)) {
        operation->progress = 1;
        operation->isDone = true;
    } else {
        operation->failed = true;
    }
}

bool World::switchScene(std::shared_ptr<const SceneAsset> asset, int buildIndex) {
    BuiltScene scene;
    scene.asset = std::move(asset);
    scene.buildIndex = buildIndex;
    buildObjects(scene);
    return enterScene(std::move(scene));
}

void World::buildObjects(BuiltScene& scene) {
    scene.built = assets_->build(*this, scene.asset->roots, scene.asset->file, scene.objects, scene.roots, scene.errors);
}

bool World::enterScene(BuiltScene scene) {
    if (!scene.built) {
        for (auto& e : scene.errors) log_.error(e);
        return false;
    }
    for (auto& o : objects_)
        if (!o->transform.parent() && !o->dontDestroyOnLoad_) markDestroying(*o);
    processDestructions();
    if (listsNeedCompaction_) compactLists();

    activeScene_ = {scene.asset->name, scene.buildIndex};
    scenesLoaded_.push_back(scene.asset->name);
    sceneSettings = scene.asset->settings;
    time.timeScale = 1;
    time.timeSinceLevelLoad = 0;
    fixedAccumulator_ = 0;
    for (auto& s : systems_) s->sceneLoaded(sceneSettings);
    adopt(std::move(scene.objects), scene.roots);
    return true;
}

}  // namespace core
