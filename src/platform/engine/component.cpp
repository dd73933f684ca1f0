/*
 * Ties a component to its surroundings through its object: the scene comes from the object and the
 * engine from the scene, so an object must be attached before these are used. Routines go to the
 * engine's scheduler with the component as their owner. Lookups answer null on a miss, and the
 * requiring forms also log the miss.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace engine {

Component::~Component() = default;

Scene& Component::scene() const {
    return object_->scene();
}

Engine& Component::engine() const {
    return scene().engine();
}

// The token carries no data; what counts is that Object::notifyDestroy() resets it. The empty
// pointer returned after that reads as expired, and a destroyed component cannot get a new token.
std::weak_ptr<void> Component::lifetime() const {
    if (destroyed_) return {};
    if (!alive_) alive_ = std::make_shared<int>(0);
    return alive_;
}

bool Component::activeAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

std::uint64_t Component::startRoutine(Routine routine) {
    if (destroyed_ || !object_->activeInHierarchy()) {
        engine().log().error("Routine not started: \"" + object_->name() + "\" is inactive");
        return 0;
    }
    return engine().scheduler().start(std::move(routine), this);
}

bool Component::stopRoutine(std::uint64_t routine) {
    // 0 is what startRoutine() returns on refusal, so it is answered without asking the scheduler.
    return routine != 0 && engine().scheduler().endRoutine(*this, routine);
}

void Component::stopAllRoutines() {
    if (routines_) engine().scheduler().endRoutinesOf(*this);
}

void Component::reportRoutineException(const std::string& what) {
    engine().log().error("Routine of \"" + object_->name() + "\" ended by an exception: " + what);
}

Object* Component::findPath(std::string_view path) const {
    return scene().find(path);
}

Object* Component::findAt(Object* parent, std::initializer_list<std::size_t> positions) {
    Object* object = parent;
    // Once a step misses, the null carries through the remaining positions. {2, 0} means the first
    // child of the third child; an empty list gives `parent` itself.
    for (std::size_t index : positions) object = object ? object->childAt(index) : nullptr;
    return object;
}

Object* Component::requireObject(Object* parent, std::initializer_list<std::size_t> positions,
                                 std::string_view what) {
    Object* object = findAt(parent, positions);
    if (!object) reportMissing(what);
    return object;
}

Object* Component::requireObject(std::string_view path, std::string_view what) {
    Object* object = findPath(path);
    if (!object) reportMissing(what.empty() ? path : what);
    return object;
}

void Component::reportMissing(std::string_view what) {
    for (const auto& reported : reportedMissing_)
        if (reported == what) return;
    reportedMissing_.emplace_back(what);
    engine().log().error("Falta en la escena: " + std::string(what));
}

}  // namespace engine
