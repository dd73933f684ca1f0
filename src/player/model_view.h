#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/widgets.h"

namespace player {

class ContentPlayer;

// The 3D-model item: the downloaded model saved in the data folder or taken from the model-hosting
// service, the model bar with its scale and rotation sliders, and the service's account.
class ModelView {
  public:
    explicit ModelView(ContentPlayer& player) : player_(player) {}

    // The slider groups and their sliders, by position, when the host's screen starts.
    void find();
    // Hands a downloaded model item over to the viewer.
    void show(const std::string& item, const std::string& poiName, std::span<const std::uint8_t> bytes);
    void showSliders(const std::string& opcion);
    engine::Routine requestAccount();

    engine::ObjectRef modelRoot;
    engine::ObjectRef model;
    std::optional<std::string> sketchfabEmail;
    std::optional<std::string> sketchfabPassword;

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
