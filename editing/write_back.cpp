/*
 * Writes the draft as the editor would save it and compares that with the file's bytes; equal
 * bytes mean no change. Otherwise the file is decoded, and a decoding fault gives one sentence and
 * stops. After that come the encoding and line-end changes, then the teacher's notes that will be
 * lost. Then the test's own lines (not notes, not blank) are compared, and only when they all
 * match is every line compared to explain the change as layout. Each step appends to the same
 * WriteBack, and the layout step reads what earlier steps already added.
 */
#include "editing/write_back.h"

#include <algorithm>

#include "content/text.h"
#include "content/zor_writer.h"

namespace zor::editing {
namespace {

// A final LF adds no empty line, so "a\n" and "a" both give {"a"}, and empty text gives no lines;
// that is why a difference only in the last line's end shows up as equal lines.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return lines;
}

bool isNote(std::string_view line) {
    const std::string_view text = trimBlanksLeft(line);
    return !text.empty() && text.front() == '#';
}

// A line as the message shows it: at most 60 letters.
std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 60;
    // `at` is a byte offset advanced one code point at a time, so a long line is never cut inside
    // a letter; the ellipsis appears only when something was cut.
    std::size_t at = 0;
    for (std::size_t letters = 0; at < text.size() && letters < kShown; ++letters)
        nextCodePointLenient(text, at);
    return "„" + std::string(text.substr(0, at)) + (at < text.size() ? "…" : "") + "“";
}

struct Line {
    std::string_view text;
    int number;  // 1-based
};

const char* encodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf16LittleEndian:
        case Encoding::Utf16BigEndian:
            return "UTF-16";
        case Encoding::Windows1251:
            return "Windows-1251";
        case Encoding::Utf8:
            break;
    }
    return "UTF-8";
}

// What changes with the file's characters: its encoding, a byte-order mark, CR LF line ends.
void noteEncoding(std::string_view bytes, Encoding encoding, bool crLf, WriteBack& back) {
    if (encoding != Encoding::Utf8) {
        back.changes.push_back(std::string("Кодирането на файла е ") + encodingName(encoding) +
                               "; ще бъде записан в UTF-8.");
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        back.changes.push_back(
            "Знакът за кодиране (BOM) в началото на файла ще отпадне; файлът остава в UTF-8.");
    }
    if (crLf)
        back.changes.push_back("Редовете завършват с CR LF (както в Windows); ще завършват с LF.");
}

// The notes (lines with #) of the teacher's own; the note the program writes is not one.
std::size_t ownNotes(const std::vector<std::string_view>& lines) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](auto line) {
        return isNote(line) && line != kWrittenFileNote;
    }));
}

// The lines that hold the test: neither notes nor blank.
std::vector<Line> contentOf(const std::vector<std::string_view>& lines) {
    std::vector<Line> kept;
    // `number` is the line's place among all lines, notes and blanks included, so the message
    // points at the file's own line.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!isNote(lines[i]) && !trimBlanks(lines[i]).empty())
            kept.push_back({lines[i], static_cast<int>(i) + 1});
    }
    return kept;
}

// The first line of the test that changes, its order or its spelling. False: none does.
bool noteContentChange(const std::vector<std::string_view>& old,
                       const std::vector<std::string_view>& now, WriteBack& back) {
    const std::vector<Line> oldContent = contentOf(old);
    const std::vector<Line> newContent = contentOf(now);
    // `k` is the first content line that differs. For old A,B,C and new A,X, k is 1: B's line is
    // named and shown becoming X.
    std::size_t k = 0;
    while (k < oldContent.size() && k < newContent.size() &&
           oldContent[k].text == newContent[k].text)
        ++k;
    if (k == oldContent.size() && k == newContent.size()) return false;
    std::string change =
        "Редът, изписването или разделянето на ключовите думи и двойките ще се промени; ";
    if (k < oldContent.size()) {
        back.firstChangedLine = oldContent[k].number;
        change += "първата разлика е на ред " + std::to_string(oldContent[k].number) + ": " +
                  quoted(oldContent[k].text) +
                  (k < newContent.size() ? " ще стане " + quoted(newContent[k].text)
                                         : std::string(" ще отпадне")) +
                  ".";
    } else {
        // The new test has more lines after all of the old ones; the first changed line is one
        // past the file's last line.
        back.firstChangedLine = static_cast<int>(old.size()) + 1;
        change += "в края ще се добави " + quoted(newContent[k].text) + ".";
    }
    back.changes.push_back(std::move(change));
    return true;
}

// The same lines of the test: what changes is blank lines, the note at the top or the last
// line's end.
void noteLayoutChange(const std::vector<std::string_view>& old,
                      const std::vector<std::string_view>& now, WriteBack& back) {
    std::size_t line = 0;
    while (line < old.size() && line < now.size() && old[line] == now[line])
        ++line;
    if (line < old.size() || line < now.size()) {
        back.firstChangedLine = static_cast<int>(line) + 1;
        // The program's own note counts as added only if the written file has more of them than
        // the old one.
        if (std::count(now.begin(), now.end(), std::string_view(kWrittenFileNote)) >
            std::count(old.begin(), old.end(), std::string_view(kWrittenFileNote)))
            back.changes.push_back(
                "В началото ще се добави ред-бележка, че файлът е тест за zor-test.");
        const auto blank = [](auto l) { return trimBlanks(l).empty(); };
        // The blank-line sentence is also the fallback when nothing else named why the lines
        // differ, so a differing line is never left without a sentence.
        if (std::count_if(old.begin(), old.end(), blank) !=
                std::count_if(now.begin(), now.end(), blank) ||
            back.changes.empty())
            back.changes.push_back("Празните редове ще се променят.");
    } else if (back.changes.empty()) {
        back.changes.push_back("Краят на последния ред ще се промени.");
        back.firstChangedLine = std::max(static_cast<int>(old.size()), 1);
    }
}

}  // namespace

WriteBack writeBackChanges(std::string_view bytes, const TestDraft& draft) {
    WriteBack back;
    const std::string written = writeZorFile(draft).text;
    if (bytes == written) return back;

    const DecodedText decoded = decodeText(bytes);
    if (decoded.fault != DecodingFault::None) {
        back.changes.push_back(
            "Знаците на файла не се разчитат изцяло; ще бъде записан наново в UTF-8.");
        // A fault line of 0 still points at the first line.
        back.firstChangedLine = std::max(decoded.faultLine, 1);
        return back;
    }
    noteEncoding(bytes, decoded.encoding, decoded.text.find("\r\n") != std::string::npos, back);
    std::string text = decoded.text;
    // This also removes lone CRs, which the CR LF sentence above does not mention.
    std::erase(text, '\r');

    const std::vector<std::string_view> old = linesOf(text);
    const std::vector<std::string_view> now = linesOf(written);
    // The written-file note is not counted, because the writer writes it again.
    if (const std::size_t lostNotes = ownNotes(old); lostNotes > 0) {
        back.changes.push_back("Бележките (редовете с #) ще се загубят: " +
                               std::to_string(lostNotes) + (lostNotes == 1 ? " ред." : " реда."));
    }
    // A content change is the sentence that matters, so the layout differences are not described
    // as well.
    if (noteContentChange(old, now, back)) return back;
    noteLayoutChange(old, now, back);
    // A new encoding or new line ends change every line.
    if (back.firstChangedLine == 0) back.firstChangedLine = 1;
    return back;
}

}  // namespace zor::editing
