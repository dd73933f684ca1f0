#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"

namespace media {

// Listeners added in code, each bound to the component that owns it: once the owner is destroyed the
// listener is never called again, so it may capture the owner freely.
template <class... Args>
class OwnedListeners {
  public:
    using Listener = std::function<void(Args...)>;

    void addListener(const engine::Component& owner, Listener listener) {
        dropExpired();
        entries_.push_back(std::make_shared<Entry>(Entry{&owner, owner.lifetime(), std::move(listener)}));
    }
    void removeListenersOf(const engine::Component& owner) {
        std::erase_if(entries_, [&owner](const std::shared_ptr<Entry>& entry) {
            if (entry->owner != &owner) return false;
            entry->removed = true;
            return true;
        });
        dropExpired();
    }
    bool hasListenerOf(const engine::Component& owner) const {
        return std::any_of(entries_.begin(), entries_.end(), [&owner](const std::shared_ptr<Entry>& entry) {
            return entry->owner == &owner && entry->live();
        });
    }
    // Listeners whose owner lives.
    std::size_t count() const {
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(),
                          [](const std::shared_ptr<Entry>& entry) { return entry->live(); }));
    }

    // Listeners may add or remove listeners while the call runs: one added is first called by the next
    // call, one removed (or whose owner goes) before its turn is not called.
    void invoke(Args... args) const {
        const auto entries = entries_;
        for (const auto& entry : entries)
            if (entry->live()) entry->run(args...);
    }

  private:
    struct Entry {
        const engine::Component* owner;
        std::weak_ptr<void> alive;
        Listener run;
        bool removed = false;

        bool live() const { return !removed && !alive.expired(); }
    };

    void dropExpired() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& entry) { return entry->alive.expired(); });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace media
