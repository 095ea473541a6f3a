#include "results/attempt_record.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_map>

#include "content/numeric.h"
#include "content/text.h"
#include "content/zor_file.h"

namespace zor {

// Objects as small vectors in file order: a record has thousands of small objects, and a
// tree of maps costs an allocation for every key.
using json = nlohmann::ordered_json;

namespace {

constexpr const char* kChoose = "Избрах";
constexpr const char* kExplain = "Обясни";
// JSON nesting of a record: the top object, a list, a step. Anything deeper is not ours, and
// is refused before parsing so that a deeply nested file cannot exhaust the stack.
constexpr int kMaxNesting = 4;

std::string cutToCharacters(std::string text, int maxLength) {
    std::size_t pos = 0;
    for (int n = 0; n < maxLength && pos < text.size(); ++n)
        pos += std::max<std::size_t>(1, utf8SequenceLength(text, pos));
    text.resize(std::min(pos, text.size()));
    return text;
}

// A record that is refused: the reason goes to the teacher.
struct Refused {
    std::string reason;
};

[[noreturn]] void refuse(std::string reason) {
    throw Refused{std::move(reason)};
}

bool nestingWithin(std::string_view bytes, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

const json& field(const json& object, const char* key, const char* where) {
    const auto found = object.find(key);
    if (found == object.end()) refuse(std::string("Липсва полето „") + key + "“ (" + where + ").");
    return *found;
}

const json& objectField(const json& object, const char* key, const char* where) {
    const json& value = field(object, key, where);
    if (!value.is_object()) refuse(std::string("Полето „") + key + "“ не е обект (" + where + ").");
    return value;
}

const json& arrayField(const json& object, const char* key, const char* where) {
    const json& value = field(object, key, where);
    if (!value.is_array()) refuse(std::string("Полето „") + key + "“ не е списък (" + where + ").");
    return value;
}

// Text made only of code points below the combining marks (U+0300) and of Cyrillic letters
// is in composed form already; only other text needs the (costly) normalisation to tell.
bool surelyComposed(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const char32_t c = nextCodePointLenient(s, pos);
        if (c >= 0x300 && !(c >= 0x400 && c <= 0x482) && !(c >= 0x48A && c <= 0x4FF)) return false;
    }
    return true;
}

// A text of the record: a string, not empty, without control or invisible characters,
// composed, at most maxLength characters.
std::string text(const json& value, const char* what, int maxLength) {
    if (!value.is_string()) refuse(std::string(what) + " не е текст.");
    const std::string& s = value.get_ref<const std::string&>();
    if (s.empty()) refuse(std::string(what) + " е празно.");
    if (firstRefusedCharacter(s)) refuse(std::string(what) + " съдържа управляващ знак.");
    if (codePointCount(s) > static_cast<std::size_t>(maxLength))
        refuse(std::string(what) + " е по-дълго от " + decimalText(maxLength) + " знака.");
    if (!surelyComposed(s) && nfc(s) != s)
        refuse(std::string(what) + " не е в нормализиран вид (NFC).");
    return s;
}

std::string textField(const json& object, const char* key, const char* what, int maxLength) {
    return text(field(object, key, what), what, maxLength);
}

Timestamp timeField(const json& object, const char* key, const char* what) {
    const json& value = field(object, key, what);
    if (!value.is_string()) refuse(std::string(what) + ": времето не е текст.");
    const std::optional<Timestamp> time = parseIso(value.get_ref<const std::string&>());
    if (!time) refuse(std::string(what) + ": времето не е във вида 2025-03-04T09:15:02+02:00.");
    return *time;
}

// Everything the reader needs to follow the steps as the window did.
class Follower {
  public:
    explicit Follower(const AttemptRecord& record) {
        for (std::size_t k = 0; k < record.pairs.size(); ++k) {
            place(0, record.pairs[k].left, static_cast<int>(k) + 1);
            place(1, record.pairs[k].right, static_cast<int>(k) + 1);
        }
        for (int side = 0; side < 2; ++side) {
            for (const std::string& t : record.unpaired[static_cast<std::size_t>(side)])
                place(side, t, 0);
        }
    }

    bool correct(const std::string& left, const std::string& right) const {
        const int k = question_[0].at(left);
        return k > 0 && k == question_[1].at(right);
    }

    // Applies a step, or refuses it when the window could not have taken it.
    void apply(const Step& step, std::size_t index) {
        const std::string where = "стъпка " + decimalText(static_cast<long long>(index) + 1);
        for (int side = 0; side < 2; ++side) {
            const std::string& t = side == 0 ? step.left : step.right;
            if (!question_[static_cast<std::size_t>(side)].count(t))
                refuse(where + ": изразът „" + t + "“ не е в теста.");
        }
        if (correct(step.left, step.right) != step.correct)
            refuse(where + ": оценката на отговора не съответства на двойките.");
        if (step.kind == StepKind::Recorded) {
            if (used_[0].count(step.left) || used_[1].count(step.right))
                refuse(where + ": изразът вече е в отговорите.");
            used_[0].insert(step.left);
            used_[1].insert(step.right);
            answers_.push_back({step.left, step.right, step.correct});
        } else {
            const auto found = std::find_if(answers_.begin(), answers_.end(), [&](const Answer& a) {
                return a.left == step.left && a.right == step.right;
            });
            if (found == answers_.end()) refuse(where + ": върнатият отговор не е в отговорите.");
            answers_.erase(found);
            used_[0].erase(step.left);
            used_[1].erase(step.right);
        }
    }

    const std::vector<Answer>& answers() const { return answers_; }

    int rightsLeft() const {
        return static_cast<int>(question_[1].size()) - static_cast<int>(answers_.size());
    }

  private:
    void place(int side, const std::string& t, int k) {
        if (!question_[static_cast<std::size_t>(side)].emplace(t, k).second)
            refuse("Изразът „" + t + "“ е повече от веднъж в " + (side == 0 ? "левия" : "десния") +
                   " списък.");
    }

    std::array<std::unordered_map<std::string, int>, 2> question_;
    std::array<std::set<std::string>, 2> used_;
    std::vector<Answer> answers_;
};

AttemptRecord readObject(const json& top) {
    if (!top.is_object()) refuse("Файлът не е резултат от тест.");
    const auto format = top.find("format");
    if (format == top.end() || *format != kResultFormat)
        refuse("Файлът не е резултат от тест (няма \"format\": \"zor-result\").");
    const json& version = field(top, "version", "начало");
    if (!version.is_number_integer()) refuse("Версията на записа не е цяло число.");
    if (version.get<long long>() > kResultVersion)
        refuse("Записът е от по-нова версия на програмата (" + version.dump() + ").");
    if (version.get<long long>() != kResultVersion) refuse("Непозната версия на записа.");

    AttemptRecord record;
    const json& test = objectField(top, "test", "тест");
    record.title = textField(test, "title", "Заглавието на теста", kMaxTitleLength);
    const json& sha = field(test, "sha256", "отпечатък");
    if (!sha.is_string() || sha.get_ref<const std::string&>().size() != 64 ||
        sha.get_ref<const std::string&>().find_first_not_of("0123456789abcdef") !=
            std::string::npos) {
        refuse("Отпечатъкът на теста (sha256) не е 64 шестнадесетични цифри.");
    }
    record.fingerprint = sha.get<std::string>();
    const json& inFile = field(test, "pairs_in_file", "тест");
    if (!inFile.is_number_integer() || inFile.get<long long>() < 1 ||
        inFile.get<long long>() > kMaxExpressionsPerSide) {
        refuse("Броят на двойките във файла (pairs_in_file) е невъзможен.");
    }
    record.pairsInFile = inFile.get<int>();

    const json& learner = objectField(top, "learner", "ученик");
    record.learnerName = textField(learner, "name", "Името на ученика", kMaxLearnerNameLength);
    record.learnerClass = textField(learner, "class", "Класът", kMaxClassLength);
    record.started = timeField(top, "started", "Начало");
    record.ended = timeField(top, "ended", "Край");
    if (record.ended.unixSeconds < record.started.unixSeconds)
        refuse("Краят на опита е преди началото му.");

    const json& pairs = arrayField(top, "pairs", "двойки");
    if (pairs.empty()) refuse("Записът няма нито една двойка.");
    if (pairs.size() > static_cast<std::size_t>(record.pairsInFile))
        refuse("Двойките са повече от двойките във файла (pairs_in_file).");
    int lastFilePair = 0;
    for (const json& pair : pairs) {
        if (!pair.is_object()) refuse("Двойка не е обект.");
        ShownPair shown;
        shown.left = textField(pair, "left", "Ляв израз", kMaxExpressionLength);
        shown.right = textField(pair, "right", "Десен израз", kMaxExpressionLength);
        const json& k = field(pair, "file_pair", "двойка");
        if (!k.is_number_integer() || k.get<long long>() <= lastFilePair ||
            k.get<long long>() > record.pairsInFile) {
            refuse("Номерата на двойките във файла (file_pair) не растат от 1 до pairs_in_file.");
        }
        shown.filePair = lastFilePair = k.get<int>();
        record.pairs.push_back(std::move(shown));
    }
    const json& unpaired = objectField(top, "unpaired", "изрази без двойка");
    for (int side = 0; side < 2; ++side) {
        const json& list = arrayField(unpaired, side == 0 ? "left" : "right", "изрази без двойка");
        if (list.size() > static_cast<std::size_t>(kMaxExpressionsPerSide))
            refuse("Твърде много изрази без двойка.");
        for (const json& t : list)
            record.unpaired[static_cast<std::size_t>(side)].push_back(
                text(t, "Израз без двойка", kMaxExpressionLength));
    }
    if (!record.unpaired[0].empty() && !record.unpaired[1].empty())
        refuse("Изрази без двойка има и в двата списъка.");

    Follower follower(record);
    const json& steps = arrayField(top, "steps", "стъпки");
    for (const json& s : steps) {
        if (!s.is_object()) refuse("Стъпка не е обект.");
        Step step;
        const json& action = field(s, "action", "стъпка");
        if (action == "recorded") {
            step.kind = StepKind::Recorded;
            const json& button = field(s, "button", "стъпка");
            if (button == kChoose) {
                step.button = StepButton::Choose;
            } else if (button == kExplain) {
                step.button = StepButton::Explain;
            } else {
                refuse("Непознат бутон в стъпка.");
            }
        } else if (action == "taken back") {
            step.kind = StepKind::TakenBack;
        } else {
            refuse("Непознато действие в стъпка.");
        }
        step.left = textField(s, "left", "Ляв израз в стъпка", kMaxExpressionLength);
        step.right = textField(s, "right", "Десен израз в стъпка", kMaxExpressionLength);
        const json& verdict = field(s, "verdict", "стъпка");
        if (verdict != "right" && verdict != "wrong") refuse("Оценката в стъпка не е right/wrong.");
        step.correct = verdict == "right";
        step.at = timeField(s, "at", "Стъпка");
        follower.apply(step, record.steps.size());
        record.steps.push_back(std::move(step));
    }

    const json& grade = field(top, "grade", "оценка");
    if (!grade.is_string()) refuse("Оценката не е текст.");
    if (grade != kUnfinishedGrade) {
        const std::vector<Answer>& answers = follower.answers();
        // "Оцени" is enabled only with answers three times the right expressions left.
        if (answers.empty() ||
            answers.size() < 3u * static_cast<std::size_t>(follower.rightsLeft()))
            refuse("Тестът е оценен, без „Оцени“ да е било възможно.");
        const auto right = std::count_if(answers.begin(), answers.end(),
                                         [](const Answer& a) { return a.correct; });
        record.grade = gradeText(static_cast<int>(right), static_cast<int>(record.pairs.size()));
        if (grade != record.grade)
            refuse("Оценката „" + grade.get<std::string>() + "“ не съответства на отговорите (" +
                   record.grade + ").");
    }
    return record;
}

// The record's text is written here rather than through a JSON tree: it is rewritten after
// every step, and a tree of a 2,000-pair record costs several milliseconds.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++pos;
        } else if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++pos;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++pos;
        } else if (const std::size_t length = utf8SequenceLength(text, pos); length > 0) {
            out.append(text.substr(pos, length));
            pos += length;
        } else {
            out += "\uFFFD";  // never from the reader or learnerText; kept rather than lost
            ++pos;
        }
    }
    out += '"';
}

void appendField(std::string& out, std::string_view key, std::string_view value) {
    appendString(out, key);
    out += ": ";
    appendString(out, value);
}

}  // namespace

std::string learnerText(std::string_view typed, int maxLength) {
    std::string kept;
    bool blank = false;
    for (std::size_t pos = 0; pos < typed.size();) {
        const std::size_t length = utf8SequenceLength(typed, pos);
        if (length == 0) {
            ++pos;  // a broken byte is no character
            continue;
        }
        const char32_t c = nextCodePoint(typed, pos);
        if (isBlank(c) || isControl(c) || c == 0x2028 || c == 0x2029) {
            blank = !kept.empty();
        } else if (!isInvisible(c)) {
            if (blank) kept += ' ';
            blank = false;
            appendUtf8(kept, c);
        }
    }
    return cutToCharacters(nfc(kept), maxLength);
}

std::string gradeText(int correct, int pairs) {
    const double count = correct;
    return "Верни: " + decimalText(roundToInt16(count * 100 / pairs)) + "%";
}

std::vector<Answer> finalAnswers(const AttemptRecord& record) {
    std::vector<Answer> answers;
    for (const Step& step : record.steps) {
        if (step.kind == StepKind::Recorded) {
            answers.push_back({step.left, step.right, step.correct});
        } else {
            const auto found = std::find_if(answers.begin(), answers.end(), [&](const Answer& a) {
                return a.left == step.left && a.right == step.right;
            });
            if (found != answers.end()) answers.erase(found);
        }
    }
    return answers;
}

std::string writeRecord(const AttemptRecord& record) {
    // One pair and one step a line, so that a person can read the record as a list.
    std::string out;
    out.reserve(512 + record.pairs.size() * 96 + record.steps.size() * 160);
    out += "{\n\t\"format\": \"";
    out += kResultFormat;
    out += "\",\n\t\"version\": " + decimalText(kResultVersion) + ",\n\t\"test\": {\n\t\t";
    appendField(out, "title", record.title);
    out += ",\n\t\t";
    appendField(out, "sha256", record.fingerprint);
    out += ",\n\t\t\"pairs_in_file\": " + decimalText(record.pairsInFile) + "\n\t},\n";
    out += "\t\"learner\": {\n\t\t";
    appendField(out, "name", record.learnerName);
    out += ",\n\t\t";
    appendField(out, "class", record.learnerClass);
    out += "\n\t},\n\t";
    appendField(out, "started", isoText(record.started));
    out += ",\n\t";
    appendField(out, "ended", isoText(record.ended));
    out += ",\n\t\"pairs\": [";
    for (std::size_t i = 0; i < record.pairs.size(); ++i) {
        const ShownPair& pair = record.pairs[i];
        out += i == 0 ? "\n\t\t{" : ",\n\t\t{";
        appendField(out, "left", pair.left);
        out += ", ";
        appendField(out, "right", pair.right);
        out += ", \"file_pair\": " + decimalText(pair.filePair) + "}";
    }
    out += "\n\t],\n\t\"unpaired\": {";
    for (int side = 0; side < 2; ++side) {
        out += side == 0 ? "\n\t\t\"left\": [" : ",\n\t\t\"right\": [";
        const std::vector<std::string>& list = record.unpaired[static_cast<std::size_t>(side)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) out += ", ";
            appendString(out, list[i]);
        }
        out += "]";
    }
    out += "\n\t},\n\t\"steps\": [";
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        const Step& step = record.steps[i];
        out += i == 0 ? "\n\t\t{" : ",\n\t\t{";
        if (step.kind == StepKind::Recorded) {
            appendField(out, "action", "recorded");
            out += ", ";
            appendField(out, "button", step.button == StepButton::Explain ? kExplain : kChoose);
        } else {
            appendField(out, "action", "taken back");
        }
        out += ", ";
        appendField(out, "left", step.left);
        out += ", ";
        appendField(out, "right", step.right);
        out += ", ";
        appendField(out, "verdict", step.correct ? "right" : "wrong");
        out += ", ";
        appendField(out, "at", isoText(step.at));
        out += "}";
    }
    out += "\n\t],\n\t";
    appendField(out, "grade", record.finished() ? record.grade : kUnfinishedGrade);
    out += "\n}\n";
    return out;
}

std::variant<AttemptRecord, RecordProblem> readRecord(std::string_view bytes) {
    if (bytes.size() > kMaxResultFileBytes) return RecordProblem{"Файлът е твърде голям."};
    if (bytes.empty()) return RecordProblem{"Файлът е празен."};
    if (!nestingWithin(bytes, kMaxNesting))
        return RecordProblem{"Файлът не е резултат от тест (твърде дълбоко вложен)."};
    json top = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (top.is_discarded())
        return RecordProblem{"Файлът е повреден или непълен (не е правилен JSON)."};
    try {
        return readObject(top);
    } catch (const Refused& refused) {
        return RecordProblem{refused.reason};
    } catch (const json::exception&) {
        return RecordProblem{"Файлът съдържа стойност от неочакван вид."};
    }
}

}  // namespace zor
