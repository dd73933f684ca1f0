/*
 * Treats a place's lists as one by walking kContentTypes; a list missing from that table would be
 * skipped.
 */
#include "player/content_types.h"

#include <algorithm>

namespace player {

void ItemLists::clear() {
    for (const auto& type : kContentTypes) (this->*type.items).clear();
}

bool ItemLists::empty() const {
    return std::all_of(kContentTypes.begin(), kContentTypes.end(),
                       [this](const ContentType& type) { return (this->*type.items).empty(); });
}

}  // namespace player
