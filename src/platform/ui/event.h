#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"

namespace ui {

// An event with two listener lists: listeners bound in the scene, which stay for the scene's life, and
// listeners added in code, which belong to an owner component: they end with it, and removeAllListeners()
// or removeListenersOf() takes them away. Scene listeners run first.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    void bind(Listener listener) { bound_.push_back(std::move(listener)); }
    void addListener(const engine::Component& owner, Listener listener) {
        dropExpired();
        added_.push_back(std::make_shared<Added>(Added{&owner, owner.lifetime(), std::move(listener)}));
    }
    void removeAllListeners() { added_.clear(); }
    // The one code listener from now on, in place of every one added before.
    void setListener(const engine::Component& owner, Listener listener) {
        removeAllListeners();
        addListener(owner, std::move(listener));
    }
    // A listener of the owner that the running call has not reached yet is not called either.
    void removeListenersOf(const engine::Component& owner) {
        std::erase_if(added_, [&owner](const std::shared_ptr<Added>& added) {
            if (added->owner != &owner) return false;
            added->removed = true;
            return true;
        });
        dropExpired();
    }
    bool hasListenerOf(const engine::Component& owner) const {
        return std::any_of(added_.begin(), added_.end(), [&owner](const std::shared_ptr<Added>& added) {
            return added->owner == &owner && added->live();
        });
    }
    std::size_t boundCount() const { return bound_.size(); }
    // The code listeners whose owner is still alive.
    std::size_t addedCount() const {
        return static_cast<std::size_t>(std::count_if(
            added_.begin(), added_.end(), [](const std::shared_ptr<Added>& added) { return added->live(); }));
    }

    // Listeners may change the lists while the event runs; the call runs the lists as they were, less the
    // listeners whose owner went or that were removed by owner in the meantime.
    void invoke(Args... args) const {
        const auto bound = bound_;
        const auto added = added_;
        for (const auto& listener : bound) listener(args...);
        for (const auto& listener : added)
            if (listener->live()) listener->run(args...);
    }

  private:
    struct Added {
        const engine::Component* owner;
        std::weak_ptr<void> alive;
        Listener run;
        bool removed = false;

        bool live() const { return !removed && !alive.expired(); }
    };

    void dropExpired() {
        std::erase_if(added_, [](const std::shared_ptr<Added>& added) { return added->alive.expired(); });
    }

    std::vector<Listener> bound_;
    std::vector<std::shared_ptr<Added>> added_;
};

}  // namespace ui
