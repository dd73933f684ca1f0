#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/widgets.h"

namespace player {

class ContentPlayer;

// The 3D-model item: the downloaded model saved in the data folder or taken from the model-hosting
// service, its placement for the host, the model bar with its scale and rotation sliders and the
// animation dropdown.
class ModelView {
  public:
    explicit ModelView(ContentPlayer& player) : player_(player) {}

    // The slider groups and their sliders, by position, when the host's screen starts.
    void find();
    // Hands a downloaded model item over to the viewer.
    void show(const std::string& item, const std::string& poiName, std::span<const std::uint8_t> bytes);
    void showSliders(const std::string& opcion);

    // Puts a new model under `model` as the host places models; a file model also takes the host's
    // scale. False, and nothing moves, when `model` is gone.
    bool place(engine::Object& root, bool fileModel);
    // The six sliders set the scale and the rotation of the target they are given when they move; a
    // target that is gone by then takes nothing.
    void bindSliders(std::function<engine::Object*()> target);
    void scale(engine::Object& objeto) const;
    void rotate(engine::Object& objeto) const;
    // The animation dropdown for the model at the model root, when it has clips.
    void fillAnimations();
    void playAnimation(const std::string& animacion);

    // The root of the last model loaded from a file or archive, and the holder models go under.
    engine::ObjectRef modelRoot;
    engine::ObjectRef model;

    engine::Object* SliderEscalarModelo = nullptr;
    engine::Object* SliderRotarModelo = nullptr;
    engine::Object* SliderEscalarModeloX = nullptr;
    engine::Object* SliderEscalarModeloY = nullptr;
    engine::Object* SliderEscalarModeloZ = nullptr;
    engine::Object* SliderRotarModeloX = nullptr;
    engine::Object* SliderRotarModeloY = nullptr;
    engine::Object* SliderRotarModeloZ = nullptr;
    ui::Slider* escalarX = nullptr;
    ui::Slider* escalarY = nullptr;
    ui::Slider* escalarZ = nullptr;
    ui::Slider* rotarX = nullptr;
    ui::Slider* rotarY = nullptr;
    ui::Slider* rotarZ = nullptr;

  private:
    void wireModelBar();
    void save(const std::string& item, const std::string& poiName, std::span<const std::uint8_t> bytes);

    ContentPlayer& player_;
};

// The last "-"-separated piece of the last "/"-separated piece of a model page's URL.
std::string modelIdentifier(const std::string& url);
// "poiName-<last piece of the URL>", trailing white space removed, reduced to a plain file name.
std::string modelFileName(const std::string& poiName, const std::string& url);

}  // namespace player
