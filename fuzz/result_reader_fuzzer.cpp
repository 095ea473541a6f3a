// Fuzz target for the result reader: any bytes give either a reason or a record that keeps
// every rule of the format; such a record is written and read back the same, and the
// summary's rows and CSV are made from it without fault. The record is also checked against
// a known test (the one the corpus's records were taken at, under the record's own
// fingerprint so the check goes past it): a record it accepts shows only that test's pairs;
// and the record with a copy of itself counts once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "content/zor_file.h"
#include "results/attempt_record.h"
#include "results/attempt_set.h"
#include "results/summary.h"
#include "results/test_check.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::string_view kCapitals =
    "Заглавие: Столици\nБългария = София\nГърция = Атина\nРумъния = Букурещ\n"
    "Сърбия = Белград\nАвстрия = Виена\nУнгария = Будапеща\n= Прага\n";

// Checked against the capitals' test under the record's own fingerprint.
void checkAgainstTheTest(const zor::AttemptRecord& record) {
    const zor::KnownTest test("stolici.zor", record.fingerprint,
                              zor::readZorFile(kCapitals, "stolici"));
    if (const auto why = test.mismatch(record)) {
        require(why->starts_with(zor::kNotTheTest));
        return;
    }
    const zor::ContentSet& content = test.reading().content;
    for (const zor::ShownPair& pair : record.pairs) {
        require(pair.filePair >= 1 && pair.filePair <= test.pairs());
        require(content.Danni[0].item(pair.filePair - 1) == pair.left);
        require(content.Danni[1].item(pair.filePair - 1) == pair.right);
    }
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

    checkAgainstTheTest(record);
    const zor::AttemptSet set =
        zor::distinctAttempts({{"a.zor-result.json", record}, {"a (1).zor-result.json", record}});
    if (record.steps.empty()) {
        require(set.attempts.empty() && set.withoutSteps.size() == 2);
    } else {
        require(set.attempts.size() == 1 && set.attempts[0].copies.size() == 1);
    }
    return 0;
}
