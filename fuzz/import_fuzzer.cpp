// Fuzz target for one importer (ZOR_IMPORT_FORMAT names it): any bytes give either
// problems or a draft whose every text one line of a test file can carry, and which the
// writer writes and the reader reads without a fault. The pictures it names are taken as
// --import takes them, from a folder with a picture and a link to one outside it: the
// written test names none outside its own folder.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "content/zor_file.h"
#include "content/zor_writer.h"
#include "editing/picture_files.h"
#include "import/importers.h"

namespace {

namespace fs = std::filesystem;
constexpr zor::importing::ImportFormat kFormat = zor::importing::ImportFormat::ZOR_IMPORT_FORMAT;

void require(bool condition) {
    if (!condition) std::abort();
}

// The imported file's folder: in/kartinki/a.png, in/link.png leading to ../outside.png.
const fs::path& importedFolder() {
    static const fs::path folder = [] {
        const fs::path root = fs::temp_directory_path() / "zor-import-fuzzer";
        std::error_code ignored;
        fs::create_directories(root / "in" / "kartinki", ignored);
        for (const fs::path& picture : {root / "in" / "kartinki" / "a.png", root / "outside.png"})
            std::ofstream(picture, std::ios::binary) << "\x89PNG\r\n\x1A\n";
        fs::create_symlink("../outside.png", root / "in" / "link.png", ignored);
        return root / "in";
    }();
    return folder;
}

// A path a test file may name: relative, and never up out of its folder.
bool staysInItsFolder(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        (path.size() > 1 && path[1] == ':'))
        return false;
    while (!path.empty()) {
        const std::size_t end = path.find_first_of("/\\");
        if (path.substr(0, end) == "..") return false;
        path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zor::importing::ImportResult result = [&] {
        if constexpr (kFormat == zor::importing::ImportFormat::Sheet) {
            // The teacher's choices, picked by the input's size so that the seeds stay whole.
            constexpr std::optional<bool> kHeadings[] = {std::nullopt, true, false};
            constexpr std::optional<std::array<int, 2>> kColumns[] = {
                std::nullopt, std::array{1, 3}, std::array{2, 1}, std::array{3, 40}};
            const zor::importing::SheetOptions options{kHeadings[size % 3], kColumns[size / 3 % 4]};
            for (const std::string& column :
                 zor::importing::sheetShape(bytes, options.heading).columns)
                require(!column.empty());
            return zor::importing::importSheet(bytes, options);
        } else {
            return zor::importing::importFile(kFormat, bytes);
        }
    }();
    for (const zor::importing::ImportProblem& problem : result.problems)
        require(problem.line >= 0 && !problem.message.empty());
    if (!result.ok()) return 0;
    require(zor::unwritableTexts(result.draft).empty());
    zor::editing::planImportedPictures(result.draft, importedFolder() / "fuzz.kvtml",
                                       importedFolder().parent_path() / "out" / "test.zor");
    const zor::WrittenTest written = zor::writeZorFile(result.draft);
    const zor::ZorFileReading reading = zor::readZorFile(written.text, "fuzz");
    for (const zor::ZorFileProblem& problem : reading.problems)
        require(problem.line >= 1 &&
                static_cast<std::size_t>(problem.line) <= written.sources.size());
    for (const zor::PictureReference& picture : reading.pictures)
        require(staysInItsFolder(picture.path));
    return 0;
}
