#pragma once

#include <string>

#include "platform/engine/component.h"

namespace shell {

// Opens screens by scene name and the product's web site; attached to the buttons that do so.
class Navigaton : public engine::Component {
  public:
    void LoadScene(const std::string& sceneName);
    void cargarPaginaWeb();
};

}  // namespace shell
