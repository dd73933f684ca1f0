#pragma once

#include <functional>
#include <vector>

namespace ui {

// A UI event with two listener lists: listeners bound in the scene, which stay for the scene's life, and
// listeners added in code, which removeAllListeners() takes away. Scene listeners run first.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void bind(Listener listener) { bound_.push_back(std::move(listener)); }
    void addListener(Listener listener) { added_.push_back(std::move(listener)); }
    void removeAllListeners() { added_.clear(); }
    std::size_t boundCount() const { return bound_.size(); }
    std::size_t addedCount() const { return added_.size(); }

    // Listeners may change the lists while the event runs; the call runs the lists as they were.
    void invoke(Args... args) const {
        const auto bound = bound_;
        const auto added = added_;
        for (const auto& listener : bound) listener(args...);
        for (const auto& listener : added) listener(args...);
    }

private:
    std::vector<Listener> bound_;
    std::vector<Listener> added_;
};

}  // namespace ui
