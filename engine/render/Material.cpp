/*
 * Looks up material properties by name, with a fixed fallback per kind, and copies a material into
 * a separate object.
 */
#include "engine/render/Material.h"

namespace vl {

std::shared_ptr<Material> Material::instance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

Color Material::getColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

std::string Material::getTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? std::string{} : it->second;
}

// Keywords are not looked at. A property set to its fallback value counts, which the getters can't
// tell from an unset one.
bool Material::hasProperty(std::string_view p) const {
    return colors_.count(p) || floats_.count(p) || textures_.count(p);
}

} // namespace vl
