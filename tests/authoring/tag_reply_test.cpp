// Tag replies on the authoring screen: however many tags a reply holds, it adds at most the tag limit of
// them, says how many it left out, and an element that is not a tag object adds nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/create_poi.h"
#include "create_poi_fixture.h"

namespace authoring::testing {
namespace {

constexpr std::size_t kApiCap = std::size_t{4} << 20;

// `count` tag objects "t0", "t1", ... as one reply.
std::string manyTags(std::size_t count) {
    std::string body = "[";
    for (std::size_t i = 0; i < count; ++i)
        body += (i ? ",{\"nombre\":\"t" : "{\"nombre\":\"t") + std::to_string(i) + "\"}";
    return body + "]";
}

// The empty tag object repeated up to just under the API's reply cap.
std::string tagFlood() {
    std::string body = "[{}";
    while (body.size() + 4 < kApiCap) body += ",{}";
    return body + "]";
}

std::size_t elementsOf(const std::string& flood) {
    return (flood.size() - 1) / 3;
}

// The authoring screen with a tag limit of its own.
class TagReplyTest : public CreatePoiTest {
  protected:
    void open(std::size_t tagLimit = kDefaultTagLimit) {
        CreatePoiTest::open([tagLimit](app::AppSettings& settings) { settings.tagLimit = tagLimit; });
    }
    std::vector<std::string> labels(const engine::Object& container) {
        std::vector<std::string> names;
        for (const auto& child : container.children())
            names.push_back(child->child(1).component<ui::Text>()->text());
        return names;
    }
    std::vector<std::string> linesWith(const std::string& fragment) {
        std::vector<std::string> lines;
        for (const auto& entry : app_->log().entries())
            if (entry.text.find(fragment) != std::string::npos) lines.push_back(entry.text);
        return lines;
    }
};

// A reply of 1.4 million empty tags under the API cap makes the limit's toggles, once for the POI and once
// for each content card, and one log line for each reply says how many it left out.
TEST_F(TagReplyTest, AFloodAddsOnlyTheLimitOfTagsAndSaysHowManyItLeftOut) {
    const std::string flood = tagFlood();
    const std::size_t elements = elementsOf(flood);
    ASSERT_GT(elements, 1'000'000u);
    poiTags_ = {.body = flood};
    contentTags_ = {.body = flood};
    open();

    EXPECT_EQ(screen().ContenedorEtiquetasPoi->children().size(), kDefaultTagLimit);
    EXPECT_EQ(screen().etiquetasContenido.size(), kDefaultTagLimit);
    for (int i = 0; i < 3; ++i) screen().agregarContenido("audio");
    for (engine::Object* card : screen().audios)
        EXPECT_EQ(tagList(*card).children().size(), kDefaultTagLimit);
    const std::string line = "Se dejan fuera " + std::to_string(elements - kDefaultTagLimit) +
                             " etiquetas de la respuesta, que tiene más de " +
                             std::to_string(kDefaultTagLimit);
    EXPECT_EQ(linesWith("Se dejan fuera"), (std::vector<std::string>{line, line}));
    // The reply itself is logged clipped.
    EXPECT_EQ(linesWith("bytes left out)").size(), 2u);
}

TEST_F(TagReplyTest, TheLimitIsASettingAndOnlyAReplyPastItSaysSo) {
    poiTags_ = {.body = manyTags(5)};
    contentTags_ = {.body = manyTags(3)};
    open(3);

    EXPECT_EQ(labels(*screen().ContenedorEtiquetasPoi), (std::vector<std::string>{"t0", "t1", "t2"}));
    EXPECT_EQ(screen().etiquetasContenido, (std::vector<std::string>{"t0", "t1", "t2"}));
    EXPECT_EQ(linesWith(" de la respuesta, que tiene más de "),
              (std::vector<std::string>{"Se dejan fuera 2 etiquetas de la respuesta, que tiene más de 3"}));

    contentTags_ = {.body = manyTags(4)};
    open(3);
    EXPECT_EQ(linesWith("Se deja fuera"),
              (std::vector<std::string>{"Se deja fuera 1 etiqueta de la respuesta, que tiene más de 3"}));
}

TEST_F(TagReplyTest, AnElementThatIsNotATagObjectAddsNothing) {
    poiTags_ = {.body = R"([{"nombre":"arte"}, 5, "x", [], null, {"nombre":"historia"}])"};
    contentTags_ = {.body = R"([7, {"nombre":"x"}, [{"nombre":"y"}]])"};
    open(2);

    EXPECT_EQ(labels(*screen().ContenedorEtiquetasPoi), (std::vector<std::string>{"arte", "historia"}));
    EXPECT_EQ(screen().etiquetasContenido, (std::vector<std::string>{"x"}));
    EXPECT_TRUE(linesWith("Se dejan fuera").empty());
}

}  // namespace
}  // namespace authoring::testing
