#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/texture.h"
#include "platform/ui/event.h"

namespace ui {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

class Text : public engine::Component {
  public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    Color color;

  private:
    std::string text_;
};

// One "*" for each character of the text.
std::string masked(std::string_view text);

// A text field; its shown text and its placeholder are Text components of its own children.
class InputField : public engine::Component {
  public:
    const std::string& text() const { return text_; }
    // As typed by the user: fires onValueChanged when the text changes.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);

    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    bool password = false;  // shown masked
    Event<std::string> onValueChanged;

  private:
    std::string text_;
};

class Button : public engine::Component {
  public:
    // A press counts only while the button is shown and interactable, and its picture, when it has one,
    // is shown.
    bool press();

    bool interactable = true;
    Event<> onClick;
};

class Dropdown : public engine::Component {
  public:
    const std::vector<std::string>& options() const { return options_; }
    int value() const { return value_; }
    // Chooses an entry: clamped to the options, fires onValueChanged only when the value changes.
    // With no options there is nothing to choose.
    void setValue(int value);
    void setValueWithoutNotify(int value);
    // Empties the list and selects entry 0, without firing.
    void clearOptions();
    void addOptions(std::vector<std::string> options);
    // Shows the selected option's text in the caption.
    void refreshShownValue();

    Text* captionText = nullptr;
    Event<int> onValueChanged;

  private:
    void set(int value, bool notify);

    std::vector<std::string> options_;
    int value_ = 0;
};

class ToggleGroup;

class Toggle : public engine::Component {
  public:
    ~Toggle() override;
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void setGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_; }

    Event<bool> onValueChanged;

  private:
    friend class ToggleGroup;
    void set(bool on, bool notify);

    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

// At most one toggle of the group is on; with allowSwitchOff false the one that is on stays on.
class ToggleGroup : public engine::Component {
  public:
    ~ToggleGroup() override;
    bool allowSwitchOff = false;
    const std::vector<Toggle*>& toggles() const { return toggles_; }
    bool anyTogglesOn() const;

  private:
    friend class Toggle;
    void add(Toggle& toggle);
    void remove(Toggle& toggle);
    void turnOthersOff(const Toggle& on);

    std::vector<Toggle*> toggles_;
};

class Slider : public engine::Component {
  public:
    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    void setRange(float minValue, float maxValue);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }

    bool wholeNumbers = false;
    Event<float> onValueChanged;

  private:
    void set(float value, bool notify);
    float clamp(float value) const;

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
};

// A picture: a texture by name from the app's resources or a texture made at run time, with a tint.
class Image : public engine::Component {
  public:
    std::string textureName;
    engine::TexturePtr texture;
    Color color;
};

class RawImage : public Image {};

// The root of a UI drawn in the 3D scene; switched off, nothing under it is drawn.
class Canvas : public engine::Component {};

// The size of a UI element's rectangle.
class RectTransform : public engine::Component {
  public:
    float width = 100;
    float height = 100;
};

// Stacks its object's shown children top to bottom: a rebuild makes the object's height the sum of their
// heights (a child without a RectTransform counts 0) and the spacing between them.
class LayoutGroup : public engine::Component {
  public:
    float spacing = 0;
    // Lays the children out now, rather than before the next frame is drawn.
    void rebuildImmediate();
    std::string describeState() const override;
};

}  // namespace ui
