#include "content/zor_writer.h"

#include <algorithm>
#include <limits>

#include "content/numeric.h"
#include "content/text.h"

// How each expression is written so that the reader (content/zor_file.cpp) takes it back
// as it is:
//
// - `left = right`, `left =` and `= right` while the left expression holds no `=`, does not
//   start with `#` (a note) or `"` (a quoted cell), and does not start with a keyword and
//   a colon (`Заглавие: x` would be the title). The line splits at its first `=`, so the
//   right expression may hold any.
// - Otherwise a pair is a row of three cells, `⇥"left"⇥"right"`: the empty first cell keeps
//   the note and keyword rules away, and quoted cells keep every `=` in the text.
// - A left expression alone that cannot stand on an `=` line: `"left"⇥` (a quoted first
//   cell), or `⇥left⇥=` when the first cell would be a note or a keyword (an `=` cell after
//   it marks it as the left one even though it is not in the first column).
// - Keyword lines in Bulgarian; the results request after the instructions; a picture, its
//   description and the explanation lines under their pair; layout entries only when set.

namespace zor {
namespace {

constexpr const char* kLayoutKeywords[kLayoutEntries] = {
    "Ширина на прозореца",     "Отстъп на левия списък",  "Ширина на левия списък",
    "Отстъп на десния списък", "Ширина на десния списък",
};

// Tabs and line breaks would change the lines; unwritableTexts() reports them.
std::string oneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

std::string quotedCell(std::string_view text) {
    std::string out = "\"";
    for (const char c : oneLine(text)) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// The left expression can stand before the `=` of a line.
bool plainLeft(std::string_view left) {
    return left.find('=') == std::string_view::npos && !left.starts_with('#') &&
           !left.starts_with('"') && !startsWithKeyword(left);
}

// The pieces joined.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (const std::string_view piece : pieces)
        out += piece;
    return out;
}

std::string pairLine(const DraftRow& row) {
    const std::string left = oneLine(row.left);
    const std::string right = oneLine(row.right);
    if (left.empty()) return right.empty() ? "=" : joined({"= ", right});
    if (plainLeft(left)) return right.empty() ? joined({left, " ="}) : joined({left, " = ", right});
    if (!right.empty()) return joined({"\t", quotedCell(left), "\t", quotedCell(right)});
    if (!left.starts_with('#') && !startsWithKeyword(left)) return joined({quotedCell(left), "\t"});
    return joined({"\t", left, "\t="});
}

class Writer {
  public:
    void line(std::string text, std::optional<DraftPlace> place) {
        written_.text += text;
        written_.text += '\n';
        written_.sources.push_back(place);
    }
    void entry(const char* keyword, std::string_view value, DraftPlace place) {
        std::string text = joined({keyword, ":"});
        if (!value.empty()) text += joined({" ", oneLine(value)});
        line(std::move(text), place);
    }
    void blank() {
        if (!written_.text.ends_with("\n\n")) line({}, std::nullopt);
    }
    WrittenTest take() { return std::move(written_); }

  private:
    WrittenTest written_;
};

// The part of a text that the reader drops: blanks at its start, and at its end too unless
// `keepEnd`.
bool hasOuterBlanks(std::string_view text, bool keepEnd = false) {
    return trimBlanksLeft(text).size() != text.size() ||
           (!keepEnd && trimBlanksRight(text).size() != text.size());
}

}  // namespace

WrittenTest writeZorFile(const TestDraft& draft) {
    Writer out;
    // Tells a person what the file is; and a problem of the whole test, which the reader
    // puts on line 1, is then on a line of no field.
    out.line(kWrittenFileNote, std::nullopt);
    if (!draft.title.empty()) out.entry("Заглавие", draft.title, {DraftField::Title});
    out.blank();
    for (std::size_t i = 0; i < draft.instructions.size(); ++i)
        out.entry("Указание", draft.instructions[i],
                  {DraftField::Instruction, -1, static_cast<int>(i)});
    out.blank();
    if (draft.results) {
        if (draft.results->folderLine || !draft.results->folder.empty()) {
            out.entry("Резултати", draft.results->folder,
                      {DraftField::Results, -1, kResultsFolderIndex});
        }
        if (draft.results->pairsPerAttempt != 0) {
            out.entry("Двойки за опит", decimalText(draft.results->pairsPerAttempt),
                      {DraftField::Results, -1, kPairsPerAttemptIndex});
        }
    }
    out.blank();
    for (int i = 0; i < kLayoutEntries; ++i) {
        if (const auto& value = draft.layout[static_cast<std::size_t>(i)]) {
            out.entry(kLayoutKeywords[i], decimalText(*value), {DraftField::Layout, -1, i});
        }
    }
    out.blank();
    // The kept lines of each place, in the order of the file.
    std::vector<std::size_t> kept(draft.kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        kept[i] = i;
    std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
        return draft.kept[a].after < draft.kept[b].after;
    });
    auto nextKept = kept.begin();
    const auto keptAfter = [&](int row) {
        for (; nextKept != kept.end() && draft.kept[*nextKept].after <= row; ++nextKept) {
            out.line(draft.kept[*nextKept].text,
                     DraftPlace{DraftField::Kept, draft.kept[*nextKept].after,
                                static_cast<int>(*nextKept)});
        }
    };
    keptAfter(-1);
    for (std::size_t r = 0; r < draft.rows.size(); ++r) {
        const DraftRow& row = draft.rows[r];
        const int n = static_cast<int>(r);
        const bool more = !row.picture.empty() || !row.explanation.empty();
        // A pair with a picture or an explanation stands apart, as in the shipped examples.
        if (more) out.blank();
        out.line(pairLine(row), DraftPlace{DraftField::Pair, n});
        if (!row.picture.empty()) out.entry("Картина", row.picture, {DraftField::Picture, n});
        if (!row.pictureDescription.empty()) {
            out.entry("Описание на картината", row.pictureDescription,
                      {DraftField::PictureDescription, n});
        }
        for (std::size_t i = 0; i < row.explanation.size(); ++i) {
            out.entry("Обяснение", row.explanation[i],
                      {DraftField::Explanation, n, static_cast<int>(i)});
        }
        keptAfter(n);
        if (more) out.blank();
    }
    keptAfter(std::numeric_limits<int>::max());
    WrittenTest written = out.take();
    if (written.text.ends_with("\n\n")) {
        written.sources.pop_back();
        written.text.pop_back();
    }
    return written;
}

std::vector<UnwritableText> unwritableTexts(const TestDraft& draft) {
    std::vector<UnwritableText> found;
    const auto check = [&](std::string_view text, DraftPlace place, bool keepEnd = false) {
        if (text.find_first_of("\t\r\n") != std::string_view::npos) {
            found.push_back({place,
                             "Табулация или нов ред вътре в текст: във файла текстът е "
                             "само на един ред."});
        } else if (hasOuterBlanks(text, keepEnd)) {
            found.push_back(
                {place, keepEnd ? "Интервалите в началото на реда не се запазват във файла."
                                : "Интервалите в началото и в края на текста не се запазват "
                                  "във файла."});
        }
    };
    check(draft.title, {DraftField::Title});
    for (std::size_t i = 0; i < draft.instructions.size(); ++i)
        check(draft.instructions[i], {DraftField::Instruction, -1, static_cast<int>(i)}, true);
    if (draft.results) check(draft.results->folder, {DraftField::Results, -1, kResultsFolderIndex});
    for (std::size_t r = 0; r < draft.rows.size(); ++r) {
        const DraftRow& row = draft.rows[r];
        const int n = static_cast<int>(r);
        check(row.left, {DraftField::Pair, n});
        check(row.right, {DraftField::Pair, n});
        check(row.picture, {DraftField::Picture, n});
        check(row.pictureDescription, {DraftField::PictureDescription, n});
        for (std::size_t i = 0; i < row.explanation.size(); ++i)
            check(row.explanation[i], {DraftField::Explanation, n, static_cast<int>(i)});
    }
    return found;
}

TestDraft draftFromReading(const ZorFileReading& reading, std::string_view defaultTitle) {
    static const ContentSet builtIn = readZorFile("a = b", "").content;
    TestDraft draft;
    const ContentSet& set = reading.content;
    if (set.Danni[3].item(0) != defaultTitle) draft.title = set.Danni[3].item(0);
    for (int i = 0; i < kLayoutEntries; ++i) {
        const std::string& value = set.Danni[3].item(i + 1);
        if (value != builtIn.Danni[3].item(i + 1))
            draft.layout[static_cast<std::size_t>(i)] = static_cast<int>(numericValue(value));
    }
    for (std::string_view rest = set.Ukazanie; !rest.empty();) {
        const std::size_t end = rest.find("\r\n");
        draft.instructions.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    }
    const int pairs = set.Otgowor.empty() ? 0 : set.Otgowor.front().count() - 1;
    for (int k = 0; k < pairs; ++k) {
        DraftRow row{set.Danni[0].item(k), set.Danni[1].item(k), {}, {}, {}};
        row.explanation = set.explanationLines(k + 1).items();
        draft.rows.push_back(std::move(row));
    }
    for (int side = 0; side < 2; ++side) {
        const ContentList& list = set.Danni[static_cast<std::size_t>(side)];
        for (int i = pairs; i < list.count(); ++i) {
            DraftRow row;
            (side == 0 ? row.left : row.right) = list.item(i);
            draft.rows.push_back(std::move(row));
        }
    }
    if (reading.results)
        draft.results = DraftResults{reading.results->folder, reading.results->pairsPerAttempt};
    for (const PictureReference& picture : reading.pictures) {
        if (picture.question < 1 || picture.question > pairs) continue;
        DraftRow& row = draft.rows[static_cast<std::size_t>(picture.question - 1)];
        row.picture = picture.path;
        row.pictureDescription = picture.description;
    }
    return draft;
}

}  // namespace zor
