#include "content/zor_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "content/numeric.h"

namespace zor {
namespace {

// ---------------------------------------------------------------------------------------
// Encodings

// Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98 is not a character.
constexpr std::array<char16_t, 64> kWindows1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence of two or more bytes at pos, or 0 (overlong
// forms, surrogates and values above U+10FFFF are not well-formed).
std::size_t multiByteLength(std::string_view s, std::size_t pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = at(pos);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (pos + length > s.size()) return 0;
    if (at(pos + 1) < low || at(pos + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(pos + i) < 0x80 || at(pos + i) > 0xBF) return 0;
    }
    return length;
}

int lineAt(std::string_view bytes, std::size_t offset) {
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

struct Utf8Scan {
    std::size_t wellFormed = 0;  // sequences of two or more bytes
    std::size_t malformed = 0;
    std::size_t firstMalformed = 0;
};

Utf8Scan scanUtf8(std::string_view s) {
    Utf8Scan scan;
    for (std::size_t pos = 0; pos < s.size();) {
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
        } else if (const std::size_t length = multiByteLength(s, pos)) {
            ++scan.wellFormed;
            pos += length;
        } else {
            if (scan.malformed++ == 0) scan.firstMalformed = pos;
            ++pos;
        }
    }
    return scan;
}

// ---------------------------------------------------------------------------------------
// Texts

bool isBlank(char c) {
    return c == ' ';
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trimLeft(s);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The first control character of a UTF-8 text (C0, NUL included, DEL or C1), if any.
std::optional<char32_t> firstControl(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return c;
        if (c == 0xC2 && i + 1 < s.size()) {
            const auto next = static_cast<unsigned char>(s[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return next;
        }
    }
    return std::nullopt;
}

std::string hex4(char32_t c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(c >> shift) & 0xF];
    return out;
}

// Lower case of Latin and Cyrillic capitals, enough to match the keywords.
std::string folded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c + 0x20);
        } else if ((c == 0xD0) && i + 1 < s.size()) {
            // U+0410..U+042F (А..Я) are D0 90..D0 AF; their lower case is U+0430..U+044F.
            const auto next = static_cast<unsigned char>(s[i + 1]);
            char32_t cp = 0x400 + (next & 0x3F);
            if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;
            appendUtf8(out, cp);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Keywords

enum class Key {
    Title,
    Instructions,
    Picture,
    Explanation,
    WindowWidth,
    LeftListLeft,
    LeftListWidth,
    RightListLeft,
    RightListWidth,
};

struct KeyName {
    Key key;
    const char* bulgarian;  // as the teacher writes it, and as messages name it
    const char* english;
};

constexpr KeyName kKeys[] = {
    {Key::Title, "Заглавие", "Title"},
    {Key::Instructions, "Указание", "Instructions"},
    {Key::Picture, "Картина", "Picture"},
    {Key::Explanation, "Обяснение", "Explanation"},
    {Key::WindowWidth, "Ширина на прозореца", "Window width"},
    {Key::LeftListLeft, "Отстъп на левия списък", "Left list position"},
    {Key::LeftListWidth, "Ширина на левия списък", "Left list width"},
    {Key::RightListLeft, "Отстъп на десния списък", "Right list position"},
    {Key::RightListWidth, "Ширина на десния списък", "Right list width"},
};

const KeyName* keyNamed(std::string_view candidate) {
    const std::string name = folded(trim(candidate));
    for (const KeyName& k : kKeys) {
        if (name == folded(k.bulgarian) || name == folded(k.english)) return &k;
    }
    return nullptr;
}

std::string quoted(std::string_view text) {
    return "„" + std::string(text) + "“";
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

// ---------------------------------------------------------------------------------------
// The reader

struct Expression {
    std::string text;
    int line;
};

class Reader {
  public:
    explicit Reader(std::vector<ZorFileProblem>& problems) : problems_(problems) {}

    void readLine(int number, std::string_view line);
    ZorFileReading finish(std::string_view defaultTitle);

  private:
    struct Pair {
        std::optional<int> pictureLine;
        std::vector<std::string> explanation;
    };
    // What the nearest line above was: a pictures' and explanations' owner, or not.
    enum class Last { Nothing, Pair, Unpaired };

    void problem(int line, std::string message);
    void repeated(int line, const KeyName& key, int first);
    bool textIsClean(int line, std::string_view text);
    void readEntry(int line, const KeyName& key, std::string_view value);
    void readPairLine(int line, std::string_view text);
    bool addExpression(int side, int line, std::string_view text);
    Pair* ownerFor(int line, const KeyName& key);
    void readLayout(int line, const KeyName& key, std::string_view value);
    void checkGradeable();
    void checkLayout();

    std::vector<ZorFileProblem>& problems_;
    bool stopped_ = false;

    std::optional<Expression> title_;
    std::vector<std::string> instructions_;
    std::array<std::optional<Expression>, 5> layout_;
    std::array<std::vector<Expression>, 2> paired_;
    std::array<std::vector<Expression>, 2> unpaired_;
    std::array<std::unordered_map<std::string, int>, 2> seen_;  // text -> line
    std::array<bool, 2> full_{false, false};
    std::vector<Pair> pairs_;
    std::vector<PictureReference> pictures_;
    Last last_ = Last::Nothing;
    int lastLine_ = 0;
};

void Reader::problem(int line, std::string message) {
    if (stopped_) return;
    if (problems_.size() + 1 >= static_cast<std::size_t>(kMaxProblems)) {
        addProblem(problems_, line, "Твърде много грешки; проверката спира тук.");
        stopped_ = true;
        return;
    }
    addProblem(problems_, line, std::move(message));
}

void Reader::repeated(int line, const KeyName& key, int first) {
    problem(line, "Редът " + quoted(std::string(key.bulgarian) + ":") +
                      " се повтаря (първо на ред " + decimalText(first) + ").");
}

bool Reader::textIsClean(int line, std::string_view text) {
    const std::optional<char32_t> c = firstControl(text);
    if (!c) return true;
    if (*c == '\t') {
        problem(line,
                "Табулация вътре в текст: табулация може да стои само между левия и "
                "десния израз.");
    } else {
        problem(line, "Управляващ знак " + hex4(*c) + " в текста.");
    }
    return false;
}

void Reader::readLine(int number, std::string_view line) {
    if (stopped_) return;
    if (line.find('\r') != std::string_view::npos) {
        // Line ends of CR alone would make the whole file one line.
        problem(number, "Знак CR без LF: запишете файла с краища на редовете LF или CR LF.");
        return;
    }
    const std::string_view content = trimLeft(line);
    if (content.empty() || content.front() == '#') return;
    const std::size_t colon = content.find(':');
    if (colon != std::string_view::npos) {
        if (const KeyName* key = keyNamed(content.substr(0, colon))) {
            readEntry(number, *key, content.substr(colon + 1));
            return;
        }
    }
    readPairLine(number, line);
}

void Reader::readEntry(int line, const KeyName& key, std::string_view value) {
    switch (key.key) {
        case Key::Title: {
            if (title_) {
                repeated(line, key, title_->line);
                return;
            }
            const std::string_view text = trim(value);
            if (text.empty()) {
                problem(line, "Заглавието е празно.");
            } else if (textIsClean(line, text)) {
                title_ = Expression{std::string(text), line};
            }
            return;
        }
        case Key::Instructions: {
            // Blanks at the end of an instruction line are kept: the text box shows them.
            const std::string_view text = trimLeft(value);
            if (textIsClean(line, text)) instructions_.emplace_back(text);
            return;
        }
        case Key::Picture: {
            Pair* pair = ownerFor(line, key);
            const std::string_view path = trim(value);
            if (!pair) return;
            if (path.empty()) {
                problem(line, "След " + quoted("Картина:") + " липсва името на файла.");
            } else if (path.front() == '/' || path.front() == '\\' ||
                       (path.size() > 1 && path[1] == ':')) {
                problem(line, "Пътят до картината трябва да е относителен спрямо файла на теста: " +
                                  quoted(path) + ".");
            } else if (pair->pictureLine) {
                problem(line,
                        "Двойката вече има картина (ред " + decimalText(*pair->pictureLine) + ").");
            } else if (textIsClean(line, path)) {
                pair->pictureLine = line;
                pictures_.push_back({static_cast<int>(pairs_.size()), line, std::string(path)});
            }
            return;
        }
        case Key::Explanation: {
            Pair* pair = ownerFor(line, key);
            const std::string_view text = trim(value);
            if (pair && textIsClean(line, text)) pair->explanation.emplace_back(text);
            return;
        }
        default:
            readLayout(line, key, value);
    }
}

// Pictures and explanations belong to the pair on the nearest pair line above.
Reader::Pair* Reader::ownerFor(int line, const KeyName& key) {
    const std::string entry = quoted(std::string(key.bulgarian) + ":");
    switch (last_) {
        case Last::Pair:
            return &pairs_.back();
        case Last::Unpaired:
            problem(line, entry + " се отнася до израза без двойка на ред " +
                              decimalText(lastLine_) +
                              "; картина и обяснение може да има само двойка.");
            return nullptr;
        case Last::Nothing:
            break;
    }
    problem(line, entry + " трябва да стои под двойката, за която се отнася.");
    return nullptr;
}

void Reader::readPairLine(int line, std::string_view text) {
    std::string_view left;
    std::string_view right;
    if (const std::size_t tab = text.find('\t'); tab != std::string_view::npos) {
        // A row copied from a spreadsheet: two cells, maybe followed by empty ones.
        left = text.substr(0, tab);
        right = text.substr(tab + 1);
        while (!right.empty() && (right.back() == '\t' || isBlank(right.back())))
            right.remove_suffix(1);
    } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
        left = text.substr(0, equals);
        right = text.substr(equals + 1);
    } else {
        problem(line, "Редът не е двойка " + quoted("ляв израз = десен израз") +
                          " и не започва с позната дума като " + quoted("Заглавие:") + ".");
        return;
    }
    left = trim(left);
    right = trim(right);
    if (left.empty() && right.empty()) {
        problem(line, "Празен израз: и левият, и десният израз липсват.");
        return;
    }
    const bool hasLeft = !left.empty() && addExpression(0, line, left);
    const bool hasRight = !right.empty() && addExpression(1, line, right);
    if (!left.empty() && !right.empty()) {
        // Numbered even when a side was refused, so later lines keep their pairs.
        if (hasLeft && hasRight) {
            paired_[0].push_back({std::string(left), line});
            paired_[1].push_back({std::string(right), line});
        }
        pairs_.emplace_back();
        last_ = Last::Pair;
    } else {
        const int side = left.empty() ? 1 : 0;
        if (hasLeft || hasRight)
            unpaired_[static_cast<std::size_t>(side)].push_back(
                {std::string(side == 0 ? left : right), line});
        last_ = Last::Unpaired;
    }
    lastLine_ = line;
}

// Checks one expression against the rules of its side; true when it may be added.
bool Reader::addExpression(int side, int line, std::string_view text) {
    const auto s = static_cast<std::size_t>(side);
    const char* list = side == 0 ? "левия" : "десния";
    if (!textIsClean(line, text)) return false;
    const auto [at, inserted] = seen_[s].try_emplace(std::string(text), line);
    if (!inserted) {
        problem(line, "Изразът " + quoted(text) + " вече е в " + list + " списък (ред " +
                          decimalText(at->second) + ").");
        return false;
    }
    if (seen_[s].size() > static_cast<std::size_t>(kMaxExpressionsPerSide)) {
        if (!full_[s]) {
            problem(line, std::string("Повече от ") + decimalText(kMaxExpressionsPerSide) +
                              " израза в " + list + " списък.");
        }
        full_[s] = true;
        return false;
    }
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
        const std::string_view text = trim(value);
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
void Reader::checkGradeable() {
    const std::size_t allowed = paired_[1].size() / 3;
    const std::vector<Expression>& extra = unpaired_[1];
    if (extra.size() <= allowed || !unpaired_[0].empty()) return;
    problem(extra[allowed].line, "Твърде много изрази без двойка вдясно: при " +
                                     decimalText(paired_[1].size()) +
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
    }
    reading.pictures = std::move(pictures_);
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

}  // namespace

void addProblem(std::vector<ZorFileProblem>& problems, int line, std::string message) {
    // The list is full at kMaxProblems, its last entry saying so.
    const auto cap = static_cast<std::size_t>(kMaxProblems);
    if (problems.size() >= cap) return;
    if (problems.size() + 1 == cap) message = "Твърде много грешки; проверката спира тук.";
    const auto at = std::upper_bound(problems.begin(), problems.end(), line,
                                     [](int l, const ZorFileProblem& p) { return l < p.line; });
    problems.insert(at, ZorFileProblem{line, std::move(message)});
}

std::string decodeZorFileText(std::string_view bytes, std::vector<ZorFileProblem>& problems) {
    const bool marked = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    const std::string_view body = marked ? bytes.substr(kByteOrderMark.size()) : bytes;
    const Utf8Scan scan = scanUtf8(body);
    if (scan.malformed == 0) return std::string(body);
    // Windows-1251 Cyrillic is almost never well-formed UTF-8, so a file that is mostly
    // UTF-8 is a damaged UTF-8 file, not a Windows-1251 one.
    if (marked || scan.wellFormed > scan.malformed) {
        addProblem(problems, lineAt(body, scan.firstMalformed),
                   "Файлът е в UTF-8, но на този ред има непълен или невалиден знак; "
                   "запишете го отново в UTF-8.");
        return {};
    }
    std::string text;
    text.reserve(body.size() * 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto byte = static_cast<unsigned char>(body[i]);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else if (byte >= 0xC0) {
            appendUtf8(text, 0x0410 + (byte - 0xC0));
        } else if (const char16_t c = kWindows1251High[byte - 0x80]) {
            appendUtf8(text, c);
        } else {
            addProblem(problems, lineAt(body, i),
                       "Байтът 0x98 не е знак от кодировката Windows-1251.");
            return {};
        }
    }
    return text;
}

ZorFileReading readZorFile(std::string_view bytes, std::string_view defaultTitle) {
    std::vector<ZorFileProblem> problems;
    if (bytes.size() > kMaxZorFileBytes) {
        addProblem(problems, 1, "Файлът е по-голям от 16 MiB.");
        return ZorFileReading{{}, {}, std::move(problems)};
    }
    const std::string text = decodeZorFileText(bytes, problems);
    if (!problems.empty()) return ZorFileReading{{}, {}, std::move(problems)};

    Reader reader(problems);
    std::string_view rest = text;
    for (int number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        reader.readLine(number, line);
    }
    ZorFileReading reading = reader.finish(defaultTitle);
    reading.problems = std::move(problems);
    return reading;
}

}  // namespace zor
