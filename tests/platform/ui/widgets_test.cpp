#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/builders.h"

namespace ui {
namespace {

class WidgetsTest : public ::testing::Test {
  protected:
    WidgetsTest() {
        engine_.registerScene("S", [](engine::Scene& scene) {
            engine::Object& canvas = scene.addObject("Canvas");
            addDropdown(canvas, "Dropdown", {"zero", "one", "two"});
            addButton(canvas, "Button", "Press");
            addSlider(canvas, "Slider", 0, 10, 5).wholeNumbers = true;
            ToggleGroup& group = canvas.addChild("Group").addComponent<ToggleGroup>();
            addToggle(canvas, "A", "a", true).setGroup(&group);
            addToggle(canvas, "B", "b").setGroup(&group);
        });
        engine_.loadSceneNow("S");
    }
    template <class T>
    T& widget(const char* path) {
        return *engine_.activeScene()->find(path)->component<T>();
    }

    // The component that owns the listeners a test adds in code.
    const engine::Component& owner() { return widget<Button>("Canvas/Button"); }

    engine::Engine engine_;
};

TEST_F(WidgetsTest, SceneListenersSurviveRemoveAllListeners) {
    Event<int> event;
    std::vector<std::string> calls;
    event.bind([&](int v) { calls.push_back("scene " + std::to_string(v)); });
    event.addListener(owner(), [&](int v) { calls.push_back("code " + std::to_string(v)); });
    event.invoke(1);
    event.removeAllListeners();
    event.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"scene 1", "code 1", "scene 2"}));
}

TEST_F(WidgetsTest, ACodeListenerEndsWithItsOwner) {
    Dropdown& dropdown = widget<Dropdown>("Canvas/Dropdown");
    std::vector<int> fired;
    dropdown.onValueChanged.addListener(owner(), [&](int v) { fired.push_back(v); });
    dropdown.setValue(1);
    engine_.activeScene()->find("Canvas/Button")->destroy();
    engine_.tick(1.0 / 30);
    dropdown.setValue(2);
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_EQ(dropdown.onValueChanged.addedCount(), 0u);
}

TEST_F(WidgetsTest, DropdownFiresOnlyForARealChange) {
    Dropdown& dropdown = widget<Dropdown>("Canvas/Dropdown");
    std::vector<int> fired;
    dropdown.onValueChanged.addListener(owner(), [&](int v) { fired.push_back(v); });

    dropdown.setValue(2);
    dropdown.setValue(2);
    dropdown.setValueWithoutNotify(1);
    EXPECT_EQ(dropdown.captionText->text(), "one");
    dropdown.setValue(9);
    EXPECT_EQ(dropdown.value(), 2);
    dropdown.clearOptions();
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(dropdown.captionText->text(), "");
    dropdown.setValue(1);
    EXPECT_EQ(dropdown.value(), 0);
    dropdown.addOptions({"x", "y"});
    EXPECT_EQ(dropdown.captionText->text(), "x");
    EXPECT_EQ(fired, (std::vector<int>{2, 2}));
}

TEST_F(WidgetsTest, ButtonPressCountsOnlyWhenShownAndInteractable) {
    Button& button = widget<Button>("Canvas/Button");
    int presses = 0;
    button.onClick.bind([&] { ++presses; });
    EXPECT_TRUE(button.press());
    button.interactable = false;
    EXPECT_FALSE(button.press());
    button.interactable = true;
    button.object().setActive(false);
    EXPECT_FALSE(button.press());
    EXPECT_EQ(presses, 1);
}

TEST_F(WidgetsTest, SliderClampsAndRoundsWholeNumbers) {
    Slider& slider = widget<Slider>("Canvas/Slider");
    std::vector<float> fired;
    slider.onValueChanged.addListener(owner(), [&](float v) { fired.push_back(v); });
    slider.setValue(7.4f);
    slider.setValue(42);
    slider.setValue(10);
    slider.setValueWithoutNotify(-3);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(fired, (std::vector<float>{7, 10}));
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneToggleOn) {
    Toggle& a = widget<Toggle>("Canvas/A");
    Toggle& b = widget<Toggle>("Canvas/B");
    std::vector<std::string> fired;
    a.onValueChanged.addListener(owner(),
                                 [&](bool on) { fired.push_back(std::string("a ") + (on ? "on" : "off")); });
    b.setIsOn(true);
    EXPECT_FALSE(a.isOn());
    b.setIsOn(false);
    EXPECT_TRUE(b.isOn());
    a.group()->allowSwitchOff = true;
    b.setIsOn(false);
    EXPECT_FALSE(a.group()->anyTogglesOn());
    EXPECT_EQ(fired, (std::vector<std::string>{"a off"}));
}

TEST_F(WidgetsTest, ToggleAndGroupCanBeDestroyedInEitherOrder) {
    widget<Toggle>("Canvas/A").object().destroy();
    engine_.tick(1.0 / 30);
    EXPECT_EQ(widget<ToggleGroup>("Canvas/Group").toggles().size(), 1u);
    widget<ToggleGroup>("Canvas/Group").object().destroy();
    engine_.tick(1.0 / 30);
    EXPECT_EQ(widget<Toggle>("Canvas/B").group(), nullptr);
}

TEST_F(WidgetsTest, InputFieldShowsItsTextInItsTextChild) {
    engine::Object& canvas = *engine_.activeScene()->find("Canvas");
    InputField& field = addInputField(canvas, "Field", "E-mail");
    std::vector<std::string> changes;
    field.onValueChanged.addListener(owner(), [&](const std::string& t) { changes.push_back(t); });
    field.setText("ana@example.org");
    field.setText("ana@example.org");
    EXPECT_EQ(canvas.find("Field/Text Area/Text")->component<Text>()->text(), "ana@example.org");
    EXPECT_EQ(canvas.find("Field/Text Area/Placeholder")->component<Text>()->text(), "E-mail");
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(WidgetsTest, ALayoutRebuildStacksTheShownChildren) {
    engine::Object& list = engine_.activeScene()->addObject("List");
    LayoutGroup& layout = list.addComponent<LayoutGroup>();
    layout.spacing = 5;
    for (const float height : {40.0f, 60.0f, 30.0f})
        list.addChild("Item").addComponent<RectTransform>().height = height;
    list.child(2).setActive(false);
    layout.rebuildImmediate();
    EXPECT_FLOAT_EQ(list.component<RectTransform>()->height, 105);
    list.child(0).destroyNow();
    layout.rebuildImmediate();
    EXPECT_FLOAT_EQ(list.component<RectTransform>()->height, 60);
}

}  // namespace
}  // namespace ui
