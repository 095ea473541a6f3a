// Fuzz target for one importer (ZOR_IMPORT_FORMAT names it): any bytes give either
// problems or a draft whose every text one line of a test file can carry, and which the
// writer writes and the reader reads without a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/zor_file.h"
#include "import/importers.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zor::import::ImportResult result =
        zor::import::importFile(zor::import::ImportFormat::ZOR_IMPORT_FORMAT, bytes);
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
