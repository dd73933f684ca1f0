/*
 * Builds small widget trees under a parent object: each helper creates a named child, adds the
 * widget component to it, fills in starting values and returns the component for further setup.
 * The composite widgets reuse addText for their labels, and the input field and dropdown also keep
 * pointers to those labels.
 */
#include "platform/ui/builders.h"

namespace ui {

Text& addText(engine::Object& parent, std::string name, std::string text) {
    Text& label = parent.addChild(std::move(name)).addComponent<Text>();
    label.setText(std::move(text));
    return label;
}

Image& addImage(engine::Object& parent, std::string name, std::string textureName) {
    Image& image = parent.addChild(std::move(name)).addComponent<Image>();
    // Stores just the name; an empty one is passed on unchecked.
    image.textureName = std::move(textureName);
    return image;
}

RawImage& addRawImage(engine::Object& parent, std::string name) {
    return parent.addChild(std::move(name)).addComponent<RawImage>();
}

InputField& addInputField(engine::Object& parent, std::string name, std::string placeholder) {
    engine::Object& object = parent.addChild(std::move(name));
    // Both labels go under this inner object rather than directly under the field's own, so a
    // lookup by path has to include "Text Area".
    engine::Object& area = object.addChild("Text Area");
    InputField& field = object.addComponent<InputField>();
    // The field holds plain pointers to labels in its own subtree; replacing either label means
    // setting the pointer again.
    field.placeholder = &addText(area, "Placeholder", std::move(placeholder));
    field.textComponent = &addText(area, "Text");
    return field;
}

Button& addButton(engine::Object& parent, std::string name, std::string label) {
    engine::Object& object = parent.addChild(std::move(name));
    Button& button = object.addComponent<Button>();
    // The button gets no pointer to its label, so changing the text later means finding the "Text"
    // child.
    addText(object, "Text", std::move(label));
    return button;
}

Dropdown& addDropdown(engine::Object& parent, std::string name, const std::vector<std::string>& options) {
    engine::Object& object = parent.addChild(std::move(name));
    Dropdown& dropdown = object.addComponent<Dropdown>();
    // Linked before the options are added, so captionText is already set when addOptions runs.
    dropdown.captionText = &addText(object, "Label");
    dropdown.addOptions(options);
    return dropdown;
}

Toggle& addToggle(engine::Object& parent, std::string name, std::string label, bool on) {
    engine::Object& object = parent.addChild(std::move(name));
    Toggle& toggle = object.addComponent<Toggle>();
    // Set before the caller receives the toggle, so listeners added afterwards do not see this
    // first change.
    toggle.setIsOnWithoutNotify(on);
    addText(object, "Label", std::move(label));
    return toggle;
}

Slider& addSlider(engine::Object& parent, std::string name, float minValue, float maxValue, float value) {
    Slider& slider = parent.addChild(std::move(name)).addComponent<Slider>();
    // The range goes in first, so the caller's bounds are already in place when the value is set.
    slider.setRange(minValue, maxValue);
    slider.setValueWithoutNotify(value);
    return slider;
}

}  // namespace ui
