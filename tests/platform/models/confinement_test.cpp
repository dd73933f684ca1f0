/*
 * Checks that loading a model reads only what belongs to it: the entries of its archive, or the
 * files in its own folder. The tests write zip archives and glTF files into a temporary folder,
 * start a load and let it finish, then read the events and errors that a Journal recorded. An
 * archive with one forbidden entry is refused as a whole. In a plain folder, a texture reference
 * that leads outside costs only that texture and a warning, while such a buffer reference fails
 * the load.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "platform/models/model_data.h"
#include "platform/models/model_loader.h"

namespace models::testing {
namespace {

const fs::path kBox = kModels / "glTF2/BoxTextured-glTF";

std::string text(const fs::path& path) {
    const auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Replaces the first occurrence only. The text must contain it: otherwise find() gives npos and
// replace() throws, so a changed model file cannot slip through unedited.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

enum class Kind { File, Symlink, Encrypted };

struct Entry {
    std::string name;
    std::string data;
    Kind kind = Kind::File;
};

// Writes the entries with libzip, deflated, in the order given.
void writeZip(const fs::path& path, const std::vector<Entry>& entries) {
    int error = 0;
    // Truncation matters because the tests write one archive after another to the same path;
    // without it the entries of the previous case would still be there.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const Entry& entry : entries) {
        // libzip does not copy the buffer and reads it only in zip_close(), so the entries must
        // stay alive and unchanged until then. The last argument, 0, leaves the memory with the
        // caller.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, 0);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        const auto at = static_cast<zip_uint64_t>(index);
        // The Unix file mode sits in the upper 16 bits of the external attributes, and S_IFLNK
        // there marks a symbolic link. The data of such an entry is the path the link points to.
        if (entry.kind == Kind::Symlink)
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        if (entry.kind == Kind::Encrypted) {
            ASSERT_EQ(zip_file_set_encryption(archive, at, ZIP_EM_AES_256, "pw"), 0);
        }
    }
    // The archive is written to disk here, so an entry that cannot be compressed or encrypted
    // shows up as a failure of this call.
    ASSERT_EQ(zip_close(archive), 0);
}

// A glTF box with its buffer and texture in a folder of the archive, after an image and a text that are
// no models and before a second model.
std::vector<Entry> goodEntries() {
    // The picture and the buffer lie beside the glTF file because it refers to them by bare names.
    // The limit of 5 entries in the refusal test rests on the number of entries here.
    return {{"box/CesiumLogoFlat.png", text(kBox / "CesiumLogoFlat.png")},
            {"box/notes.txt", "a box"},
            {"box/BoxTextured0.bin", text(kBox / "BoxTextured0.bin")},
            {"box/BoxTextured.gltf", text(kBox / "BoxTextured.gltf")},
            {"box/box.obj", text(kModels / "OBJ/box.obj")}};
}

std::vector<std::string> materialNames(const engine::Object& root) {
    std::vector<std::string> names;
    for (const MaterialInfo& material : root.component<Model>()->materials()) names.push_back(material.name);
    return names;
}

// Lists folders as well as files, sorted because directory iteration has no fixed order, so that
// two listings can be compared directly.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// All options but the archive limits keep their defaults.
LoaderOptions withArchive(const ArchiveLimits& limits) {
    LoaderOptions options;
    options.archive = limits;
    return options;
}

// Declared ahead because expectRefused() takes a reference to it, while its definition stands
// beside the cases that use it.
struct RefusalCase;

class ZipTest : public ModelLoaderTest {
  protected:
    fs::path archive() const { return folder_.path() / "model.zip"; }
    // The archive of the good entries and the row's one is refused with the row's error, unused.
    void expectRefused(const RefusalCase& row);
};

TEST_F(ZipTest, TheFirstEntryThatAssimpReadsIsTheModelAndFindsItsFilesInTheArchive) {
    writeZip(archive(), goodEntries());
    // Taken after the archive is written, so an equal listing at the end shows that neither load
    // left unpacked files in this folder.
    const auto before = filesIn(folder_.path());
    Journal fromFile, fromBytes;
    const ModelLoad a = loader_.loadFromZipFile(*owner_, archive(), record(fromFile), nullptr, {});
    // Started before the first load is finished, so the two must not disturb each other. Bytes
    // have no path, so the name passed here is what source() reports.
    const ModelLoad b =
        loader_.loadFromZipBytes(*owner_, readBytes(archive()), "hosted.zip", record(fromBytes), nullptr, {});
    finish(a);
    finish(b);
    // Both ways in must give the same model: the same material, and one texture that comes from
    // the archive and is decoded to its full 211 x 211 pixels.
    for (const Journal* journal : {&fromFile, &fromBytes}) {
        ASSERT_EQ(journal->events.back(), "materials") << journal->error.innerException;
        const Model& model = *journal->readyRoot->component<Model>();
        EXPECT_EQ(materialNames(*journal->readyRoot)[0], "Texture");
        ASSERT_EQ(model.materials()[0].textures.size(), 1u);
        const MaterialTexture& texture = model.materials()[0].textures[0];
        EXPECT_EQ(texture.origin, TextureOrigin::Archive);
        EXPECT_EQ(texture.texture->width, 211);
        EXPECT_EQ(texture.texture->height, 211);
    }
    EXPECT_EQ(fromFile.readyRoot->component<Model>()->source(), archive().string());
    EXPECT_EQ(fromBytes.readyRoot->component<Model>()->source(), "hosted.zip");
    EXPECT_EQ(log_->count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(filesIn(folder_.path()), before);
}

TEST_F(ZipTest, AModelNamedByTheCallerIsReadInstead) {
    writeZip(archive(), goodEntries());
    Journal journal;
    // The last argument names the entry by its full path inside the archive. The glTF file comes
    // earlier and would be taken otherwise.
    const ModelLoad load =
        loader_.loadFromZipFile(*owner_, archive(), record(journal), nullptr, {}, "box/box.obj");
    finish(load);
    ASSERT_EQ(journal.events.back(), "materials") << journal.error.innerException;
    const std::vector<std::string> names = materialNames(*journal.readyRoot);
    // "Texture" is the material of the glTF box, as the test above shows, so its absence means
    // that the other model was read.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Texture"), 0);
}

struct UnreadableCase {
    const char* label;
    std::vector<Entry> entries;
    const char* errorPart;
};

TEST_F(ZipTest, AnArchiveWithoutAModelOrNoArchiveAtAllIsAnError) {
    // A row without entries stands for a file that is no archive: the loop then writes plain text
    // to the path.
    const std::vector<UnreadableCase> cases = {
        {"no model", {{"a.png", text(kBox / "CesiumLogoFlat.png")}, {"b.txt", "text"}}, "no model file"},
        {"no archive", {}, "Not a zip archive"},
    };
    for (const UnreadableCase& row : cases) {
        SCOPED_TRACE(row.label);
        if (row.entries.empty())
            writeText(archive(), "not a zip");
        else
            writeZip(archive(), row.entries);
        Journal journal;
        const ModelLoad load = loader_.loadFromZipFile(*owner_, archive(), record(journal), nullptr, {});
        finish(load);
        ASSERT_EQ(journal.events.back(), "error");
        EXPECT_NE(journal.error.innerException.find(row.errorPart), std::string::npos)
            << journal.error.innerException;
        EXPECT_EQ(modelsInScene(), 0u);
    }
}

struct RefusalCase {
    const char* label;
    Entry added;  // after the model's entries, so the model would be found first
    ArchiveLimits limits;
    std::string errorPart;
};

// Besides the error text, checks that the refusal came in time: no "load" event, no model in the
// scene and no new file in the folder. The inner exception must give the reason and the message
// must name the archive, so that both can be traced from one error.
void ZipTest::expectRefused(const RefusalCase& row) {
    std::vector<Entry> entries = goodEntries();
    entries.push_back(row.added);
    writeZip(archive(), entries);
    const auto before = filesIn(folder_.path());
    Journal journal;
    const ModelLoad load =
        loader_.loadFromZipFile(*owner_, archive(), record(journal), nullptr, withArchive(row.limits));
    finish(load);
    // back() on an empty vector is undefined, so the test stops here if nothing was recorded.
    ASSERT_FALSE(journal.events.empty());
    EXPECT_EQ(journal.events.back(), "error");
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "load"), 0);
    EXPECT_NE(journal.error.innerException.find(row.errorPart), std::string::npos)
        << journal.error.innerException;
    EXPECT_NE(journal.error.message.find(archive().string()), std::string::npos) << journal.error.message;
    EXPECT_EQ(modelsInScene(), 0u);
    EXPECT_EQ(filesIn(folder_.path()), before);
}

TEST_F(ZipTest, EveryUnsafeEntryOrArchivePastItsLimitsIsRefusedBeforeAnyEntryIsUsed) {
    const ArchiveLimits defaults;
    // The good entries are 5 and the row adds one, which gives the 6 in the expected error.
    const ArchiveLimits fewEntries{5, defaults.maxTotalBytes, defaults.maxCompressionRatio};
    std::uint64_t goodTotal = 0;
    for (const Entry& entry : goodEntries()) goodTotal += entry.data.size();
    // Leaves room for 1000 bytes beyond the good entries. The row adds 1001, so it is over by a
    // single byte, and the error must name the entry that crosses the limit.
    const std::uint64_t total = goodTotal + 1000;
    const ArchiveLimits smallTotal{defaults.maxEntries, total, defaults.maxCompressionRatio};
    // Deflate packs 100,000 zero bytes into a few hundred at most, far beyond 50 to 1, while the
    // good entries must stay below that ratio for the error to name zeros.bin.
    const ArchiveLimits lowRatio{defaults.maxEntries, defaults.maxTotalBytes, 50};
    // Each row breaks one rule. "box/../../evil.png" goes down one folder and up two, so a check
    // of the start of the name alone would miss it. The control character is one byte in the name
    // but must appear in the error as the four characters \x01, which keeps the raw byte out of
    // the message.
    const std::vector<RefusalCase> cases = {
        {"empty name", {"", "x"}, defaults, "entry \"\": the name is empty"},
        {"absolute",
         {"/tmp/evil.png", "x"},
         defaults,
         "entry \"/tmp/evil.png\": the name is an absolute path"},
        {"backslash",
         {"box\\evil.png", "x"},
         defaults,
         "entry \"box\\evil.png\": the name holds a backslash"},
        {"drive letter",
         {"C:evil.png", "x"},
         defaults,
         "entry \"C:evil.png\": the name starts with a drive letter"},
        {"dot dot", {"../evil.png", "x"}, defaults, "entry \"../evil.png\": the name has a \"..\" piece"},
        {"inner dot dot", {"box/../../evil.png", "x"}, defaults, "the name has a \"..\" piece"},
        {"control character",
         {"box/evil\x01.png", "x"},
         defaults,
         "entry \"box/evil\\x01.png\": the name holds a control character"},
        {"symbolic link",
         {"box/link.png", "/etc/passwd", Kind::Symlink},
         defaults,
         "entry \"box/link.png\": the entry is a symbolic link"},
        {"too many entries", {"box/extra.txt", "x"}, fewEntries, "6 entries, more than the limit of 5"},
        {"too large",
         {"box/big.txt", std::string(1001, 'a')},
         smallTotal,
         "entry \"box/big.txt\": the entries come to more than " + std::to_string(total) + " bytes"},
        {"too compressed",
         {"box/zeros.bin", std::string(100000, '\0')},
         lowRatio,
         "entry \"box/zeros.bin\": the entry is compressed more than 50 to 1"},
    };
    for (const RefusalCase& row : cases) {
        SCOPED_TRACE(row.label);
        // A failed ASSERT inside leaves only that call, so the remaining rows still run; the trace
        // names the row.
        expectRefused(row);
    }
}

TEST_F(ZipTest, AnEncryptedEntryIsRefused) {
    // The second argument asks about writing, not reading. Without that support the archive cannot
    // be made, so the test is skipped instead of failing.
    if (zip_encryption_method_supported(ZIP_EM_AES_256, 1) == 0)
        GTEST_SKIP() << "this libzip cannot write AES-256 entries";
    expectRefused({"encrypted",
                   {"box/secret.png", "x", Kind::Encrypted},
                   {},
                   "entry \"box/secret.png\": the entry is encrypted"});
}

// Only archives past a cap are refused: one of exactly as many entries and unpacked bytes as the caps
// allow loads, and one entry or one byte more does not.
TEST_F(ZipTest, AnArchiveExactlyAtItsCapsLoads) {
    const std::vector<Entry> entries = goodEntries();
    std::uint64_t total = 0;
    for (const Entry& entry : entries) total += entry.data.size();
    writeZip(archive(), entries);
    struct CapCase {
        const char* label;
        std::size_t maxEntries;
        std::uint64_t maxBytes;
        bool loads;
    };
    // The caps are inclusive: 5 entries pass a cap of 5 and fail a cap of 4, and the byte total
    // behaves likewise. The rows load the same archive, so only the caps can change the outcome.
    const std::vector<CapCase> cases = {
        {"exactly at both caps", entries.size(), total, true},
        {"one entry past", entries.size() - 1, total, false},
        {"one byte past", entries.size(), total - 1, false},
    };
    for (const CapCase& row : cases) {
        SCOPED_TRACE(row.label);
        Journal journal;
        // The ratio limit is 200 in every row, which leaves the entry count and the byte total to
        // decide.
        const ModelLoad load = loader_.loadFromZipFile(*owner_, archive(), record(journal), nullptr,
                                                       withArchive({row.maxEntries, row.maxBytes, 200}));
        finish(load);
        ASSERT_FALSE(journal.events.empty());
        EXPECT_EQ(journal.events.back(), row.loads ? "materials" : "error") << journal.error.innerException;
    }
}

struct EscapeCase {
    const char* label;
    std::string uri;    // the glTF image's, as JSON text
    std::string named;  // the reference the warning names
};

// A texture outside the model's folder, reached by references that leave it, is never read: the load
// succeeds without it and the log names the texture and the model.
TEST_F(ModelLoaderTest, ATextureReferenceThatLeavesTheModelsFolderIsNotRead) {
    const fs::path model = folder_.path() / "models" / "box.gltf";
    const fs::path secret = folder_.path() / "secret.png";
    fs::create_directories(model.parent_path());
    // The file outside is a readable picture, a copy of the box's real texture. If a reference to
    // it were followed, the texture would load and the test would fail.
    fs::copy_file(kBox / "CesiumLogoFlat.png", secret);
    // The buffer lies where the model expects it, so the picture is the one reference that cannot
    // be resolved.
    fs::copy_file(kBox / "BoxTextured0.bin", model.parent_path() / "BoxTextured0.bin");
    // This link lies inside the folder and has a harmless name; only following it to its target
    // shows that it leads out.
    fs::create_symlink(secret, model.parent_path() / "link.png");
    // The backslash row passes through two levels of escaping: the C++ literal writes two
    // backslashes into the JSON, which stand for the single one in the name that the warning
    // gives. The folder "sub" does not exist, so that reference must be judged by its text.
    const std::vector<EscapeCase> cases = {
        {"parent", "../secret.png", "../secret.png"},
        {"parent by backslash", "..\\\\secret.png", "..\\secret.png"},
        {"climbing from a subfolder", "sub/../../secret.png", "sub/../../secret.png"},
        {"absolute", secret.string(), secret.string()},
        {"link out of the folder", "link.png", "link.png"},
    };
    for (const EscapeCase& row : cases) {
        SCOPED_TRACE(row.label);
        // Cleared for each row, so that the count of one warning below belongs to this load alone.
        log_->clear();
        writeText(model, replaced(text(kBox / "BoxTextured.gltf"), "CesiumLogoFlat.png", row.uri));
        Journal journal;
        const ModelLoad load = loader_.loadFromFile(*owner_, model, record(journal), nullptr, {});
        finish(load);
        // The load still runs to its last event although the picture is left out.
        ASSERT_EQ(journal.events.back(), "materials") << journal.error.innerException;
        EXPECT_TRUE(journal.readyRoot->component<Model>()->materials()[0].textures.empty());
        ASSERT_EQ(log_->count(engine::LogLevel::Warning), 1u);
        const std::string warning = log_->entries().back().text;
        EXPECT_NE(warning.find(model.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find("\"" + row.named + "\""), std::string::npos) << warning;
    }
}

TEST_F(ModelLoaderTest, ABufferReferenceThatLeavesTheModelsFolderFailsTheLoad) {
    const fs::path model = folder_.path() / "models" / "box.gltf";
    // The buffer does exist at the place the reference leads to, so the load fails because the
    // reference leaves the folder, not because the file is absent.
    fs::copy_file(kBox / "BoxTextured0.bin", folder_.path() / "BoxTextured0.bin");
    writeText(model,
              replaced(text(kBox / "BoxTextured.gltf"), "\"BoxTextured0.bin\"", "\"../BoxTextured0.bin\""));
    Journal journal;
    const ModelLoad load = loader_.loadFromFile(*owner_, model, record(journal), nullptr, {});
    finish(load);
    // Unlike a texture, the buffer holds the geometry, and without it there is no model to hand
    // over: the load ends in an error and leaves nothing in the scene.
    ASSERT_EQ(journal.events.back(), "error");
    EXPECT_FALSE(journal.error.innerException.empty());
    EXPECT_EQ(modelsInScene(), 0u);
}

}  // namespace
}  // namespace models::testing
