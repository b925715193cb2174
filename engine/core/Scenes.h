#pragma once
// The scene list: builders by name and build index, the active scene, and loads that take
// effect at the end of the frame.
#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class Scene;
class World;

// An asynchronous load: progress rises to 0.9 while loading, then the scene activates
// (unless held) and the load is done.
struct SceneLoad {
    float progress = 0;
    bool done = false;
    bool allowActivation = true;
};

class Scenes {
public:
    using Builder = std::function<void(Scene&)>;

    explicit Scenes(World& world) : world_(world) {}

    // Returns the build index (order of registration).
    int add(std::string name, Builder builder);
    int count() const { return static_cast<int>(entries_.size()); }
    int indexOf(std::string_view name) const;
    std::string nameAt(int index) const;

    Scene& active() const { return *active_; }
    const std::string& activeName() const;
    int activeIndex() const;

    // Loads replace the active scene at the end of the current frame. An unknown name or
    // index is logged and ignored.
    void load(std::string_view name);
    void load(int index);
    std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadAsync(int index);
    void reload();
    // Loads now, outside the frame (start-up and tests).
    void loadNow(std::string_view name);
    void loadNow(int index);

    // (previous scene name, new active scene)
    Event<const std::string&, Scene&> activeSceneChanged;
    Event<Scene&> sceneUnloading;

    // Called by the world at the end of a frame.
    void process();

private:
    friend class World;
    struct Entry {
        std::string name;
        Builder builder;
    };
    struct Request {
        int index;
        std::shared_ptr<SceneLoad> async;
        bool advanced = false;
    };
    void request(int index, std::shared_ptr<SceneLoad> async);
    // The build index of a name, or -1 with an error naming the scene.
    int indexForLoad(std::string_view name) const;
    bool validForLoad(int index) const;
    void perform(int index);

    World& world_;
    std::vector<Entry> entries_;
    std::unique_ptr<Scene> active_;
    std::vector<Request> requests_;
};

} // namespace vl
