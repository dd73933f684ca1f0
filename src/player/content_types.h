#pragma once

#include <array>
#include <string>
#include <vector>

namespace player {

// The seven item lists of a place: URLs, or for "texto" the texts themselves. Item k of a list belongs to
// the k-th description that the server returns for that place and type.
struct ItemLists {
    std::vector<std::string> audios;
    std::vector<std::string> imagenes;
    std::vector<std::string> videos;
    std::vector<std::string> modelos;
    std::vector<std::string> webs;
    std::vector<std::string> textos;
    std::vector<std::string> pdfs;

    void clear();
    bool empty() const;
};

struct ContentType {
    const char* word;                            // the type word the server and the menu use
    std::vector<std::string> ItemLists::*items;  // the list that holds its items
};

// In the order of the menu's buttons 0 to 6.
inline constexpr std::array<ContentType, 7> kContentTypes{{
    {"audio", &ItemLists::audios},
    {"imagen", &ItemLists::imagenes},
    {"video", &ItemLists::videos},
    {"modelo", &ItemLists::modelos},
    {"web", &ItemLists::webs},
    {"texto", &ItemLists::textos},
    {"pdf", &ItemLists::pdfs},
}};

inline constexpr std::size_t kCloseButton = 7;

}  // namespace player
