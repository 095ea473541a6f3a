#include "editing/draft_check.h"

namespace zor::editing {

std::vector<DraftProblem> checkDraft(const TestDraft& draft, std::string_view defaultTitle) {
    std::vector<DraftProblem> problems;
    for (UnwritableText& text : unwritableTexts(draft))
        problems.push_back({text.place, std::move(text.message)});
    const WrittenTest written = writeZorFile(draft);
    const ZorFileReading reading = readZorFile(written.text, defaultTitle);
    for (const ZorFileProblem& problem : reading.problems) {
        const auto line = static_cast<std::size_t>(problem.line);
        std::optional<DraftPlace> place;
        if (line >= 1 && line <= written.sources.size()) place = written.sources[line - 1];
        problems.push_back({place, problem.message});
    }
    return problems;
}

}  // namespace zor::editing
