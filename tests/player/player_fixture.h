/*
 * Runs one player host in a scene of its own, against a loopback server with canned replies.
 * SetUp() only registers those replies; open() then starts the app and builds the scene, and it
 * must come before any helper that reaches the player. From there handOver() supplies the items,
 * tapType() fetches their descriptions and pick() plays one, the last two returning once the app
 * is idle. BothHosts does the opening for tests that take the host as their parameter.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "gps/contenido_gps.h"
#include "platform/map/map_view.h"
#include "platform/media/audio_source.h"
#include "platform/media/pdf_viewer.h"
#include "platform/media/video_player.h"
#include "platform/media/video_site_player.h"
#include "platform/ui/builders.h"
#include "player/scene.h"
#include "recognition/cloud_content_manager.h"
#include "shell/loading_panel.h"
#include "shell/main.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace player::testing {

enum class Host { Recognition, Gps };

inline std::string hostName(Host host) {
    return host == Host::Recognition ? "Recognition" : "Gps";
}

// Reads in binary mode so that the bytes arrive unchanged. A file that cannot be opened gives an
// empty string and no error.
inline std::string mediaFile(const std::string& name) {
    std::ifstream in(std::string(BRIVANTA_TEST_DATA) + "/media/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A screen that holds only a player host and the player's UI, on a loopback server that answers the
// account request and serves the test media.
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both queries go to the same path, and the name of the first form field tells them apart.
        // A request without fields, or with another first field, gets the description reply.
        server_.on("/RidezSQL.php", [this](const testsupport::RecordedRequest& request) {
            std::lock_guard lock(replyMutex_);
            const bool account =
                !request.fields.empty() && request.fields[0].first == "obtenerCredencialesSketchfab";
            return account ? accountReply_ : descriptionsReply_;
        });
        server_.reply("/media/speech.mp3", {.body = mediaFile("speech.mp3"), .contentType = "audio/mpeg"});
        server_.reply("/media/picture.png", {.body = mediaFile("picture.png"), .contentType = "image/png"});
        server_.reply("/media/photo.jpg", {.body = mediaFile("photo.jpg"), .contentType = "image/jpeg"});
        server_.reply("/media/guide.pdf", {.body = mediaFile("guide.pdf"), .contentType = "application/pdf"});
        server_.reply("/media/page.html", {.body = "<html>not media</html>", .contentType = "text/html"});
        // The length of 12 is needed because the text starts with zero bytes, where a plain C
        // string would end. The literal is split because the "f" would otherwise be read as
        // another digit of the hex escape. With 52 zeros added, the body is 64 bytes long.
        server_.reply("/media/clip.mp4", {.body = std::string("\0\0\0\x18"
                                                              "ftypmp42",
                                                              12) +
                                                  std::string(52, '\0'),
                                          .contentType = "video/mp4"});
    }

    void open(Host host) {
        host_ = host;
        app_ = std::make_unique<testsupport::AppHarness>(server_);
        // The host is captured by value because the scene is built by a callback, not at this
        // line.
        app_->engine().registerScene("PlayerHost", [host](engine::Scene& scene) {
            engine::Object& canvas = scene.addObject("Canvas");
            engine::Object& controller = scene.addObject("ContentManager");
            ContentPlayer* player = nullptr;
            if (host == Host::Recognition) {
                auto& manager = controller.addComponent<recognition::CloudContentManager>();
                engine::Object& label = canvas.addChild("namePoi");
                ui::addText(label, "Text");
                manager.namePoi = &label;
                // From here on the host is handled through its ContentPlayer base, so the same UI
                // builder serves both kinds.
                player = &manager;
            } else {
                auto& gpsHost = controller.addComponent<gps::ContenidoGPS>();
                // The Gps host works with a map view, and a location service sits beside it on the
                // same object.
                engine::Object& mapObject = scene.addObject("Map");
                gpsHost.mapView = &mapObject.addComponent<map::MapView>();
                mapObject.addComponent<map::LocationService>();
                player = &gpsHost;
            }
            buildPlayerUi(scene, canvas, *player);
        });
        app_->load("PlayerHost");
        app_->frame();
        app_->runUntilIdle();
        // Forgets the requests made during start-up, so that later checks see just those the test
        // caused. The registered replies are still needed after this.
        server_.clear();
    }

    ContentPlayer& player() { return *app_->object("ContentManager").component<ContentPlayer>(); }
    std::string url(const std::string& path) const { return server_.base() + path; }

    // Hands a place over as the host would.
    void handOver(const std::string& name, const ItemLists& lists) {
        // The cast assigns only the ItemLists part of the player and leaves its other fields as
        // they are.
        static_cast<ItemLists&>(player()) = lists;
        // Recognition reports contents even when the lists are empty; Gps does so only if some
        // list has an item.
        player().contents = host_ == Host::Recognition || !lists.empty();
        player().cargarContenidos(name);
    }
    engine::Object& menuButton(std::size_t index) { return player().MenuOptions->child(0).child(index); }
    std::vector<std::size_t> shownMenuButtons() {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < 8; ++i)
            if (menuButton(i).activeSelf()) shown.push_back(i);
        return shown;
    }
    // Taps a type button and waits for the description reply.
    void setDescriptions(testsupport::Reply reply) {
        // The server's handler reads this reply under the same lock, so it can be replaced while
        // the server is running.
        std::lock_guard lock(replyMutex_);
        descriptionsReply_ = std::move(reply);
    }
    void setAccount(testsupport::Reply reply) {
        std::lock_guard lock(replyMutex_);
        accountReply_ = std::move(reply);
    }
    std::vector<testsupport::RecordedRequest> descriptionQueries() {
        std::vector<testsupport::RecordedRequest> queries;
        // The account request uses the same path, so the first field is checked here as well to
        // leave it out.
        for (auto& request : server_.requestsTo("/RidezSQL.php"))
            if (!request.fields.empty() && request.fields[0].first == "obtenerDescripcionContenidosNombre")
                queries.push_back(request);
        return queries;
    }
    void tapType(std::size_t index, const std::string& reply) {
        // The reply must be in place before the press, since the press sends the request. A failed
        // ASSERT in this helper ends the helper but not the test that called it.
        setDescriptions({.body = reply});
        ASSERT_TRUE(menuButton(index).component<ui::Button>()->press());
        ASSERT_TRUE(app_->runUntilIdle());
    }
    // Picks an entry of the item dropdown and waits for what it downloads.
    void pick(int entry) {
        player().DropdownElementos->setValue(entry);
        ASSERT_TRUE(app_->runUntilIdle());
    }
    // The parts are looked up again on each call, so a test always sees the panel's present state.
    shell::LoadingPanelParts panel() { return shell::LoadingPanelParts::find(*player().LoadingPanel); }
    // Tells a finished message from a running load by the spinner being off while the close icon
    // is on. The label's text is not examined.
    bool panelShowsMessage() {
        const auto p = panel();
        return p.panel->activeSelf() && !p.spinner->enabled() && p.closeIcon->enabled();
    }
    // Visibility in the order play, pause, stop, so {true, false, false} means that play alone is
    // on offer.
    std::vector<bool> barButtons() {
        return {player().bar().botonInicio->activeSelf(), player().bar().botonPausa->activeSelf(),
                player().bar().botonParar->activeSelf()};
    }

    // Guards the two replies below, which the tests write and the server's handler reads.
    std::mutex replyMutex_;
    testsupport::Reply accountReply_{.body = "no existe"};
    testsupport::Reply descriptionsReply_{};
    testsupport::LoopbackServer server_;
    // Declared after the server so that it is destroyed first: the app was built on a reference to
    // the server, which must outlive it.
    std::unique_ptr<testsupport::AppHarness> app_;
    Host host_ = Host::Recognition;
};

// Opens the host named by the test's parameter, so a test body starts with the scene loaded and
// idle.
class BothHosts : public PlayerTest, public ::testing::WithParamInterface<Host> {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        open(GetParam());
    }
};

}  // namespace player::testing
