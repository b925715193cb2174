#pragma once
// A material: a shader name and properties by name (colours, floats, textures by asset name,
// keywords). Shared by pointer: renderers holding the same material see every change; a copy
// is a new material with its own identity.
#include "engine/math/Color.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace vl {

class Material {
public:
    explicit Material(std::string name = "Material", std::string shader = "standard")
        : name_(std::move(name)), shader_(std::move(shader)) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }
    // A copy with its own identity, named "<name> (Instance)".
    std::shared_ptr<Material> instance() const;

    // The main colour is the "color" property.
    Color color() const { return getColor("color"); }
    void setColor(Color c) { setColor("color", c); }

    void setColor(std::string_view property, Color c) { colors_[std::string(property)] = c; }
    // White when unset.
    Color getColor(std::string_view property) const;
    void setFloat(std::string_view property, float v) { floats_[std::string(property)] = v; }
    // 0 when unset.
    float getFloat(std::string_view property) const;
    void setTexture(std::string_view property, std::string textureName) {
        textures_[std::string(property)] = std::move(textureName);
    }
    // Empty when unset.
    std::string getTexture(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

    void enableKeyword(std::string_view k) { keywords_.insert(std::string(k)); }
    void disableKeyword(std::string_view k) { keywords_.erase(std::string(k)); }
    bool isKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) > 0; }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, std::string, std::less<>>& textures() const { return textures_; }
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

private:
    std::string name_, shader_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
};

} // namespace vl
