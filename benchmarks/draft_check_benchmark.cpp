// The editor's live check after one change: the draft written as a test file and read
// back by the reader, at 2,000 and at 16,383 pairs. A change and its check should stay
// well under a frame (16 ms) at 2,000 pairs.

#include <benchmark/benchmark.h>

#include "editing/draft_check.h"
#include "editing/draft_document.h"

namespace {

zor::TestDraft draftOf(int pairs) {
    zor::TestDraft draft;
    draft.title = "Голям тест";
    for (int i = 0; i < pairs; ++i) {
        draft.rows.push_back({"Ляв израз номер " + std::to_string(i),
                              "Десен израз номер " + std::to_string(i),
                              {},
                              {},
                              {}});
    }
    return draft;
}

void changeAndCheck(benchmark::State& state) {
    zor::editing::DraftDocument document(draftOf(static_cast<int>(state.range(0))));
    int n = 0;
    for (auto _ : state) {
        document.setRowText(7, zor::editing::RowText::Left, "Променен " + std::to_string(++n));
        benchmark::DoNotOptimize(zor::editing::checkDraft(document.draft(), "test"));
    }
}
BENCHMARK(changeAndCheck)->Arg(2000)->Arg(16383)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
