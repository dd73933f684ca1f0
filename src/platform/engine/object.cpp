/*
 * Keeps the tree of scene objects, in which each parent owns its children and local transforms are
 * combined up the chain on demand. Changes of activity, whether by flag or by a new parent, end
 * routines or wake components throughout the subtree. Destruction has stages: an object is marked,
 * its subtree is notified, and then it is detached and its ownership handed on. Component
 * callbacks may change the tree while it is being walked, so those walks use positions and set
 * their flags before calling out.
 */
#include "platform/engine/object.h"

#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace engine {

Object::Object(Scene& scene, Object* parent, std::string name)
    : scene_(&scene), parent_(parent), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (active == active_) return;
    // Read before the flag changes, to compare the effective state on both sides. Under an
    // inactive parent both are false and nothing further happens.
    const bool wasActive = activeInHierarchy();
    active_ = active;
    // The flag is already off here, so a routine that ends cannot start another on this object.
    if (wasActive && !active) endRoutinesInSubtree();
    if (!wasActive && activeInHierarchy() && !scene_->building()) awakeSubtree();
}

Vec3 Object::worldPosition() const {
    if (!parent_) return transform_.localPosition;
    // Scale applies first, then rotation, then the move. Under an unrotated parent at x = 10 with
    // scale 2, a local x of 1 lands at 12.
    return parent_->worldPosition() +
           parent_->worldRotation() * scaled(parent_->worldScale(), transform_.localPosition);
}

Quat Object::worldRotation() const {
    return parent_ ? parent_->worldRotation() * transform_.localRotation : transform_.localRotation;
}

Vec3 Object::worldScale() const {
    return parent_ ? scaled(parent_->worldScale(), transform_.localScale) : transform_.localScale;
}

void Object::setWorldPosition(Vec3 position) {
    if (!parent_) {
        transform_.localPosition = position;
        return;
    }
    // Undoes worldPosition() in reverse order: with that parent, a world x of 12 becomes (12 - 10)
    // / 2 = 1. On an axis of zero scale every local value lands in the same place, so 0 is used
    // instead of dividing.
    const Vec3 local = parent_->worldRotation().inverse() * (position - parent_->worldPosition());
    const Vec3 scale = parent_->worldScale();
    transform_.localPosition = {scale.x != 0 ? local.x / scale.x : 0, scale.y != 0 ? local.y / scale.y : 0,
                                scale.z != 0 ? local.z / scale.z : 0};
}

namespace {

float ratio(float value, float of) {
    return of != 0 ? value / of : 0;
}

}  // namespace

void Object::setParent(Object& newParent, bool keepWorldTransform) {
    // A root stays a root, and moving to the current parent does not alter the sibling order.
    if (!parent_ || parent_ == &newParent) return;
    // The walk starts at newParent itself, so it also refuses making an object its own parent. It
    // comes before any change, so a throw leaves the tree as it was.
    for (const Object* o = &newParent; o; o = o->parent_)
        if (o == this) throw std::invalid_argument("an object cannot become its own descendant");
    // World values depend on parent_, so they are taken while the old parent is still in place.
    const Vec3 position = worldPosition();
    const Quat rotation = worldRotation();
    const Vec3 scale = worldScale();
    const bool wasActive = activeInHierarchy();
    // Ownership moves between the lists without deleting the object, which becomes the last child
    // of its new parent.
    newParent.children_.push_back(parent_->detachChild(*this));
    parent_ = &newParent;
    if (wasActive && !activeInHierarchy()) endRoutinesInSubtree();
    if (!wasActive && activeInHierarchy() && !scene_->building()) awakeSubtree();
    // Without this step the local values stay, and the object shifts to wherever the new parent
    // puts them.
    if (!keepWorldTransform) return;
    const Vec3 parentScale = newParent.worldScale();
    transform_.localRotation = newParent.worldRotation().inverse() * rotation;
    // A world scale of 6 under a parent scale of 3 becomes a local 2.
    transform_.localScale = {ratio(scale.x, parentScale.x), ratio(scale.y, parentScale.y),
                             ratio(scale.z, parentScale.z)};
    setWorldPosition(position);
}

Object& Object::child(std::size_t index) const {
    if (index >= children_.size())
        throw std::out_of_range("\"" + name_ + "\" has no child " + std::to_string(index));
    return *children_[index];
}

Object* Object::childAt(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::size_t Object::siblingIndex() const {
    if (!parent_) return 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

Object& Object::addChild(std::string name) {
    children_.push_back(std::make_unique<Object>(*scene_, this, std::move(name)));
    return *children_.back();
}

Object* Object::find(std::string_view path) const {
    // An empty path names nothing; it does not mean this object.
    if (path.empty()) return nullptr;
    const Object* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        const Object* next = nullptr;
        // The first child with the name is taken and there is no backtracking: if two siblings are
        // called "a" and just the second has a "b", "a/b" is not found.
        for (const auto& child : current->children_)
            if (child->name_ == piece) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        // A trailing slash leaves an empty rest and ends the search, so "a/" finds the same object
        // as "a".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(current);
}

Object* Object::findInDescendants(std::string_view name) const {
    // Goes depth first: a match deep under the first child wins over a direct child further on.
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (Object* found = child->findInDescendants(name)) return found;
    }
    return nullptr;
}

void Object::destroy() {
    // A mark on this object or an ancestor already covers it, so the scene is told once.
    for (const Object* o = this; o; o = o->parent_)
        if (o->destroyPending_) return;
    destroyPending_ = true;
    scene_->markDestroy(*this);
}

void Object::destroyNow() {
    // notified_ also stops a second call made from an onDestroy() during the pass below.
    if (!parent_ || notified_) return;
    // Notifying comes before detaching, so onDestroy() can still reach the parent and the rest of
    // the tree.
    notifyDestroy();
    std::unique_ptr<Object> self = parent_->detachChild(*this);
    parent_ = nullptr;
    scene_->bury(std::move(self));
}

void Object::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(std::move(component));
    // Refers to the component, not to its place in the vector, which may be reallocated if awake()
    // attaches more.
    Component& added = *components_.back();
    if (!scene_->building() && activeInHierarchy()) {
        // Set first, so that awakeSubtree() skips this component if awake() switches activity.
        // When the object is inactive or the scene is building, waking is left for later.
        added.awoken_ = true;
        added.awake();
    }
}

void Object::awakeSubtree() {
    // An inactive object holds back its whole branch until it is activated itself.
    if (!active_) return;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.awoken_ || c.destroyed_) continue;
        c.awoken_ = true;
        c.awake();
    }
    // Components of this object wake before those of its children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->awakeSubtree();
}

// Ending a routine may add components or children, so the lists are walked by position.
void Object::endRoutinesInSubtree() {
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->stopAllRoutines();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->endRoutinesInSubtree();
}

std::weak_ptr<void> Object::lifetime() const {
    if (notified_) return {};
    if (!alive_) alive_ = std::make_shared<int>(0);
    return alive_;
}

void Object::notifyDestroy() {
    destroyPending_ = true;
    notified_ = true;
    // Dropped before the callbacks run, so holders of lifetime() already see it expired during
    // onDestroy().
    alive_.reset();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        // Set before the routines end, since startRoutine() refuses a destroyed component and no
        // ending routine can start a new one on it.
        c.destroyed_ = true;
        c.stopAllRoutines();
        c.alive_.reset();
        // A component that did not wake gets no onDestroy(), which keeps the two calls paired.
        if (c.awoken_) c.onDestroy();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->notifyDestroy();
}

// Only children already told of their destruction go: one marked by an onDestroy of this pass waits for
// the next.
void Object::detachDestroyedChildren(std::vector<std::unique_ptr<Object>>& into) {
    // Closes the gaps in place and keeps the order, with `kept` as the next position to fill. For
    // A, B, C with B notified, B goes to `into`, C moves from 2 to 1, and the list is cut to 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->notified_)
            into.push_back(std::move(children_[i]));
        else if (kept++ != i)
            children_[kept - 1] = std::move(children_[i]);
    }
    children_.resize(kept);
}

std::unique_ptr<Object> Object::detachChild(Object& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == &child) {
            // The pointer is moved out before erase(), which would otherwise delete the object.
            std::unique_ptr<Object> owned = std::move(*it);
            children_.erase(it);
            return owned;
        }
    throw std::logic_error("\"" + child.name_ + "\" is not a child of \"" + name_ + "\"");
}

}  // namespace engine
