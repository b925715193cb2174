/*
 * Runs the game world: it creates entities, calls component hooks in a fixed order each tick, and
 * takes objects down again. New entities either go live at once or wait in building_ until the
 * outermost BuildScope closes; components register in dispatch_ and pendingStart_, and get their
 * frame hooks only once started. Destruction is normally queued and carried out by
 * processDestroys() near the end of tick(). Destroyed objects then rest in graveyard_, so pointers
 * still held on the call stack stay valid until it is cleared.
 */
#include "engine/core/World.h"

#include "engine/store/Assets.h"
#include "engine/store/LocalSettings.h"
#include "engine/store/SqliteSettings.h"
#include "engine/store/UserDataDir.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace {
// One current world per thread, set by World::Scope; code running under a Scope reaches it through
// World::current().
thread_local World* tCurrentWorld = nullptr;

// Folds the upper half of the tick count into the lower 32 bits; setting the lowest bit keeps the
// seed from being 0, which in the options means no seed was chosen.
std::uint32_t seedFrom(const Clock& clock) {
    return static_cast<std::uint32_t>(clock.utcNow().ticks ^ (clock.utcNow().ticks >> 32)) | 1u;
}
} // namespace

World* World::current() {
    return tCurrentWorld;
}

// Entering a world that is already current does nothing, so public methods can open a Scope freely
// while calling one another. Entering a different world remembers the previous one and restores it
// on exit.
World::Scope::Scope(World& world) : previous_(tCurrentWorld), entered_(tCurrentWorld != &world) {
    if (!entered_) return;
    queue_.emplace(world.mainThread_);
    tCurrentWorld = &world;
}
World::Scope::~Scope() {
    if (entered_) tCurrentWorld = previous_;
}

World::World(WorldOptions options)
    : name_(std::move(options.name)),
      clock_(options.timeSource ? options.timeSource : std::make_shared<SystemTimeSource>()),
      routines_(clock_), assets_(std::make_unique<Assets>(
                             options.assetsRoot.empty() ? defaultAssetsRoot() : options.assetsRoot, log_)),
      random_(options.randomSeed ? options.randomSeed : seedFrom(clock_)),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)), scenes_(*this),
      backgroundThreads_(options.backgroundThreads), tasks_(log_, mainThread_) {
    if (!options.logToStderr) log_.setSink({});
    // Made after the sink is set, so a file store's start-up errors reach the chosen log.
    if (options.settings)
        settings_ = std::move(options.settings);
    else if (!options.settingsFile.empty())
        settings_ = std::make_unique<SqliteSettings>(options.settingsFile, log_);
    else
        settings_ = std::make_unique<MemorySettings>(log_);
    log_.message("World \"" + name_ + "\" started; settings " + settings_->describe() + ".");
    // A nameless scene with index -1 stands in until the first load, so Scenes::active() has
    // something to return from the start.
    scenes_.active_ = std::make_unique<Scene>(*this, "", -1);
    routines_.setErrorHandler([this](std::exception_ptr e) {
        try {
            // The exception is rethrown here because an exception_ptr gives no access to its
            // message; a failing routine ends up in the log.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            log_.error(std::string("Routine failed: ") + ex.what());
        } catch (...) {
            log_.error("Routine failed with an unknown error");
        }
    });
}

WorldOptions WorldOptions::persistent(std::string name) {
    WorldOptions o;
    o.name = std::move(name);
    o.settingsFile = userDataDir() / "settings.db";
    return o;
}

World::~World() {
    // Hooks run by the unloading below may ask for the current world, so it is entered first.
    Scope scope(*this);
    unloadScene(*scenes_.active_);
    unloadScene(*persistent_);
    graveyard_.clear();
}

// The pool is made on first use, so a world that never asks for background jobs starts no threads.
ThreadPool& World::jobs() {
    if (!jobs_) jobs_ = std::make_unique<ThreadPool>(backgroundThreads_);
    return *jobs_;
}

void World::setSettings(std::unique_ptr<LocalSettings> settings) {
    if (settings) settings_ = std::move(settings);
}

void World::addSystem(std::shared_ptr<WorldSystem> system) {
    systems_.push_back(std::move(system));
}

World::BuildScope::~BuildScope() {
    // Only the outermost scope brings entities live; a template built inside a scene builder waits
    // for the whole scene.
    if (--world.buildDepth_ > 0) return;
    Scope scope(world);
    // Everything built in this batch goes live together, parents before children, so that
    // components see their fields set before onCreated runs.
    auto batch = std::move(world.building_);
    world.building_.clear();
    // The whole batch is marked live before any entity is refreshed, so hooks that run for one
    // find the others live as well.
    for (auto* e : batch)
        e->live_ = true;
    for (auto* e : batch) {
        Entity* p = e->parent();
        // Only entities whose parent is outside the batch are refreshed here. If a batch holds a
        // car and its wheel, the car is refreshed and the wheel is left to its parent.
        const bool top = !p || std::find(batch.begin(), batch.end(), p) == batch.end();
        if (top && !e->destroyed_) e->refreshActive();
    }
}

void World::noteEntityCreated(Entity& e) {
    if (buildDepth_ > 0) {
        building_.push_back(&e);
    } else {
        Scope scope(*this);
        e.live_ = true;
        e.refreshActive();
    }
}

// A child is created in its parent's scene, which may be the persistent one; without a parent it
// goes to the active scene.
Entity& World::createEntity(std::string name, Entity* parent) {
    return createEntityIn(parent && parent->scene() ? *parent->scene() : scenes_.active(), std::move(name),
                          parent);
}

Entity& World::createEntityIn(Scene& scene, std::string name, Entity* parent) {
    auto e = std::make_shared<Entity>(*this, &scene, std::move(name));
    Entity& ref = *e;
    // The scene takes ownership here. The reference stays good because the entity itself lives on
    // the heap and only the shared pointer moves.
    scene.adopt(std::move(e));
    if (parent) {
        // The world pose is not kept, so a new child starts at its parent's origin with the
        // parent's rotation.
        ref.transform_.setParent(&parent->transform(), false);
    } else {
        scene.addRoot(&ref);
    }
    noteEntityCreated(ref);
    return ref;
}

void World::registerComponent(Component& c) {
    c.id_ = nextComponentId_++;
    // The slot number lets cleanup() clear the component's entry without searching;
    // compactDispatch() updates it when entries move.
    c.dispatchIndex_ = dispatch_.size();
    dispatch_.push_back(&c);
    pendingStart_.push_back(&c);
    ++componentCount_;
}

void World::runPendingStarts() {
    if (pendingStart_.empty()) return;
    // The list is moved out because onFirstFrame may add components. Those wait for the next call,
    // and until then dispatch() skips them as not started.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<Component*> keep;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c || c->destroyed_ || c->started_) continue;
        // An inactive component keeps its place in the queue and gets its first frame once it is
        // active.
        if (!c->active_) {
            keep.push_back(c);
            continue;
        }
        // Set before the hook so that a component counts as started while its own first frame
        // runs.
        c->started_ = true;
        c->onFirstFrame();
    }
    // Components added while starting others join the pending list behind the waiting ones.
    keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_ = std::move(keep);
}

template <class Hook> void World::dispatch(Hook hook) {
    // Components added during the pass wait for the next one.
    const std::size_t n = dispatch_.size();
    // Walks by index because a hook may add components and reallocate dispatch_. Entries emptied
    // by cleanup() during the pass are null and skipped.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = dispatch_[i];
        if (c && c->active_ && c->started_) hook(*c);
    }
}

// Closes the gaps while keeping the order: A, null, B becomes A, B, with B's index changed from 2
// to 1. It must not run during a dispatch pass, which would then skip or repeat components.
void World::compactDispatch() {
    if (!dispatchHoles_) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < dispatch_.size(); ++i) {
        if (!dispatch_[i]) continue;
        dispatch_[i]->dispatchIndex_ = out;
        dispatch_[out++] = dispatch_[i];
    }
    dispatch_.resize(out);
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr),
                        pendingStart_.end());
    dispatchHoles_ = false;
}

// Advances one frame. Zero or more physics steps come first, then onFrame, work posted to the main
// thread, due timers, onLateFrame, queued destruction and scene loads. Systems are called at the
// start, after each physics step, after onLateFrame and after destruction.
void World::tick(float unscaledDt) {
    Scope scope(*this);
    ticking_ = true;
    for (auto& s : systems_)
        s->onFrameStart(*this, unscaledDt);
    const int steps = clock_.beginFrame(unscaledDt);
    for (int i = 0; i < steps; ++i) {
        clock_.beginFixedStep();
        // Pending starts run before each physics step and again before onFrame, so a component
        // gets its first frame ahead of either hook.
        runPendingStarts();
        dispatch([](Component& c) { c.onPhysicsStep(); });
        for (auto& s : systems_)
            s->onFixedStep(*this, clock_.fixedDeltaTime());
        routines_.afterPhysicsStep();
        clock_.endFixedStep();
    }
    runPendingStarts();
    dispatch([](Component& c) { c.onFrame(); });
    mainThread_->drain();
    scheduler_.runDue(clock_.timeAsDouble());
    routines_.afterFrame();
    dispatch([](Component& c) { c.onLateFrame(); });
    for (auto& s : systems_)
        s->onLateFrame(*this, clock_.deltaTime());
    routines_.endOfFrame();
    // Runs after the last frame hooks, so an object passed to destroy() during the frame still
    // receives the remaining ones while it is active.
    processDestroys();
    for (auto& s : systems_)
        s->onFrameEnd(*this);
    scenes_.process();
    compactDispatch();
    // Cleared only after the scene loads, which also put their old entities here.
    graveyard_.clear();
    tasks_.reap();
    ticking_ = false;
}

void World::run(float seconds, float fps) {
    // Written as a negation so that NaN falls back to 50 too.
    if (!(fps > 0)) fps = 50;
    const float dt = 1.0f / fps;
    // The small slack absorbs rounding: a product of 50.00001 gives 50 frames, not 51. A true
    // fraction still rounds up, so 0.05 seconds at 50 frames per second runs 3 ticks.
    const auto frames = static_cast<long>(std::ceil(seconds * fps - 1e-4));
    for (long i = 0; i < frames && !quitRequested_; ++i)
        tick(dt);
}

void World::setFocus(bool focused) {
    Scope scope(*this);
    dispatch([focused](Component& c) { c.onFocusChanged(focused); });
}

void World::quit() {
    if (quitRequested_) return;
    // Set before the hooks run, so calling quit() from onQuit returns at once. run() stops before
    // its next tick.
    quitRequested_ = true;
    Scope scope(*this);
    const std::size_t n = dispatch_.size();
    // Unlike dispatch(), this also reaches components that are inactive or not yet started, as
    // long as they were created.
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = dispatch_[i]; c && c->created_ && !c->destroyed_) c->onQuit();
}

void World::destroy(Entity& entity) {
    if (entity.isDestroying()) return;
    entity.pendingDestroy_ = true;
    destroyEntities_.push_back(entity.ref());
}

void World::destroy(Component& component) {
    if (component.destroyed_ || component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    destroyComponents_.push_back(component.ref());
}

void World::destroy(Entity& entity, float delaySeconds) {
    if (delaySeconds <= 0) {
        destroy(entity);
        return;
    }
    // The timer holds a Ref rather than a pointer, and does nothing if the entity is gone by then.
    // When due it only queues the destruction, which the same tick then carries out.
    Ref<Entity> target = entity.ref();
    scheduler_.schedule(0, "destroy", clock_.timeAsDouble() + delaySeconds, 0, [this, target] {
        if (Entity* e = target.get()) destroy(*e);
    });
}

void World::destroyImmediate(Entity& entity) {
    if (entity.destroyed_) return;
    destroyNow(entity);
}

void World::destroyImmediate(Component& component) {
    if (component.destroyed_) return;
    destroyNow(component);
}

void World::processDestroys() {
    // Destroying may queue more destruction (onDestroyed of one object destroys another).
    for (int round = 0; round < 8 && (!destroyComponents_.empty() || !destroyEntities_.empty()); ++round) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyNow(*c);
        auto ents = std::move(destroyEntities_);
        destroyEntities_.clear();
        for (auto& r : ents)
            if (Entity* e = r.get()) destroyNow(*e);
    }
}

// Cuts a component off from timers, routines, tasks and events so nothing calls it later. It must
// run once per component, as it lowers componentCount_; callers check destroyed_ or come here
// straight from destruction.
void World::cleanup(Component& c) {
    scheduler_.cancelAll(c.id_);
    routines_.stopAll(c.id_);
    tasks_.stopAll(c.id_);
    c.lifetime_.cancel();
    for (auto& u : c.unsubscribers_)
        u();
    c.unsubscribers_.clear();
    c.handlers_.clear();
    c.destroyed_ = true;
    if (c.dispatchIndex_ < dispatch_.size() && dispatch_[c.dispatchIndex_] == &c) {
        // The slot is emptied rather than erased, because a dispatch pass may be walking the list
        // by index.
        dispatch_[c.dispatchIndex_] = nullptr;
        dispatchHoles_ = true;
    }
    std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
    --componentCount_;
}

void World::destroyNow(Component& c) {
    Scope scope(*this);
    c.pendingDestroy_ = true;
    // The hooks run before cleanup(), while the component's subscriptions and timers still exist.
    if (c.active_) c.runDisabled();
    c.runDestroyed();
    cleanup(c);
    Entity& e = *c.entity_;
    // Looked up only now, because the hooks above may have changed the entity's component list.
    auto it =
        std::find_if(e.components_.begin(), e.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != e.components_.end()) {
        graveyard_.push_back(std::move(*it));
        e.components_.erase(it);
        e.noteStructureChanged();
    }
}

// Takes down a whole subtree in separate passes: every active component is disabled before the
// first onDestroyed, and all of those run before any cleanup. A hook can therefore still reach its
// relatives in the tree.
void World::destroyNow(Entity& root) {
    Scope scope(*this);
    std::vector<Entity*> subtree{&root};
    // The list grows while it is walked, which collects parents before their children; an index
    // survives the reallocation.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (auto* c : subtree[i]->transform_.children())
            subtree.push_back(&c->entity());
    for (auto* e : subtree)
        e->pendingDestroy_ = true;
    for (auto* e : subtree) {
        // A copy of the list, so a hook that removes a component doesn't disturb the loop and the
        // component stays alive through it.
        auto comps = e->components_;
        for (auto& c : comps)
            if (c->active_) c->runDisabled();
    }
    for (auto* e : subtree) {
        auto comps = e->components_;
        for (auto& c : comps)
            if (!c->destroyed_) c->runDestroyed();
    }
    for (auto* e : subtree) {
        for (auto& c : e->components_)
            if (!c->destroyed_) cleanup(*c);
        e->destroyed_ = true;
        e->activeInHierarchy_ = false;
    }
    // Detach the root; its descendants go with it.
    if (root.transform_.parent_) {
        auto& siblings = root.transform_.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform_), siblings.end());
        root.transform_.parent_->entity_.noteStructureChanged();
        root.transform_.parent_ = nullptr;
    }
    for (auto* e : subtree) {
        if (e->scene_)
            if (auto owned = e->scene_->release(e)) graveyard_.push_back(std::move(owned));
    }
}

void World::unloadScene(Scene& scene) {
    for (auto& s : systems_)
        s->onSceneUnloading(*this, scene);
    // Copied because destroying a root changes the scene's own root list.
    auto roots = scene.roots_;
    for (auto* r : roots)
        if (!r->destroyed_) destroyNow(*r);
    // Per-scene services go after the entities, whose disable and destroy hooks may still use
    // them.
    scene.services().clear();
    // During a tick the destroyed entities must outlive the code that is still running, so tick()
    // clears them at its end.
    if (!ticking_) graveyard_.clear();
}

Entity* World::buildFromTemplate(std::string_view path, const std::function<void(Entity&)>& place,
                                 const std::function<void(Entity&)>& prepare) {
    const Templates::Factory* factory = templates_.find(path);
    if (!factory) {
        log_.error("The template '" + std::string(path) + "' you want to instantiate is missing.");
        return nullptr;
    }
    Scope scope(*this);
    // Closes before the Scope above it, so the new entities go live while this world is still
    // current.
    BuildScope build(*this);
    const auto slash = path.rfind('/');
    // The root is named after the last path segment: "Player Cars/Sedan" gives "Sedan", and a path
    // without a slash is used whole.
    Entity& root = createEntity(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
    if (prepare) prepare(root);
    (*factory)(root);
    // Placed after the factory but before the build closes, so components find their final pose
    // and parent in onCreated.
    place(root);
    return &root;
}

Entity* World::instantiate(std::string_view path, Vec3 position, Quat rotation, Entity* parent) {
    return buildFromTemplate(path, [&](Entity& root) {
        root.transform().setPositionAndRotation(position, rotation);
        // The pose is set first and then kept, so position and rotation are in world space even
        // under a parent.
        if (parent) root.transform().setParent(&parent->transform(), true);
    });
}

Entity* World::instantiate(std::string_view path, Vec3 position, Quat rotation,
                           const std::function<void(Entity&)>& prepare) {
    return buildFromTemplate(
        path, [&](Entity& root) { root.transform().setPositionAndRotation(position, rotation); }, prepare);
}

Entity* World::instantiate(std::string_view path, Entity* parent, bool keepWorldPose) {
    return buildFromTemplate(path, [&](Entity& root) {
        if (parent) root.transform().setParent(&parent->transform(), keepWorldPose);
    });
}

namespace {
// Copies one entity and, by recursion, its children. The map leads from each original entity or
// component to its copy, and pairs lists the copied components for the afterCopy step.
void copyTree(World& world, const Entity& from, Entity& to, std::unordered_map<const void*, void*>& map,
              std::vector<std::pair<Component*, Component*>>& pairs) {
    to.setTag(from.tag());
    to.setLayer(from.layer());
    to.setActive(from.activeSelf());
    to.transform().setLocalPosition(from.transform().localPosition());
    to.transform().setLocalRotation(from.transform().localRotation());
    to.transform().setLocalScale(from.transform().localScale());
    map[&from] = &to;
    for (auto& c : from.components()) {
        auto copy = c->clone();
        if (!copy) {
            world.log().warning("Component " + c->displayName() +
                                " can't be copied and was left out of the copy.");
            // A component left out gets no entry in the map, so afterCopy finds no copy for it.
            continue;
        }
        copy->setEnabled(c->enabled());
        Component& added = to.addExisting(std::move(copy));
        map[c.get()] = &added;
        pairs.emplace_back(c.get(), &added);
    }
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        const Entity* child = from.child(i);
        Entity& made = world.createEntity(child->name(), &to);
        copyTree(world, *child, made, map, pairs);
    }
}
} // namespace

Entity& World::copy(Entity& original, Entity* parent, bool keepWorldPose) {
    Scope scope(*this);
    Entity* made = nullptr;
    {
        BuildScope build(*this);
        std::unordered_map<const void*, void*> map;
        std::vector<std::pair<Component*, Component*>> pairs;
        made = &createEntity(original.name() + "(Clone)");
        copyTree(*this, original, *made, map, pairs);
        // The copied local pose was relative to the original's parent, which the copy doesn't
        // have, so the world pose is applied instead.
        made->transform().setPositionAndRotation(original.transform().position(),
                                                 original.transform().rotation());
        if (parent) made->transform().setParent(&parent->transform(), keepWorldPose);
        // Runs once the whole tree is copied, because a component may refer to one copied after
        // it, and before the build closes, so references are settled ahead of onCreated.
        for (auto& [from, to] : pairs)
            to->afterCopy(map);
    }
    return *made;
}

// The active scene wins; the persistent scene is searched only when nothing matches there.
Entity* World::findByName(std::string_view name) const {
    if (auto* e = scenes_.active().findByName(name)) return e;
    return persistent_->findByName(name);
}

Entity* World::findByTag(std::string_view tag) const {
    if (auto* e = scenes_.active().findByTag(tag)) return e;
    return persistent_->findByTag(tag);
}

std::vector<Entity*> World::findAllByTag(std::string_view tag) const {
    auto out = scenes_.active().findAllByTag(tag);
    for (auto* e : persistent_->findAllByTag(tag))
        out.push_back(e);
    return out;
}

} // namespace vl
