#pragma once
// A typed registry: one shared object per type (world services, per-scene services, and the
// game's static state).
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace vl {

class Services {
public:
    template <class T> void put(std::shared_ptr<T> service) { items_[typeid(T)] = std::move(service); }
    template <class T> T* get() const {
        auto it = items_.find(typeid(T));
        return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T> std::shared_ptr<T> share() const {
        auto it = items_.find(typeid(T));
        return it == items_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    // The object of type T, made with its default constructor on first use.
    template <class T> T& obtain() {
        auto& slot = items_[typeid(T)];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    template <class T> void remove() { items_.erase(typeid(T)); }
    void clear() { items_.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> items_;
};

} // namespace vl
