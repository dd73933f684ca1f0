/*
 * Carries out the state changes of the UI components and decides which of them fire events. Input
 * fields, dropdowns, toggles and sliders each have a notifying and a silent setter, and the new
 * value is stored before listeners run, so a listener reads the new state. Toggle and ToggleGroup
 * point at each other with raw pointers and unlink in their destructors.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"

namespace ui {

void InputField::setText(std::string text) {
    if (text == text_) return;
    setTextWithoutNotify(std::move(text));
    onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    if (textComponent) textComponent->setText(password ? masked(text_) : text_);
}

std::string masked(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "ñ" gives
    // one star, not two.
    const auto characters =
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return std::string(static_cast<std::size_t>(characters), '*');
}

bool Button::press() {
    if (!interactable || !activeAndEnabled()) return false;
    // A hidden picture on the button's object cannot be touched.
    if (const auto* graphic = object().component<Image>(); graphic && !graphic->enabled()) return false;
    onClick.invoke();
    return true;
}

void Dropdown::setValue(int value) {
    set(value, true);
}

void Dropdown::setValueWithoutNotify(int value) {
    set(value, false);
}

void Dropdown::set(int value, bool notify) {
    if (value == value_ || options_.empty()) return;
    // The empty check above also keeps the upper bound from becoming -1, which std::clamp does not
    // allow below a lower bound of 0.
    value_ = std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    refreshShownValue();
    if (notify) onValueChanged.invoke(value_);
}

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
    refreshShownValue();
}

void Dropdown::addOptions(std::vector<std::string> options) {
    if (options_.empty())
        options_ = std::move(options);
    else
        options_.insert(options_.end(), std::make_move_iterator(options.begin()),
                        std::make_move_iterator(options.end()));
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    if (!captionText) return;
    // After clearOptions the value 0 lies outside the empty list, so the caption goes blank until
    // addOptions brings an entry 0.
    const bool inRange = value_ >= 0 && static_cast<std::size_t>(value_) < options_.size();
    captionText->setText(inRange ? options_[static_cast<std::size_t>(value_)] : std::string{});
}

Toggle::~Toggle() {
    if (group_) group_->remove(*this);
}

void Toggle::setIsOn(bool on) {
    set(on, true);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    set(on, false);
}

void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    // Without allowSwitchOff a toggle in a group goes off only when another one is switched on;
    // turnOthersOff writes isOn_ directly and so bypasses this check.
    if (!on && group_ && !group_->allowSwitchOff) return;
    isOn_ = on;
    // The others go off, firing their own events, before this toggle's event.
    if (on && group_) group_->turnOthersOff(*this);
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::setGroup(ToggleGroup* group) {
    if (group_) group_->remove(*this);
    group_ = group;
    if (group_) group_->add(*this);
}

ToggleGroup::~ToggleGroup() {
    // Keeps the toggles' destructors and setters from calling into a group that is gone.
    for (Toggle* t : toggles_) t->group_ = nullptr;
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::add(Toggle& toggle) {
    toggles_.push_back(&toggle);
}

void ToggleGroup::remove(Toggle& toggle) {
    std::erase(toggles_, &toggle);
}

void ToggleGroup::turnOthersOff(const Toggle& on) {
    for (Toggle* t : toggles_) {
        if (t == &on || !t->isOn_) continue;
        t->isOn_ = false;
        t->onValueChanged.invoke(false);
    }
}

void Slider::setValue(float value) {
    set(value, true);
}

void Slider::setValueWithoutNotify(float value) {
    set(value, false);
}

void Slider::setRange(float minValue, float maxValue) {
    min_ = minValue;
    // Keeps min_ <= max_, as clamp needs: setRange(5, 2) gives the range 5 to 5. The value is then
    // fitted to it without an event.
    max_ = std::max(minValue, maxValue);
    value_ = clamp(value_);
}

float Slider::clamp(float value) const {
    const float inRange = std::clamp(value, min_, max_);
    return wholeNumbers ? std::round(inRange) : inRange;
}

void Slider::set(float value, bool notify) {
    const float next = clamp(value);
    // Compared after clamping: in the range 0 to 1, setValue(7) on a slider at 1 fires nothing.
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.invoke(value_);
}

void LayoutGroup::rebuildImmediate() {
    float height = 0;
    std::size_t shown = 0;
    for (const auto& child : object().children()) {
        if (!child->activeSelf() || child->destroyPending()) continue;
        if (const auto* rect = child->component<RectTransform>()) height += rect->height;
        ++shown;
    }
    // Spacing lies between shown children only: three of height 20 with spacing 5 give 60 + 10 =
    // 70. The check also avoids the unsigned 0 - 1 when none is shown.
    if (shown > 1) height += spacing * static_cast<float>(shown - 1);
    RectTransform* own = object().component<RectTransform>();
    if (!own) own = &object().addComponent<RectTransform>();
    own->height = height;
}

std::string LayoutGroup::describeState() const {
    const RectTransform* own = object().component<RectTransform>();
    return "layout height " + std::to_string(static_cast<int>(own ? own->height : 0));
}

}  // namespace ui
