#pragma once
// Templates: registered factories, reached by path (e.g. "Player Cars/Sedan"), that build a
// fresh hierarchy under a given root entity.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class Entity;

class Templates {
public:
    // The factory fills `root` (already named after the path's last segment). Components
    // added there run onCreated only after the factory returns, with their fields set.
    using Factory = std::function<void(Entity& root)>;

    void add(std::string path, Factory factory) { factories_[std::move(path)] = std::move(factory); }
    bool has(std::string_view path) const { return factories_.find(std::string(path)) != factories_.end(); }
    const Factory* find(std::string_view path) const {
        auto it = factories_.find(std::string(path));
        return it == factories_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (auto& [p, f] : factories_)
            out.push_back(p);
        return out;
    }

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

} // namespace vl
