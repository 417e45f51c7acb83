#pragma once
// The running game: objects, the frame loop, scenes and the engine systems.
#include "core/objects/engine_system.hpp"
#include "core/objects/game_object.hpp"
#include "core/input/input.hpp"
#include "core/platform/asset_location.hpp"
#include "core/platform/log.hpp"
#include "core/objects/prefab.hpp"
#include "core/math/random.hpp"
#include "core/objects/scene_settings.hpp"
#include "core/objects/scheduler.hpp"
#include "core/time/time.hpp"

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class Assets;
class SettingsStore;
struct SceneAsset;

struct WorldOptions {
    std::string assetDir = defaultAssetDir();
    uint64_t seed = 1;
    bool headless = true;
    bool devBuild = false;
    bool autoplay = false;
    bool fullscreen = false;
    std::string settingsPath;  // its keys override those of assets/settings.json
    std::string dataDir;       // where the game writes its own files; empty: the preference folder
    // A player is waiting on the first frame: work it does not need (sound
    // synthesis) is done on a worker thread. Off for tools and tests, whose
    // runs must not depend on the wall clock.
    bool backgroundLoading = false;
};

// Progress of a background scene load; the switch waits for allowSceneActivation.
struct AsyncOperation {
    float progress = 0;           // 0 … 0.9 while loading, 1 when done
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

// A scene read and built, not yet part of the world.
struct BuiltScene {
    std::shared_ptr<const SceneAsset> asset;
    int buildIndex = -1;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
    bool built = false;
    std::vector<std::string> errors;
};

class World {
public:
    World(Log& log, SettingsStore& store, WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    Input input;
    Random random;
    SceneSettings sceneSettings;

    Log& log() const { return log_; }
    SettingsStore& store() const { return store_; }
    Assets& assets() const { return *assets_; }
    Scheduler& scheduler() { return scheduler_; }
    const WorldOptions& options() const { return options_; }
    void setClock(Clock* clock) { clock_ = clock ? clock : &defaultClock_; }

    // ---- The frame.
    void step();
    void stepFrames(int64_t frames);
    void stepSeconds(double seconds);

    // ---- Objects.
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab);
    GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Null when the template does not build (the errors are logged).
    GameObject* Instantiate(std::string_view prefabName, const Vec3& position, const Quat& rotation);
    void Destroy(Object* target, float delay = 0);
    void DontDestroyOnLoad(GameObject& object);
    // By name, or by "Root/Child" path; active objects only.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(TagId tag) const;
    GameObject* FindWithTag(std::string_view tag) const { return FindWithTag(internTag(tag)); }
    std::vector<GameObject*> FindGameObjectsWithTag(TagId tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const {
        return FindGameObjectsWithTag(internTag(tag));
    }
    // The same into a list the caller keeps, for a search made every frame.
    void FindGameObjectsWithTag(TagId tag, std::vector<GameObject*>& found) const;
    // Of exactly class T (component classes are one level below Behaviour),
    // in the order their objects joined the world.
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : ofClass(ClassInfo::of<T>()))
            if (findable(*c)) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (Component* c : ofClass(ClassInfo::of<T>()))
            if (findable(*c)) found.push_back(static_cast<T*>(c));
        return found;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }

    // ---- Scenes. Names match without regard to letter case.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    // Loads at once (start-up, tests); false with the errors logged.
    bool loadSceneNow(std::string_view name);
    // The reading and building half of loadSceneNow. It changes nothing of
    // the world's but its assets' caches, so it may run on another thread
    // while nothing else uses the world (the start scene, while the window opens).
    BuiltScene buildScene(std::string_view name);
    // The other half: the built scene replaces the active one; false with its errors logged.
    bool enterScene(BuiltScene scene);
    const SceneInfo& activeScene() const { return activeScene_; }
    // Every scene that became active, in order, the first included.
    const std::vector<std::string>& scenesLoaded() const { return scenesLoaded_; }
    int sceneCount() const;

    // ---- Engine systems, one of each type.
    template <class S, class... Args>
    S& addSystem(Args&&... args) {
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *system;
        setSystem(systemId<S>(), std::move(system));
        return ref;
    }
    template <class S>
    S* findSystem() const {
        size_t id = systemId<S>();
        return id < systemsById_.size() ? static_cast<S*>(systemsById_[id]) : nullptr;
    }
    template <class S>
    S& system() const {
        S* s = findSystem<S>();
        assert(s && "engine system not installed");
        return *s;
    }

    // ---- Used by the object model.
    void componentAttached(Component& component);
    void setComponentEnabled(Component& component, bool enabled);
    void setObjectActive(GameObject& object, bool active);
    void watcherAttached(GameObject& object);
    void tagChanged(GameObject& object, TagId previous);
    void listComponent(Component& c);
    void adopt(std::vector<std::unique_ptr<GameObject>> built, const std::vector<GameObject*>& roots);

private:
    struct PendingScene {
        std::string name;
        int buildIndex = -1;
        std::shared_ptr<AsyncOperation> operation;  // null for a plain switch
        std::shared_ptr<const SceneAsset> asset;
        int stage = 0;
    };

    void setSystem(size_t id, std::unique_ptr<EngineSystem> system);
    void runPendingStarts();
    void runFixedSteps();
    void dispatch(std::vector<Component*>& list, uint8_t hook, void (Component::*fn)());
    void setHierarchyActive(GameObject& object, bool active);
    void makeLive(Component& c);
    void makeDead(Component& c);
    void endOfFrame();
    void processDestructions();
    void compactLists();
    void advanceSceneLoad();
    bool switchScene(std::shared_ptr<const SceneAsset> asset, int buildIndex);
    void buildObjects(BuiltScene& scene);
    bool queueScene(std::string_view name, std::shared_ptr<AsyncOperation> operation);
    void markDestroying(GameObject& object);
    const std::vector<Component*>& ofClass(const ClassInfo& info) const;
    static bool findable(const Component& c) {
        return !c.destroyed_ && c.gameObject_->activeInHierarchy_ && !c.gameObject_->destroying_;
    }
    void listObject(GameObject& object);
    void unlistDestroyed(const std::vector<Object*>& queue);

    Log& log_;
    SettingsStore& store_;
    WorldOptions options_;
    std::unique_ptr<Assets> assets_;
    FixedClock defaultClock_;
    Clock* clock_ = &defaultClock_;
    Scheduler scheduler_{*this};

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemsById_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> updateList_, fixedList_, lateList_, guiList_;
    std::vector<Object*> destroyQueue_;
    std::vector<Ref<GameObject>> cascade_;  // setHierarchyActive's children, nested calls above
    // Finders by class and by tag read these lists, kept as objects join and
    // leave, instead of walking every object.
    std::vector<std::vector<Component*>> byClass_;
    std::vector<std::vector<GameObject*>> byTag_;
    bool listsNeedCompaction_ = false;
    double fixedAccumulator_ = 0;

    SceneInfo activeScene_;
    std::vector<std::string> scenesLoaded_;
    std::unique_ptr<PendingScene> pendingScene_;
};

}  // namespace core
