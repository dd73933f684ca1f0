/*
 * Keeps a tree of objects under one root, searches its active branches and carries out destruction
 * in batches. Marked objects wait in a queue until applyDestroys notifies them and has their
 * parents let them go. finishBuilding ends the building phase and wakes the tree.
 */
#include "platform/engine/scene.h"

#include <unordered_set>

namespace engine {
namespace {

Object* findActiveIn(const Object& parent, std::string_view name) {
    for (const auto& child : parent.children()) {
        // Skips the whole branch, so an active object below an inactive one isn't found.
        if (!child->activeSelf()) continue;
        if (child->name() == name) return child.get();
        if (Object* found = findActiveIn(*child, name)) return found;
    }
    return nullptr;
}

void collectActive(const Object& object, std::vector<Component*>& out) {
    for (const auto& c : object.components()) out.push_back(c.get());
    for (const auto& child : object.children())
        if (child->activeSelf()) collectActive(*child, out);
}

bool hasPendingAncestor(const Object& object) {
    for (const Object* o = object.parent(); o; o = o->parent())
        if (o->destroyPending()) return true;
    return false;
}

}  // namespace

Scene::Scene(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), root_(std::make_unique<Object>(*this, nullptr, "")) {}

Scene::~Scene() {
    // Runs before the members are destroyed, so the tree is still whole when it is told.
    root_->notifyDestroy();
}

Object* Scene::findActive(std::string_view name) const {
    return findActiveIn(*root_, name);
}

void Scene::collectActiveComponents(std::vector<Component*>& out) const {
    collectActive(*root_, out);
}

void Scene::markDestroy(Object& object) {
    pendingDestroys_.push_back(&object);
}

// Each object marked is told in the order it was marked, then every parent drops its marked children in
// one pass over its own children.
void Scene::applyDestroys() {
    while (!pendingDestroys_.empty()) {
        std::vector<Object*> marked;
        marked.swap(pendingDestroys_);
        std::vector<Object*> tops;
        // An object below a marked one goes with it: if A, its child B and an unrelated C are
        // marked, only A and C are kept here.
        for (Object* o : marked)
            if (!hasPendingAncestor(*o)) tops.push_back(o);
        for (Object* o : tops) o->notifyDestroy();
        std::unordered_set<Object*> parents;
        std::vector<std::unique_ptr<Object>> destroyed;
        for (Object* o : tops)
            if (o->parent() && parents.insert(o->parent()).second)
                o->parent()->detachDestroyedChildren(destroyed);
    }
    buried_.clear();
}

void Scene::finishBuilding() {
    // Cleared first, so whatever the awakening runs sees the scene as built.
    building_ = false;
    root_->awakeSubtree();
}

}  // namespace engine
