// A description reply is split at "|": the pieces joined again give the reply, and there is one piece
// more than there are separators.
#include <algorithm>
#include <string>

#include "platform/text/strings.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply = fuzz::asText(data, size);
    const std::vector<std::string> pieces = text::split(reply, '|');

    fuzz::require(pieces.size() == static_cast<std::size_t>(std::count(reply.begin(), reply.end(), '|')) + 1,
                  "one piece more than separators");
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        fuzz::require(pieces[i].find('|') == std::string::npos, "no piece holds a separator");
        if (i > 0) joined += '|';
        joined += pieces[i];
    }
    fuzz::require(joined == reply, "the pieces joined give the reply");
    return 0;
}
