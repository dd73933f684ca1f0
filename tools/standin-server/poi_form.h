#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "demo_data.h"

namespace standin {

// Reads the "contenidos" field of a POI creation: contents joined by "||", each one
// "descripcion|item|tipo", followed by "|" and its tags joined by "," when it has any. The client escapes
// nothing, so the reading anchors on the type word: a content's item runs up to the first type word after
// its description (a text item may then hold "|"). Tags are read past and not kept. An empty field is no
// content; nullopt when the text does not read as contents.
std::optional<std::vector<Content>> parseContenidos(std::string_view text);

}  // namespace standin
