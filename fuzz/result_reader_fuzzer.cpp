// Fuzz target for the result reader: any bytes give either a reason or a record that keeps
// every rule of the format; such a record is written and read back the same, and the
// summary's rows and CSV are made from it without fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "results/attempt_record.h"
#include "results/summary.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto read = zor::readRecord(bytes);
    if (auto* problem = std::get_if<zor::RecordProblem>(&read)) {
        require(!problem->reason.empty());
        return 0;
    }
    const zor::AttemptRecord& record = std::get<zor::AttemptRecord>(read);
    require(!record.pairs.empty() && !record.learnerName.empty() && !record.learnerClass.empty());
    require(record.ended.unixSeconds >= record.started.unixSeconds);
    const std::string written = zor::writeRecord(record);
    auto again = zor::readRecord(written);
    require(std::holds_alternative<zor::AttemptRecord>(again));
    require(zor::writeRecord(std::get<zor::AttemptRecord>(again)) == written);

    const std::vector<zor::ResultFile> files{{"fuzz.zor-result.json", record}};
    const std::vector<zor::AttemptRow> rows = zor::attemptRows(files);
    require(rows.size() == 1 && rows[0].finished == record.finished());
    if (rows[0].percent) require(*rows[0].percent >= 0 && *rows[0].percent <= 100);
    for (const zor::PairRow& row : zor::pairRows(files))
        require(row.asked == 1 && row.right_ <= row.asked);
    require(!zor::attemptsCsv(rows).empty());
    return 0;
}
