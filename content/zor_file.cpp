#include "content/zor_file.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>

#include "content/numeric.h"
#include "content/sheet_archive.h"
#include "content/sheet_cells.h"
#include "content/text.h"

// The format's rules, as docs/test-file.md tells them to teachers:
//
// - The file: at most 16 MiB; UTF-8, UTF-16 with a byte-order mark or Windows-1251
//   (content/text.h tells them apart); lines end in LF or CR LF.
// - Every line is blank, a note (`#`), a keyword line (`Keyword: value`) or a pair line.
// - A pair line without a tab is `left = right`, split at its first `=`; `left =` and
//   `= right` are expressions without a partner.
// - A line with a tab is a row of cells, as a spreadsheet writes it (readTabRow): a cell in
//   double quotes is unquoted; empty cells do not count; two cells are a pair, one cell an
//   expression without a partner (left in the first column, right in any other). A stray
//   tab on an `=` line and an `=` lined up with tabs still read as the `=` pair meant.
//   A keyword or a note may stand in a row's first cell (readRow).
// - A quoted cell that holds a line break is refused where the text is one line of a list;
//   instructions and explanations take its lines as theirs.
// - A file whose lines are cells separated by `;` or `,` (a CSV file) gets one message
//   that tells how to save the sheet (csvProblem).
// - Texts: blanks around them (every Unicode space) do not count; no control or
//   invisible character inside; kept and compared in Unicode normalisation form C;
//   each within its length limit (zor_file.h).

namespace zor {
namespace {

// ---------------------------------------------------------------------------------------
// Keywords

using Key = ZorKeyword;

struct KeyName {
    Key key;
    const char* bulgarian;  // as the teacher writes it, and as messages name it
    const char* english;
};

constexpr KeyName kKeys[] = {
    {Key::Title, "Заглавие", "Title"},
    {Key::Instructions, "Указание", "Instructions"},
    {Key::Picture, "Картина", "Picture"},
    {Key::PictureDescription, "Описание на картината", "Picture description"},
    {Key::Explanation, "Обяснение", "Explanation"},
    {Key::WindowWidth, "Ширина на прозореца", "Window width"},
    {Key::LeftListLeft, "Отстъп на левия списък", "Left list position"},
    {Key::LeftListWidth, "Ширина на левия списък", "Left list width"},
    {Key::RightListLeft, "Отстъп на десния списък", "Right list position"},
    {Key::RightListWidth, "Ширина на десния списък", "Right list width"},
    {Key::Results, "Резултати", "Results"},
    {Key::PairsPerAttempt, "Двойки за опит", "Pairs per attempt"},
};

const KeyName* keyNamed(std::string_view candidate) {
    const std::string name = foldedText(trimBlanks(candidate));
    for (const KeyName& k : kKeys) {
        if (name == foldedText(k.bulgarian) || name == foldedText(k.english)) return &k;
    }
    return nullptr;
}

std::string quoted(std::string_view text) {
    return "„" + std::string(text) + "“";
}

std::string entryName(const KeyName& key) {
    return quoted(std::string(key.bulgarian) + ":");
}

// Layout entries: the built-in test's values, and the bounds a teacher's values must keep.
struct LayoutEntry {
    Key key;
    const char* fallback;
    int minimum;
    int maximum;
};
constexpr LayoutEntry kLayout[] = {
    {Key::WindowWidth, "11250", 3000, 30000},  {Key::LeftListLeft, "120", 0, 30000},
    {Key::LeftListWidth, "3135", 300, 30000},  {Key::RightListLeft, "3360", 0, 30000},
    {Key::RightListWidth, "5575", 300, 30000},
};

// What kind of text a limit and its message are about.
struct TextKind {
    int maxLength;
    const char* name;  // "Изразът е дълъг …"
    const char* longWord;
};
constexpr TextKind kExpression{kMaxExpressionLength, "Изразът", "дълъг"};
constexpr TextKind kTitle{kMaxTitleLength, "Заглавието", "дълго"};
constexpr TextKind kInstructionLine{kMaxInstructionLineLength, "Редът на указанието", "дълъг"};
constexpr TextKind kExplanationLine{kMaxExplanationLineLength, "Редът на обяснението", "дълъг"};
constexpr TextKind kDescription{kMaxPictureDescriptionLength, "Описанието на картината", "дълго"};
constexpr TextKind kResultsFolder{kMaxResultsFolderLength, "Пътят до папката с резултати", "дълъг"};

// ---------------------------------------------------------------------------------------
// Rows of cells

// A quoted cell may run over this many line breaks; a quote that is not closed by then is
// taken as an ordinary character.
constexpr int kMaxQuotedLineBreaks = kMaxExplanationLines;

struct Cell {
    std::string text;  // unquoted; blanks around it still there
    bool quoted = false;
    int column = 0;
    int lineBreaks = 0;  // inside a quoted cell
};

struct Row {
    std::vector<Cell> cells;
    int lines = 1;  // physical lines the row takes
};

// A test file's rows: cells end at tabs; lines end at LF or CR LF, so a CR alone is a
// character (which the reader refuses); a quoted cell past kMaxQuotedLineBreaks is not one.
constexpr SheetCellRules kRowRules{'\t', false, kMaxQuotedLineBreaks};

bool isEmptyCell(const Cell& cell) {
    return trimBlanks(cell.text).empty();
}

// The row of cells that starts at the beginning of `text` (the rest of the file): cells
// end at tabs, the row at the end of the line, unless a quoted cell holds line breaks.

Row scanRow(std::string_view text) {
    Row row;
    std::size_t pos = 0;
    for (int column = 0;; ++column) {
        Cell cell;
        cell.column = column;
        // A quote that does not make a well-formed cell is an ordinary character.
        std::optional<std::size_t> end;
        if (pos < text.size() && text[pos] == '"') {
            QuotedCell quoted = readQuotedCell(text, pos, kRowRules);
            if (quoted.end == QuotedCellEnd::Closed) {
                cell.text = std::move(quoted.text);
                cell.quoted = true;
                cell.lineBreaks = quoted.lineBreaks;
                end = quoted.next;
            }
        }
        if (!end) {
            std::size_t stop = pos;
            while (!endsCell(text, stop, kRowRules))
                ++stop;
            cell.text = std::string(text.substr(pos, stop - pos));
            end = stop;
        }
        pos = *end;
        row.lines += cell.lineBreaks;
        // A line of a 16 MiB file may hold millions of cells: past the first two, only those
        // with text or quotes are kept, and no more than a row of pairs could ever use.
        constexpr std::size_t kMaxKeptCells = 64;
        if (row.cells.size() < 2 ||
            (row.cells.size() < kMaxKeptCells && (cell.quoted || !isEmptyCell(cell))))
            row.cells.push_back(std::move(cell));
        if (pos < text.size() && text[pos] == '\t') {
            ++pos;
            continue;
        }
        return row;
    }
}

// ---------------------------------------------------------------------------------------
// Files saved as CSV

std::size_t countOf(std::string_view line, char c) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), c));
}

// More than half of the lines that could be pairs hold the same number (one or more) of
// the separator, and at least half of those lines hold no `=`: the sheet was saved as CSV. The
// first such line, or nothing.
std::optional<int> csvLine(const std::vector<std::string_view>& candidates,
                           const std::vector<int>& numbers, char separator) {
    std::map<std::size_t, std::size_t> byCount;
    for (std::string_view line : candidates) {
        if (const std::size_t n = countOf(line, separator)) ++byCount[n];
    }
    if (byCount.empty()) return std::nullopt;
    const auto common = std::max_element(byCount.begin(), byCount.end(),
                                         [](auto& a, auto& b) { return a.second < b.second; });
    if (common->second * 2 <= candidates.size()) return std::nullopt;
    std::size_t withoutEquals = 0;
    std::optional<int> first;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (countOf(candidates[i], separator) != common->first) continue;
        if (!first) first = numbers[i];
        if (candidates[i].find('=') == std::string_view::npos) ++withoutEquals;
    }
    if (withoutEquals * 2 < common->second) return std::nullopt;
    return first;
}

// ---------------------------------------------------------------------------------------
// The reader

struct Expression {
    std::string text;
    int line;
};

class Reader {
  public:
    Reader(std::vector<ZorFileProblem>& problems, PicturePaths paths)
        : problems_(problems), paths_(paths) {}

    // After a hundred problems, or once a side has passed kMaxExpressionsPerSide (the line
    // that did it is read to its end).
    bool stopped() const { return stopped_ || full_[0] || full_[1]; }
    // Reads the line at the start of `rest`; returns how many lines it took (a row with a
    // quoted line break takes several).
    int readLine(int number, std::string_view rest);
    ZorFileReading finish(std::string_view defaultTitle);

  private:
    struct Pair {
        std::string right;  // its right expression, when both sides were taken
        std::optional<int> pictureLine;
        std::optional<int> descriptionLine;
        std::vector<std::string> explanation;
    };
    // What the nearest line above was: a pictures' and explanations' owner, or not.
    enum class Last { Nothing, Pair, Unpaired };

    void problem(int line, std::string message);
    void repeated(int line, const KeyName& key, int first);
    std::optional<std::string> cleanText(int line, std::string_view text, const TextKind& kind);
    bool reportRefused(int line, std::string_view text);
    void readPlainLine(int line, std::string_view text);
    void readKeywordRow(int line, const KeyName& key, const Row& row, std::string_view restOfFirst);
    void readEntry(int line, const KeyName& key, const std::vector<std::string_view>& values);
    void readPairLine(int line, std::string_view text);
    int readRow(int line, std::string_view rest);
    void readTabRow(int line, const Row& row);
    void readPair(int line, std::string_view left, std::string_view right);
    bool addExpression(int side, int line, const std::string& text);
    Pair* ownerFor(int line, const KeyName& key);
    void readPicture(int line, const KeyName& key, std::string_view value);
    void readDescription(int line, const KeyName& key, std::string_view value);
    void readLayout(int line, const KeyName& key, std::string_view value);
    void readResults(int line, const KeyName& key, std::string_view value);
    void readPairsPerAttempt(int line, const KeyName& key, std::string_view value);
    void checkGradeable();
    void checkResults();
    void checkLayout();

    std::vector<ZorFileProblem>& problems_;
    const PicturePaths paths_;
    bool stopped_ = false;

    std::optional<Expression> title_;
    std::vector<std::string> instructions_;
    std::optional<int> tooManyInstructions_;
    std::array<std::optional<Expression>, 5> layout_;
    std::array<std::vector<Expression>, 2> paired_;
    std::array<std::vector<Expression>, 2> unpaired_;
    std::array<std::unordered_map<std::string, int>, 2> seen_;  // text -> line
    std::array<bool, 2> full_{false, false};
    std::vector<Pair> pairs_;
    std::vector<PictureReference> pictures_;
    Last last_ = Last::Nothing;
    int lastLine_ = 0;
    std::optional<Expression> resultsFolder_;
    std::optional<Expression> pairsPerAttempt_;
};

void Reader::problem(int line, std::string message) {
    if (stopped_) return;
    addProblem(problems_, line, std::move(message));
    stopped_ = !problems_.empty() && problems_.back().message == kTooManyProblems;
}

void Reader::repeated(int line, const KeyName& key, int first) {
    problem(line,
            "Редът " + entryName(key) + " се повтаря (първо на ред " + decimalText(first) + ").");
}

// A control or invisible character anywhere in the text gets its message; true if there was.
bool Reader::reportRefused(int line, std::string_view text) {
    const std::optional<char32_t> c = firstRefusedCharacter(text);
    if (!c) return false;
    if (*c == '\t') {
        problem(line,
                "Табулация вътре в текст: табулация може да стои само между левия и "
                "десния израз.");
    } else if (isControl(*c)) {
        problem(line, "Управляващ знак " + codePointName(*c) + " в текста.");
    } else {
        problem(line, "Невидим знак " + codePointName(*c) +
                          " в текста (знак за форматиране или край на ред); изтрийте го.");
    }
    return true;
}

// The text as it is kept: in normalisation form C, within its length limit.
std::optional<std::string> Reader::cleanText(int line, std::string_view text,
                                             const TextKind& kind) {
    if (reportRefused(line, text)) return std::nullopt;
    std::string normal = nfc(text);
    const std::size_t length = codePointCount(normal);
    if (length > static_cast<std::size_t>(kind.maxLength)) {
        problem(line, std::string(kind.name) + " е " + kind.longWord + " " +
                          decimalText(static_cast<long long>(length)) + " знака; най-много " +
                          decimalText(kind.maxLength) + ".");
        return std::nullopt;
    }
    return normal;
}

int Reader::readLine(int number, std::string_view rest) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) {
        // Line ends of CR alone would make the whole file one line.
        problem(number, "Знак CR без LF: запишете файла с краища на редовете LF или CR LF.");
        return 1;
    }
    const std::string_view content = trimBlanksLeft(line);
    if (content.empty() || content.front() == '#') return 1;
    if (line.find('\t') != std::string_view::npos || line.front() == '"')
        return readRow(number, rest);
    readPlainLine(number, line);
    return 1;
}

// A line without cells: a keyword line or an `=` pair.
void Reader::readPlainLine(int line, std::string_view text) {
    const std::string_view content = trimBlanksLeft(text);
    const std::size_t colon = content.find(':');
    if (colon != std::string_view::npos) {
        if (const KeyName* key = keyNamed(content.substr(0, colon))) {
            readEntry(line, *key, {content.substr(colon + 1)});
            return;
        }
    }
    readPairLine(line, text);
}

// A keyword in a row's first cell: its value is the rest of that cell or the one filled
// cell after it. Instructions and explanations take each line of a quoted cell as one
// line of their text; other entries are one line.
void Reader::readKeywordRow(int line, const KeyName& key, const Row& row,
                            std::string_view restOfFirst) {
    std::vector<std::string_view> filled;
    if (!trimBlanks(restOfFirst).empty()) filled.push_back(restOfFirst);
    for (std::size_t i = 1; i < row.cells.size(); ++i) {
        if (!isEmptyCell(row.cells[i])) filled.push_back(row.cells[i].text);
    }
    if (filled.size() > 1) {
        reportRefused(line, "\t");
        return;
    }
    if (filled.empty()) {
        readEntry(line, key, {std::string_view{}});
        return;
    }
    std::vector<std::string_view> values;
    for (std::string_view text = filled.front();;) {
        const std::size_t end = text.find('\n');
        values.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (values.size() > 1 && key.key != Key::Instructions && key.key != Key::Explanation) {
        problem(line, "Клетката след " + entryName(key) +
                          " е в кавички и продължава на нов ред (редове " + decimalText(line) +
                          "–" + decimalText(line + row.lines - 1) +
                          "); тук текстът е само на един ред.");
        return;
    }
    readEntry(line, key, values);
}

void Reader::readEntry(int line, const KeyName& key, const std::vector<std::string_view>& values) {
    switch (key.key) {
        case Key::Title: {
            if (title_) {
                repeated(line, key, title_->line);
                return;
            }
            const std::string_view text = trimBlanks(values.front());
            if (text.empty()) {
                problem(line, "Заглавието е празно.");
            } else if (auto clean = cleanText(line, text, kTitle)) {
                title_ = Expression{std::move(*clean), line};
            }
            return;
        }
        case Key::Instructions:
            for (std::string_view value : values) {
                if (instructions_.size() >= static_cast<std::size_t>(kMaxInstructionLines)) {
                    if (!tooManyInstructions_) {
                        tooManyInstructions_ = line;
                        problem(line, "Повече от " + decimalText(kMaxInstructionLines) + " реда " +
                                          entryName(key) + ".");
                    }
                    return;
                }
                // Blanks at the end of an instruction line are kept: the text box shows them.
                if (auto clean = cleanText(line, trimBlanksLeft(value), kInstructionLine))
                    instructions_.push_back(std::move(*clean));
            }
            return;
        case Key::Picture:
            readPicture(line, key, values.front());
            return;
        case Key::PictureDescription:
            readDescription(line, key, values.front());
            return;
        case Key::Explanation: {
            Pair* pair = ownerFor(line, key);
            if (!pair) return;
            for (std::string_view value : values) {
                if (pair->explanation.size() >= static_cast<std::size_t>(kMaxExplanationLines)) {
                    problem(line, "Повече от " + decimalText(kMaxExplanationLines) + " реда " +
                                      entryName(key) + " за една двойка.");
                    return;
                }
                if (auto clean = cleanText(line, trimBlanks(value), kExplanationLine))
                    pair->explanation.push_back(std::move(*clean));
            }
            return;
        }
        case Key::Results:
            readResults(line, key, values.front());
            return;
        case Key::PairsPerAttempt:
            readPairsPerAttempt(line, key, values.front());
            return;
        default:
            readLayout(line, key, values.front());
    }
}

// The folder is only named here: whether it can be written is known in the classroom, not
// where the teacher checks the file (a share may be mounted only there).
void Reader::readResults(int line, const KeyName& key, std::string_view value) {
    if (resultsFolder_) {
        repeated(line, key, resultsFolder_->line);
        return;
    }
    const std::string_view text = trimBlanks(value);
    if (text.empty()) {
        problem(line, "След " + entryName(key) + " липсва папката, в която да се пишат.");
    } else if (auto clean = cleanText(line, text, kResultsFolder)) {
        resultsFolder_ = Expression{std::move(*clean), line};
    }
}

void Reader::readPairsPerAttempt(int line, const KeyName& key, std::string_view value) {
    if (pairsPerAttempt_) {
        repeated(line, key, pairsPerAttempt_->line);
        return;
    }
    const std::string_view text = trimBlanks(value);
    const bool digits =
        !text.empty() && text.size() <= 5 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto number = digits ? static_cast<long long>(numericValue(text)) : 0LL;
    if (number < 1 || number > kMaxExpressionsPerSide) {
        problem(line, entryName(key) + " трябва да е цяло число от 1 до " +
                          decimalText(kMaxExpressionsPerSide) + ".");
        return;
    }
    pairsPerAttempt_ = Expression{decimalText(number), line};
}

// Pairs per attempt is a rule of the results: a file without a results folder behaves as
// it always did. Whether the number suits the pairs is the results' own rule, checked by
// the loader.
void Reader::checkResults() {
    if (pairsPerAttempt_ && !resultsFolder_) {
        problem(pairsPerAttempt_->line, "„Двойки за опит:“ има смисъл само заедно с " +
                                            quoted("Резултати:") +
                                            ": само тогава всеки опит се записва.");
    }
}

// Pictures and explanations belong to the pair on the nearest pair line above.
Reader::Pair* Reader::ownerFor(int line, const KeyName& key) {
    switch (last_) {
        case Last::Pair:
            return &pairs_.back();
        case Last::Unpaired:
            problem(line, entryName(key) + " се отнася до израза без двойка на ред " +
                              decimalText(lastLine_) +
                              "; картина и обяснение може да има само двойка.");
            return nullptr;
        case Last::Nothing:
            break;
    }
    problem(line, entryName(key) + " трябва да стои под двойката, за която се отнася.");
    return nullptr;
}

void Reader::readPicture(int line, const KeyName& key, std::string_view value) {
    Pair* pair = ownerFor(line, key);
    const std::string_view path = trimBlanks(value);
    if (!pair) return;
    if (path.empty()) {
        problem(line, "След " + entryName(key) + " липсва името на файла.");
    } else if (path.front() == ':' || (paths_ == PicturePaths::RelativeToFile &&
                                       (path.front() == '/' || path.front() == '\\' ||
                                        (path.size() > 1 && path[1] == ':')))) {
        // A leading ':' names one of the program's own built-in pictures.
        problem(line, "Пътят до картината трябва да е относителен спрямо файла на теста: " +
                          quoted(path) + ".");
    } else if (pair->pictureLine) {
        problem(line, "Двойката вече има картина (ред " + decimalText(*pair->pictureLine) + ").");
    } else if (!reportRefused(line, path)) {
        pair->pictureLine = line;
        pictures_.push_back({static_cast<int>(pairs_.size()), line, std::string(path), {}});
    }
}

void Reader::readDescription(int line, const KeyName& key, std::string_view value) {
    Pair* pair = ownerFor(line, key);
    if (!pair) return;
    const std::string_view text = trimBlanks(value);
    if (!pair->pictureLine) {
        problem(line, entryName(key) + " трябва да стои под " + quoted("Картина:") +
                          " на двойката, чиято картина описва.");
    } else if (pair->descriptionLine) {
        problem(line,
                "Картината вече има описание (ред " + decimalText(*pair->descriptionLine) + ").");
    } else if (text.empty()) {
        problem(line, "Описанието на картината е празно.");
    } else if (auto clean = cleanText(line, text, kDescription)) {
        pair->descriptionLine = line;
        // A screen reader reads the description to the learner before the pair is answered.
        if (containsWords(*clean, pair->right))
            problem(line, "Описанието на картината назовава десния израз на двойката, " +
                              quoted(pair->right) +
                              ": ученик с екранен четец ще го чуе, преди да отговори.");
        pictures_.back().description = std::move(*clean);
    }
}

void Reader::readPairLine(int line, std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        if (!reportRefused(line, text)) {
            problem(line, "Редът не е двойка " + quoted("ляв израз = десен израз") +
                              " и не започва с позната дума като " + quoted("Заглавие:") + ".");
        }
        return;
    }
    readPair(line, text.substr(0, equals), text.substr(equals + 1));
}

// A line with a tab, or one that starts with a quote: a row of cells, unless the quote
// opens no cell and the line has no tab.
int Reader::readRow(int line, std::string_view rest) {
    const Row row = scanRow(rest);
    const Cell& first = row.cells.front();
    if (row.cells.size() == 1 && !first.quoted) {
        readPlainLine(line, first.text);
        return 1;
    }
    // A note or a keyword in the first cell, quoted as a sheet may write every cell.
    const std::string_view firstText = trimBlanksLeft(first.text);
    if (!firstText.empty() && firstText.front() == '#') return row.lines;
    if (const std::size_t colon = firstText.find(':'); colon != std::string_view::npos) {
        if (const KeyName* key = keyNamed(firstText.substr(0, colon))) {
            readKeywordRow(line, *key, row, firstText.substr(colon + 1));
            return row.lines;
        }
    }
    std::size_t filled = 0;
    for (const Cell& cell : row.cells)
        filled += isEmptyCell(cell) ? 0 : 1;
    if (row.lines > 1) {
        const auto broken = std::find_if(row.cells.begin(), row.cells.end(),
                                         [](const Cell& c) { return c.lineBreaks > 0; });
        const std::string_view firstLine =
            std::string_view(broken->text).substr(0, broken->text.find('\n'));
        problem(line, "Клетката " + quoted(std::string(trimBlanks(firstLine)) + "…") +
                          " е в кавички и продължава на нов ред (редове " + decimalText(line) +
                          "–" + decimalText(line + row.lines - 1) +
                          "): изразът е един ред от списък. Махнете новия ред от клетката.");
        // Numbered as the row would be, so later lines keep their pairs.
        if (filled >= 2) {
            pairs_.emplace_back();
            last_ = Last::Pair;
        } else {
            last_ = Last::Unpaired;
        }
        lastLine_ = line;
        return row.lines;
    }
    if (row.cells.size() == 1) {
        // A quoted line alone, without a tab: as written, quotes and all.
        std::string_view text = rest.substr(0, rest.find('\n'));
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        readPlainLine(line, text);
    } else {
        readTabRow(line, row);
    }
    return 1;
}

// A row of cells on one line. Without quoted cells, a line that the teacher wrote with `=`
// and tabs reads as the `=` pair: one filled cell that holds `=` (a stray tab), a cell that
// is `=` alone, or two cells where the `=` touches the tab between them.
void Reader::readTabRow(int line, const Row& row) {
    std::vector<const Cell*> filled;
    bool anyQuoted = false;
    for (const Cell& cell : row.cells) {
        anyQuoted = anyQuoted || cell.quoted;
        if (!isEmptyCell(cell)) filled.push_back(&cell);
    }
    const auto tooMany = [&] { reportRefused(line, "\t"); };
    if (!anyQuoted) {
        if (filled.size() == 1 && filled.front()->text.find('=') != std::string::npos) {
            readPairLine(line, filled.front()->text);
            return;
        }
        const auto equalsCell = std::find_if(
            filled.begin(), filled.end(), [](const Cell* c) { return trimBlanks(c->text) == "="; });
        if (equalsCell != filled.end()) {
            const auto before = equalsCell - filled.begin();
            const auto after = filled.end() - equalsCell - 1;
            if (before > 1 || after > 1) return tooMany();
            readPair(line, before ? filled.front()->text : std::string_view{},
                     after ? filled.back()->text : std::string_view{});
            return;
        }
        if (filled.size() == 2) {
            std::string_view left = trimBlanks(filled[0]->text);
            std::string_view right = trimBlanks(filled[1]->text);
            if (left.ends_with('=')) {
                left.remove_suffix(1);
                readPair(line, left, right);
                return;
            }
            if (right.starts_with('=')) {
                right.remove_prefix(1);
                readPair(line, left, right);
                return;
            }
        }
    }
    if (filled.size() > 2) return tooMany();
    if (filled.size() == 2) {
        readPair(line, filled[0]->text, filled[1]->text);
    } else if (filled.size() == 1) {
        const bool left = filled.front()->column == 0;
        readPair(line, left ? filled.front()->text : std::string_view{},
                 left ? std::string_view{} : filled.front()->text);
    }
    // A row of empty cells is an empty row of the sheet: a blank line.
}

void Reader::readPair(int line, std::string_view leftText, std::string_view rightText) {
    leftText = trimBlanks(leftText);
    rightText = trimBlanks(rightText);
    if (leftText.empty() && rightText.empty()) {
        problem(line, "Празен израз: и левият, и десният израз липсват.");
        return;
    }
    std::optional<std::string> left;
    std::optional<std::string> right;
    if (!leftText.empty()) left = cleanText(line, leftText, kExpression);
    if (!rightText.empty()) right = cleanText(line, rightText, kExpression);
    const bool hasLeft = left && addExpression(0, line, *left);
    const bool hasRight = right && addExpression(1, line, *right);
    if (!leftText.empty() && !rightText.empty()) {
        // Numbered even when a side was refused, so later lines keep their pairs.
        std::string taken = hasLeft && hasRight ? *right : std::string();
        if (hasLeft && hasRight) {
            paired_[0].push_back({std::move(*left), line});
            paired_[1].push_back({std::move(*right), line});
        }
        pairs_.emplace_back();
        pairs_.back().right = std::move(taken);
        last_ = Last::Pair;
    } else {
        if (hasLeft) unpaired_[0].push_back({std::move(*left), line});
        if (hasRight) unpaired_[1].push_back({std::move(*right), line});
        last_ = Last::Unpaired;
    }
    lastLine_ = line;
}

// Checks one expression against the rules of its side; true when it may be added.
bool Reader::addExpression(int side, int line, const std::string& text) {
    const auto s = static_cast<std::size_t>(side);
    const char* list = side == 0 ? "левия" : "десния";
    if (const auto at = seen_[s].find(text); at != seen_[s].end()) {
        problem(line, "Изразът " + quoted(text) + " вече е в " + list + " списък (ред " +
                          decimalText(at->second) + ").");
        return false;
    }
    if (seen_[s].size() >= static_cast<std::size_t>(kMaxExpressionsPerSide)) {
        if (!full_[s]) {
            problem(line, std::string("Повече от ") + decimalText(kMaxExpressionsPerSide) +
                              " израза в " + list + " списък.");
        }
        full_[s] = true;
        return false;
    }
    seen_[s].emplace(text, line);
    return true;
}

void Reader::readLayout(int line, const KeyName& key, std::string_view value) {
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        const LayoutEntry& entry = kLayout[i];
        if (entry.key != key.key) continue;
        if (layout_[i]) {
            repeated(line, key, layout_[i]->line);
            return;
        }
        const std::string_view text = trimBlanks(value);
        const bool digits =
            !text.empty() && text.size() <= 6 &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int number = digits ? static_cast<int>(numericValue(text)) : -1;
        if (number < entry.minimum || number > entry.maximum) {
            problem(line, quoted(key.bulgarian) + " трябва да е цяло число от " +
                              decimalText(entry.minimum) + " до " + decimalText(entry.maximum) +
                              " (в туипове: 15 туипа са една точка на екрана).");
            return;
        }
        layout_[i] = Expression{decimalText(number), line};
        return;
    }
}

// "Оцени" is enabled once the answers number three times the right rows left, so right
// expressions without a partner can be at most a third of the pairs: with more, the
// test could never be graded.
// Counted over the pair lines as written, so that a pair refused for another reason does
// not bring a second message.
void Reader::checkGradeable() {
    const std::size_t allowed = pairs_.size() / 3;
    const std::vector<Expression>& extra = unpaired_[1];
    if (extra.size() <= allowed || !unpaired_[0].empty()) return;
    problem(extra[allowed].line, "Твърде много изрази без двойка вдясно: при " +
                                     decimalText(static_cast<long long>(pairs_.size())) +
                                     " двойки може да има най-много " + decimalText(allowed) +
                                     ", иначе бутонът „Оцени“ никога няма да се включи.");
}

// Each list must fit inside the window.
void Reader::checkLayout() {
    const auto value = [&](std::size_t i) {
        return static_cast<int>(numericValue(layout_[i] ? layout_[i]->text : kLayout[i].fallback));
    };
    const auto lineOf = [&](std::size_t a, std::size_t b) {
        for (std::size_t i : {b, a, std::size_t{0}}) {
            if (layout_[i]) return layout_[i]->line;
        }
        return 1;
    };
    const int window = value(0);
    const char* names[] = {"Левият", "Десният"};
    for (std::size_t side = 0; side < 2; ++side) {
        const std::size_t left = 1 + 2 * side;
        const std::size_t width = left + 1;
        if (value(left) + value(width) > window) {
            problem(lineOf(left, width),
                    std::string(names[side]) + " списък не се побира в прозореца: отстъп " +
                        decimalText(value(left)) + " + ширина " + decimalText(value(width)) +
                        " е повече от ширината на прозореца " + decimalText(window) + ".");
        }
    }
}

ZorFileReading Reader::finish(std::string_view defaultTitle) {
    ZorFileReading reading;
    if (!stopped_) {
        if (pairs_.empty())
            problem(1,
                    "Във файла няма нито една двойка " + quoted("ляв израз = десен израз") + ".");
        if (!unpaired_[0].empty() && !unpaired_[1].empty()) {
            const int line = std::max(unpaired_[0].front().line, unpaired_[1].front().line);
            problem(line,
                    "Изрази без двойка може да има само в единия списък; тук има и в "
                    "левия (ред " +
                        decimalText(unpaired_[0].front().line) + "), и в десния (ред " +
                        decimalText(unpaired_[1].front().line) + ").");
        }
        checkGradeable();
        checkLayout();
        checkResults();
    }
    reading.pictures = std::move(pictures_);
    if (resultsFolder_) {
        ResultsRequest request;
        request.folder = resultsFolder_->text;
        request.line = resultsFolder_->line;
        if (pairsPerAttempt_) {
            request.pairsPerAttempt = static_cast<int>(numericValue(pairsPerAttempt_->text));
            request.pairsPerAttemptLine = pairsPerAttempt_->line;
        }
        reading.results = std::move(request);
    }
    if (!problems_.empty()) return reading;

    ContentSet& set = reading.content;
    for (std::size_t side = 0; side < 2; ++side) {
        std::vector<std::string> items;
        for (const auto* group : {&paired_[side], &unpaired_[side]}) {
            for (const Expression& e : *group)
                items.push_back(e.text);
        }
        set.Danni[side] = ContentList(std::move(items));
    }
    std::vector<std::string> layout{title_ ? title_->text : std::string(defaultTitle)};
    for (std::size_t i = 0; i < layout_.size(); ++i)
        layout.push_back(layout_[i] ? layout_[i]->text : kLayout[i].fallback);
    set.Danni[3] = ContentList(std::move(layout));

    std::vector<std::string> flags{"Ima li obqsneniq"};
    set.Otgowor.emplace_back();
    for (Pair& pair : pairs_) {
        flags.push_back(pair.explanation.empty() ? "0" : "1");
        set.Otgowor.emplace_back(std::move(pair.explanation));
    }
    set.Otgowor.front() = ContentList(std::move(flags));
    for (const std::string& line : instructions_)
        set.Ukazanie += line + "\r\n";
    return reading;
}

// ---------------------------------------------------------------------------------------
// Whole files

std::string decodingMessage(DecodingFault fault) {
    switch (fault) {
        case DecodingFault::BrokenUtf8:
            return "Файлът е в UTF-8, но на този ред има непълен или невалиден знак; запишете "
                   "го отново в UTF-8.";
        case DecodingFault::BrokenUtf16:
            return "Файлът е в UTF-16, но на този ред има половин знак (сурогат без двойка); "
                   "запишете го отново.";
        case DecodingFault::OddUtf16Length:
            return "Файлът е в UTF-16, но завършва с половин знак (нечетен брой байтове); "
                   "запишете го отново.";
        case DecodingFault::Utf16WithoutMark:
            return "Файлът изглежда записан в UTF-16 без знак за реда на байтовете (BOM); "
                   "запишете го в UTF-8 или в UTF-16 с BOM.";
        case DecodingFault::NotWindows1251:
            return "Байтът 0x98 не е знак от кодировката Windows-1251.";
        case DecodingFault::None:
            break;
    }
    return {};
}

// The lines that could be pairs: neither blank nor a note nor a keyword line.
std::optional<ZorFileProblem> csvProblem(std::string_view text) {
    std::vector<std::string_view> candidates;
    std::vector<int> numbers;
    int number = 1;
    for (std::string_view rest = text; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // A sheet saved with tabs is read as rows; only a file without them is a CSV file.
        if (line.find('\t') != std::string_view::npos) return std::nullopt;
        const std::string_view content = trimBlanksLeft(line);
        if (content.empty() || content.front() == '#') continue;
        const std::size_t colon = content.find(':');
        if (colon != std::string_view::npos && keyNamed(content.substr(0, colon))) continue;
        candidates.push_back(line);
        numbers.push_back(number);
    }
    for (const char separator : {';', ','}) {
        if (const std::optional<int> line = csvLine(candidates, numbers, separator)) {
            const std::string mark = quoted(std::string(1, separator));
            return ZorFileProblem{
                *line, "Редовете изглеждат като таблица, записана като CSV с разделител " + mark +
                           ": двойката е " + quoted("ляв израз = десен израз") +
                           " или две клетки, разделени с табулация. Запишете таблицата като " +
                           quoted("Текст CSV") + " с разделител на полетата " +
                           quoted("табулация") + " или като текст в Unicode (UTF-16)."};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ZorKeyword> zorKeywordNamed(std::string_view name) {
    const KeyName* key = keyNamed(name);
    return key ? std::optional(key->key) : std::nullopt;
}

LayoutRange layoutRange(std::size_t entry) {
    return {kLayout[entry].minimum, kLayout[entry].maximum};
}

bool startsWithKeyword(std::string_view text) {
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && keyNamed(text.substr(0, colon)) != nullptr;
}

void addProblem(std::vector<ZorFileProblem>& problems, int line, std::string message) {
    std::optional<int> capLine;
    if (!problems.empty() && problems.back().message == kTooManyProblems) {
        capLine = problems.back().line;
        problems.pop_back();
    }
    const auto at = std::upper_bound(problems.begin(), problems.end(), line,
                                     [](int l, const ZorFileProblem& p) { return l < p.line; });
    problems.insert(at, ZorFileProblem{line, std::move(message)});
    // Room for the closing line: the problem of the last line makes way for it.
    if (problems.size() >= static_cast<std::size_t>(kMaxProblems)) {
        const int dropped = problems.back().line;
        capLine = capLine ? std::min(*capLine, dropped) : dropped;
        problems.pop_back();
    }
    if (capLine) problems.push_back({*capLine, kTooManyProblems});
}

ZorFileReading readZorFile(std::string_view bytes, std::string_view defaultTitle,
                           PicturePaths paths) {
    std::vector<ZorFileProblem> problems;
    if (bytes.size() > kMaxZorFileBytes) {
        addProblem(problems, 1, "Файлът е по-голям от 16 MiB.");
        return ZorFileReading{{}, {}, std::move(problems), {}};
    }
    if (const std::optional<SheetArchive> sheet = sheetArchiveOf(bytes)) {
        addProblem(problems, 1,
                   "Файлът е таблица във формат " + sheetArchiveName(*sheet) +
                       ", а не текст. В програмата за таблици изберете „Запиши като“ и "
                       "запишете таблицата като „Текст CSV“ с разделител на полетата "
                       "„табулация“ или като текст в Unicode (UTF-16); CSV в UTF-8 се внася и "
                       "със „zor-test --import“.");
        return ZorFileReading{{}, {}, std::move(problems), {}};
    }
    const DecodedText decoded = decodeText(bytes);
    if (decoded.fault != DecodingFault::None) {
        addProblem(problems, decoded.faultLine, decodingMessage(decoded.fault));
        return ZorFileReading{{}, {}, std::move(problems), {}};
    }
    if (std::optional<ZorFileProblem> csv = csvProblem(decoded.text)) {
        problems.push_back(std::move(*csv));
        return ZorFileReading{{}, {}, std::move(problems), {}};
    }

    Reader reader(problems, paths);
    std::string_view rest = decoded.text;
    for (int number = 1; !rest.empty() && !reader.stopped();) {
        const int lines = reader.readLine(number, rest);
        for (int i = 0; i < lines && !rest.empty(); ++i) {
            const std::size_t end = rest.find('\n');
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        }
        number += lines;
    }
    ZorFileReading reading = reader.finish(defaultTitle);
    reading.problems = std::move(problems);
    return reading;
}

}  // namespace zor
