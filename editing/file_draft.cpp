#include "editing/file_draft.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "content/sheet_cells.h"
#include "content/text.h"
#include "content/zor_writer.h"

namespace zor::editing {
namespace {

using Key = ZorKeyword;

struct Cell {
    std::string text;
    int column;
};

// The filled cells of a line: split at tabs as the reader splits a row (a cell in quotes,
// with doubled quotes inside, may hold tabs), or the whole line when it has none.
std::vector<Cell> cellsOf(std::string_view line) {
    std::vector<Cell> cells;
    if (line.find('\t') == std::string_view::npos) {
        cells.push_back({std::string(trimBlanks(line)), 0});
        return cells;
    }
    const SheetCellRules rules{'\t', false};
    std::size_t pos = 0;
    for (int column = 0;; ++column) {
        std::string text;
        std::size_t end = pos;
        QuotedCell quoted;
        if (pos < line.size() && line[pos] == '"') quoted = readQuotedCell(line, pos, rules);
        if (quoted.end == QuotedCellEnd::Closed) {
            text = std::move(quoted.text);
            end = quoted.next;
        } else {
            while (!endsCell(line, end, rules))
                ++end;
            text = line.substr(pos, end - pos);
        }
        text = std::string(trimBlanks(text));
        if (!text.empty()) cells.push_back({std::move(text), column});
        if (end >= line.size()) break;
        pos = end + 1;  // past the tab
    }
    return cells;
}

std::optional<int> wholeNumber(std::string_view text) {
    int number = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || at != text.data() + text.size()) return std::nullopt;
    return number;
}

DraftRow pairOf(std::string_view left, std::string_view right) {
    DraftRow row;
    row.left = trimBlanks(left);
    row.right = trimBlanks(right);
    return row;
}

// A row of cells without quotes that the teacher wrote with `=` and tabs, read as the `=`
// pair meant, as the reader reads it: one cell that holds `=` (a stray tab), a cell that is
// `=` alone between two, or two cells where the `=` touches the tab between them.
std::optional<DraftRow> equalsRow(std::string_view line, const std::vector<Cell>& cells) {
    if (line.find('"') != std::string_view::npos) return std::nullopt;
    if (cells.size() == 1) {
        const std::string& text = cells.front().text;
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) return std::nullopt;
        return pairOf(std::string_view(text).substr(0, equals),
                      std::string_view(text).substr(equals + 1));
    }
    const auto at =
        std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.text == "="; });
    if (at != cells.end()) {
        const auto before = at - cells.begin();
        const auto after = cells.end() - at - 1;
        if (before > 1 || after > 1) return std::nullopt;
        return pairOf(before ? std::string_view(cells.front().text) : std::string_view{},
                      after ? std::string_view(cells.back().text) : std::string_view{});
    }
    if (cells.size() == 2) {
        std::string_view left = cells[0].text;
        std::string_view right = cells[1].text;
        if (left.ends_with('=')) return pairOf(left.substr(0, left.size() - 1), right);
        if (right.starts_with('=')) return pairOf(left, right.substr(1));
    }
    return std::nullopt;
}

// What the lines so far have given: the draft, and whether it has the lines the reader takes
// only the first of.
struct RoughReading {
    TestDraft draft;
    bool resultsLine = false;
    bool pairsLine = false;
};

// A keyword line's value put into its field (`held`: no more than one filled cell after the
// keyword). False: no field can hold it, and the line is kept as it is.
bool takeKeyword(RoughReading& reading, Key key, const std::string& value, bool held) {
    TestDraft& draft = reading.draft;
    DraftRow* row = draft.rows.empty() ? nullptr : &draft.rows.back();
    switch (key) {
        case Key::Title:
            if (!held || value.empty() || !draft.title.empty()) return false;
            draft.title = value;
            return true;
        case Key::Instructions:
            if (!held) return false;
            draft.instructions.push_back(value);
            return true;
        case Key::Picture:
            if (!held || !row || value.empty() || !row->picture.empty()) return false;
            row->picture = value;
            return true;
        case Key::PictureDescription:
            if (!held || !row || value.empty() || !row->pictureDescription.empty()) return false;
            row->pictureDescription = value;
            return true;
        case Key::Explanation:
            if (!held || !row) return false;
            row->explanation.push_back(value);
            return true;
        case Key::WindowWidth:
        case Key::LeftListLeft:
        case Key::LeftListWidth:
        case Key::RightListLeft:
        case Key::RightListWidth: {
            auto& entry = draft.layout[static_cast<std::size_t>(key) -
                                       static_cast<std::size_t>(Key::WindowWidth)];
            const auto twips = wholeNumber(value);
            if (!held || !twips || entry) return false;
            entry = *twips;
            return true;
        }
        // The first of each, as the reader takes it. A number of pairs without a folder
        // keeps an empty folder, which the live check names at its field.
        case Key::Results:
            if (!held || reading.resultsLine) return false;
            reading.resultsLine = true;
            if (!draft.results) draft.results.emplace();
            draft.results->folder = value;
            return true;
        case Key::PairsPerAttempt: {
            const auto pairs = wholeNumber(value);
            if (!held || reading.pairsLine || !pairs || *pairs <= 0) return false;
            reading.pairsLine = true;
            if (!draft.results) draft.results.emplace();
            draft.results->pairsPerAttempt = *pairs;
            return true;
        }
    }
    return false;
}

// A line of a pair (cells, or "left = right") as a row; none for a row of three cells.
std::optional<DraftRow> pairRow(std::string_view line, const std::vector<Cell>& cells) {
    DraftRow row;
    const std::string& first = cells.front().text;
    if (line.find('\t') != std::string_view::npos) {
        if (std::optional<DraftRow> pair = equalsRow(line, cells)) return pair;
        if (cells.size() > 2) return std::nullopt;
        if (cells.size() == 2) {
            row.left = cells[0].text;
            row.right = cells[1].text;
        } else {
            (cells[0].column == 0 ? row.left : row.right) = cells[0].text;
        }
    } else {
        const std::size_t equals = first.find('=');
        row.left = trimBlanks(std::string_view(first).substr(0, equals));
        if (equals != std::string::npos)
            row.right = trimBlanks(std::string_view(first).substr(equals + 1));
    }
    return row;
}

// Lines taken one by one; a text that breaks a rule is kept for the live check to name. A
// line no field can hold (a second title, a picture above every pair, a row of three cells,
// a number that is none) is kept as it is, after the row above it.
TestDraft roughDraft(std::string_view text) {
    RoughReading reading;
    TestDraft& draft = reading.draft;
    int number = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::vector<Cell> cells = cellsOf(line);
        if (cells.empty() || cells.front().text.empty() || cells.front().text.front() == '#')
            continue;
        const std::string_view first = cells.front().text;
        const std::size_t colon = first.find(':');
        const std::optional<Key> key =
            colon == std::string::npos ? std::nullopt : zorKeywordNamed(first.substr(0, colon));
        bool taken = false;
        if (key) {
            const std::string_view after = trimBlanks(first.substr(colon + 1));
            std::string value(after);
            if (value.empty() && cells.size() > 1) value = cells[1].text;
            // A keyword and more than one filled cell after it is not held.
            const bool held = cells.size() <= (after.empty() ? 2u : 1u);
            taken = takeKeyword(reading, *key, value, held);
        } else if (std::optional<DraftRow> row = pairRow(line, cells)) {
            draft.rows.push_back(std::move(*row));
            taken = true;
        }
        if (!taken)
            draft.kept.push_back(
                {std::string(line), static_cast<int>(draft.rows.size()) - 1, number});
    }
    // Pairs per attempt without a results line: none is added on saving.
    if (draft.results) draft.results->folderLine = reading.resultsLine;
    return draft;
}

}  // namespace

OpenedDraft draftOfFile(std::string_view bytes, std::string_view defaultTitle) {
    OpenedDraft opened;
    ZorFileReading reading = readZorFile(bytes, defaultTitle);
    if (reading.sound()) {
        opened.draft = draftFromReading(reading, defaultTitle);
        opened.sound = true;
        return opened;
    }
    opened.problems = std::move(reading.problems);
    if (bytes.size() > kMaxZorFileBytes) return opened;
    const DecodedText decoded = decodeText(bytes);
    if (decoded.fault == DecodingFault::None) opened.draft = roughDraft(decoded.text);
    return opened;
}

}  // namespace zor::editing
