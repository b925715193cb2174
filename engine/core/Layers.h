#pragma once
// The 32 object layers, by index and by name.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vl {

using LayerMask = std::uint32_t;
constexpr LayerMask allLayers = 0xFFFFFFFFu;

class Layers {
public:
    static constexpr int count = 32;
    static constexpr int defaultLayer = 0;
    static constexpr int ignoreRaycastLayer = 2;

    Layers();
    // -1 for an unknown name.
    int indexOf(std::string_view name) const;
    // "" for an unnamed or out-of-range index.
    const std::string& nameOf(int index) const;
    // Names a free layer slot (or returns the existing one); -1 when all 32 are named.
    int define(std::string_view name);
    bool setName(int index, std::string name);
    // Mask of the named layers; unknown names are left out.
    LayerMask mask(std::initializer_list<std::string_view> names) const;
    static LayerMask bit(int index) { return index >= 0 && index < count ? (1u << index) : 0u; }

private:
    std::array<std::string, count> names_;
};

} // namespace vl
