/*
 * Drives a component's lifecycle hooks and forwards its delayed calls, routines and tasks to its
 * world. refreshActive compares the wanted state with active_ and runs the hooks needed to match;
 * setEnabled calls it after a change on a live entity. Scheduled calls, routines and tasks are
 * filed under id_, which ties them to this component. world, transform and name follow entity_
 * without a null check, so the component must already belong to an entity.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

#include <cxxabi.h>
#include <typeinfo>

namespace vl {

Component::~Component() = default;

Transform& Component::transform() const {
    return entity_->transform();
}
World& Component::world() const {
    return entity_->world();
}
const std::string& Component::name() const {
    return entity_->name();
}

std::string Component::typeName() const {
    return typeNameOf(typeid(*this));
}

std::string typeNameOf(const std::type_info& type) {
    int status = 0;
    const char* mangled = type.name();
    // __cxa_demangle returns a malloc buffer, hence std::free; if it fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop namespaces: "vl::Label" reads as "Label".
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

std::string Component::displayName() const {
    return name() + " (" + typeName() + ")";
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an entity that is not live only the flag changes, and no hook runs here.
    if (entity_ && entity_->live_) {
        World::Scope scope(world());
        refreshActive();
    }
}

bool Component::isActiveAndEnabled() const {
    return active_;
}

void Component::refreshActive() {
    if (destroyed_) return;
    // enabled_ is not tested here: a disabled component on an active entity still gets onCreated,
    // but not onEnabled.
    if (entity_->activeInHierarchy_ && !created_) runCreated();
    // onCreated may have destroyed this component, so the flags are read again; one on its way out
    // can only be disabled.
    if (destroyed_ || pendingDestroy_) {
        if (active_) runDisabled();
        return;
    }
    const bool should = enabled_ && entity_->activeInHierarchy_ && created_;
    if (should && !active_)
        runEnabled();
    else if (!should && active_)
        runDisabled();
}

void Component::runCreated() {
    // Set before the hook, so a setEnabled call inside onCreated cannot run it a second time.
    created_ = true;
    onCreated();
}
void Component::runEnabled() {
    active_ = true;
    onEnabled();
}
void Component::runDisabled() {
    active_ = false;
    onDisabled();
}
void Component::runDestroyed() {
    if (created_) onDestroyed();
}

void Component::handle(std::string name, std::function<void(const ActionArg&)> fn) {
    handlers_[std::move(name)] = std::move(fn);
}

void Component::handle(std::string name, std::function<void()> fn) {
    handlers_[std::move(name)] = [fn = std::move(fn)](const ActionArg&) { fn(); };
}

bool Component::handles(std::string_view name) const {
    return handlers_.count(std::string(name)) != 0;
}

bool Component::call(std::string_view name, const ActionArg& arg) {
    auto it = handlers_.find(std::string(name));
    if (it == handlers_.end()) return false;
    auto fn = it->second; // the handler may replace itself
    fn(arg);
    return true;
}

void Component::invoke(std::string name, float delay) {
    invokeRepeating(std::move(name), delay, 0);
}

void Component::invoke(std::string name, float delay, std::function<void()> fn) {
    invokeRepeating(std::move(name), delay, 0, std::move(fn));
}

// The handler is looked up by name when the call fires, so it may be registered or replaced after
// scheduling. The weak pointer keeps a pending call from extending the component's life.
void Component::invokeRepeating(std::string name, float delay, float rate) {
    std::weak_ptr<Component> self = weak_from_this();
    std::string key = name;
    invokeRepeating(std::move(name), delay, rate, [self, key] {
        if (auto s = self.lock(); s && s->isAlive()) {
            if (!s->call(key))
                s->world().log().error("Trying to invoke " + key + " on " + s->displayName() +
                                       ", which has no handler of that name.");
        }
    });
}

void Component::invokeRepeating(std::string name, float delay, float rate, std::function<void()> fn) {
    if (destroyed_) return;
    World& w = world();
    // Due times are absolute on the world clock: at 10.0 a delay of 1.5 gives 11.5, and a negative
    // delay gives 10.0.
    const double due = w.clock().timeAsDouble() + (delay > 0 ? delay : 0);
    w.scheduler().schedule(id_, std::move(name), due, rate > 0 ? rate : 0, std::move(fn));
}

void Component::cancelInvoke(std::string_view name) {
    world().scheduler().cancel(id_, name);
}
void Component::cancelInvoke() {
    world().scheduler().cancelAll(id_);
}
bool Component::isInvoking(std::string_view name) const {
    return world().scheduler().isPending(id_, name);
}
bool Component::isInvoking() const {
    return world().scheduler().isPending(id_);
}

std::uint64_t Component::startRoutine(Routine routine) {
    if (destroyed_) return 0;
    // Tests the entity, not enabled_, so a disabled component can still start routines. A result
    // of 0 means that none was started.
    if (!entity_->activeInHierarchy()) {
        world().log().error("Routine couldn't be started because the entity '" + name() + "' is inactive!");
        return 0;
    }
    return world().routines().start(id_, std::move(routine));
}

void Component::stopRoutine(std::uint64_t routineId) {
    world().routines().stop(routineId);
}
void Component::stopAllRoutines() {
    world().routines().stopAll(id_);
}

void Component::spawn(Task<void> task, std::string what) {
    if (destroyed_) return;
    world().tasks().spawn(std::move(task), std::move(what), id_);
}

} // namespace vl
