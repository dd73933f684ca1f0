#pragma once

#include "platform/engine/component.h"
#include "platform/ui/widgets.h"

namespace shell {

// The registration panel: sends the five fields as typed and shows the server's outcome. The server
// owns every rule about the fields.
class Register : public engine::Component {
  public:
    void realizarRegistro();
    engine::Routine RegisterOnClick();

    ui::InputField* nameField = nullptr;
    ui::InputField* lastnameField = nullptr;
    ui::InputField* emailField = nullptr;
    ui::InputField* passwordField = nullptr;
    ui::InputField* passwordConfirmationField = nullptr;
    engine::Object* LoadingPanel = nullptr;
    ui::Image* loadingImage = nullptr;
    ui::Text* loadingText = nullptr;
    ui::Image* closeLoadingImage = nullptr;

  protected:
    void start() override;

  private:
    void onReply(const std::string& reply);
};

}  // namespace shell
