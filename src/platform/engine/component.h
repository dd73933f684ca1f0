#pragma once

#include <memory>
#include <string>

#include "platform/engine/routine.h"

namespace engine {

class Engine;
class Object;
class Scene;
struct Services;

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
    Services& services() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool activeAndEnabled() const;

    // Starts a routine owned by this component: its first step runs now.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    std::size_t routineCount() const { return routineCount_; }

    // A one-line account of the component's state for the console's `show`; empty for most components.
    virtual std::string describeState() const { return {}; }

    // Expires when the component is destroyed; callbacks from the platform check it before they run.
    std::weak_ptr<void> lifetime() const { return alive_; }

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

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    std::size_t routineCount_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
