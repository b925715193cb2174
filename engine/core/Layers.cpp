/*
 * Maps layer names to indices by a linear scan over a fixed table in which an empty string marks a
 * free slot.
 */
#include "engine/core/Layers.h"

namespace vl {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::indexOf(std::string_view name) const {
    // Without this, an empty name would match the first free slot, such as 3 after construction.
    if (name.empty()) return -1;
    for (int i = 0; i < count; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& Layers::nameOf(int index) const {
    static const std::string none;
    return index >= 0 && index < count ? names_[index] : none;
}

int Layers::define(std::string_view name) {
    if (int i = indexOf(name); i >= 0) return i;
    // Slots below 8 are not handed out here, even when unnamed; setName() can still name them.
    for (int i = 8; i < count; ++i)
        if (names_[i].empty()) {
            names_[i] = std::string(name);
            return i;
        }
    return -1;
}

bool Layers::setName(int index, std::string name) {
    if (index < 0 || index >= count) return false;
    names_[index] = std::move(name);
    return true;
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) const {
    LayerMask m = 0;
    for (auto n : names)
        m |= bit(indexOf(n));
    return m;
}

} // namespace vl
