#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class Engine;

// One loaded screen: a tree of objects under a hidden root. The scene owns its objects; destroying the
// scene destroys every component in it and ends their routines.
class Scene {
  public:
    Scene(Engine& engine, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    Object& root() const { return *root_; }
    Object& addObject(std::string name) { return root_->addChild(std::move(name)); }
    // "Canvas/Background/Login": names from the top objects down.
    Object* find(std::string_view path) const { return root_->find(path); }
    // The first object named `name` that is active in the hierarchy, searched depth first.
    Object* findActive(std::string_view name) const;

    template <class T>
    T* findComponent() const {
        std::vector<T*> found;
        root_->collectInChildren(found);
        for (T* c : found)
            if (c->object().activeInHierarchy()) return c;
        return nullptr;
    }

    // The active objects' components in tree order.
    void collectActiveComponents(std::vector<Component*>& out) const;

    void markDestroy(Object& object);
    // Keeps an object destroyed at once until the end of the frame.
    void bury(std::unique_ptr<Object> object) { buried_.push_back(std::move(object)); }
    void applyDestroys();

    // Objects added while the scene is built wake up together when the build ends.
    bool building() const { return building_; }
    void finishBuilding();

  private:
    bool building_ = true;
    Engine* engine_;
    std::string name_;
    std::unique_ptr<Object> root_;
    std::vector<std::unique_ptr<Object>> buried_;
    std::vector<Object*> pendingDestroys_;
};

using SceneBuilder = std::function<void(Scene&)>;

template <class T>
T* Component::requireInScene(std::string_view what) {
    T* found = scene().findComponent<T>();
    if (!found) reportMissing(what);
    return found;
}

}  // namespace engine
