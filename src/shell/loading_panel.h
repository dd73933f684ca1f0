#pragma once

#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace shell {

// A screen's loading panel and its three parts, found by position: 0 the spinner, 1 the message label,
// 2 the close icon.
struct LoadingPanelParts {
    engine::Object* panel = nullptr;
    ui::Image* spinner = nullptr;
    ui::Text* label = nullptr;
    ui::Image* closeIcon = nullptr;

    static LoadingPanelParts find(engine::Object& panel);
    bool complete() const { return panel && spinner && label && closeIcon; }

    // Waiting state: the panel is switched off and on again, the spinner shows and the close icon hides;
    // the label keeps its text until the routine's first resumption.
    void wait() const;
    // Turns the spinner about the view axis at 90 degrees per second.
    void turnSpinner(double deltaTime) const;
    void setLabel(std::string text) const;
    // Message state: the spinner hides, the close icon shows and the label holds the message; the panel
    // is switched on, or keeps its state with setMessage.
    void showMessage(std::string message) const;
    void setMessage(std::string message) const;
    void hide() const;
};

constexpr float kSpinnerDegreesPerSecond = 90.0f;

}  // namespace shell
