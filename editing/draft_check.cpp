/*
 * Turns the reader's verdict on a draft into problems placed at fields. The unwritable texts come
 * first. Then the draft is written, read back and optionally given to the picture rule, and each
 * reader problem is led back through the written file's sources to its field and kept-line number.
 * The pairs rule comes last, and only on a sound reading that asks for pairs per attempt.
 */
#include "editing/draft_check.h"

namespace zor::editing {
namespace {

// The first "ред N" of a reader's message, with N a line of the written file that holds a
// field. One that holds a kept line is named by its line in the file in the message itself.
std::optional<CitedLine> citedLine(std::string& message, const WrittenTest& written,
                                   const TestDraft& draft) {
    static const std::string word = "ред ";
    for (std::size_t at = message.find(word); at != std::string::npos;
         at = message.find(word, at + 1)) {
        std::size_t end = at + word.size();
        std::size_t line = 0;
        // The digits after the word make N: "ред 12)" gives 12 with end just past the "2". The cap
        // keeps the number far above any sources index without overflowing.
        while (end < message.size() && message[end] >= '0' && message[end] <= '9' && line < 1000000)
            line = line * 10 + static_cast<std::size_t>(message[end++] - '0');
        if (end == at + word.size() || line < 1 || line > written.sources.size()) continue;
        const auto& place = written.sources[line - 1];
        if (!place) continue;
        if (place->field == DraftField::Kept) {
            const std::string named =
                fileLineText(draft.kept[static_cast<std::size_t>(place->index)].fileLine);
            message.replace(at, end - at, named);
            // The next search starts at at + 1, so this lands just past the inserted text;
            // otherwise its own "ред 7" would be read again as a line of the written file.
            at += named.size() - 1;
            continue;
        }
        return CitedLine{*place, at, end - at};
    }
    return std::nullopt;
}

}  // namespace

std::string fileLineText(int fileLine) {
    return "ред " + std::to_string(fileLine) + " на файла";
}

std::vector<DraftProblem> checkDraft(const TestDraft& draft, std::string_view defaultTitle,
                                     const PairsPerAttemptRule& pairsRule,
                                     const PictureRule& pictureRule, PicturePaths paths) {
    std::vector<DraftProblem> problems;
    for (UnwritableText& text : unwritableTexts(draft))
        problems.push_back({text.place, std::move(text.message), std::nullopt, 0});
    const WrittenTest written = writeZorFile(draft);
    ZorFileReading reading = readZorFile(written.text, defaultTitle, paths);
    // Taken as the reader left it, before any picture messages are added to reading.problems.
    const bool sound = reading.sound();
    for (const PictureReference& picture : reading.pictures) {
        if (!pictureRule || reading.problems.size() >= static_cast<std::size_t>(kMaxProblems))
            break;
        if (auto message = pictureRule(picture))
            addProblem(reading.problems, picture.line, std::move(*message));
    }
    for (ZorFileProblem& problem : reading.problems) {
        const auto line = static_cast<std::size_t>(problem.line);
        std::optional<DraftPlace> place;
        // A line of 0, a line past the end, or a blank line gives no place: the problem is on the
        // test as a whole.
        if (line >= 1 && line <= written.sources.size()) place = written.sources[line - 1];
        std::optional<CitedLine> cited = citedLine(problem.message, written, draft);
        const int fileLine = place && place->field == DraftField::Kept
                                 ? draft.kept[static_cast<std::size_t>(place->index)].fileLine
                                 : 0;
        problems.push_back({place, std::move(problem.message), cited, fileLine});
    }
    if (pairsRule && sound && reading.results && reading.results->pairsPerAttempt > 0) {
        if (auto message = pairsRule(reading, reading.results->pairsPerAttempt)) {
            problems.push_back({DraftPlace{DraftField::Results, -1, kPairsPerAttemptIndex},
                                std::move(*message), std::nullopt, 0});
        }
    }
    return problems;
}

}  // namespace zor::editing
