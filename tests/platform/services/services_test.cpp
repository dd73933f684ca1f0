#include "platform/services/services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/gallery/gallery.h"
#include "platform/location/location_source.h"
#include "platform/media/image_decoder.h"

namespace services {
namespace {

using std::chrono::system_clock;

TEST(ServicesTest, TheClockIsTheSystemsUnlessFixed) {
    Services services;
    const auto before = system_clock::now();
    EXPECT_GE(services.now(), before);
    const system_clock::time_point fixed{std::chrono::seconds(1714582989)};
    services.setClock([fixed] { return fixed; });
    EXPECT_EQ(services.now(), fixed);
    services.setClock(nullptr);
    EXPECT_GE(services.now(), before);
}

// The picker's answer waits as pending work until the frame that delivers it.
TEST(ServicesTest, TheGalleryIsPumpedEveryFrameAndItsAnswersArePending) {
    engine::Engine engine;
    Services& installed = install(engine, std::make_unique<Services>());
    installed.setGallery(std::make_unique<gallery::Gallery>("/pictures", 1024));
    engine.registerScene(
        "Picking", [](engine::Scene& scene) { scene.addObject("Card").addComponent<engine::Component>(); });
    engine.loadSceneNow("Picking");
    auto& owner = *engine.activeScene()->find("Card")->component<engine::Component>();
    std::optional<std::filesystem::path> delivered;
    installed.gallery().supply(gallery::ChooseFile{"a.png"});
    installed.gallery().pickImage(owner, "Select a PNG image", "image/png",
                                  [&delivered](const auto& path) { delivered = path; });
    EXPECT_EQ(installed.pending(), 1u);
    engine.tick(1.0 / 30);
    EXPECT_EQ(delivered, std::filesystem::path("/pictures/a.png"));
    EXPECT_EQ(installed.pending(), 0u);
    installed.setGallery(nullptr);
    EXPECT_TRUE(installed.gallery().folder().empty());
}

// A picture decode is pending work until the frame that hands its texture over.
TEST(ServicesTest, PictureDecodesArePumpedEveryFrameAndPendingTillHandedOver) {
    engine::Engine engine;
    Services& installed = install(engine, std::make_unique<Services>());
    const std::string text = "not a picture";
    const auto decode = installed.images().decode(std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(installed.pending(), 1u);
    for (int frame = 0; frame < 5000 && !decode.done(); ++frame) {
        engine.tick(1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(decode.done());
    EXPECT_TRUE(decode.failed());
    EXPECT_EQ(installed.pending(), 0u);
}

// The platform components that hear the device reach its location source through the engine, not
// through the container.
TEST(ServicesTest, TheEngineIsHandedTheDevicesLocationSource) {
    engine::Engine engine;
    EXPECT_EQ(engine.context<location::LocationSource>(), nullptr);
    Services& installed = install(engine, std::make_unique<Services>());
    EXPECT_EQ(engine.context<location::LocationSource>(), &installed.location());
}

}  // namespace
}  // namespace services
