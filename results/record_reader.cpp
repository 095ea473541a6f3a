// The reader of an attempt's record: readRecord() in attempt_record.h.
//
// A record is read in two steps. First nlohmann's SAX parser hands the file's values one at
// a time to a FieldGatherer, which keeps the values at the places a record has ("title"
// inside "test", "left" inside a step, ...) as plain Fields and passes over everything else.
// No JSON tree is built: a tree costs an allocation for nearly every value, and the summary
// of a folder of thousands of records spent most of its time building and freeing trees.
// Then believe() takes the fields in the order of the format, refuses the first one that is
// missing, of the wrong kind or out of its bounds, and follows the steps as the test window
// would have, so that a grade or a verdict the steps do not give is refused too.

#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "content/numeric.h"
#include "content/text.h"
#include "content/zor_file.h"
#include "results/attempt_record.h"

namespace zor {

namespace {

constexpr const char* kChoose = "Избрах";
constexpr const char* kExplain = "Обясни";
// JSON nesting of a record: the top object, a list, a step, a value in a step. Anything
// deeper is not ours.
constexpr std::size_t kMaxNesting = 4;

// ---------------------------------------------------------------------------------------
// What the file says

// One value of the file at a place the record has, as the file gives it.
struct Field {
    enum class Kind { Missing, Text, Integer, Object, Array, Other };
    Kind kind = Kind::Missing;
    std::string text;      // of a Text
    long long number = 0;  // of an Integer
};

struct PairFields {
    Field self;  // the list's element: an object, or not
    Field left, right, filePair;
};

struct StepFields {
    Field self;
    Field action, button, left, right, verdict, at;
};

struct RecordFields {
    Field top;
    Field format, version, attempt;
    Field test, title, sha256, pairsInFile;
    Field learner, name, learnerClass;
    Field started, ended;
    Field pairs;
    std::vector<PairFields> pairList;
    Field unpaired;
    std::array<Field, 2> unpairedSide;
    std::array<std::vector<Field>, 2> unpairedTexts;
    Field steps;
    std::vector<StepFields> stepList;
    Field grade;
};

// Where in a record a container of the file stands: what its members or elements are.
enum class Place {
    NotOurs,  // its values are passed over
    Top,
    Test,
    Learner,
    Pairs,
    Pair,
    Unpaired,
    UnpairedLeft,
    UnpairedRight,
    Steps,
    Step,
};

// Where the next value goes: the field it fills (none when the record has no such place),
// and the place it is when it opens an object or a list. memberSlot() knows only the places
// that are objects and elementSlot() only those that are lists, so a container of the other
// kind keeps nothing of what it holds.
struct Slot {
    Field* field = nullptr;
    Place inside = Place::NotOurs;
};

// A handler for nlohmann::json::sax_parse that fills RecordFields. It stops the parse at
// once (returning false) for nesting deeper than a record's and for a field given twice,
// which a JSON tree would quietly have taken as the last of the two.
class FieldGatherer {
  public:
    using json = nlohmann::json;

    explicit FieldGatherer(RecordFields& fields) : fields_(fields) {}

    // Why the parse was stopped; empty when the parser itself found the text wrong.
    const std::string& problem() const { return problem_; }

    bool null() { return other(); }
    bool boolean(bool) { return other(); }
    bool number_integer(json::number_integer_t n) { return number(n); }
    // Every integer from 0 up comes here. Above long long's range it wraps to a negative
    // number, as a tree's get<long long>() took it, which every check of a number refuses.
    bool number_unsigned(json::number_unsigned_t n) { return number(static_cast<long long>(n)); }
    bool number_float(json::number_float_t, const std::string&) { return other(); }
    bool binary(json::binary_t&) { return other(); }  // never in JSON text
    bool string(std::string& text) {
        if (Field* field = take(Field::Kind::Text)) field->text = text;
        return true;
    }
    bool start_object(std::size_t) { return open(Field::Kind::Object); }
    bool start_array(std::size_t) { return open(Field::Kind::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name) {
        next_ = memberSlot(open_.back().place, name);
        if (next_.field && next_.field->kind != Field::Kind::Missing) {
            problem_ = "Полето „" + name + "“ е дадено два пъти.";
            return false;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

  private:
    struct Container {
        Place place;
        bool list;
    };

    bool other() {
        take(Field::Kind::Other);
        return true;
    }

    bool number(long long n) {
        if (Field* field = take(Field::Kind::Integer)) field->number = n;
        return true;
    }

    bool open(Field::Kind kind) {
        if (open_.size() == kMaxNesting) {
            problem_ = "Файлът не е резултат от тест (твърде дълбоко вложен).";
            return false;
        }
        const Field* field = take(kind);
        open_.push_back({field ? next_.inside : Place::NotOurs, kind == Field::Kind::Array});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    // The field the value that comes now fills, marked as given and of its kind; none when
    // the record has no such place. In an object, key() has chosen it.
    Field* take(Field::Kind kind) {
        if (open_.empty()) {
            next_ = {&fields_.top, Place::Top};
        } else if (open_.back().list) {
            next_ = elementSlot(open_.back().place);
        }
        if (next_.field) next_.field->kind = kind;
        return next_.field;
    }

    Slot memberSlot(Place place, const std::string& name) {
        RecordFields& f = fields_;
        switch (place) {
            case Place::Top:
                if (name == "format") return {&f.format};
                if (name == "version") return {&f.version};
                if (name == "attempt") return {&f.attempt};
                if (name == "test") return {&f.test, Place::Test};
                if (name == "learner") return {&f.learner, Place::Learner};
                if (name == "started") return {&f.started};
                if (name == "ended") return {&f.ended};
                if (name == "pairs") return {&f.pairs, Place::Pairs};
                if (name == "unpaired") return {&f.unpaired, Place::Unpaired};
                if (name == "steps") return {&f.steps, Place::Steps};
                if (name == "grade") return {&f.grade};
                break;
            case Place::Test:
                if (name == "title") return {&f.title};
                if (name == "sha256") return {&f.sha256};
                if (name == "pairs_in_file") return {&f.pairsInFile};
                break;
            case Place::Learner:
                if (name == "name") return {&f.name};
                if (name == "class") return {&f.learnerClass};
                break;
            case Place::Pair: {
                PairFields& pair = f.pairList.back();
                if (name == "left") return {&pair.left};
                if (name == "right") return {&pair.right};
                if (name == "file_pair") return {&pair.filePair};
                break;
            }
            case Place::Unpaired:
                if (name == "left") return {&f.unpairedSide[0], Place::UnpairedLeft};
                if (name == "right") return {&f.unpairedSide[1], Place::UnpairedRight};
                break;
            case Place::Step: {
                StepFields& step = f.stepList.back();
                if (name == "action") return {&step.action};
                if (name == "button") return {&step.button};
                if (name == "left") return {&step.left};
                if (name == "right") return {&step.right};
                if (name == "verdict") return {&step.verdict};
                if (name == "at") return {&step.at};
                break;
            }
            default:
                break;
        }
        return {};
    }

    Slot elementSlot(Place list) {
        RecordFields& f = fields_;
        switch (list) {
            case Place::Pairs:
                return {&f.pairList.emplace_back().self, Place::Pair};
            case Place::Steps:
                return {&f.stepList.emplace_back().self, Place::Step};
            case Place::UnpairedLeft:
                return {&f.unpairedTexts[0].emplace_back()};
            case Place::UnpairedRight:
                return {&f.unpairedTexts[1].emplace_back()};
            default:
                return {};
        }
    }

    RecordFields& fields_;
    std::vector<Container> open_;
    Slot next_;
    std::string problem_;
};

// ---------------------------------------------------------------------------------------
// What the reader believes

// A record that is refused: the reason goes to the teacher.
struct Refused {
    std::string reason;
};

[[noreturn]] void refuse(std::string reason) {
    throw Refused{std::move(reason)};
}

const Field& given(const Field& field, const char* key, const char* where) {
    if (field.kind == Field::Kind::Missing)
        refuse(std::string("Липсва полето „") + key + "“ (" + where + ").");
    return field;
}

void requireObject(const Field& field, const char* key, const char* where) {
    if (given(field, key, where).kind != Field::Kind::Object)
        refuse(std::string("Полето „") + key + "“ не е обект (" + where + ").");
}

void requireArray(const Field& field, const char* key, const char* where) {
    if (given(field, key, where).kind != Field::Kind::Array)
        refuse(std::string("Полето „") + key + "“ не е списък (" + where + ").");
}

bool isText(const Field& field, std::string_view text) {
    return field.kind == Field::Kind::Text && field.text == text;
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
// composed, at most maxLength characters. Taken out of the field.
std::string text(Field& field, const char* what, int maxLength) {
    if (field.kind != Field::Kind::Text) refuse(std::string(what) + " не е текст.");
    const std::string& s = field.text;
    if (s.empty()) refuse(std::string(what) + " е празно.");
    if (firstRefusedCharacter(s)) refuse(std::string(what) + " съдържа управляващ знак.");
    if (codePointCount(s) > static_cast<std::size_t>(maxLength))
        refuse(std::string(what) + " е по-дълго от " + decimalText(maxLength) + " знака.");
    if (!surelyComposed(s) && nfc(s) != s)
        refuse(std::string(what) + " не е в нормализиран вид (NFC).");
    return std::move(field.text);
}

std::string textField(Field& field, const char* key, const char* what, int maxLength) {
    given(field, key, what);
    return text(field, what, maxLength);
}

Timestamp timeField(const Field& field, const char* key, const char* what) {
    given(field, key, what);
    if (field.kind != Field::Kind::Text) refuse(std::string(what) + ": времето не е текст.");
    const std::optional<Timestamp> time = parseIso(field.text);
    if (!time) refuse(std::string(what) + ": времето не е във вида 2025-03-04T09:15:02+02:00.");
    return *time;
}

// The steps followed as the window took them: every expression a step names is in the test,
// every verdict is the one the pairs give, a pair is recorded only while both its
// expressions are free and taken back only while it stands. The expressions are views of the
// record's pairs and unpaired lists, which stay as they are while the steps are followed.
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

    // Applies the step, or refuses it when the window could not have taken it.
    void apply(const Step& step, std::size_t index) {
        auto refuseStep = [index](const std::string& why) {
            refuse("стъпка " + decimalText(static_cast<long long>(index) + 1) + ": " + why);
        };
        std::array<Expression*, 2> ends{};
        for (std::size_t side = 0; side < 2; ++side) {
            const std::string& t = side == 0 ? step.left : step.right;
            const auto found = sides_[side].find(t);
            if (found == sides_[side].end()) refuseStep("изразът „" + t + "“ не е в теста.");
            ends[side] = &found->second;
        }
        Expression& left = *ends[0];
        Expression& right = *ends[1];
        if ((left.question > 0 && left.question == right.question) != step.correct)
            refuseStep("оценката на отговора не съответства на двойките.");
        const int sign = step.kind == StepKind::Recorded ? 1 : -1;
        if (step.kind == StepKind::Recorded) {
            if (left.partner || right.partner) refuseStep("изразът вече е в отговорите.");
            left.partner = &right;
            right.partner = &left;
        } else {
            if (left.partner != &right) refuseStep("върнатият отговор не е в отговорите.");
            left.partner = right.partner = nullptr;
        }
        answers_ += sign;
        if (step.correct) rightAnswers_ += sign;
    }

    // Whether the expression is one of the test's, on that side.
    bool knows(std::size_t side, std::string_view t) const { return sides_[side].count(t) > 0; }

    int answers() const { return answers_; }
    int rightAnswers() const { return rightAnswers_; }
    int rightsLeft() const { return static_cast<int>(sides_[1].size()) - answers_; }

  private:
    struct Expression {
        int question = 0;                     // its pair's question, from 1; 0 when unpaired
        const Expression* partner = nullptr;  // the other side of its standing answer
    };

    void place(int side, std::string_view t, int question) {
        if (!sides_[static_cast<std::size_t>(side)].emplace(t, Expression{question}).second)
            refuse("Изразът „" + std::string(t) + "“ е повече от веднъж в " +
                   (side == 0 ? "левия" : "десния") + " списък.");
    }

    std::array<std::unordered_map<std::string_view, Expression>, 2> sides_;
    int answers_ = 0;
    int rightAnswers_ = 0;
};

void believeTest(RecordFields& f, AttemptRecord& record) {
    requireObject(f.test, "test", "тест");
    record.title = textField(f.title, "title", "Заглавието на теста", kMaxTitleLength);
    const Field& sha = given(f.sha256, "sha256", "отпечатък");
    if (sha.kind != Field::Kind::Text || sha.text.size() != 64 ||
        sha.text.find_first_not_of("0123456789abcdef") != std::string::npos) {
        refuse("Отпечатъкът на теста (sha256) не е 64 шестнадесетични цифри.");
    }
    record.fingerprint = sha.text;
    const Field& inFile = given(f.pairsInFile, "pairs_in_file", "тест");
    if (inFile.kind != Field::Kind::Integer || inFile.number < 1 ||
        inFile.number > kMaxExpressionsPerSide) {
        refuse("Броят на двойките във файла (pairs_in_file) е невъзможен.");
    }
    record.pairsInFile = static_cast<int>(inFile.number);
}

void believeLearner(RecordFields& f, AttemptRecord& record) {
    requireObject(f.learner, "learner", "ученик");
    record.learnerName = textField(f.name, "name", "Името на ученика", kMaxLearnerNameLength);
    record.learnerClass = textField(f.learnerClass, "class", "Класът", kMaxClassLength);
}

void believePairs(RecordFields& f, AttemptRecord& record) {
    requireArray(f.pairs, "pairs", "двойки");
    if (f.pairList.empty()) refuse("Записът няма нито една двойка.");
    if (f.pairList.size() > static_cast<std::size_t>(record.pairsInFile))
        refuse("Двойките са повече от двойките във файла (pairs_in_file).");
    record.pairs.reserve(f.pairList.size());
    int lastFilePair = 0;
    for (PairFields& pair : f.pairList) {
        if (pair.self.kind != Field::Kind::Object) refuse("Двойка не е обект.");
        ShownPair shown;
        shown.left = textField(pair.left, "left", "Ляв израз", kMaxExpressionLength);
        shown.right = textField(pair.right, "right", "Десен израз", kMaxExpressionLength);
        const Field& k = given(pair.filePair, "file_pair", "двойка");
        if (k.kind != Field::Kind::Integer || k.number <= lastFilePair ||
            k.number > record.pairsInFile) {
            refuse("Номерата на двойките във файла (file_pair) не растат от 1 до pairs_in_file.");
        }
        shown.filePair = lastFilePair = static_cast<int>(k.number);
        record.pairs.push_back(std::move(shown));
    }

    requireObject(f.unpaired, "unpaired", "изрази без двойка");
    for (std::size_t side = 0; side < 2; ++side) {
        requireArray(f.unpairedSide[side], side == 0 ? "left" : "right", "изрази без двойка");
        if (f.unpairedTexts[side].size() > static_cast<std::size_t>(kMaxExpressionsPerSide))
            refuse("Твърде много изрази без двойка.");
        for (Field& t : f.unpairedTexts[side])
            record.unpaired[side].push_back(text(t, "Израз без двойка", kMaxExpressionLength));
    }
    if (!record.unpaired[0].empty() && !record.unpaired[1].empty())
        refuse("Изрази без двойка има и в двата списъка.");
}

// An expression a step names. Nearly always it is one of the test's, whose text has passed
// its checks already in the pairs or unpaired lists; only another text is checked here,
// before the step is refused for naming it.
std::string stepExpression(Field& field, const char* key, const char* what, std::size_t side,
                           const Follower& follower) {
    given(field, key, what);
    if (field.kind == Field::Kind::Text && follower.knows(side, field.text))
        return std::move(field.text);
    return text(field, what, kMaxExpressionLength);
}

Step believeStep(StepFields& s, const Follower& follower) {
    if (s.self.kind != Field::Kind::Object) refuse("Стъпка не е обект.");
    Step step;
    const Field& action = given(s.action, "action", "стъпка");
    if (isText(action, "recorded")) {
        step.kind = StepKind::Recorded;
        const Field& button = given(s.button, "button", "стъпка");
        if (isText(button, kChoose)) {
            step.button = StepButton::Choose;
        } else if (isText(button, kExplain)) {
            step.button = StepButton::Explain;
        } else {
            refuse("Непознат бутон в стъпка.");
        }
    } else if (isText(action, "taken back")) {
        step.kind = StepKind::TakenBack;
    } else {
        refuse("Непознато действие в стъпка.");
    }
    step.left = stepExpression(s.left, "left", "Ляв израз в стъпка", 0, follower);
    step.right = stepExpression(s.right, "right", "Десен израз в стъпка", 1, follower);
    const Field& verdict = given(s.verdict, "verdict", "стъпка");
    if (!isText(verdict, "right") && !isText(verdict, "wrong"))
        refuse("Оценката в стъпка не е right/wrong.");
    step.correct = verdict.text == "right";
    step.at = timeField(s.at, "at", "Стъпка");
    return step;
}

// The grade stands only where "Оцени" was possible and gives what the answers give.
void believeGrade(const Field& grade, const Follower& follower, AttemptRecord& record) {
    given(grade, "grade", "оценка");
    if (grade.kind != Field::Kind::Text) refuse("Оценката не е текст.");
    if (grade.text == kUnfinishedGrade) return;
    // "Оцени" is enabled only with answers three times the right expressions left.
    if (follower.answers() == 0 || follower.answers() < 3 * follower.rightsLeft())
        refuse("Тестът е оценен, без „Оцени“ да е било възможно.");
    record.grade = gradeText(follower.rightAnswers(), static_cast<int>(record.pairs.size()));
    if (grade.text != record.grade)
        refuse("Оценката „" + grade.text + "“ не съответства на отговорите (" + record.grade +
               ").");
}

AttemptRecord believe(RecordFields& f) {
    if (f.top.kind != Field::Kind::Object) refuse("Файлът не е резултат от тест.");
    if (!isText(f.format, kResultFormat))
        refuse("Файлът не е резултат от тест (няма \"format\": \"zor-result\").");
    const Field& version = given(f.version, "version", "начало");
    if (version.kind != Field::Kind::Integer) refuse("Версията на записа не е цяло число.");
    if (version.number > kResultVersion)
        refuse("Записът е от по-нова версия на програмата (" + decimalText(version.number) + ").");
    if (version.number != kResultVersion) refuse("Непозната версия на записа.");

    AttemptRecord record;
    // Optional: records of older programs have no id.
    if (f.attempt.kind != Field::Kind::Missing) {
        if (f.attempt.kind != Field::Kind::Text || f.attempt.text.size() != kAttemptIdDigits ||
            f.attempt.text.find_first_not_of("0123456789abcdef") != std::string::npos) {
            refuse("Номерът на опита (attempt) не е " +
                   decimalText(static_cast<long long>(kAttemptIdDigits)) +
                   " шестнадесетични цифри.");
        }
        record.attempt = f.attempt.text;
    }
    believeTest(f, record);
    believeLearner(f, record);
    record.started = timeField(f.started, "started", "Начало");
    record.ended = timeField(f.ended, "ended", "Край");
    if (record.ended.unixSeconds < record.started.unixSeconds)
        refuse("Краят на опита е преди началото му.");
    believePairs(f, record);

    Follower follower(record);
    requireArray(f.steps, "steps", "стъпки");
    record.steps.reserve(f.stepList.size());
    for (StepFields& s : f.stepList) {
        Step step = believeStep(s, follower);
        follower.apply(step, record.steps.size());
        record.steps.push_back(std::move(step));
    }
    believeGrade(f.grade, follower, record);
    return record;
}

}  // namespace

std::variant<AttemptRecord, RecordProblem> readRecord(std::string_view bytes) {
    if (bytes.size() > kMaxResultFileBytes) return RecordProblem{"Файлът е твърде голям."};
    if (bytes.empty()) return RecordProblem{"Файлът е празен."};
    RecordFields fields;
    FieldGatherer gatherer(fields);
    if (!nlohmann::json::sax_parse(bytes.data(), bytes.data() + bytes.size(), &gatherer)) {
        if (!gatherer.problem().empty()) return RecordProblem{gatherer.problem()};
        return RecordProblem{"Файлът е повреден или непълен (не е правилен JSON)."};
    }
    try {
        return believe(fields);
    } catch (const Refused& refused) {
        return RecordProblem{refused.reason};
    }
}

}  // namespace zor
