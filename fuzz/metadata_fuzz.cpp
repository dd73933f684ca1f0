// A recognised target's metadata fills the item lists as a plain reading of its rules does: lines end at
// LF; a line goes to the list of the first prefix it contains anywhere; every occurrence of that prefix
// is removed, left to right, and the rest split at "|", empty items kept.
#include <string>
#include <string_view>
#include <vector>

#include "player/content_types.h"
#include "property.h"
#include "recognition/cloud_content_manager.h"

namespace {

std::vector<std::string_view> linesOf(std::string_view metadata) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= metadata.size(); ++at) {
        if (at < metadata.size() && metadata[at] != '\n') continue;
        lines.push_back(metadata.substr(start, at - start));
        start = at + 1;
    }
    return lines;
}

std::string withoutPrefix(std::string_view line, std::string_view prefix) {
    std::string rest;
    for (std::size_t at = 0; at < line.size();) {
        if (line.substr(at, prefix.size()) == prefix) {
            at += prefix.size();
        } else {
            rest += line[at++];
        }
    }
    return rest;
}

void addItems(const std::string& rest, std::vector<std::string>& list) {
    list.emplace_back();
    for (const char c : rest) {
        if (c == '|') {
            list.emplace_back();
        } else {
            list.back() += c;
        }
    }
}

player::ItemLists plainReading(const std::vector<std::string_view>& lines) {
    player::ItemLists lists;
    for (const std::string_view line : lines) {
        for (const auto& prefix : recognition::kMetadataPrefixes) {
            if (line.find(prefix.prefix) == std::string_view::npos) continue;
            addItems(withoutPrefix(line, prefix.prefix), lists.*prefix.items);
            break;
        }
    }
    return lists;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> lines = linesOf(fuzz::asText(data, size));
    recognition::CloudContentManager manager;
    manager.revisarContenidos(lines);

    const player::ItemLists expected = plainReading(lines);
    for (const auto& prefix : recognition::kMetadataPrefixes)
        fuzz::require(manager.*prefix.items == expected.*prefix.items, "the lists match the plain reading");
    return 0;
}
