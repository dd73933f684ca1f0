/*
 * Runs loads whose reader process crashes, hangs, answers badly or is killed, and checks that each
 * ends cleanly for the caller and for the system. Shell scripts stand in for the reader where no
 * model file gives the wanted ending, and process states are read from /proc, so these tests need
 * Linux. Many of the failing loads are followed by a good model on the same loader, which shows
 * that nothing of the failure stays behind. The last tests write small OBJ models with PNG
 * textures and check how textures are shared, scaled and capped, from a folder and from a zip
 * archive held in memory.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "platform/media/decode.h"
#include "platform/models/model_data.h"
#include "platform/models/model_loader.h"
#include "support/zip_archive.h"

namespace models::testing {
namespace {

const fs::path kBox = kModels / "glTF2/BoxTextured-glTF/BoxTextured.gltf";

// A shell script in place of the reader, for the ways a reader can end that no model file shows
// reliably.
fs::path writeScript(const fs::path& path, const std::string& body) {
    // The stream in writeText is closed when that call returns, and this matters: Linux refuses to
    // execute a file that is still open for writing. The execute permission is added afterwards,
    // since a newly written file has none.
    writeText(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// 'R', 'S', ... from /proc; none once the process is gone, 'Z' while it is dead and not yet reaped.
std::optional<char> processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The line reads "pid (name) state ...", and the name may itself contain spaces and brackets,
    // so the last bracket is the one that counts. In "42 (a) b) S 1" it is at index 8 and the
    // state at index 10.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return std::nullopt;
    return line[close + 2];
}

// A zombie keeps its /proc entry until its parent collects it, so an existing entry alone does not
// mean the process still runs.
bool alive(pid_t pid) {
    const auto state = processState(pid);
    return state && *state != 'Z' && *state != 'X';
}

// Adds to the loader fixture a reader that only sleeps, for tests that need a load caught in the
// middle, and a check that the loader still works afterwards.
class ReaderTest : public ModelLoaderTest {
  protected:
    // The pid a sleeping stand-in reader wrote once it ran.
    pid_t waitForPid(const fs::path& pidFile) {
        // Stays 0 if the file is missing or still empty when the patience runs out, so callers
        // check the pid before relying on it. Frames run during the wait, so progress may be
        // delivered meanwhile.
        pid_t pid = 0;
        tickUntil([&] {
            std::ifstream in(pidFile);
            return static_cast<bool>(in >> pid);
        });
        return pid;
    }

    // A reader that writes its pid and then sleeps far longer than any test.
    LoaderOptions sleepingReader() {
        LoaderOptions options;
        // exec replaces the shell with sleep under the same pid. Without it the pid in the file
        // would be the shell's, and killing that would leave the sleep running.
        options.readerPath = writeScript(folder_.path() / "sleeper.sh",
                                         "echo $$ > " + pidFile().string() + "\nexec sleep 600");
        return options;
    }
    fs::path pidFile() const { return folder_.path() / "reader.pid"; }

    // A good model, loaded after whatever came before on the same loader.
    void expectAGoodModelLoads() {
        // Uses default options, so the regular reader runs again even when the test before it used
        // a script.
        Journal journal;
        const ModelLoad load = loader_.loadFromFile(*owner_, kBox, record(journal), nullptr, {});
        finish(load);
        ASSERT_FALSE(journal.events.empty());
        EXPECT_EQ(journal.events.back(), "materials") << journal.error.innerException;
    }
};

// The label also becomes part of the test's name, so each row needs its own, made of letters,
// digits and spaces.
struct HostileCase {
    const char* label;
    const char* file;      // written into the folder
    std::string contents;  // of the file
    const char* script;    // a stand-in reader's body, or null for the real reader
    unsigned timeoutSeconds;
    const char* errorPart;  // in the inner exception; null: any error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileCase. Without it a failure would print the row as raw bytes.
void PrintTo(const HostileCase& row, std::ostream* out) {
    *out << row.label;
}

class HostileTest : public ReaderTest, public ::testing::WithParamInterface<HostileCase> {};

// Each ends its load with one error and builds nothing; the loader goes on and loads a good model.
TEST_P(HostileTest, EndsAsALoadErrorAndTheNextModelLoads) {
    const HostileCase& row = GetParam();
    const fs::path file = folder_.path() / row.file;
    writeText(file, row.contents);
    LoaderOptions options;
    // Rows that are meant to hang get 1 second. The others get 120, more than the fixture's
    // patience of 60, so a reader that hangs where it should fail by itself fails the test instead
    // of passing by its time limit.
    options.reader.timeoutSeconds = row.timeoutSeconds;
    // A null script leaves the default reader in place, and the file's contents then have to cause
    // the error.
    if (row.script) options.readerPath = writeScript(folder_.path() / "reader.sh", row.script);
    Journal journal;
    const ModelLoad load = loader_.loadFromFile(*owner_, file, record(journal), nullptr, options);
    finish(load);
    ASSERT_FALSE(journal.events.empty());
    EXPECT_EQ(journal.events.back(), "error");
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "error"), 1);
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "load"), 0);
    // The message names the file that was asked for, while the cause is looked for in the inner
    // exception.
    EXPECT_NE(journal.error.message.find(file.string()), std::string::npos) << journal.error.message;
    if (row.errorPart) {
        EXPECT_NE(journal.error.innerException.find(row.errorPart), std::string::npos)
            << journal.error.innerException;
    }
    EXPECT_EQ(modelsInScene(), 0u);
    // The failed load must not block the loader or leave a state in it that spoils the next one.
    expectAGoodModelLoads();
}

// The header promises 100 vertices and one face, but only eight vertex lines follow. The face then
// lists 100 corners, numbered 0 to 7 over and over, the last being 99 % 8 = 3, so its indices stay
// within the vertices really written.
std::string offThatLies() {
    std::string off = "OFF\n100 1 0\n";
    for (int i = 0; i < 8; ++i) off += std::to_string(i) + " 0 0\n";
    off += "100";
    for (int i = 0; i < 100; ++i) off += " " + std::to_string(i % 8);
    return off + "\n";
}

// The row that ignores its limits traps XCPU and ALRM, so its load can end only if the reader is
// stopped in a way that does not depend on those two signals. The rows that send a signal to $$
// end the shell itself, which makes the reader die of a real signal.
INSTANTIATE_TEST_SUITE_P(
    Readers, HostileTest,
    ::testing::Values(
        HostileCase{"crashes", "model.obj", "v 0 0 0\n", "kill -SEGV $$", 120,
                    "The model reader stopped: Segmentation fault"},
        // The model library's own assertion on faces it was promised and not given.
        HostileCase{"aborts", "lies.off", offThatLies(), nullptr, 120, "The model reader stopped: Aborted"},
        HostileCase{"aborts by itself", "model.obj", "v 0 0 0\n", "kill -ABRT $$", 120,
                    "The model reader stopped: Aborted"},
        // A PLY header without elements: the model library's reader spins on it for ever.
        HostileCase{"never ends", "spin.ply", "ply\nformat ascii 1.0\n", nullptr, 1,
                    "The model reader stopped: it passed its time limit of 1 s"},
        HostileCase{"never ends and ignores its limits", "model.obj", "v 0 0 0\n",
                    "trap '' XCPU ALRM\nwhile :; do sleep 1; done", 1,
                    "The model reader stopped: it passed its time limit of 1 s"},
        HostileCase{"an empty file", "empty.blend", "", nullptr, 120, nullptr},
        HostileCase{"exits without a reply", "model.obj", "v 0 0 0\n", "exit 7", 120,
                    "The model reader stopped: it exited with status 7"},
        HostileCase{"a reply that lies", "model.obj", "v 0 0 0\n",
                    // The hello, then a warning whose text claims four gigabytes inside a record of nine.
                    "printf '\\001\\006\\000\\000\\000BRMR\\001\\000\\003\\011\\000\\000\\000"
                    "\\377\\377\\377\\377abcde'",
                    120, "The model reader's reply is malformed: a record is shorter than its contents"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a name, so "aborts by itself"
        // becomes "aborts_by_itself".
        std::string name = info.param.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A reader that cannot be started is reported through the error callback like other failures, not
// by the call that begins the load.
TEST_F(ReaderTest, AReaderThatIsNotThereIsALoadErrorNamingIt) {
    LoaderOptions options;
    options.readerPath = folder_.path() / "no-such-reader";
    Journal journal;
    const ModelLoad load = loader_.loadFromFile(*owner_, kBox, record(journal), nullptr, options);
    finish(load);
    ASSERT_EQ(journal.events.back(), "error");
    EXPECT_NE(journal.error.innerException.find("The model reader could not be started"), std::string::npos)
        << journal.error.innerException;
    EXPECT_NE(journal.error.innerException.find("no-such-reader"), std::string::npos);
    expectAGoodModelLoads();
}

TEST_F(ReaderTest, AnOffFileClaimingBillionsOfVerticesStaysUnderTheReadersMemory) {
    const fs::path file = folder_.path() / "huge.off";
    // At three 4-byte floats each, the claimed vertices would take about 4.2 terabytes, while the
    // file holds three.
    writeText(file, "OFF\n353535235358 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    LoaderOptions options;
    // 512 MiB, or 536870912 bytes.
    options.reader.memoryBytes = 512ull << 20;
    Journal journal;
    const ModelLoad load = loader_.loadFromFile(*owner_, file, record(journal), nullptr, options);
    finish(load);
    ASSERT_FALSE(journal.events.empty());
    // Only the kind of ending is checked, not its text: what matters is that the claim in the
    // header ends this load and not the test's own process.
    EXPECT_EQ(journal.events.back(), "error");
    expectAGoodModelLoads();
}

TEST_F(ReaderTest, DroppingTheLoadKillsItsReaderAtOnceAndItIsReaped) {
    Journal journal;
    ModelLoad load = loader_.loadFromFile(*owner_, kBox, record(journal), nullptr, sleepingReader());
    const pid_t pid = waitForPid(pidFile());
    // 0 means that the script never wrote its pid, and the checks on the process would then say
    // nothing.
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(alive(pid));
    load = {};
    // Killed by the drop itself, before any frame runs.
    ASSERT_TRUE(tickUntil([pid] { return !alive(pid); }));
    EXPECT_FALSE(alive(pid));
    tick(3);
    // The /proc entry disappears only when the parent has collected the exit status, a later step
    // than the death checked above. Frames go on so that the loader gets its turn to do it.
    EXPECT_TRUE(tickUntil([pid] { return !processState(pid); })) << "the reader is left a zombie";
    EXPECT_EQ(loader_.pending(), 0u);
    // A dropped load ends without an error as well. Progress is allowed, since frames ran while
    // the pid was awaited.
    EXPECT_TRUE(std::find(journal.events.begin(), journal.events.end(), "error") == journal.events.end());
    expectAGoodModelLoads();
}

// The test above runs frames while it waits for the process to die, so a kill made by the pump
// would pass there. This one waits without ticking.
TEST_F(ReaderTest, DroppingTheHandleKillsTheReaderBeforeTheNextFrame) {
    Journal journal;
    ModelLoad load = loader_.loadFromFile(*owner_, kBox, record(journal), nullptr, sleepingReader());
    const pid_t pid = waitForPid(pidFile());
    ASSERT_TRUE(alive(pid));
    load = {};
    // No frame runs: the drop alone ends the process.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // A zombie counts as dead here, which it has to, because no frame runs that could let the
    // loader collect it.
    while (alive(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(alive(pid));
}

TEST_F(ReaderTest, DestroyingTheLoaderDuringAReadKillsTheReaderAndDeliversNothingMore) {
    auto loader = std::make_unique<ModelLoader>();
    // The null check keeps the pump harmless in the frames that run after the loader has been
    // destroyed.
    engine_.addPump([&loader] {
        if (loader) loader->pump();
    });
    Journal journal;
    const ModelLoad load = loader->loadFromFile(*owner_, kBox, record(journal), nullptr, sleepingReader());
    const pid_t pid = waitForPid(pidFile());
    ASSERT_TRUE(alive(pid));
    // The wait for the pid may end without a single frame, so one is run here to make sure that
    // the first progress is out.
    tick();
    // Pumped, the loader delivers: its first progress came.
    ASSERT_EQ(journal.events, std::vector<std::string>{"progress"});
    loader.reset();
    // The loader is gone by now, so the reader's death must come from its destructor and not from
    // a later pump.
    ASSERT_TRUE(tickUntil([pid] { return !alive(pid); }));
    tick(3);
    EXPECT_EQ(journal.events, std::vector<std::string>{"progress"});
    EXPECT_TRUE(load.done());
}

TEST_F(ReaderTest, TheReadersProgressReachesTheCallbackAndNeverGoesBack) {
    Journal journal;
    const ModelLoad load =
        loader_.loadFromFile(*owner_, kModels / "IFC/AC14-FZK-Haus.ifc", record(journal), nullptr, {});
    finish(load);
    ASSERT_EQ(journal.events.back(), "materials");
    // Reports between the start and the build: the reader's own, not only the loader's 0 and 1.
    const auto between = std::count_if(journal.progress.begin(), journal.progress.end(),
                                       [](float p) { return p > 0.05f && p < 0.9f; });
    // One report is enough, as their number depends on the reader's speed. Progress of 0, 0.3,
    // 0.95, 1 has one report in the range; 0, 0.95, 1 has none and fails.
    EXPECT_GT(between, 0);
    EXPECT_TRUE(std::is_sorted(journal.progress.begin(), journal.progress.end()));
}

// An OBJ whose materials each name one texture by a spelling of its own.
void writeSpelledModel(const fs::path& folder, const std::vector<std::string>& spellings) {
    std::string obj = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
    std::string mtl;
    // Each spelling gets a material and a face that uses it, all on the same three vertices. For
    // the second spelling, i = 1, the OBJ gets "usemtl m1" and the library "newmtl m1" with the
    // spelling unchanged after map_Kd.
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        obj += "usemtl m" + std::to_string(i) + "\nf 1 2 3\n";
        mtl += "newmtl m" + std::to_string(i) + "\nKd 1 1 1\nmap_Kd " + spellings[i] + "\n";
    }
    writeText(folder / "model.obj", obj);
    writeText(folder / "m.mtl", mtl);
}

std::vector<std::uint8_t> flatPng(int side, std::uint8_t shade) {
    engine::Texture texture;
    texture.width = side;
    texture.height = side;
    texture.format = engine::PixelFormat::RGB8;
    // Three bytes a pixel without padding. The cast comes first so that the product is computed in
    // size_t and not in int. With one shade throughout, decoded pixels can be compared with a
    // constant.
    texture.pixels.assign(std::size_t(side) * side * 3, shade);
    return media::encodePng(texture);
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The files of a folder as one zip archive, stored under their names relative to it, "model.obj" first
// so that it is the archive's model.
std::vector<std::uint8_t> zipOf(const fs::path& folder) {
    testsupport::ZipEntries entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders get no entries of their own; they show only in the names of the files inside
        // them.
        if (!entry.is_regular_file()) continue;
        const std::vector<std::uint8_t> bytes = readBytes(entry.path());
        // Names relative to the folder, so that a reference such as "t.png" in the material
        // library means the same in the archive as on disk.
        entries.emplace_back(fs::relative(entry.path(), folder).string(),
                             std::string(bytes.begin(), bytes.end()));
    }
    // The order of a directory walk is unspecified, so the model has to be moved to the front
    // explicitly; the other entries keep their order.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const auto& entry) { return fs::path(entry.first).filename() == "model.obj"; });
    const std::string archive = testsupport::zipArchive(entries);
    return {archive.begin(), archive.end()};
}

// One entry for each texture of each material, so a shared image appears several times. The
// pointers lead into the root's Model and must not be used after the root is destroyed.
std::vector<const MaterialTexture*> texturesOf(const engine::Object& root) {
    std::vector<const MaterialTexture*> textures;
    for (const MaterialInfo& material : root.component<Model>()->materials())
        for (const MaterialTexture& texture : material.textures) textures.push_back(&texture);
    return textures;
}

TEST_F(ReaderTest, OneTextureNamedByEightSpellingsIsDecodedOnceAndScaledToTheLimit) {
    const fs::path model = folder_.path() / "model";
    writeBytes(model / "t.png", flatPng(1024, 200));
    // Neither "sub" nor "a/b" is ever created, so opening "sub/../t.png" as written would fail on
    // disk. The spellings come to one file only if the dots and backslashes are resolved in the
    // text of the name.
    writeSpelledModel(model, {"t.png", "./t.png", "sub/../t.png", ".\\t.png", "./././t.png",
                              "a/b/../../t.png", "sub\\..\\t.png", "./sub/../t.png"});
    LoaderOptions options;
    // The image shrinks from 1024 to 256 a side and takes 256 * 256 * 3 = 196608 bytes. The cap of
    // 294912 holds one such image, and two would need 393216.
    options.textures.maxSide = 256;
    // Room for one decoded texture and not for two.
    options.textures.maxBytes = 256 * 256 * 3 * 3 / 2;
    for (const bool zipped : {false, true}) {
        SCOPED_TRACE(zipped ? "in a zip archive" : "in a folder");
        // Keeps the warning count below to this pass alone.
        log_->clear();
        Journal journal;
        const ModelLoad load =
            zipped ? loader_.loadFromZipBytes(*owner_, zipOf(model), "spelled.zip", record(journal), nullptr,
                                              options)
                   : loader_.loadFromFile(*owner_, model / "model.obj", record(journal), nullptr, options);
        finish(load);
        ASSERT_EQ(journal.events.back(), "materials") << journal.error.innerException;
        const auto textures = texturesOf(*journal.readyRoot);
        ASSERT_EQ(textures.size(), 8u);
        for (const MaterialTexture* texture : textures) {
            // Compares the pointers and not the pixels: eight equal copies would fail.
            EXPECT_EQ(texture->texture, textures[0]->texture) << texture->reference;
            EXPECT_EQ(texture->origin, zipped ? TextureOrigin::Archive : TextureOrigin::Folder);
        }
        EXPECT_EQ(textures[0]->texture->width, 256);
        EXPECT_EQ(textures[0]->texture->height, 256);
        EXPECT_EQ(textures[0]->texture->pixels.size(), 256u * 256 * 3);
        // Had a second spelling been decoded as a separate image, it would have passed the cap,
        // and textures left out for that reason are reported in a warning.
        EXPECT_EQ(log_->count(engine::LogLevel::Warning), 0u);
        // Destruction takes effect at the end of a frame, so one is run to clear the first model
        // away before the second pass.
        journal.readyRoot->destroy();
        tick();
    }
}

// An archive held in memory reaches the reader a piece each frame: many pieces, put together whole.
TEST_F(ReaderTest, AnArchiveInMemoryOfManyPiecesReachesTheReaderWhole) {
    const fs::path model = folder_.path() / "model";
    writeBytes(model / "t.png", flatPng(64, 90));
    writeSpelledModel(model, {"t.png"});
    // 6 MiB of filler that no material refers to; it is there only to make the archive large.
    std::vector<std::uint8_t> noise(std::size_t{6} << 20);
    // The fixed seed gives the same bytes on each run. Random bytes hardly compress, so the
    // archive stays large however its entries are stored.
    std::minstd_rand random(7);
    for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
    writeBytes(model / "noise.bin", noise);
    const std::vector<std::uint8_t> archive = zipOf(model);
    // Makes sure the archive really is larger than the noise, as a small one might pass without
    // being split.
    ASSERT_GT(archive.size(), noise.size());

    Journal journal;
    const ModelLoad load =
        loader_.loadFromZipBytes(*owner_, archive, "large.zip", record(journal), nullptr, {});
    finish(load);
    ASSERT_EQ(journal.events.back(), "materials") << journal.error.innerException;
    const auto textures = texturesOf(*journal.readyRoot);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0]->origin, TextureOrigin::Archive);
    EXPECT_EQ(textures[0]->texture->width, 64);
    // PNG is lossless and the image keeps its size of 64, so all 64 * 64 * 3 = 12288 bytes must
    // still be 90.
    EXPECT_EQ(textures[0]->texture->pixels, std::vector<std::uint8_t>(64 * 64 * 3, 90));
}

TEST_F(ReaderTest, TexturesPastTheByteCapLoadWithoutTexturesAndOneWarningSaysHowMany) {
    const fs::path model = folder_.path() / "model";
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        names.push_back("t" + std::to_string(i) + ".png");
        // Shades 0, 40, 80, 120 and 160, so the five images differ in content as well as in name.
        writeBytes(model / names.back(), flatPng(512, static_cast<std::uint8_t>(40 * i)));
    }
    // The first two again, by other spellings: already decoded, so not left out.
    names.insert(names.end(), {"./t0.png", "./t1.png", "./t4.png"});
    writeSpelledModel(model, names);
    LoaderOptions options;
    options.textures.maxSide = 128;
    // 49152 bytes for an image scaled to 128 a side. The cap is exactly twice that, 98304, so two
    // images fill it to the last byte and must both be accepted.
    const std::uint64_t one = 128 * 128 * 3;
    options.textures.maxBytes = 2 * one;
    Journal journal;
    const ModelLoad load =
        loader_.loadFromFile(*owner_, model / "model.obj", record(journal), nullptr, options);
    finish(load);
    ASSERT_EQ(journal.events.back(), "materials") << journal.error.innerException;
    std::vector<std::string> loaded;
    std::set<const engine::Texture*> distinct;
    std::uint64_t bytes = 0;
    for (const MaterialTexture* texture : texturesOf(*journal.readyRoot)) {
        loaded.push_back(texture->reference);
        // insert reports true only the first time an image is seen, so one shared by two materials
        // adds its bytes once.
        if (distinct.insert(texture->texture.get()).second) bytes += texture->texture->pixels.size();
    }
    // Sorted so that the check does not depend on the order of the materials; '.' comes before
    // 't'.
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<std::string>{"./t0.png", "./t1.png", "t0.png", "t1.png"}));
    EXPECT_EQ(distinct.size(), 2u);
    EXPECT_LE(bytes, options.textures.maxBytes);
    ASSERT_EQ(log_->count(engine::LogLevel::Warning), 1u);
    const std::string warning = log_->entries().back().text;
    // Four materials end up without a texture, but the warning counts images: t2, t3 and t4, with
    // "./t4.png" not counted again.
    EXPECT_NE(warning.find("3 texture(s)"), std::string::npos) << warning;
    EXPECT_NE(warning.find((model / "model.obj").string()), std::string::npos) << warning;
    // The cap itself has to be in the text, here 98304.
    EXPECT_NE(warning.find(std::to_string(2 * one)), std::string::npos) << warning;
}

}  // namespace
}  // namespace models::testing
