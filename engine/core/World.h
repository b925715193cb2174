#pragma once
// A World is one running game: its scenes, clock, scheduler, routines, tasks, log, settings
// store, assets, random source, services, and every piece of the game's static state.
// Nothing is process-wide: several worlds (clients and servers) can run in one process.
#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Services.h"
#include "engine/core/Templates.h"
#include "engine/math/Random.h"
#include "engine/store/LocalSettings.h"
#include "engine/time/Clock.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Routine.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Task.h"
#include "engine/time/ThreadPool.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vl {

class Assets;

// A platform module that runs at fixed points of the frame (input, physics, audio, network).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void onFrameStart(World&, float /*unscaledDt*/) {}
    // After every component's onPhysicsStep, before physics-step routines resume.
    virtual void onFixedStep(World&, float /*fixedDt*/) {}
    // After onLateFrame hooks.
    virtual void onLateFrame(World&, float /*dt*/) {}
    virtual void onFrameEnd(World&) {}
    virtual void onSceneUnloading(World&, Scene&) {}
    virtual void onSceneLoaded(World&, Scene&) {}
};

struct WorldOptions {
    std::string name = "world";
    std::shared_ptr<TimeSource> timeSource;  // default: the system clock
    std::unique_ptr<LocalSettings> settings; // default: settingsFile's store, else in memory
    std::filesystem::path settingsFile;      // with no `settings`: a file-backed store kept here
    std::filesystem::path assetsRoot;        // default: the assets folder
    std::uint32_t randomSeed = 0;            // 0: seeded from the time source
    unsigned backgroundThreads = 2;
    bool logToStderr = true;

    // For executables: settings kept across runs in <user data folder>/settings.db.
    static WorldOptions persistent(std::string name);

    // For tests and benchmarks (settings in memory): the given (usually manual) clock, a fixed seed, a silent
    // log.
    static WorldOptions scripted(std::shared_ptr<TimeSource> time = std::make_shared<ManualTimeSource>(),
                                 std::uint32_t seed = 1234) {
        WorldOptions o;
        o.timeSource = std::move(time);
        o.randomSeed = seed;
        o.logToStderr = false;
        return o;
    }
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being ticked on this thread, or made current by a Scope. Hooks run by
    // adding components, (de)activating entities and building templates or scenes see their
    // world here even outside a tick.
    static World* current();
    // Makes a world current on this thread for its lifetime; costs nothing when it already is.
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
        bool entered_;
        std::optional<MainThreadQueue::Scope> queue_;
    };

    const std::string& name() const { return name_; }
    Log& log() { return log_; }
    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }
    TaskScope& tasks() { return tasks_; }
    ThreadPool& jobs();
    MainThreadQueue& mainThread() { return *mainThread_; }
    std::shared_ptr<MainThreadQueue> mainThreadShared() { return mainThread_; }
    LocalSettings& settings() { return *settings_; }
    void setSettings(std::unique_ptr<LocalSettings> settings);
    // Include "engine/store/Assets.h" to read assets; this header keeps JSON out of its includers.
    Assets& assets() { return *assets_; }
    Random& random() { return random_; }
    Layers& layers() { return layers_; }
    // Platform services (input, audio, network and cloud clients...).
    Services& services() { return services_; }
    // The game's static state: singletons' caches, static event hubs, the persistent holder.
    Services& statics() { return statics_; }
    Templates& templates() { return templates_; }
    Scenes& scenes() { return scenes_; }
    Scene& activeScene() { return scenes_.active(); }
    // Entities that survive scene loads live here.
    Scene& persistentScene() { return *persistent_; }

    void addSystem(std::shared_ptr<WorldSystem> system);
    template <class T> T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Objects
    Entity& createEntity(std::string name = "Entity", Entity* parent = nullptr);
    // Destroyed at the end of the frame (a destroyed entity takes its subtree).
    void destroy(Entity& entity);
    void destroy(Component& component);
    void destroy(Entity& entity, float delaySeconds);
    void destroyImmediate(Entity& entity);
    void destroyImmediate(Component& component);

    // Templates: a fresh hierarchy at a world pose, optionally under a parent (keeping that
    // world pose). Null, with an error logged, for an unknown path.
    Entity* instantiate(std::string_view path, Vec3 position, Quat rotation, Entity* parent = nullptr);
    // As above; `prepare` runs on the root before the template's factory, and what it adds
    // goes live with the template's own components (it comes first, and is there when they are
    // created).
    Entity* instantiate(std::string_view path, Vec3 position, Quat rotation,
                        const std::function<void(Entity&)>& prepare);
    // Under `parent` with the template's own local pose (or its world pose when asked).
    Entity* instantiate(std::string_view path, Entity* parent = nullptr, bool keepWorldPose = false);
    // Deep copy of a live entity with its components (those that can be copied).
    Entity& copy(Entity& original, Entity* parent = nullptr, bool keepWorldPose = true);

    // Scene-wide lookups over the active scene and the persistent set.
    template <class T> T* find(bool includeInactive = false) const {
        if (auto* t = scenes_.active().find<T>(includeInactive)) return t;
        return persistent_->find<T>(includeInactive);
    }
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const {
        auto out = scenes_.active().findAll<T>(includeInactive);
        for (auto* t : persistent_->findAll<T>(includeInactive))
            out.push_back(t);
        return out;
    }
    Entity* findByName(std::string_view name) const;
    Entity* findByTag(std::string_view tag) const;
    std::vector<Entity*> findAllByTag(std::string_view tag) const;

    // The frame loop
    void tick(float unscaledDt);
    // Runs `seconds` of frames at `fps` (headless runs and tests).
    void run(float seconds, float fps = 50);
    void setFocus(bool focused);
    void quit();
    bool quitRequested() const { return quitRequested_; }

    std::size_t componentCount() const { return componentCount_; }

private:
    friend class Entity;
    friend class Component;
    friend class Scenes;

    // While a scene or template is built, new entities wait; they go live together.
    struct BuildScope {
        explicit BuildScope(World& w) : world(w) { ++w.buildDepth_; }
        ~BuildScope();
        World& world;
    };

    friend class Scene;
    Entity& createEntityIn(Scene& scene, std::string name, Entity* parent);
    Entity* buildFromTemplate(std::string_view path, const std::function<void(Entity&)>& place,
                              const std::function<void(Entity&)>& prepare = {});
    void registerComponent(Component& c);
    void noteEntityCreated(Entity& e);
    void runPendingStarts();
    template <class Hook> void dispatch(Hook hook);
    void processDestroys();
    void destroyNow(Entity& entity);
    void destroyNow(Component& component);
    void cleanup(Component& c);
    void unloadScene(Scene& scene);
    void compactDispatch();

    std::string name_;
    Log log_;
    std::shared_ptr<MainThreadQueue> mainThread_ = std::make_shared<MainThreadQueue>();
    Clock clock_;
    Scheduler scheduler_;
    RoutineRunner routines_;
    std::unique_ptr<LocalSettings> settings_;
    std::unique_ptr<Assets> assets_;
    Random random_;
    Layers layers_;
    Services services_;
    Services statics_;
    Templates templates_;
    std::vector<std::shared_ptr<WorldSystem>> systems_;
    std::unique_ptr<Scene> persistent_;
    Scenes scenes_;
    unsigned backgroundThreads_;
    std::unique_ptr<ThreadPool> jobs_;

    std::vector<Component*> dispatch_;
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Entity>> destroyEntities_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::shared_ptr<void>> graveyard_;
    std::vector<Entity*> building_;
    int buildDepth_ = 0;
    bool dispatchHoles_ = false;
    std::size_t componentCount_ = 0;
    std::uint64_t nextComponentId_ = 1;
    bool quitRequested_ = false;
    bool ticking_ = false;
    // Last: destroyed first, so tasks still waiting die before the objects they touch.
    TaskScope tasks_;
};

} // namespace vl
