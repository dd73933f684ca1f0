#include "player_fixture.h"

namespace player::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct MenuCase {
    const char* name;
    Host host;
    ItemLists lists;
    std::vector<std::size_t> shown;
    bool barHidden;
};

class MenuTest : public PlayerTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTest, ShowsAButtonPerFilledTypeAndTheCloseButton) {
    open(GetParam().host);
    player().PlayOptions->setActive(true);
    handOver("Casa Batlló", GetParam().lists);
    EXPECT_TRUE(player().MenuOptions->activeSelf());
    EXPECT_EQ(shownMenuButtons(), GetParam().shown);
    EXPECT_EQ(player().PlayOptions->activeSelf(), !GetParam().barHidden);
    EXPECT_EQ(menuButton(kCloseButton).component<ui::Button>()->onClick.addedCount(), 1u);
    menuButton(kCloseButton).component<ui::Button>()->press();
    EXPECT_FALSE(player().MenuOptions->activeSelf());
}

ItemLists lists(std::initializer_list<std::pair<std::vector<std::string> ItemLists::*, int>> filled) {
    ItemLists result;
    for (const auto& [list, count] : filled) (result.*list).assign(static_cast<std::size_t>(count), "item");
    return result;
}

INSTANTIATE_TEST_SUITE_P(Combinations, MenuTest,
                         ::testing::Values(MenuCase{"recognition_all",
                                                    Host::Recognition,
                                                    lists({{&ItemLists::audios, 1},
                                                           {&ItemLists::imagenes, 2},
                                                           {&ItemLists::videos, 1},
                                                           {&ItemLists::modelos, 1},
                                                           {&ItemLists::webs, 1},
                                                           {&ItemLists::textos, 1},
                                                           {&ItemLists::pdfs, 1}}),
                                                    {0, 1, 2, 3, 4, 5, 6, 7},
                                                    false},
                                           MenuCase{"recognition_texts_and_pdfs",
                                                    Host::Recognition,
                                                    lists({{&ItemLists::textos, 1}, {&ItemLists::pdfs, 3}}),
                                                    {5, 6, 7},
                                                    false},
                                           MenuCase{"recognition_nothing", Host::Recognition, {}, {7}, false},
                                           MenuCase{
                                               "gps_audio_and_model",
                                               Host::Gps,
                                               lists({{&ItemLists::audios, 1}, {&ItemLists::modelos, 1}}),
                                               {0, 3, 7},
                                               false},
                                           MenuCase{"gps_texts_and_pdfs",
                                                    Host::Gps,
                                                    lists({{&ItemLists::textos, 2}, {&ItemLists::pdfs, 1}}),
                                                    {5, 6, 7},
                                                    false},
                                           MenuCase{"gps_all",
                                                    Host::Gps,
                                                    lists({{&ItemLists::audios, 1},
                                                           {&ItemLists::imagenes, 1},
                                                           {&ItemLists::videos, 1},
                                                           {&ItemLists::modelos, 1},
                                                           {&ItemLists::webs, 1},
                                                           {&ItemLists::textos, 1},
                                                           {&ItemLists::pdfs, 1}}),
                                                    {0, 1, 2, 3, 4, 5, 6, 7},
                                                    false},
                                           MenuCase{"gps_nothing", Host::Gps, {}, {7}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class HandOverTest : public BothHosts {};

TEST_P(HandOverTest, TypeButtonsQueryTheLatestName) {
    ItemLists items;
    items.audios = {url("/media/speech.mp3")};
    handOver("Casa Batlló1", items);
    handOver("Casa Milà2", items);
    EXPECT_EQ(menuButton(0).component<ui::Button>()->onClick.addedCount(), 1u);
    tapType(0, "Audioguía");
    const auto queries = descriptionQueries();
    ASSERT_EQ(queries.size(), 1u);
    const std::string sent = GetParam() == Host::Recognition ? "Casa Milà" : "Casa Milà2";
    EXPECT_EQ(
        queries[0].fields,
        (Fields{{"obtenerDescripcionContenidosNombre", "consulta"}, {"name", sent}, {"tipo", "audio"}}));
}

TEST_P(HandOverTest, FillsTheDropdownWithTheHeaderAndTheRepliesParts) {
    ItemLists items;
    items.textos = {"uno", "dos", "tres", "cuatro"};
    handOver("Parc Güell", items);
    tapType(5, "Primera||Última\n|");
    const std::string header =
        GetParam() == Host::Recognition ? "Seleccionar contenido texto" : "Seleccionar texto";
    EXPECT_TRUE(player().DropdownElementos->object().activeSelf());
    EXPECT_EQ(player().DropdownElementos->options(),
              (std::vector<std::string>{header, "Primera", "", "Última\n", ""}));
    EXPECT_EQ(player().DropdownElementos->value(), 0);
    EXPECT_EQ(player().query().descripciones, player().DropdownElementos->options());
}

TEST_P(HandOverTest, AFailedQueryLeavesTheDropdownShownAndEmpty) {
    ItemLists items;
    items.webs = {"https://example.org"};
    handOver("Parc Güell", items);
    setDescriptions({.status = 500});
    menuButton(4).component<ui::Button>()->press();
    app_->runUntilIdle();
    EXPECT_TRUE(player().DropdownElementos->object().activeSelf());
    EXPECT_TRUE(player().DropdownElementos->options().empty());
    EXPECT_TRUE(app_->log().contains(engine::LogLevel::Info, "500"));
}

TEST_P(HandOverTest, OnlyTheLatestOfOverlappingQueriesFillsTheDropdown) {
    ItemLists items;
    items.audios = {url("/media/speech.mp3")};
    items.textos = {"hola"};
    handOver("Parc Güell", items);
    setDescriptions({.body = "Audioguía", .delay = std::chrono::milliseconds(200)});
    menuButton(0).component<ui::Button>()->press();
    app_->frame();
    setDescriptions({.body = "Saludo"});
    menuButton(5).component<ui::Button>()->press();
    ASSERT_TRUE(app_->runUntilIdle());
    app_->frames(2);
    const std::string header =
        GetParam() == Host::Recognition ? "Seleccionar contenido texto" : "Seleccionar texto";
    EXPECT_EQ(player().DropdownElementos->options(), (std::vector<std::string>{header, "Saludo"}));
    EXPECT_TRUE(app_->log().contains("Se descarta la respuesta"));
    pick(1);
    EXPECT_EQ(player().playback().textContent->text(), "hola");
}

TEST_P(HandOverTest, NewScanOrCloseEmptiesAndHidesBothDropdowns) {
    ItemLists items;
    items.textos = {"hola"};
    handOver("Parc Güell", items);
    tapType(5, "Saludo");
    if (GetParam() == Host::Recognition) {
        auto& manager = static_cast<recognition::CloudContentManager&>(player());
        manager.namePoi->setActive(true);
        manager.nombrePunto->setText("Parc Güell");
    }
    menuButton(kCloseButton).component<ui::Button>()->press();
    EXPECT_FALSE(player().MenuOptions->activeSelf());
    EXPECT_FALSE(player().DropdownElementos->object().activeSelf());
    EXPECT_TRUE(player().DropdownElementos->options().empty());
    EXPECT_FALSE(player().DropdownAnimaciones->object().activeSelf());
    if (GetParam() == Host::Recognition) {
        auto& manager = static_cast<recognition::CloudContentManager&>(player());
        EXPECT_FALSE(manager.namePoi->activeSelf());
        EXPECT_EQ(manager.nombrePunto->text(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, HandOverTest, ::testing::Values(Host::Recognition, Host::Gps),
                         [](const auto& info) { return hostName(info.param); });

TEST_F(PlayerTest, AOneCharacterTargetNameSendsAnEmptyName) {
    open(Host::Recognition);
    ItemLists items;
    items.textos = {"hola"};
    handOver("é", items);
    tapType(5, "Saludo");
    ASSERT_EQ(descriptionQueries().size(), 1u);
    EXPECT_EQ(descriptionQueries()[0].fields[1].second, "");
}

TEST_F(PlayerTest, AGpsPlaceWithoutItemsAfterOneWithItemsKeepsTheCloseListener) {
    open(Host::Gps);
    ItemLists items;
    items.textos = {"hola"};
    handOver("Parc Güell", items);
    tapType(5, "Saludo");
    ui::Button& close = *menuButton(kCloseButton).component<ui::Button>();
    handOver("Casa Milà", {});
    EXPECT_EQ(shownMenuButtons(), (std::vector<std::size_t>{7}));
    EXPECT_EQ(close.onClick.addedCount(), 1u);
    EXPECT_FALSE(player().DropdownElementos->object().activeSelf());
    EXPECT_TRUE(player().DropdownElementos->options().empty());
    EXPECT_FALSE(player().DropdownAnimaciones->object().activeSelf());
    close.press();
    EXPECT_FALSE(player().MenuOptions->activeSelf());
}

TEST_F(PlayerTest, TheGpsHostResetsBeforeEachHandOver) {
    open(Host::Gps);
    ItemLists items;
    items.textos = {"hola"};
    handOver("Parc Güell", items);
    tapType(5, "Saludo");
    pick(1);
    ASSERT_TRUE(player().ScrollAreaText->activeSelf());
    handOver("Casa Milà", items);
    EXPECT_FALSE(player().ScrollAreaText->activeSelf());
    EXPECT_FALSE(player().DropdownElementos->object().activeSelf());
    EXPECT_TRUE(player().DropdownElementos->options().empty());
}

TEST_F(PlayerTest, TheAccountIsKeptInMemoryAndNeverLogged) {
    setAccount({.body = "models@brivanta.test|s3cr3t-pass|extra"});
    open(Host::Recognition);
    EXPECT_EQ(player().hostedModel().sketchfabEmail, "models@brivanta.test");
    EXPECT_EQ(player().hostedModel().sketchfabPassword, "s3cr3t-pass");
    EXPECT_FALSE(app_->log().contains("s3cr3t"));

    for (const Host host : {Host::Recognition, Host::Gps}) {
        setAccount({.body = "no existe"});
        open(host);
        EXPECT_EQ(player().hostedModel().sketchfabEmail, std::nullopt);
        EXPECT_EQ(player().hostedModel().sketchfabPassword, std::nullopt);
    }
}

}  // namespace
}  // namespace player::testing
