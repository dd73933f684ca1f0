/*
 * Drives the POI creation form on a test harness against a loopback server and checks what is
 * posted, what the panel says and how cards, tags, the map and AR pictures react. A test normally
 * opens the screen, edits its objects directly, then calls create() and examines the optional list
 * of fields it returns. Server replies live in fixture members that are assigned beforehand: tag
 * replies before open(), the creation reply before create(). Work that ends in a later frame, such
 * as loading a picture, is waited for with runUntilIdle(). The last test uses no screen and calls
 * appendArImage directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "authoring/create_poi.h"
#include "create_poi_fixture.h"
#include "platform/gallery/gallery.h"
#include "platform/map/map_view.h"
#include "platform/media/decode.h"
#include "platform/media/progressive_jpeg.h"
#include "platform/text/base64.h"
#include "platform/text/numbers.h"
#include "shell/loading_panel.h"
#include "shell/main.h"
#include "shell/scene.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace authoring::testing {
namespace {

// Binary mode keeps the bytes as stored on disk. A missing file is not reported here: it gives an
// empty string, so the failure shows only where the picture is used.
std::string mediaFile(const std::string& name) {
    std::ifstream in(std::string(BRIVANTA_TEST_DATA) + "/media/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(CreatePoiTest, TheCreationBodyFollowsTheForm) {
    open();
    auto empty = create();
    ASSERT_TRUE(empty);
    // The whole list is compared, so order and absence count too: the name goes out even when
    // empty, while an untouched form has no tags, contents or position fields.
    EXPECT_EQ(*empty, (Fields{{"crearPuntoInteres", "crearPuntoInteres"},
                              {"targetname", ""},
                              {"email", "ana@example.org"},
                              {"editable", "True"},
                              {"activo", "True"}}));
    EXPECT_EQ(panel().label->text(), "Se ha creado el punto de interes correctamente");

    chooseRights(screen().visualization, "RadioButtonSoloYo");
    chooseRights(screen().edition, "RadioButtonSoloYo");
    screen().poiName->setText("Museu ");
    // The second toggle goes on before the first, so the tags check below can tell the order of
    // the container from the order of the taps.
    tagsOf(*screen().ContenedorEtiquetasPoi)[1]->setIsOn(true);
    tagsOf(*screen().ContenedorEtiquetasPoi)[0]->setIsOn(true);
    // The text card is added before the audio card on purpose, because the contents string is
    // expected to hold them the other way round.
    engine::Object& text = addCard("texto", "b", "t");
    tagsOf(tagList(text))[0]->setIsOn(true);
    addCard("audio", "a", "u1");
    auto full = create();
    ASSERT_TRUE(full);
    // Choosing "RadioButtonSoloYo" in both groups takes out both editable and activo; the two
    // optional lists follow the e-mail.
    EXPECT_EQ(names(*full),
              (std::vector<std::string>{"crearPuntoInteres", "targetname", "email", "tags", "contenidos"}));
    // The trailing space survives: the name is sent as typed, without trimming.
    EXPECT_EQ(field(*full, "targetname"), "Museu ");
    EXPECT_EQ(field(*full, "tags"), "arte,historia");
    // Split at the bars, this reads in groups of four: description, content, type, tags. The audio
    // card has no tags, so its fourth place is empty and two bars stand between "audio" and "b".
    EXPECT_EQ(field(*full, "contenidos"), "a|u1|audio||b|t|texto|x");

    screen().agregarContenido("web");
    auto withEmpty = create();
    // An untouched card is still sent. The web card reads as empty, empty, "web", empty, which
    // puts four bars between "audio" and "web". Added last, it still lands between the audio and
    // the text card.
    EXPECT_EQ(field(*withEmpty, "contenidos"), "a|u1|audio||||web||b|t|texto|x");
}

TEST_F(CreatePoiTest, OnlyMeInOneGroupLeavesOutThatGroupsFieldAlone) {
    struct Case {
        const char* group;
        // A pointer to member rather than to an object, so that it is resolved against the screen
        // that the loop has just opened.
        ui::ToggleGroup* CreatePoi::*toggles;
        std::string sent;
    };
    // The pairing is crosswise: restricting visualization removes activo and leaves editable,
    // restricting edition removes editable and leaves activo.
    for (const auto& c : std::vector<Case>{{"visualization", &CreatePoi::visualization, "editable"},
                                           {"edition", &CreatePoi::edition, "activo"}}) {
        SCOPED_TRACE(c.group);
        open();
        chooseRights(screen().*c.toggles, "RadioButtonSoloYo");
        auto sent = create();
        ASSERT_TRUE(sent);
        EXPECT_EQ(names(*sent),
                  (std::vector<std::string>{"crearPuntoInteres", "targetname", "email", c.sent}));
        EXPECT_EQ(field(*sent, c.sent), "True");
    }
}

TEST_F(CreatePoiTest, AContentsTagsAreJoinedByCommas) {
    // Has to be set before open(), since the screen asks for its tags while it loads and the card
    // added later builds its toggles from them.
    contentTags_ = {.body = R"([{"nombre":"arte"},{"nombre":"historia"}])"};
    open();
    engine::Object& card = addCard("web", "d", "u");
    for (ui::Toggle* tag : tagsOf(tagList(card))) tag->setIsOn(true);
    auto sent = create();
    ASSERT_TRUE(sent);
    // Commas separate tags inside the fourth place, bars separate the places. Both characters are
    // therefore refused inside the values, as a later test checks.
    EXPECT_EQ(field(*sent, "contenidos"), "d|u|web|arte,historia");
}

// The longitude 2.16861234567891 has exactly fifteen significant digits, so losing a single one,
// or passing through a float, would change the posted text.
TEST_F(CreatePoiTest, AMapTapsPositionKeepsFifteenSignificantDigits) {
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        open();
        // Must come before the tap, which writes the two fields in this culture. With ',' the
        // latitude field uses a decimal comma, yet the post must still carry a point.
        text::setDeviceCulture({separator});
        // The map's point takes longitude first, then latitude, the reverse of the order used by
        // the form's fields.
        screen().OnMapClick({2.16861234567891, 41.387412345678});
        auto sent = create();
        ASSERT_TRUE(sent);
        EXPECT_EQ(field(*sent, "latMap"), "41.387412345678");
        EXPECT_EQ(field(*sent, "lngMap"), "2.16861234567891");
    }
}

TEST_F(CreatePoiTest, ThePositionComesFromTheMapOrTheTypedTexts) {
    open();
    struct Case {
        const char* name;
        bool tap;
        std::string latitude, longitude;
        std::string latMap, lngMap;
    };
    // Without a marker both texts are needed: one blank field and neither coordinate is sent. With
    // a marker an emptied field counts as 0 and the other keeps its value. Spaces are trimmed and
    // either separator is accepted. 0.30000000000000004 has seventeen digits and rounds to 0.3 at
    // fifteen; -3e-1 shows that exponents are read and written out plainly.
    for (const auto& c : std::vector<Case>{
             {"typed, no marker", false, " 41,5 ", "2.1", "41.5", "2.1"},
             {"one field empty", false, "41.5", " ", "<none>", "<none>"},
             {"marker, typed in both separators", true, "41,5", "2.25", "41.5", "2.25"},
             {"marker, field emptied", true, "", "2.25", "0", "2.25"},
             {"marker, 0.1 + 0.2", true, "0.30000000000000004", "-3e-1", "0.3", "-0.3"},
         }) {
        SCOPED_TRACE(c.name);
        // Each case runs under both cultures with the same expectation, so what the user may type
        // does not depend on the device's separator.
        for (const char separator : {'.', ','}) {
            open();
            text::setDeviceCulture({separator});
            // The tap goes first because it writes both fields and would overwrite the typed
            // texts.
            if (c.tap) screen().OnMapClick({2.17, 41.39});
            screen().latitude->setText(c.latitude);
            screen().longitude->setText(c.longitude);
            auto sent = create();
            ASSERT_TRUE(sent);
            EXPECT_EQ(field(*sent, "latMap"), c.latMap);
            EXPECT_EQ(field(*sent, "lngMap"), c.lngMap);
        }
    }
}

TEST_F(CreatePoiTest, AFormThatCannotBeSentSaysWhyAndSendsNothing) {
    struct Case {
        const char* name;
        // Called after open(), because it works on the screen that exists at that moment.
        std::function<void()> fill;
        std::string message;
    };
    // 1e400 is a well-formed number but lies beyond the range of a double (about 1.8e308), so it
    // is refused like NaN and Infinity. A bar inside a description or text would split it in two
    // and shift the places after it: "a|b" would push "b" into the content's place. Messages
    // number the cards from 1.
    for (const auto& c : std::vector<Case>{
             {"latitude NaN", [this] { screen().latitude->setText("NaN"); }, "La latitud no es un numero"},
             {"latitude 1e400", [this] { screen().latitude->setText("1e400"); }, "La latitud"},
             {"longitude Infinity", [this] { screen().longitude->setText("Infinity"); },
              "La longitud no es un numero"},
             {"latitude with two separators", [this] { screen().latitude->setText("41.5,2"); }, "La latitud"},
             {"an AR image without picture", [this] { screen().agregarImagen(); },
              "La imagen AR 1 no tiene imagen"},
             {"a \"|\" in a description", [this] { addCard("audio", "a|b", "u"); },
              "El contenido audio 1 tiene \"|\" en la descripcion"},
             {"a \"|\" in a text", [this] { addCard("texto", "d", "uno|dos"); },
              "El contenido texto 1 tiene \"|\" en el contenido"},
         }) {
        SCOPED_TRACE(c.name);
        open();
        c.fill();
        // Nothing is posted when a check fails; the panel stays open with the reason.
        EXPECT_FALSE(create());
        EXPECT_TRUE(panel().panel->activeSelf());
        // Only the start is compared, so a short expectation such as "La latitud" pins which field
        // is blamed and leaves the rest of the wording open.
        EXPECT_TRUE(panel().label->text().starts_with(c.message)) << panel().label->text();
    }

    // A selected tag "a,b" would read as two tags once joined by commas. The form is opened again
    // because the tags are fetched on loading.
    contentTags_ = {.body = R"([{"nombre":"a,b"}])"};
    open();
    engine::Object& card = addCard("web", "d", "u");
    tagsOf(tagList(card))[0]->setIsOn(true);
    EXPECT_FALSE(create());
    EXPECT_TRUE(panel().label->text().starts_with("El contenido web 1 tiene la etiqueta \"a,b\""))
        << panel().label->text();

    // contentTags_ still holds "a,b" here, but this form has no content card, so the message can
    // only come from the POI's own tag.
    poiTags_ = {.body = R"([{"nombre":"arte"},{"nombre":"a,b"}])"};
    open();
    tagsOf(*screen().ContenedorEtiquetasPoi)[1]->setIsOn(true);
    EXPECT_FALSE(create());
    EXPECT_TRUE(panel().panel->activeSelf());
    EXPECT_EQ(panel().label->text(), "La etiqueta \"a,b\" del punto de interes tiene \",\"");
}

TEST_F(CreatePoiTest, TheServersReplyOrTheRequestsErrorIsShown) {
    open();
    // The replies change between calls without reopening the screen, so this also shows that the
    // same form can send again after an answer.
    creation_ = {.body = "El nombre ya existe"};
    ASSERT_TRUE(create());
    EXPECT_EQ(panel().label->text(), "El nombre ya existe");
    EXPECT_FALSE(panel().spinner->enabled());
    EXPECT_TRUE(panel().closeIcon->enabled());
    // An empty reply is shown as it is: the label becomes empty rather than keeping the previous
    // message or gaining a default one.
    creation_ = {.body = ""};
    ASSERT_TRUE(create());
    EXPECT_EQ(panel().label->text(), "");
    // With the connection dropped only the log and the panel are checked. The exact error wording
    // is left open; it just must not be empty.
    creation_ = {.dropped = true};
    create();
    EXPECT_TRUE(app_->log().contains("Error en la petición web: "));
    EXPECT_TRUE(panel().panel->activeSelf());
    EXPECT_FALSE(panel().label->text().empty());
    EXPECT_TRUE(panel().closeIcon->enabled());
}

TEST_F(CreatePoiTest, TagRepliesMakeToggles) {
    struct Case {
        std::string reply;
        std::size_t toggles;
    };
    // Duplicates each get a toggle, and an object without "nombre" still gets one. A blank reply
    // and a single object outside an array give none, and in every case the loading panel ends up
    // closed.
    for (const auto& [reply, toggles] : std::vector<Case>{{R"([{"nombre":"arte"},{"nombre":"arte"}])", 2},
                                                          {"[]", 0},
                                                          {" \n ", 0},
                                                          {R"([{"name":"arte"},{"nombre":"historia"}])", 2},
                                                          {R"({"nombre":"arte"})", 0}}) {
        SCOPED_TRACE(reply);
        poiTags_ = {.body = reply};
        open();
        EXPECT_EQ(screen().ContenedorEtiquetasPoi->childCount(), toggles);
        EXPECT_FALSE(screen().LoadingPanel->activeSelf());
    }
}

TEST_F(CreatePoiTest, ContentCardsTakeTheContentTagsAtHandAndLeaveAtOnce) {
    // The harness is built by hand so that a card can be added after one frame, while the delayed
    // tag reply is still on its way.
    contentTags_ = {.body = R"([{"nombre":"x"},{"nombre":"y"}])", .delay = std::chrono::milliseconds(200)};
    app_ = std::make_unique<testsupport::AppHarness>(server_);
    app_->load(shell::kCreatePoiScene);
    app_->frame();
    screen().agregarContenido("video");
    ASSERT_TRUE(app_->runUntilIdle());
    screen().agregarContenido("video");
    ASSERT_EQ(screen().videos.size(), 2u);
    // A card copies the tags known when it is created and is not topped up later: the first, added
    // before the reply, keeps 0 and the second gets 2.
    EXPECT_EQ(tagList(*screen().videos[0]).childCount(), 0u);
    EXPECT_EQ(tagList(*screen().videos[1]).childCount(), 2u);
    engine::Object& container = *screen().ContenedorVideos;
    const float twoCards = container.component<ui::RectTransform>()->height;
    engine::Object* second = screen().videos[1];
    // No frame runs between the press and the checks, so the list, the container and its height
    // must all change within the press itself. The first card goes, which moves the second to
    // index 0.
    screen().videos[0]->child(0).child(1).component<ui::Button>()->press();
    EXPECT_EQ(screen().videos, (std::vector<engine::Object*>{second}));
    EXPECT_EQ(container.childCount(), 1u);
    EXPECT_LT(container.component<ui::RectTransform>()->height, twoCards);
    EXPECT_EQ(screen().videos[0]->child(0).child(0).component<ui::Text>()->text(), "video");
    EXPECT_EQ(screen().videos[0]->child(2).component<ui::InputField>()->placeholder->text(),
              "Digite url del video");
}

TEST_F(CreatePoiTest, MapTapsLeaveOneMarkerAndWriteTheFieldsInTheDeviceCulture) {
    open();
    text::setDeviceCulture({','});
    screen().OnMapClick({2.1686, 41.3874});
    ASSERT_EQ(screen().mapView->markers().size(), 1u);
    EXPECT_EQ(screen().mapView->markers()[0]->label, "Posicion 1");
    EXPECT_EQ(screen().latitude->text(), "41,3874");
    EXPECT_EQ(screen().longitude->text(), "2,1686");
    // The label does not count taps. Every tap after the first gives "Posicion 2", which fits a
    // number taken while the old marker is still on the map (1 + 1), just before it is replaced.
    for (int tap = 0; tap < 2; ++tap) {
        screen().OnMapClick({2.17, 41.39});
        ASSERT_EQ(screen().mapView->markers().size(), 1u);
        EXPECT_EQ(screen().mapView->markers()[0]->label, "Posicion 2");
    }
}

TEST_F(CreatePoiTest, AGalleryPickFillsOnlyItsCard) {
    open();
    const auto picture = app_->services().gallery().folder() / "picture.png";
    // An output stream does not create missing folders, so the gallery folder must exist before
    // the picture is written.
    std::filesystem::create_directories(picture.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is picked.
    std::ofstream(picture, std::ios::binary) << mediaFile("picture.png");
    screen().agregarImagen();
    screen().agregarImagen();
    auto pictureOf = [this](std::size_t card) {
        return screen().imagenesAR[card]->child(0).component<ui::RawImage>();
    };
    // The answer is supplied before the press that asks for it. The second card is used so that a
    // picture landing on the first would be noticed.
    app_->services().gallery().supply(gallery::ChooseFile{"picture.png"});
    screen().imagenesAR[1]->child(1).component<ui::Button>()->press();
    app_->frames(1);
    ASSERT_TRUE(app_->runUntilIdle());
    EXPECT_EQ(pictureOf(0)->texture, nullptr);
    ASSERT_NE(pictureOf(1)->texture, nullptr);
    EXPECT_TRUE(app_->log().contains("Permission result: Granted"));
    EXPECT_TRUE(app_->log().contains("Image path: " + picture.string()));

    // Cancelling and denying both end without a file. The first card is still empty, and three
    // frames give a wrongly loaded texture time to appear.
    for (const gallery::Choice& choice :
         {gallery::Choice{gallery::CancelPick{}}, gallery::Choice{gallery::DenyPermission{}}}) {
        app_->services().gallery().supply(choice);
        screen().imagenesAR[0]->child(1).component<ui::Button>()->press();
        app_->frames(3);
        EXPECT_EQ(pictureOf(0)->texture, nullptr);
    }
    EXPECT_TRUE(app_->log().contains("Permission result: Denied"));

    screen().eliminarImagenAR(screen().imagenesAR[0]);
    EXPECT_EQ(screen().imagenesAR.size(), 1u);
    EXPECT_EQ(screen().ContenedorARImages->childCount(), 1u);
}

// The picture is read and decoded off the main thread: the card shows it in a later frame. A progressive
// JPEG past the scan bound is refused with its reason in the log, the card keeps its picture, and the
// next pick fills it.
TEST_F(CreatePoiTest, AGalleryJpegPastTheScanBoundIsRefusedAndTheNextPickLoads) {
    open();
    const auto folder = app_->services().gallery().folder();
    std::filesystem::create_directories(folder);
    // 1001 scans is one past the bound of 1000, and 16 by 16 pixels keeps the image small, so the
    // number of scans alone decides.
    std::ofstream(folder / "scans.jpg", std::ios::binary) << media::testing::progressiveJpeg(16, 16, 1001);
    std::ofstream(folder / "picture.png", std::ios::binary) << mediaFile("picture.png");
    screen().agregarImagen();
    const auto* picture = screen().imagenesAR[0]->child(0).component<ui::RawImage>();
    // Runs a single frame after the press and leaves further waiting to the caller, which lets the
    // second pick look at the card before the texture is there.
    const auto pickFile = [this](const char* file) {
        app_->services().gallery().supply(gallery::ChooseFile{file});
        screen().imagenesAR[0]->child(1).component<ui::Button>()->press();
        app_->frames(1);
    };

    pickFile("scans.jpg");
    ASSERT_TRUE(app_->runUntilIdle());
    EXPECT_EQ(picture->texture, nullptr);
    EXPECT_TRUE(app_->log().contains("Couldn't load texture from " + (folder / "scans.jpg").string()));
    EXPECT_TRUE(app_->log().contains("Cannot load the image file " + (folder / "scans.jpg").string() +
                                     ": The JPEG image holds more than 1000 scans"));

    pickFile("picture.png");
    app_->frames(1);
    EXPECT_EQ(picture->texture, nullptr) << "the texture comes in a frame after the pick's answer";
    ASSERT_TRUE(app_->runUntilIdle());
    ASSERT_NE(picture->texture, nullptr);
    EXPECT_EQ(picture->texture->name, "picture.png");
}

TEST_F(CreatePoiTest, AScreenshotIsTakenWithoutTheControlsAndSentWithoutAlpha) {
    open();
    screen().agregarImagen();
    engine::Object& card = *screen().imagenesAR[0];
    // The card's children are reached by position: 0 is the picture, 1 the gallery button, 2 the
    // screenshot button.
    card.child(2).component<ui::Button>()->press();
    EXPECT_FALSE(screen().createPoiScene->activeSelf());
    EXPECT_TRUE(screen().PictureScene->activeSelf());
    bool controlsHiddenAtCapture = false;
    // Stands in for the camera and runs at the moment of capture, the only time when it can be
    // seen whether the controls were hidden; they are back by the time the test checks. Every byte
    // is 90, alpha included, so the picture is not opaque.
    app_->engine().setScreenComposer([this, &controlsHiddenAtCapture](int width, int height) {
        controlsHiddenAtCapture = !screen().UI->activeSelf();
        engine::Texture picture{"camera", width, height, engine::PixelFormat::RGBA8,
                                std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 90)};
        return picture;
    });
    app_->engine().screen() = {64, 48, 0};
    app_->tap("Canvas/PictureScene/UI/ButtonScreenshot");
    app_->frames(2);
    ASSERT_TRUE(app_->runUntilIdle());
    EXPECT_TRUE(controlsHiddenAtCapture);
    EXPECT_TRUE(screen().UI->activeSelf());
    EXPECT_TRUE(screen().createPoiScene->activeSelf());
    EXPECT_FALSE(screen().PictureScene->activeSelf());
    // The name carries a time to the second, so this literal matches only while the harness keeps
    // its clock fixed.
    const std::string name = "Screenshot2024-05-01_17-03-09.png";
    // Each shot is stored twice, in the app's private folder and in the gallery album.
    EXPECT_TRUE(std::filesystem::exists(app_->dataFolder() / "private" / "screenshots" / name));
    EXPECT_TRUE(std::filesystem::exists(app_->services().gallery().folder() / kScreenshotAlbum / name));
    const auto* picture = card.child(0).component<ui::RawImage>();
    ASSERT_NE(picture->texture, nullptr);
    EXPECT_EQ(picture->texture->width, 64);

    auto sent = create();
    ASSERT_TRUE(sent);
    const auto png = text::decodeBase64(field(*sent, "base64"));
    ASSERT_TRUE(png);
    const auto decoded = media::decodeImage(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().format, engine::PixelFormat::RGB8);
    // PNG is lossless, so the pixels can be compared exactly. The card's texture is stripped of
    // its alpha only for the comparison.
    EXPECT_EQ(decoded.value().pixels, engine::withoutAlpha(*picture->texture).pixels);

    screen().closeScreenshot();
    EXPECT_EQ(screen().arImage, nullptr);
}

// Each picture appears once, in order, whether the room kept for the pictures still to come was too
// little, enough or too much.
TEST(ArImagesTest, AppendedPicturesAreJoinedInOrderAsPngWithoutAlpha) {
    const auto picture = [](int width, int height, engine::PixelFormat format, std::uint8_t shade) {
        const std::size_t bytes = static_cast<std::size_t>(width * height * engine::bytesPerPixel(format));
        std::vector<std::uint8_t> pixels(bytes);
        // Neighbouring bytes differ by 7 and wrap at 256 (from 200: 200, 207, ... 249, 0), so
        // swapped channels, rows or pictures would show.
        for (std::size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<std::uint8_t>(shade + i * 7);
        return engine::Texture{"card", width, height, format, std::move(pixels)};
    };
    // The sizes are far apart on purpose: 24 bytes of pixels, then 3600, then 4. Room reserved
    // from the first picture's size says little about the second.
    const std::vector<engine::Texture> pictures{picture(3, 2, engine::PixelFormat::RGBA8, 10),
                                                picture(40, 30, engine::PixelFormat::RGB8, 200),
                                                picture(1, 1, engine::PixelFormat::RGBA8, 255)};
    // The same value is passed for all three pictures, although 2, 1 and 0 would be the true
    // counts. It is thus a hint for reserving room and must not affect the text.
    for (const std::size_t still : {0u, 1u, 10u}) {
        SCOPED_TRACE(still);
        std::string joined;
        for (const engine::Texture& card : pictures) appendArImage(joined, card, still);
        std::vector<std::string> pieces;
        // Base64 has no '|', so each bar is a separator. For the last piece find() gives npos, and
        // substr() cuts the oversized length at the end of the string, so the piece is kept before
        // the loop stops. A leading or trailing bar would add an empty piece and break the count
        // below.
        for (std::size_t start = 0;;) {
            const std::size_t bar = joined.find('|', start);
            pieces.push_back(joined.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        ASSERT_EQ(pieces.size(), pictures.size());
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const auto png = text::decodeBase64(pieces[i]);
            ASSERT_TRUE(png) << i;
            const auto decoded = media::decodeImage(*png);
            ASSERT_TRUE(decoded) << i;
            EXPECT_EQ(decoded.value().format, engine::PixelFormat::RGB8) << i;
            EXPECT_EQ(decoded.value().width, pictures[i].width) << i;
            EXPECT_EQ(decoded.value().pixels, engine::withoutAlpha(pictures[i]).pixels) << i;
        }
    }
}

}  // namespace
}  // namespace authoring::testing
