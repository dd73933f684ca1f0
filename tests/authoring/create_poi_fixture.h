/*
 * Provides the fixture for tests of the authoring screen, which runs in the app harness against a
 * loopback server. SetUp installs the server's answers, and a test may change the reply members
 * before it calls open(), which starts the app and waits for the tag downloads. After that the
 * helpers fill in cards, tags and rights, and create() presses the button and returns the fields
 * that were posted. Helpers that use the screen need open() to have run, since app_ is empty until
 * then.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "authoring/create_poi.h"
#include "platform/text/numbers.h"
#include "shell/loading_panel.h"
#include "shell/main.h"
#include "shell/scene.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace authoring::testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The authoring screen on a loopback server that answers the two tag downloads and the creation.
class CreatePoiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::Main::email = "ana@example.org";
        // Both tag downloads use the same path and are told apart by the name of their first
        // field; a request without fields gets the content tags. The replies are read when a
        // request arrives, so a test can replace them later, under the same mutex.
        server_.on("/RidezSQL.php", [this](const testsupport::RecordedRequest& request) {
            std::lock_guard lock(mutex_);
            const bool poi = !request.fields.empty() && request.fields[0].first == "obtenerTagsPOI";
            return poi ? poiTags_ : contentTags_;
        });
        server_.on("/crear-punto-interes-validacion.php", [this](const testsupport::RecordedRequest&) {
            std::lock_guard lock(mutex_);
            return creation_;
        });
    }
    void TearDown() override {
        // The email and the device culture outlive the fixture, so they are reset here to keep one
        // test from affecting the next.
        shell::Main::email.reset();
        text::setDeviceCulture(text::invariantCulture);
    }

    // The screen with the settings as `adjust` leaves them.
    void open(const std::function<void(app::AppSettings&)>& adjust = {}) {
        app_ = std::make_unique<testsupport::AppHarness>(server_, adjust);
        // A fixed clock makes values derived from the time the same on every run.
        app_->services().setClock(
            [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1714582989)); });
        app_->load(shell::kCreatePoiScene);
        // Set again after the load, so that the email is in place when the first frame runs.
        shell::Main::email = "ana@example.org";
        app_->frame();
        // A failure here leaves only open(), not the test that called it.
        ASSERT_TRUE(app_->runUntilIdle());
    }
    CreatePoi& screen() { return *app_->object("CreatePoi").component<CreatePoi>(); }
    shell::LoadingPanelParts panel() { return shell::LoadingPanelParts::find(*screen().LoadingPanel); }

    // Presses the create button and waits for the reply; the fields the server received, or none.
    std::optional<Fields> create() {
        // Forgetting the earlier requests ensures that the last post found below comes from this
        // press.
        server_.clear();
        app_->tap("Canvas/createPoiScene/ButtonCreatePoi");
        EXPECT_TRUE(app_->runUntilIdle());
        const auto posts = server_.requestsTo("/crear-punto-interes-validacion.php");
        if (posts.empty()) return std::nullopt;
        return posts.back().fields;
    }
    std::string field(const Fields& fields, const std::string& name) {
        for (const auto& [key, value] : fields)
            if (key == name) return value;
        // A marker text keeps a field that wasn't sent apart from one sent empty. If a name occurs
        // twice, the first value is returned.
        return "<none>";
    }
    std::vector<std::string> names(const Fields& fields) {
        std::vector<std::string> out;
        for (const auto& [key, value] : fields) out.push_back(key);
        return out;
    }
    engine::Object& addCard(const std::string& tipo, const std::string& description,
                            const std::string& content) {
        // The new card is appended to the list for its type, so back() finds it. Any type other
        // than "audio" or "texto" is looked up among the webs.
        screen().agregarContenido(tipo);
        engine::Object& card = *(tipo == "audio"   ? screen().audios
                                 : tipo == "texto" ? screen().textos
                                                   : screen().webs)
                                    .back();
        // The children are reached by position: 1 is the description, 2 the content, and tagList()
        // expects the tags under 3.
        card.child(1).component<ui::InputField>()->setText(description);
        card.child(2).component<ui::InputField>()->setText(content);
        return card;
    }
    std::vector<ui::Toggle*> tagsOf(engine::Object& container) {
        std::vector<ui::Toggle*> toggles;
        for (const auto& child : container.children()) toggles.push_back(child->component<ui::Toggle>());
        return toggles;
    }
    engine::Object& tagList(engine::Object& card) {
        return *card.child(3).find("EtiquetasList/Scroll View/Viewport/Content");
    }
    void chooseRights(ui::ToggleGroup* group, const std::string& name) {
        // A name that matches no toggle changes nothing and reports nothing, so a misspelt one
        // shows up only in later checks.
        for (ui::Toggle* toggle : group->toggles())
            if (toggle->object().name() == name) toggle->setIsOn(true);
    }

    // The order of these members matters: they are destroyed from the bottom up, so the app goes
    // before the server, and the server before the mutex and the replies its handlers use.
    std::mutex mutex_;
    testsupport::Reply poiTags_{.body = R"([{"nombre":"arte"},{"nombre":"historia"}])"};
    testsupport::Reply contentTags_{.body = R"([{"nombre":"x"},{"nombre":"y"}])"};
    testsupport::Reply creation_{.body = "ok\n"};
    testsupport::LoopbackServer server_;
    std::unique_ptr<testsupport::AppHarness> app_;
};

}  // namespace authoring::testing
