#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Scene;

struct Transform {
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    Vec3 localEulerAngles() const { return localRotation.toEuler(); }
    void setLocalEulerAngles(Vec3 degrees) { localRotation = Quat::fromEuler(degrees); }
    // Turns about an axis of the object's own frame.
    void rotate(Vec3 axis, float degrees) { localRotation = localRotation * Quat::angleAxis(degrees, axis); }
};

// A named node of the scene tree: an active flag, a transform, ordered children and components.
class Object {
  public:
    Object(Scene& scene, Object* parent, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Scene& scene() const { return *scene_; }
    Object* parent() const { return parent_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Switching an object off ends the routines of every component below it.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Vec3 worldPosition() const;
    Quat worldRotation() const;
    Vec3 worldScale() const;
    void setWorldPosition(Vec3 position);
    // Moves the object under another parent. With keepWorldTransform its world position, rotation and
    // scale stay as they were (its local values change); otherwise its local values stay.
    void setParent(Object& newParent, bool keepWorldTransform = false);

    std::size_t childCount() const { return children_.size(); }
    Object& child(std::size_t index) const;    // throws std::out_of_range
    Object* childAt(std::size_t index) const;  // null when out of range
    std::size_t siblingIndex() const;
    Object& addChild(std::string name);
    // Finds a descendant by a "/"-separated path of names, the first match at each step.
    Object* find(std::string_view path) const;
    Object* findInDescendants(std::string_view name) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* component() const {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) return typed;
        return nullptr;
    }
    template <class T>
    void collectInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) out.push_back(typed);
        for (const auto& child : children_) child->collectInChildren(out);
    }
    template <class T>
    std::vector<T*> componentsInChildren() const {
        std::vector<T*> out;
        collectInChildren(out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }

    // Destroys the object and its subtree at the end of the frame.
    void destroy();
    // Destroys them at once: their components hear onDestroy and the object leaves its parent now; the
    // memory goes at the end of the frame, so a listener of the object may still be running.
    void destroyNow();
    bool destroyPending() const { return destroyPending_; }
    // Expires when the object is destroyed.
    std::weak_ptr<void> lifetime() const;

  private:
    friend class Scene;
    friend class Engine;

    void attach(std::unique_ptr<Component> component);
    void awakeSubtree();
    void endRoutinesInSubtree();
    void notifyDestroy();
    std::unique_ptr<Object> detachChild(Object& child);
    // Moves the children marked for destruction into `into`, keeping the others' order.
    void detachDestroyedChildren(std::vector<std::unique_ptr<Object>>& into);

    Scene* scene_;
    Object* parent_;
    std::string name_;
    bool active_ = true;
    bool destroyPending_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool notified_ = false;               // told of its destruction
    mutable std::shared_ptr<int> alive_;  // made when a lifetime is first asked for
};

// A reference to an object that may be destroyed while it is held.
class ObjectRef {
  public:
    ObjectRef() = default;
    explicit ObjectRef(Object* object)
        : object_(object), alive_(object ? object->lifetime() : std::weak_ptr<void>{}) {}
    Object* get() const { return alive_.expired() ? nullptr : object_; }
    explicit operator bool() const { return get() != nullptr; }

  private:
    Object* object_ = nullptr;
    std::weak_ptr<void> alive_;
};

template <class T>
T* Component::requireIn(Object* object, std::string_view what) {
    T* found = object ? object->component<T>() : nullptr;
    if (!found) reportMissing(what);
    return found;
}

}  // namespace engine
