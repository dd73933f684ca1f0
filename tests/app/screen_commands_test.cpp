/*
 * Checks which metadata the recognise command accepts and what a refusal leaves behind. Two
 * drivers act on the same app: run() uses the fixture's driver with the default limit, while
 * runLimited() uses a second one whose limit is 16 bytes. Refusals are checked by their exact
 * message and by recognition still being on; an accepted file switches recognition off and sets
 * the image target.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/screen_commands.h"
#include "app_fixture.h"
#include "support/fifo_guard.h"

namespace app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The recognition screen with recognition on, driven by a console whose metadata limit is 16 bytes.
class RecogniseTest : public DriverTest {
  protected:
    static constexpr std::size_t kLimit = 16;

    // The server's reply has to be in place before the screen opens, and the wait lets the screen
    // settle before a test looks at it.
    void SetUp() override {
        server_.reply("/RidezSQL.php", {.body = "no existe"});
        addScreenCommands(console_, limited());
        run(std::string("open ") + shell::kRecognitionScene);
        run("wait");
    }
    static AppSettings limited() {
        AppSettings settings;
        settings.metadataFileLimitBytes = kLimit;
        return settings;
    }
    std::string runLimited(const std::string& line) {
        // Emptying the stream first makes the result the output of this one line only.
        out_.str({});
        console_.execute(line);
        return out_.str();
    }
    std::string writeFile(const std::string& name, const std::string& content) {
        const auto path = app_.dataFolder() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // Reads the state from the printed text of show, so it depends on the exact words "recognition
    // on".
    bool recognitionOn() { return run("show CloudRecognition").find("recognition on") != std::string::npos; }

    // Must stay above console_: members are built in order of declaration, and the driver is
    // handed this stream.
    std::ostringstream out_;
    Driver console_{app_.engine(), out_};
};

TEST_F(RecogniseTest, MetadataOverTheLimitIsAnErrorAndRecognitionStaysOn) {
    // 10 + 1 + 11 = 22 bytes, over the limit of 16. The missing target below shows that the text
    // is refused whole, not cut to fit.
    const std::string over = writeFile("over.txt", "texto:hola\ntexto:adios");
    EXPECT_EQ(runLimited("recognise Casa " + over),
              "error: the metadata file " + text::quoted(over) +
                  " holds more than 16 bytes (the setting metadata_file_limit)\n");
    EXPECT_TRUE(recognitionOn());
    EXPECT_THAT(run("show ImageTarget"), Not(HasSubstr("Casa")));

    // 6 + 10 = 16 bytes, exactly the limit, which is therefore inclusive.
    const std::string exact = writeFile("exact.txt", "texto:hola_mundo");
    ASSERT_EQ(std::filesystem::file_size(exact), kLimit);
    EXPECT_EQ(runLimited("recognise Casa " + exact), "");
    EXPECT_FALSE(recognitionOn());
    EXPECT_THAT(run("show ImageTarget"), HasSubstr("target \"Casa\""));
}

TEST_F(RecogniseTest, AFileOverTheDefaultLimitIsRefused) {
    // One byte more than the default limit of 1048576, sent through run() because that driver has
    // the default settings.
    const std::string over = writeFile("over.txt", std::string(1048577, 'x'));
    EXPECT_EQ(run("recognise Casa " + over), "error: the metadata file " + text::quoted(over) +
                                                 " holds more than 1048576 bytes (the setting "
                                                 "metadata_file_limit)\n");
    EXPECT_TRUE(recognitionOn());
}

// A device or a FIFO would be read for ever or wait for a writer: each is refused at once.
TEST_F(RecogniseTest, OnlyARegularFileIsRead) {
    const auto fifo = testsupport::makeFifo(app_.dataFolder() / "metadata.fifo");
    const auto [printed, returned] =
        testsupport::runBeside(fifo, [&] { return runLimited("recognise Casa " + fifo.string()); });
    EXPECT_TRUE(returned) << "recognise waited for a writer";
    EXPECT_EQ(printed, "error: cannot read the metadata file " + text::quoted(fifo.string()) +
                           ": cannot open " + fifo.string() + ": not a regular file\n");
    EXPECT_EQ(
        run("recognise Casa /dev/zero"),
        "error: cannot read the metadata file \"/dev/zero\": cannot open /dev/zero: not a regular file\n");
    EXPECT_TRUE(recognitionOn());
}

TEST_F(RecogniseTest, MetadataLinesOverTheLimitAreRefused) {
    // The two lines hold 21 bytes even without their line ends, so the limit is passed before the
    // closing "." matters. The line source refers to this local stream, so console_ must not read
    // lines after the test has ended.
    std::istringstream input("texto:hola\ntexto:adios\n.\n");
    console_.setLineSource([&input]() -> std::optional<std::string> {
        std::string line;
        if (!std::getline(input, line)) return std::nullopt;
        return line;
    });
    EXPECT_EQ(runLimited("recognise Casa -"),
              "error: the metadata holds more than 16 bytes (the setting metadata_file_limit)\n");
    EXPECT_TRUE(recognitionOn());
}

TEST_F(RecogniseTest, TheFileIsReadBeforeTheScreenIsAsked) {
    // The login screen has no cloud recognition, so both commands must fail, and the message tells
    // which check came first: a missing file is reported as such, and only a readable one of 10
    // bytes gets as far as the screen.
    run(std::string("open ") + shell::kLoginScene);
    EXPECT_EQ(runLimited("recognise Casa no-such-file.txt"),
              "error: cannot read the metadata file \"no-such-file.txt\": cannot open no-such-file.txt: No "
              "such file or directory\n");
    EXPECT_EQ(runLimited("recognise Casa " + writeFile("small.txt", "texto:hola")),
              "error: this screen has no cloud recognition\n");
}

}  // namespace
}  // namespace app::testing
