#pragma once
// Weak handles to entities and components. The game keeps many references to objects that
// may be destroyed; a Ref reads empty (null, false) once its target is gone.
//
// A Ref keeps the target's address beside the weak pointer: reading it checks that the
// target's control block still counts an owner (a plain load) instead of locking the weak
// pointer (two atomic updates), which matters where parts read each other many times a step.
// Objects and their Refs belong to the world's main thread, so nothing frees the target
// between that check and the use.
#include <memory>
#include <type_traits>

namespace vl {
class Component;
class Entity;

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
    // The address is converted only while the target lives (a cast through a virtual base
    // would read the object).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.weak()), raw_(other.get()) {}

    T* get() const {
        if (!raw_ || ptr_.expired() || !alive(*raw_)) return nullptr;
        return raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return !ptr_.owner_before(o.ptr_) && !o.ptr_.owner_before(ptr_); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    // True when the Ref was never set (as opposed to set and since destroyed).
    bool empty() const {
        return ptr_.expired() && !ptr_.owner_before(std::weak_ptr<T>{}) &&
               !std::weak_ptr<T>{}.owner_before(ptr_);
    }
    const std::weak_ptr<T>& weak() const { return ptr_; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

private:
    // The object's own liveness, read through its base class: a component type may declare an
    // isAlive of its own with another meaning, and must not make a live handle read empty.
    template <class Base> static bool aliveAs(const T& object) {
        return static_cast<const Base&>(object).isAlive();
    }
    static bool alive(const T& object) {
        if constexpr (std::is_base_of_v<Component, T>)
            return aliveAs<Component>(object);
        else if constexpr (std::is_base_of_v<Entity, T>)
            return aliveAs<Entity>(object);
        else
            return object.isAlive();
    }
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

template <class T> Ref<T> refTo(T* object) {
    if (!object) return {};
    return Ref<T>(std::static_pointer_cast<T>(object->shared_from_this()));
}

} // namespace vl
