// Fuzz target for one importer (ZOR_IMPORT_FORMAT names it): any bytes give either
// problems or a draft whose every text one line of a test file can carry, and which the
// writer writes and the reader reads without a fault.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "content/zor_file.h"
#include "import/importers.h"

namespace {

constexpr zor::import::ImportFormat kFormat = zor::import::ImportFormat::ZOR_IMPORT_FORMAT;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zor::import::ImportResult result = [&] {
        if constexpr (kFormat == zor::import::ImportFormat::Sheet) {
            // The teacher's choices, picked by the input's size so that the seeds stay whole.
            constexpr std::optional<bool> kHeadings[] = {std::nullopt, true, false};
            constexpr std::optional<std::array<int, 2>> kColumns[] = {
                std::nullopt, std::array{1, 3}, std::array{2, 1}, std::array{3, 40}};
            const zor::import::SheetOptions options{kHeadings[size % 3], kColumns[size / 3 % 4]};
            for (const std::string& column :
                 zor::import::sheetShape(bytes, options.heading).columns)
                require(!column.empty());
            return zor::import::importSheet(bytes, options);
        } else {
            return zor::import::importFile(kFormat, bytes);
        }
    }();
    for (const zor::import::ImportProblem& problem : result.problems)
        require(problem.line >= 0 && !problem.message.empty());
    if (!result.ok()) return 0;
    require(zor::unwritableTexts(result.draft).empty());
    const zor::WrittenTest written = zor::writeZorFile(result.draft);
    const zor::ZorFileReading reading = zor::readZorFile(written.text, "fuzz");
    for (const zor::ZorFileProblem& problem : reading.problems)
        require(problem.line >= 1 &&
                static_cast<std::size_t>(problem.line) <= written.sources.size());
    return 0;
}
