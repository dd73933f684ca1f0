#pragma once

#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

// Helpers for scene data: each adds a child object with its widget and the children the widget uses.
namespace ui {

Text& addText(engine::Object& parent, std::string name, std::string text = {});
Image& addImage(engine::Object& parent, std::string name, std::string textureName = {});
RawImage& addRawImage(engine::Object& parent, std::string name);
// Children: "Text Area" with "Placeholder" and "Text".
InputField& addInputField(engine::Object& parent, std::string name, std::string placeholder = {});
// Child "Text" with the label.
Button& addButton(engine::Object& parent, std::string name, std::string label = {});
// Child "Label", the caption.
Dropdown& addDropdown(engine::Object& parent, std::string name, const std::vector<std::string>& options = {});
// Child "Label".
Toggle& addToggle(engine::Object& parent, std::string name, std::string label = {}, bool on = false);
Slider& addSlider(engine::Object& parent, std::string name, float minValue, float maxValue, float value);

}  // namespace ui
