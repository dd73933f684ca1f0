/*
 * Starts the app harness with changed model settings and reads them back from the default options
 * of the model loader, to prove that each setting arrives in the option meant for it.
 */
#include <gtest/gtest.h>

#include "platform/models/model_loader.h"
#include "support/app_harness.h"
#include "support/loopback_server.h"

namespace app::testing {
namespace {

// The model settings reach the loader every load of the app takes its options from.
TEST(ModelSettingsTest, TheLoaderReadsWithTheModelSettings) {
    testsupport::LoopbackServer server;
    // The numbers all differ, so two settings wired to each other's option would fail the test
    // instead of passing by chance.
    testsupport::AppHarness harness(server, [](AppSettings& settings) {
        settings.modelArchiveEntries = 7;
        settings.modelArchiveBytes = 8000;
        settings.modelArchiveRatio = 9;
        settings.maxTextureSize = 640;
        settings.modelTextureBytes = 11000;
        settings.modelReaderMemoryBytes = 12 * kMebibyte;
        settings.modelReaderTimeoutSeconds = 13;
        settings.modelReaderPath = "/opt/brivanta/reader";
    });
    // The options belong to the harness's services, so this reference is good only while the
    // harness lives.
    const models::LoaderOptions& options = harness.services().models().defaultOptions();
    EXPECT_EQ(options.archive.maxEntries, 7u);
    EXPECT_EQ(options.archive.maxTotalBytes, 8000u);
    EXPECT_EQ(options.archive.maxCompressionRatio, 9u);
    EXPECT_EQ(options.textures.maxSide, 640);
    EXPECT_EQ(options.textures.maxBytes, 11000u);
    EXPECT_EQ(options.reader.memoryBytes, 12 * kMebibyte);
    EXPECT_EQ(options.reader.timeoutSeconds, 13u);
    EXPECT_EQ(options.readerPath, "/opt/brivanta/reader");
}

}  // namespace
}  // namespace app::testing
