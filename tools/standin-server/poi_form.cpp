#include "poi_form.h"

#include "platform/text/strings.h"

#include <string>

namespace standin {
namespace {

std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string joined;
    for (std::size_t i = from; i < to; ++i) {
        joined += (i == from ? "" : "|") + parts[i];
    }
    return joined;
}

// After a content's type word at `next`: the position where the following content starts, the end of the
// parts, or nullopt when what follows is neither a tag list nor the "||" separator.
std::optional<std::size_t> nextContent(const std::vector<std::string>& parts, std::size_t next) {
    if (next < parts.size() && !parts[next].empty()) {
        ++next;  // the content's tags
    }
    if (next == parts.size()) {
        return next;
    }
    if (parts[next].empty() && next + 1 < parts.size()) {
        return next + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<Content>> parseContenidos(std::string_view text) {
    std::vector<Content> contents;
    if (text.empty()) {
        return contents;
    }
    const std::vector<std::string> parts = text::split(text, '|');
    std::size_t start = 0;
    while (start < parts.size()) {
        std::size_t type = start + 2;
        while (type < parts.size() && !isContentType(parts[type])) {
            ++type;
        }
        if (type >= parts.size()) {
            return std::nullopt;
        }
        contents.push_back({parts[type], parts[start], join(parts, start + 1, type)});
        auto next = nextContent(parts, type + 1);
        if (!next) {
            return std::nullopt;
        }
        start = *next;
    }
    return contents;
}

}  // namespace standin
