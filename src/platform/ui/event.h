#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"

namespace ui {

// A UI event with two listener lists: listeners bound in the scene, which stay for the scene's life, and
// listeners added in code, which belong to an owner component: they end with it, and removeAllListeners()
// takes them away. Scene listeners run first.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    void bind(Listener listener) { bound_.push_back(std::move(listener)); }
    void addListener(const engine::Component& owner, Listener listener) {
        std::erase_if(added_, [](const Added& added) { return added.owner.expired(); });
        added_.push_back({owner.lifetime(), std::move(listener)});
    }
    void removeAllListeners() { added_.clear(); }
    std::size_t boundCount() const { return bound_.size(); }
    // The code listeners whose owner is still alive.
    std::size_t addedCount() const {
        std::size_t count = 0;
        for (const auto& added : added_) count += added.owner.expired() ? 0 : 1;
        return count;
    }

    // Listeners may change the lists while the event runs; the call runs the lists as they were, less the
    // listeners whose owner went in the meantime.
    void invoke(Args... args) const {
        const auto bound = bound_;
        const auto added = added_;
        for (const auto& listener : bound) listener(args...);
        for (const auto& listener : added)
            if (!listener.owner.expired()) listener.run(args...);
    }

  private:
    struct Added {
        std::weak_ptr<void> owner;
        Listener run;
    };
    std::vector<Listener> bound_;
    std::vector<Added> added_;
};

}  // namespace ui
