#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/routine.h"
#include "player/text_list.h"

namespace player {

class ContentPlayer;

// The description query behind a menu button: the server names the items of one type of a place, and
// the dropdown lists the names under a header. A later tap supersedes a query still waiting.
class DescriptionQuery {
  public:
    explicit DescriptionQuery(ContentPlayer& player) : player_(player) {}

    // Shows the emptied dropdown and starts the query for the type's items.
    void start(const std::vector<std::string>* contenidos, const std::string& tipoContenido,
               const std::string& poiName);
    engine::Routine run(std::string tipoContenido, std::string nombrePunto,
                        std::shared_ptr<std::vector<std::string>> tipoContenidos,
                        const std::vector<std::string>* contenidos);

    // The dropdown's entries the last reply gave: the header, then the reply's parts.
    TextList descripciones;

  private:
    void fillDropdown(const std::string& tipoContenido, const std::string& reply,
                      std::shared_ptr<std::vector<std::string>> tipoContenidos,
                      const std::vector<std::string>* contenidos, const std::string& nombrePunto);

    ContentPlayer& player_;
    std::uint64_t running_ = 0;  // the query still waiting for its reply
    std::string runningType_;
};

}  // namespace player
