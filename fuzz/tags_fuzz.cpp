// A tag reply never makes the reader throw; it adds at most the tag limit, the tags it adds are the first
// of an unbounded read, and those with the ones left out are all the reply's tags.
#include <cstddef>
#include <limits>
#include <string>

#include "authoring/create_poi.h"
#include "property.h"

namespace {

constexpr std::size_t kTagLimit = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply = fuzz::asText(data, size);
    try {
        const auto bounded = authoring::readTags(reply, kTagLimit);
        const auto whole = authoring::readTags(reply, std::numeric_limits<std::size_t>::max());
        fuzz::require(bounded.ok() == whole.ok(), "the limit never changes whether a reply reads");
        if (!bounded) {
            fuzz::require(!bounded.error().empty(), "a refused reply says why");
            return 0;
        }
        const auto& tags = bounded.value().value;
        const auto& allTags = whole.value().value;
        fuzz::require(tags.size() <= kTagLimit, "tags keep within the limit");
        fuzz::require(whole.value().leftOut == 0, "an unbounded read leaves nothing out");
        fuzz::require(tags.size() + bounded.value().leftOut == allTags.size(),
                      "the tags kept and left out are all the reply's tags");
        for (std::size_t i = 0; i < tags.size(); ++i)
            fuzz::require(tags[i].nombre == allTags[i].nombre, "the tags kept are the reply's first tags");
    } catch (...) {
        fuzz::require(false, "reading never throws");
    }
    return 0;
}
