/*
 * Switches a loading panel between its waiting, message and hidden states. find looks the parts up
 * once, and a part that is absent stays null and is skipped by the methods that use it; `panel`
 * itself must be set.
 */
#include "shell/loading_panel.h"

namespace shell {
namespace {

template <class T>
T* partAt(engine::Object& panel, std::size_t index) {
    engine::Object* child = panel.childAt(index);
    return child ? child->component<T>() : nullptr;
}

}  // namespace

LoadingPanelParts LoadingPanelParts::find(engine::Object& panel) {
    // Positions 0 and 2 are both images, so swapping those children in the scene would exchange
    // their roles unnoticed.
    return {&panel, partAt<ui::Image>(panel, 0), partAt<ui::Text>(panel, 1), partAt<ui::Image>(panel, 2)};
}

void LoadingPanelParts::wait() const {
    panel->setActive(false);
    panel->setActive(true);
    if (spinner) spinner->setEnabled(true);
    if (closeIcon) closeIcon->setEnabled(false);
}

// Scaling by the elapsed time keeps the speed independent of the frame rate: 0.5 seconds turn it
// 45 degrees.
void LoadingPanelParts::turnSpinner(double deltaTime) const {
    if (spinner)
        spinner->object().transform().rotate({0, 0, 1},
                                             kSpinnerDegreesPerSecond * static_cast<float>(deltaTime));
}

void LoadingPanelParts::setLabel(std::string text) const {
    if (label) label->setText(std::move(text));
}

void LoadingPanelParts::showMessage(std::string message) const {
    panel->setActive(true);
    setMessage(std::move(message));
}

void LoadingPanelParts::setMessage(std::string message) const {
    if (spinner) spinner->setEnabled(false);
    if (closeIcon) closeIcon->setEnabled(true);
    setLabel(std::move(message));
}

void LoadingPanelParts::hide() const {
    panel->setActive(false);
}

}  // namespace shell
