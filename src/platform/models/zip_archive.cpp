/*
 * Opens a zip held in memory through libzip and vets its whole directory before handing out an
 * archive. open() has libzip check the structure, then checkEntries() turns the directory records
 * into ZipEntry items and fails the open at the first one it refuses. contains() and read() then
 * search that list, where position i is libzip's index i, so the list must keep the archive's
 * order and skip nothing. Failures come back as text, with entry names escaped by printable().
 */
#include "platform/models/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <cctype>
#include <cstdio>

namespace models {
namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative, compare below 0x20
// and make UTF-8 names count as control characters.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// The name as it can be shown: control characters as \xNN.
std::string printable(std::string_view name) {
    std::string shown;
    for (const char c : name) {
        if (!isControl(c)) {
            shown += c;
            continue;
        }
        // An escape is four characters and a terminator: a newline becomes \x0A. Without the cast
        // a negative char would be widened and print as more than two digits.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        shown += escaped;
    }
    return shown;
}

text::Error refusal(std::string_view name, std::string_view reason) {
    return text::failure("Refused archive entry \"" + printable(name) + "\": " + std::string(reason));
}

// Compares whole pieces, so "a/../b" and "a/.." match while "a..b/c" does not. The last piece has
// no slash after it: substr(0, npos) takes all that is left.
bool hasDotDotPiece(std::string_view name) {
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        if (name.substr(0, slash) == "..") return true;
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
    }
    return false;
}

// Zip tools on Unix store the file mode in the upper 16 bits of the external attributes, so those
// bits are read as a mode only when the entry says it was made there.
bool isSymbolicLink(zip* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Multiplying instead of dividing needs no special case for zero: an empty entry gives 0 > 0 and
// passes, while a size above 0 with no compressed bytes is refused. At a ratio of 100, 10
// compressed bytes may declare up to 1000.
bool pastRatio(const zip_stat_t& stat, std::uint64_t maxRatio) {
    return static_cast<double>(stat.size) >
           static_cast<double>(maxRatio) * static_cast<double>(stat.comp_size);
}

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

// The empty name must be ruled out first, since front() needs a character. The first reason that
// applies is the one reported.
std::string refusedName(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.front() == '/') return "the name is an absolute path";
    if (name.find('\\') != std::string_view::npos) return "the name holds a backslash";
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return "the name starts with a drive letter";
    if (hasDotDotPiece(name)) return "the name has a \"..\" piece";
    for (const char c : name)
        if (isControl(c)) return "the name holds a control character";
    return {};
}

// Closes the archive without writing anything back, and releases the source it was opened from.
void ZipArchive::Closer::operator()(zip* archive) const {
    zip_discard(archive);
}

text::Result<ZipArchive> ZipArchive::open(std::vector<std::uint8_t> bytes, const ArchiveLimits& limits) {
    // The bytes live on the heap so that their address stays put when the ZipArchive is moved;
    // libzip keeps a pointer to them.
    auto held = std::make_unique<std::vector<std::uint8_t>>(std::move(bytes));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(held->data(), held->size(), 0, &error);
    zip* opened = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!opened) {
        // libzip takes over the source only when the open succeeds, so it is freed here. The
        // reason is copied before zip_error_fini, which may free the text it points to.
        zip_source_free(source);
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        return text::failure("Not a zip archive: " + reason);
    }
    zip_error_fini(&error);
    ZipArchive archive(std::move(held), std::unique_ptr<zip, Closer>(opened));
    if (auto checked = archive.checkEntries(limits); !checked) return text::failure(checked.error());
    return archive;
}

text::Result<void> ZipArchive::checkEntries(const ArchiveLimits& limits) {
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries)
        return text::failure("The archive holds " + std::to_string(count) +
                             " entries, more than the limit of " + std::to_string(limits.maxEntries));
    std::uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_.get(), index, ZIP_FL_ENC_RAW, &stat) != 0)
            return text::failure("Entry " + std::to_string(index) +
                                 " could not be read: " + zip_strerror(archive_.get()));
        const std::string name = stat.name ? stat.name : "";
        if (const std::string reason = refusedName(name); !reason.empty()) return refusal(name, reason);
        if (isSymbolicLink(archive_.get(), index)) return refusal(name, "the entry is a symbolic link");
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return refusal(name, "the entry is encrypted");
        // These are the sizes the headers declare; read() later holds the actual data to them.
        total += stat.size;
        if (total > limits.maxTotalBytes)
            return refusal(name, "the entries come to more than " + std::to_string(limits.maxTotalBytes) +
                                     " bytes uncompressed");
        if (pastRatio(stat, limits.maxCompressionRatio))
            return refusal(name, "the entry is compressed more than " +
                                     std::to_string(limits.maxCompressionRatio) + " to 1");
        // back() needs a non-empty name, which refusedName() has ensured above.
        entries_.push_back({name, stat.size, name.back() == '/'});
    }
    return {};
}

bool ZipArchive::contains(std::string_view name) const {
    for (const ZipEntry& entry : entries_)
        if (entry.name == name) return true;
    return false;
}

text::Result<std::vector<std::uint8_t>> ZipArchive::read(std::string_view name) const {
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (entries_[index].name != name) continue;
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), index, 0));
        if (!file)
            return text::failure("Could not open \"" + printable(name) +
                                 "\": " + zip_strerror(archive_.get()));
        std::vector<std::uint8_t> bytes(entries_[index].size);
        const zip_int64_t got = zip_fread(file.get(), bytes.data(), bytes.size());
        std::uint8_t extra = 0;
        // The one further read must return 0. A 1 means the data runs past its declared size, and
        // a negative result an error such as a CRC mismatch, which libzip finds only on reaching
        // the end.
        if (got < 0 || static_cast<std::uint64_t>(got) != bytes.size() ||
            zip_fread(file.get(), &extra, 1) != 0)
            return text::failure("Could not read \"" + printable(name) +
                                 "\": " + zip_file_strerror(file.get()));
        return bytes;
    }
    return text::failure("The archive has no entry \"" + printable(name) + "\"");
}

}  // namespace models
