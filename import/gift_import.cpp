#include <algorithm>

#include "content/numeric.h"
#include "content/text.h"
#include "import/html_text.h"
#include "import/importers.h"

// GIFT: questions separated by blank lines, `//` comment lines, `::title::` before the
// text, the answers in `{…}`, `\` before ~ = # { } : taking the character as text. A
// matching question's answers are `=left -> right`; `= -> right` is a right expression
// without a partner. Other questions are left out with a note.

namespace zor::importing {
namespace {

struct Question {
    int line;  // where it starts
    std::string text;
    bool opened = false;  // a line of it holds `{`
    bool closed = false;  // and `}`
};

// The text's questions, comment lines dropped, one at a time to `take` until it returns
// false: only one question is in memory at a time.
template <typename Take>
void forEachQuestion(std::string_view text, Take take) {
    std::optional<Question> current;
    int number = 1;
    for (std::string_view rest = text; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view trimmed = trimBlanks(line);
        if (trimmed.starts_with("//")) {
            // Kept as an empty line, so that lines inside a question keep their numbers.
            if (current) current->text += '\n';
            continue;
        }
        if (trimmed.empty()) {
            // A blank line inside the braces does not end the question.
            if (current && current->opened && !current->closed) {
                current->text += '\n';
                continue;
            }
            if (current && !take(std::move(*current))) return;
            current.reset();
            continue;
        }
        if (!current) current = Question{number, {}};
        current->opened = current->opened || line.find('{') != std::string_view::npos;
        current->closed = current->closed || line.find('}') != std::string_view::npos;
        current->text += line;
        current->text += '\n';
    }
    if (current) take(std::move(*current));
}

// Position of the first `c` not escaped with `\`, from `from`.
std::size_t findUnescaped(std::string_view s, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] == c) return i;
    }
    return std::string_view::npos;
}

// A text's format: `[html]` and `[moodle]` (which allows HTML) are made plain text;
// `[plain]` and `[markdown]` are text as it is, as is a text without a marker.
enum class GiftFormat { Text, Html };

// The format marker at the start of `s`, taken off it; nothing when there is none.
std::optional<GiftFormat> takeFormat(std::string_view& s) {
    if (!s.starts_with('[')) return std::nullopt;
    const std::size_t end = s.find(']');
    const std::string_view marker = s.substr(0, end == std::string_view::npos ? 0 : end + 1);
    if (marker != "[html]" && marker != "[moodle]" && marker != "[plain]" && marker != "[markdown]")
        return std::nullopt;
    s.remove_prefix(marker.size());
    return marker == "[html]" || marker == "[moodle]" ? GiftFormat::Html : GiftFormat::Text;
}

// The text with escapes taken and its format marker dropped (HTML made plain). A text
// without a marker of its own, such as an answer, has its question's `format`.
std::string giftText(std::string_view raw, GiftFormat format = GiftFormat::Text) {
    std::string_view s = trimBlanks(raw);
    const bool html = takeFormat(s).value_or(format) == GiftFormat::Html;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char next = s[++i];
            if (next == 'n') {
                out += ' ';
            } else {
                // An escaped `<` or `&` is text, not HTML.
                if (html && (next == '<' || next == '&'))
                    out += next == '<' ? "&lt;" : "&amp;";
                else
                    out += next;
            }
            continue;
        }
        out += s[i];
    }
    if (html) return plainTextOfHtml(out);
    makeOneLine(out);
    return out;
}

// The answers of a matching question (`list`: each starts at an unescaped `=`), as rows, each
// with its own line: the question's lines are all kept in its text, and counted on from the
// previous answer. False: the import stops (too many rows or problems).
bool addAnswers(ImportResult& result, const Question& question, std::string_view list,
                GiftFormat format) {
    int line = question.line;
    const char* counted = question.text.data();
    std::size_t at = findUnescaped(list, '=');
    while (at != std::string_view::npos) {
        const std::size_t next = findUnescaped(list, '=', at + 1);
        const std::string_view answer = list.substr(
            at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
        line += static_cast<int>(std::count(counted, answer.data(), '\n'));
        counted = answer.data();
        const std::size_t arrow = answer.find("->");
        if (arrow == std::string_view::npos) {
            if (!result.addProblem(
                    {line,
                     {},
                     "Отговорът „" + giftText(answer, format) + "“ няма „->“ между двата израза."}))
                return false;
        } else if (!result.addRow({giftText(answer.substr(0, arrow), format),
                                   giftText(answer.substr(arrow + 2), format),
                                   {},
                                   {},
                                   {}},
                                  {line, {}, {}})) {
            return false;
        }
        at = next;
    }
    return true;
}

}  // namespace

ImportResult importGift(std::string_view bytes) {
    ImportResult result;
    if (bytes.size() > kMaxImportBytes) {
        result.problems.push_back({0, {}, "Файлът е по-голям от 16 MiB."});
        return result;
    }
    const DecodedText decoded = decodeText(bytes);
    if (decoded.fault != DecodingFault::None) {
        result.problems.push_back({decoded.faultLine, {}, "Файлът не е текст в UTF-8."});
        return result;
    }
    int skipped = 0;
    int matching = 0;
    forEachQuestion(decoded.text, [&](const Question& question) {
        std::string_view q = question.text;
        if (trimBlanks(q).starts_with("$CATEGORY:")) return true;
        std::string title;
        if (trimBlanks(q).starts_with("::")) {
            q = trimBlanks(q).substr(2);
            const std::size_t end = q.find("::");
            if (end == std::string_view::npos)
                return result.addProblem({question.line, {}, "Заглавието „::…“ не е затворено."});
            title = giftText(q.substr(0, end));
            q.remove_prefix(end + 2);
        }
        const std::size_t open = findUnescaped(q, '{');
        const std::size_t close = open == std::string_view::npos ? std::string_view::npos
                                                                 : findUnescaped(q, '}', open + 1);
        if (open == std::string_view::npos) {
            ++skipped;  // a description, not a question
            return true;
        }
        if (close == std::string_view::npos) {
            return result.addProblem(
                {question.line, {}, "Отговорите след „{“ не завършват с „}“."});
        }
        const std::string_view answers = q.substr(open + 1, close - open - 1);
        if (answers.find("->") == std::string_view::npos) {
            ++skipped;
            return true;
        }
        ++matching;
        if (result.draft.title.empty()) result.draft.title = title;
        // The answers are in the question's format.
        std::string_view marked = trimBlanks(q);
        const GiftFormat format = takeFormat(marked).value_or(GiftFormat::Text);
        const std::string text =
            giftText(std::string(q.substr(0, open)) + " " + std::string(q.substr(close + 1)));
        if (!text.empty()) result.draft.instructions.push_back(text);
        // Each answer starts at an unescaped `=`; general feedback (`####`) ends them.
        std::string_view list = answers.substr(0, std::min(answers.size(), answers.find("####")));
        return addAnswers(result, question, list, format);
    });
    if (skipped > 0) {
        result.notes.push_back(
            "Пропуснати въпроси от други видове (не за свързване): " + decimalText(skipped) + ".");
    }
    if (matching == 0 && result.problems.empty())
        result.problems.push_back({0, {}, "Във файла няма въпрос за свързване ({ =… -> … })."});
    return result;
}

}  // namespace zor::importing
