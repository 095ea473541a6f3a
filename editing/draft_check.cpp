#include "editing/draft_check.h"

namespace zor::editing {
namespace {

// The first "ред N" of a reader's message, with N a line of the written file.
std::optional<CitedLine> citedLine(const std::string& message, const WrittenTest& written) {
    static const std::string word = "ред ";
    for (std::size_t at = message.find(word); at != std::string::npos;
         at = message.find(word, at + 1)) {
        std::size_t end = at + word.size();
        std::size_t line = 0;
        while (end < message.size() && message[end] >= '0' && message[end] <= '9' && line < 1000000)
            line = line * 10 + static_cast<std::size_t>(message[end++] - '0');
        if (end == at + word.size() || line < 1 || line > written.sources.size()) continue;
        if (const auto& place = written.sources[line - 1]) return CitedLine{*place, at, end - at};
    }
    return std::nullopt;
}

}  // namespace

std::vector<DraftProblem> checkDraft(const TestDraft& draft, std::string_view defaultTitle,
                                     const PairsPerAttemptRule& pairsRule,
                                     const PictureRule& pictureRule) {
    std::vector<DraftProblem> problems;
    for (UnwritableText& text : unwritableTexts(draft))
        problems.push_back({text.place, std::move(text.message), std::nullopt});
    const WrittenTest written = writeZorFile(draft);
    ZorFileReading reading = readZorFile(written.text, defaultTitle);
    const bool sound = reading.sound();
    for (const PictureReference& picture : reading.pictures) {
        if (!pictureRule || reading.problems.size() >= static_cast<std::size_t>(kMaxProblems))
            break;
        if (auto message = pictureRule(picture))
            addProblem(reading.problems, picture.line, std::move(*message));
    }
    for (const ZorFileProblem& problem : reading.problems) {
        const auto line = static_cast<std::size_t>(problem.line);
        std::optional<DraftPlace> place;
        if (line >= 1 && line <= written.sources.size()) place = written.sources[line - 1];
        problems.push_back({place, problem.message, citedLine(problem.message, written)});
    }
    if (pairsRule && sound && reading.results && reading.results->pairsPerAttempt > 0) {
        if (auto message = pairsRule(reading, reading.results->pairsPerAttempt)) {
            problems.push_back({DraftPlace{DraftField::Results, -1, kPairsPerAttemptIndex},
                                std::move(*message), std::nullopt});
        }
    }
    return problems;
}

}  // namespace zor::editing
