#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {

class Engine;
class Object;
class Scene;

// Base of every controller and widget. The engine calls awake() once when the component comes alive
// in an active object, start() once before its first frame, update() every frame while it is active
// and enabled, and onDestroy() when its object is destroyed or its scene unloads.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool activeAndEnabled() const;

    // Starts a routine owned by this component: its first step runs now. Returns an identifier for
    // stopRoutine(), 0 when the component could not run it.
    std::uint64_t startRoutine(Routine routine);
    // Ends one routine of this component; false when it is no longer running.
    bool stopRoutine(std::uint64_t routine);
    void stopAllRoutines();
    std::size_t routineCount() const { return routineCount_; }

    // A one-line account of the component's state for the console's `show`; empty for most components.
    virtual std::string describeState() const { return {}; }

    // Expires when the component is destroyed; listeners and platform callbacks it owns check it before
    // they run.
    std::weak_ptr<void> lifetime() const;

    // The scene piece a controller needs: a component at a path below the scene's root, or at child
    // positions below an object. A missing piece is logged once, as "Falta en la escena: " and `what`.
    template <class T>
    T* require(std::string_view path, std::string_view what = {}) {
        return requireIn<T>(findPath(path), what.empty() ? path : what);
    }
    template <class T>
    T* require(Object* parent, std::initializer_list<std::size_t> positions, std::string_view what) {
        return requireIn<T>(findAt(parent, positions), what);
    }
    // The first component of that type on an active object of the scene.
    template <class T>
    T* requireInScene(std::string_view what);
    // The object itself, for pieces that are shown and hidden.
    Object* requireObject(Object* parent, std::initializer_list<std::size_t> positions,
                          std::string_view what);
    Object* requireObject(std::string_view path, std::string_view what = {});
    // Reports a missing piece found some other way, once.
    void reportMissing(std::string_view what);

  protected:
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDestroy() {}

  private:
    friend class Object;
    friend class Engine;
    friend class Scheduler;

    void reportRoutineException(const std::string& what);
    Object* findPath(std::string_view path) const;
    static Object* findAt(Object* parent, std::initializer_list<std::size_t> positions);
    template <class T>
    T* requireIn(Object* object, std::string_view what);

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    RoutineState* routines_ = nullptr;  // linked through RoutineState::ownerNext
    std::size_t routineCount_ = 0;
    std::vector<std::string> reportedMissing_;
    mutable std::shared_ptr<int> alive_;  // made when a lifetime is first asked for
};

}  // namespace engine
