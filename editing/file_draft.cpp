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

// Lines taken one by one; a text that breaks a rule is kept for the live check to name. A
// line no field can hold (a second title, a picture above every pair, a row of three cells,
// a number that is none) is kept as it is, after the row above it.
TestDraft roughDraft(std::string_view text) {
    TestDraft draft;
    bool resultsLine = false;
    bool pairsLine = false;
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
        const auto keep = [&] {
            draft.kept.push_back(
                {std::string(line), static_cast<int>(draft.rows.size()) - 1, number});
        };
        const std::string& first = cells.front().text;
        const std::size_t colon = first.find(':');
        const std::optional<Key> key =
            colon == std::string::npos ? std::nullopt
                                       : zorKeywordNamed(std::string_view(first).substr(0, colon));
        if (key) {
            std::string value(trimBlanks(std::string_view(first).substr(colon + 1)));
            if (value.empty() && cells.size() > 1) value = cells[1].text;
            DraftRow* row = draft.rows.empty() ? nullptr : &draft.rows.back();
            // A keyword and more than one filled cell after it.
            const bool held =
                cells.size() <=
                (trimBlanks(std::string_view(first).substr(colon + 1)).empty() ? 2u : 1u);
            switch (*key) {
                case Key::Title:
                    if (!held || value.empty() || !draft.title.empty())
                        keep();
                    else
                        draft.title = value;
                    break;
                case Key::Instructions:
                    if (held)
                        draft.instructions.push_back(value);
                    else
                        keep();
                    break;
                case Key::Picture:
                    if (!held || !row || value.empty() || !row->picture.empty())
                        keep();
                    else
                        row->picture = value;
                    break;
                case Key::PictureDescription:
                    if (!held || !row || value.empty() || !row->pictureDescription.empty())
                        keep();
                    else
                        row->pictureDescription = value;
                    break;
                case Key::Explanation:
                    if (held && row)
                        row->explanation.push_back(value);
                    else
                        keep();
                    break;
                case Key::WindowWidth:
                case Key::LeftListLeft:
                case Key::LeftListWidth:
                case Key::RightListLeft:
                case Key::RightListWidth: {
                    auto& entry = draft.layout[static_cast<std::size_t>(*key) -
                                               static_cast<std::size_t>(Key::WindowWidth)];
                    const auto twips = wholeNumber(value);
                    if (!held || !twips || entry)
                        keep();
                    else
                        entry = *twips;
                    break;
                }
                // The first of each, as the reader takes it. A number of pairs without a
                // folder keeps an empty folder, which the live check names at its field.
                case Key::Results:
                    if (!held || resultsLine) {
                        keep();
                        break;
                    }
                    resultsLine = true;
                    if (!draft.results) draft.results.emplace();
                    draft.results->folder = value;
                    break;
                case Key::PairsPerAttempt: {
                    const auto pairs = wholeNumber(value);
                    if (!held || pairsLine || !pairs || *pairs <= 0) {
                        keep();
                        break;
                    }
                    pairsLine = true;
                    if (!draft.results) draft.results.emplace();
                    draft.results->pairsPerAttempt = *pairs;
                    break;
                }
            }
            continue;
        }
        DraftRow row;
        if (line.find('\t') != std::string_view::npos) {
            if (const std::optional<DraftRow> pair = equalsRow(line, cells)) {
                draft.rows.push_back(*pair);
                continue;
            }
            if (cells.size() > 2) {
                keep();
                continue;
            }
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
        draft.rows.push_back(std::move(row));
    }
    // Pairs per attempt without a results line: none is added on saving.
    if (draft.results) draft.results->folderLine = resultsLine;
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
