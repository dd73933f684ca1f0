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

Services& Component::services() const {
    return engine().services();
}

bool Component::activeAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

void Component::startRoutine(Routine routine) {
    if (destroyed_ || !object_->activeInHierarchy()) {
        engine().log().error("Routine not started: \"" + object_->name() + "\" is inactive");
        return;
    }
    engine().scheduler().start(std::move(routine), this);
}

void Component::stopAllRoutines() {
    if (routineCount_ > 0) engine().scheduler().endRoutinesOf(this);
}

void Component::reportRoutineException(const std::string& what) {
    engine().log().error("Routine of \"" + object_->name() + "\" ended by an exception: " + what);
}

}  // namespace engine
