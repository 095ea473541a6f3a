// The record's pieces: the fingerprint, times, the JSON format and its reader, names.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "content/text.h"
#include "results/attempt_record.h"
#include "results/file_names.h"
#include "results/record_sink.h"
#include "results/sha256.h"
#include "results/timestamp.h"
#include "results_test_support.h"

namespace zor {
namespace {

using support::TemporaryFolder;

// Each digest is checked on two paths that must agree: sha256Hex on the whole input, and an
// incremental Sha256 fed the same bytes in pieces and turned to hex by hand.
TEST(Sha256, StandardVectors) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(sha256Hex(c.input), c.digest);
        // Fed in uneven pieces, across block boundaries, after an empty one.
        Sha256 hash;
        // For the empty input the loop below never runs, so this empty add alone must leave the
        // hash in its starting state.
        hash.add({});
        // The comma expression moves pos by the old step before changing it, so pieces run 1, 14,
        // 27, 40 … 92, then 105, then 21 (105 % 97 + 13): sizes below and above a 64-byte block,
        // so piece edges fall at ever different offsets inside a block.
        for (std::size_t pos = 0, step = 1; pos < c.input.size();
             pos += step, step = step % 97 + 13)
            hash.add(std::string_view(c.input).substr(pos, step));
        std::string hex;
        // finish gives the raw digest bytes; each becomes two lowercase hex digits, high nibble
        // first (a byte 0x2a gives "2a"), the same form sha256Hex returns.
        for (const std::uint8_t b : hash.finish()) {
            static constexpr char d[] = "0123456789abcdef";
            hex += d[b >> 4];
            hex += d[b & 15];
        }
        EXPECT_EQ(hex, c.digest);
    }
}

// Every good case must convert both ways. The offset is in minutes and the text shows local wall
// time: 1709543702 is 09:15:02 UTC, so +120 gives 11:15:02+02:00 and -330 (five and a half hours
// back) gives 03:45:02-05:30. The leap day and the last second of year 9999 mark the calendar's
// edges.
TEST(Timestamp, IsoTextRoundTripsAndRefusesOtherForms) {
    const struct {
        Timestamp time;
        const char* text;
    } good[] = {
        {{0, 0}, "1970-01-01T00:00:00+00:00"},
        {{1709543702, 120}, "2024-03-04T11:15:02+02:00"},
        {{1709543702, -330}, "2024-03-04T03:45:02-05:30"},
        {{951782400, 0}, "2000-02-29T00:00:00+00:00"},
        {{253402300799, 0}, "9999-12-31T23:59:59+00:00"},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isoText(c.time), c.text);
        EXPECT_EQ(parseIso(c.text), c.time);
    }
    // "Z" reads as offset zero, but isoText writes a zero offset as "+00:00" (first good case), so
    // this form reads without round-tripping.
    EXPECT_EQ(parseIso("2024-03-04T09:15:02Z"), (Timestamp{1709543702, 0}));
    // Refused in turn: no offset, a space for "T", a leap day in a non-leap year, month 13, hour
    // 24, an offset too large, 60 offset minutes, an instant before 1970, an offset without its
    // colon, and full-width digits.
    for (const char* bad :
         {"", "2024-03-04T09:15:02", "2024-03-04 09:15:02+02:00", "2023-02-29T00:00:00Z",
          "2024-13-01T00:00:00Z", "2024-01-01T24:00:00Z", "2024-01-01T00:00:00+19:00",
          "2024-01-01T00:00:00+02:60", "1969-12-31T23:59:59Z", "2024-01-01T00:00:00+0200",
          "２０２４-01-01T00:00:00Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseIso(bad));
    }
    const Timestamp now = localNow();
    // The round trip with the current time checks that localNow yields nothing isoText cannot
    // carry.
    EXPECT_EQ(parseIso(isoText(now)), now);
    // utcCompactText drops the offset and shows the UTC instant (11:15 at +02:00 becomes 091502Z);
    // localDateTimeText shows local wall time to the minute, without seconds.
    EXPECT_EQ(utcCompactText({1709543702, 120}), "20240304T091502Z");
    EXPECT_EQ(localDateTimeText({1709543702, 120}), "2024-03-04 11:15");
}

// A record with every kind of step: three shown pairs from file pairs 1, 2 and 4 of five, an
// unpaired right-side expression, a wrong answer taken back and answered again, and a step made
// with Explain. The answers left are Гърция–Прага wrong and two right, so 2 of 3 gives the 67%
// grade.
AttemptRecord sampleRecord() {
    AttemptRecord r;
    r.attempt = "3f9c2a7b10d4e6850123456789abcdef";
    r.title = "Столици";
    r.fingerprint = sha256Hex("test");
    r.pairsInFile = 5;
    r.learnerName = "Мария Иванова";
    r.learnerClass = "7б";
    r.started = {1709543702, 120};
    r.ended = {1709544000, 120};
    // The third field is the pair's number in the file; these must rise, as a refusal case below
    // checks.
    r.pairs = {{"България", "София", 1}, {"Гърция", "Атина", 2}, {"Сърбия", "Белград", 4}};
    r.unpaired[1] = {"Прага"};
    const Timestamp t{1709543800, 120};
    r.steps = {
        {StepKind::Recorded, "България", "Атина", false, StepButton::Choose, t},
        {StepKind::Recorded, "Гърция", "Прага", false, StepButton::Choose, t},
        {StepKind::TakenBack, "България", "Атина", false, StepButton::Choose, t},
        {StepKind::Recorded, "България", "София", true, StepButton::Explain, t},
        {StepKind::Recorded, "Сърбия", "Белград", true, StepButton::Choose, t},
    };
    r.grade = "Верни: 67%";
    return r;
}

// Gives the refusal's reason, or an empty string when the bytes read as a record, so tests can
// search it with find and print it on failure.
std::string reasonOf(std::string_view bytes) {
    auto read = readRecord(bytes);
    return std::holds_alternative<RecordProblem>(read) ? std::get<RecordProblem>(read).reason
                                                       : std::string();
}

// Both a finished record and one with no grade must survive write, read and write unchanged; an
// empty grade is written as "unfinished".
TEST(Record, WritesAndReadsBackEveryField) {
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        AttemptRecord record = sampleRecord();
        if (!finished) record.grade.clear();
        const std::string text = writeRecord(record);
        auto read = readRecord(text);
        ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read)) << reasonOf(text);
        const AttemptRecord& back = std::get<AttemptRecord>(read);
        // Writing back what was read must give the same text byte for byte, so no field is lost or
        // reformatted on the way.
        EXPECT_EQ(writeRecord(back), text);
        EXPECT_EQ(back.learnerName, "Мария Иванова");
        EXPECT_EQ(back.attempt, "3f9c2a7b10d4e6850123456789abcdef");
        EXPECT_EQ(back.steps.size(), 5u);
        EXPECT_EQ(back.steps[3].button, StepButton::Explain);
        EXPECT_EQ(back.steps[2].kind, StepKind::TakenBack);
        EXPECT_TRUE(back.drawn());
        EXPECT_EQ(back.grade, finished ? "Верни: 67%" : "");
        EXPECT_NE(text.find(finished ? "\"grade\": \"Верни: 67%\"" : "\"grade\": \"unfinished\""),
                  std::string::npos);
    }
}

// A record of an older program has no attempt id: it reads, and is written back without one.
TEST(Record, ARecordWithoutAnAttemptIdReads) {
    // Without an id the writer leaves the "attempt" key out entirely rather than writing an empty
    // string, and the reader accepts its absence.
    AttemptRecord record = sampleRecord();
    record.attempt.clear();
    const std::string text = writeRecord(record);
    EXPECT_EQ(text.find("\"attempt\""), std::string::npos);
    auto read = readRecord(text);
    ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read)) << reasonOf(text);
    EXPECT_EQ(std::get<AttemptRecord>(read).attempt, "");
    EXPECT_EQ(writeRecord(std::get<AttemptRecord>(read)), text);
}

// What a learner may type that JSON writes otherwise: a backslash (as in "C:\"), quotes, a
// backslash before a quote. Each reads back as typed.
TEST(Record, NamesWithJsonsOwnCharactersReadBack) {
    for (const std::string typed :
         {"Иван \\ Петров", "\\", "Иван \"Ванката\"", "7\\\"б\\", "a\\u0041"}) {
        SCOPED_TRACE(typed);
        AttemptRecord record = sampleRecord();
        record.learnerName = typed;
        record.learnerClass = typed;
        const std::string text = writeRecord(record);
        auto read = readRecord(text);
        ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read)) << reasonOf(text);
        EXPECT_EQ(std::get<AttemptRecord>(read).learnerName, typed);
        EXPECT_EQ(std::get<AttemptRecord>(read).learnerClass, typed);
        // A second, independent JSON parser must read the same name, so the text is plain JSON and
        // not only readable by the record's own reader.
        EXPECT_EQ(nlohmann::json::parse(text).at("learner").at("name"), typed);
    }
}

// Each row damages a sound record, in its text or in what it says; the reader refuses it, for
// the reason that names the damage.
TEST(Record, RefusesDamagedForeignAndEditedFiles) {
    const std::string sound = writeRecord(sampleRecord());
    // edit changes the first place the text occurs; if a pattern is not found, the test fails and
    // the sound text is returned, so a stale pattern cannot pass quietly.
    auto edit = [&](std::string_view from, std::string_view to) {
        std::string text = sound;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // changed alters the record before writing, so the JSON is well formed and only the reader's
    // checks of meaning can refuse it.
    auto changed = [](auto change) {
        AttemptRecord record = sampleRecord();
        change(record);
        return writeRecord(record);
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;  // found in the reason given
    } cases[] = {
        {"empty", "", "празен"},
        {"cut short", sound.substr(0, sound.size() / 2), "не е правилен JSON"},
        {"not JSON", "Верни: 100%", "не е правилен JSON"},
        {"foreign JSON", R"({"name": "x", "version": 1})", "няма \"format\""},
        {"a list", "[1, 2, 3]", "Файлът не е резултат от тест."},
        {"newer version", edit("\"version\": 1", "\"version\": 2"), "по-нова версия"},
        {"version as text", edit("\"version\": 1", "\"version\": \"1\""), "не е цяло число"},
        {"version past the integers", edit("\"version\": 1", "\"version\": 18446744073709551617"),
         "не е цяло число"},
        {"version as a negative", edit("\"version\": 1", "\"version\": -1"), "Непозната версия"},
        {"attempt id too short", edit("0123456789abcdef\"", "0123456789abcde\""),
         "(attempt) не е 32 шестнадесетични"},
        {"attempt id in capitals", edit("3f9c2a7b10d4e685", "3F9D211BF8C42877"),
         "(attempt) не е 32"},
        {"attempt id not a text",
         edit("\"3f9c2a7b10d4e6850123456789abcdef\"", "12345678901234567890"), "(attempt) не е 32"},
        {"attempt id empty", edit("3f9c2a7b10d4e6850123456789abcdef", ""), "(attempt) не е 32"},
        {"test not an object", edit("\"test\": {", "\"test\": 5, \"x\": {"), "„test“ не е обект"},
        {"no title", edit("\"title\"", "\"titel\""), "Липсва полето „title“"},
        {"pairs not a list", edit("\"pairs\": [", "\"pairs\": 0, \"x\": ["), "„pairs“ не е списък"},
        {"a pair not an object", edit("\"pairs\": [", "\"pairs\": [7, "), "Двойка не е обект"},
        {"a step not an object", edit("\"steps\": [", "\"steps\": [null, "), "Стъпка не е обект"},
        {"unknown action", edit("\"taken back\"", "\"deleted\""), "Непознато действие"},
        {"a verdict not a text", edit("\"verdict\": \"wrong\"", "\"verdict\": false"),
         "не е right/wrong"},
        {"a field given twice", edit("\"grade\"", "\"grade\": \"Верни: 100%\", \"grade\""),
         "„grade“ е дадено два пъти"},
        {"broken UTF-8", edit("Мария", "\xD0\x9C\xFF"), "не е правилен JSON"},
        {"bad time", edit("2024-03-04T11:15:02+02:00", "вчера"), "Начало: времето"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "вложен"},
        {"nested in a step", edit("\"action\"", "\"x\": [[]], \"action\""), "вложен"},
        {"too large", std::string(kMaxResultFileBytes + 1, ' '), "твърде голям"},
        {"grade raised", changed([](AttemptRecord& r) { r.grade = "Верни: 100%"; }),
         "не съответства на отговорите (Верни: 67%)"},
        {"verdict turned", changed([](AttemptRecord& r) { r.steps[0].correct = true; }),
         "стъпка 1: оценката на отговора"},
        {"answer not in the test", changed([](AttemptRecord& r) { r.steps[4].right = "Белгра"; }),
         "стъпка 5: изразът „Белгра“ не е в теста"},
        {"expression twice", changed([](AttemptRecord& r) { r.pairs[1].right = "София"; }),
         "„София“ е повече от веднъж в десния"},
        {"pair numbers out of order", changed([](AttemptRecord& r) { r.pairs[2].filePair = 2; }),
         "(file_pair) не растат"},
        {"more pairs than the file", changed([](AttemptRecord& r) { r.pairsInFile = 2; }),
         "Двойките са повече"},
        {"short fingerprint", changed([](AttemptRecord& r) { r.fingerprint = "abc"; }),
         "(sha256) не е 64"},
        {"empty name", changed([](AttemptRecord& r) { r.learnerName.clear(); }),
         "Името на ученика е празно"},
        {"control character in a name", changed([](AttemptRecord& r) { r.learnerName += '\a'; }),
         "Името на ученика съдържа управляващ знак"},
        {"control character in a step", changed([](AttemptRecord& r) { r.steps[0].left += '\a'; }),
         "Ляв израз в стъпка съдържа управляващ знак"},
        {"name too long", changed([](AttemptRecord& r) { r.learnerName = std::string(101, 'x'); }),
         "по-дълго от 100 знака"},
        {"decomposed name", changed([](AttemptRecord& r) { r.learnerName = "\xD0\xB8\xCC\x86"; }),
         "(NFC)"},
        {"ends before it starts", changed([](AttemptRecord& r) { r.ended.unixSeconds -= 3600; }),
         "Краят на опита е преди началото"},
        {"taken back twice", changed([](AttemptRecord& r) { r.steps.push_back(r.steps[2]); }),
         "стъпка 6: върнатият отговор не е в отговорите"},
        {"recorded twice", changed([](AttemptRecord& r) { r.steps.push_back(r.steps[4]); }),
         "стъпка 6: изразът вече е в отговорите"},
        {"unpaired on both sides", changed([](AttemptRecord& r) { r.unpaired[0] = {"Франция"}; }),
         "и в двата списъка"},
        {"graded before \"Оцени\" was possible", changed([](AttemptRecord& r) {
             // One step cannot answer all three pairs, yet the record carries a grade (0 of 3),
             // which the reader must refuse.
             r.steps.resize(1);
             r.grade = gradeText(0, 3);
         }),
         "без „Оцени“ да е било възможно"},
    };
    // reasonOf runs a second time only to print the reason when the expected text is missing from
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(reasonOf(c.bytes).find(c.reason), std::string::npos) << reasonOf(c.bytes);
    }
}

// Another JSON tool may reorder the fields, put the record on one line, add fields of its own
// or write every letter as an escape; the record reads the same.
TEST(Record, ReadsTheSameRecordInAnotherLayout) {
    // Each other layout must write back to exactly the sound text, so reading depends only on the
    // fields' content, not on their order, spacing or escapes.
    const std::string sound = writeRecord(sampleRecord());
    // nlohmann::json keeps its keys sorted: "grade" before "steps", "unpaired" after them.
    const nlohmann::json tree = nlohmann::json::parse(sound);
    std::string sorted = tree.dump();
    // Inserted just after the opening brace, the unknown field comes first and nests a list, an
    // object and null; at the top level the reader skips it, unlike the nested field inside a step
    // refused above.
    sorted.insert(1, R"("comment": {"by": ["a", {"b": null}]}, )");
    const std::string escaped = tree.dump(-1, ' ', true);  // "\u041c\u0430..."
    for (const std::string& text : {sorted, escaped}) {
        SCOPED_TRACE(text);
        auto read = readRecord(text);
        ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read)) << reasonOf(text);
        EXPECT_EQ(writeRecord(std::get<AttemptRecord>(read)), sound);
    }
}

// The example in docs/results.md is a record the reader accepts.
TEST(Record, TheDocumentedExampleReads) {
    const std::string doc = support::fileText(ZOR_SOURCE_DIR "/docs/results.md");
    // The example is an indented block after its heading: the search finds the first line that is
    // four spaces and "{" after the heading, then the line of four spaces and "}" that closes it.
    const std::size_t start = doc.find("\n    {\n", doc.find("### Пример"));
    const std::size_t end = doc.find("\n    }\n", start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string json;
    // Each line from the opening brace to the closing one loses its first four characters, the
    // indent; line starts just past the newline before "{" and the loop ends after the line at end
    // + 1, the closing brace.
    std::size_t line = start + 1;
    while (line <= end + 1) {
        const std::size_t next = doc.find('\n', line);
        json += doc.substr(line + 4, next - line - 4) + "\n";
        line = next + 1;
    }
    auto read = readRecord(json);
    ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read)) << reasonOf(json) << json;
    EXPECT_EQ(std::get<AttemptRecord>(read).grade, "Верни: 67%");
}

TEST(Record, GradeTextRoundsAsTheWindow) {
    // Rounding examples: 2 of 3 is 66.7% and goes up to 67; 3 of 8 is 37.5%, a half that goes to
    // the even 38.
    EXPECT_EQ(gradeText(2, 3), "Верни: 67%");
    EXPECT_EQ(gradeText(1, 8), "Верни: 12%");  // 12.5: halves go to the even neighbour
    EXPECT_EQ(gradeText(3, 8), "Верни: 38%");
    EXPECT_EQ(gradeText(0, 21), "Верни: 0%");
}

TEST(Names, LearnerTextKeepsWhatAPersonTyped) {
    // Whitespace at the ends is dropped and inner runs of spaces, tabs and newlines become one
    // space; over-long input is cut to the limit, and input with nothing printable gives an empty
    // string.
    EXPECT_EQ(learnerText("  Иван \t  Петров \n", 100), "Иван Петров");
    EXPECT_EQ(learnerText("Ива\xE2\x80\x8Bн", 100), "Иван");      // zero-width space
    EXPECT_EQ(learnerText("\xD0\xB8\xCC\x86", 100), "\xD0\xB9");  // и + breve = й
    EXPECT_EQ(learnerText(std::string(300, 'x'), 100), std::string(100, 'x'));
    EXPECT_EQ(learnerText("\x01\x02 ", 100), "");
}

// A hostile name never escapes the folder nor breaks the file's name.
TEST(Names, HostileNamesMakeSafeFileNames) {
    const struct {
        const char* name;
        std::string typed;
    } cases[] = {
        {"slashes", "../../etc/passwd"},
        {"backslashes and a drive", "C:\\Windows\\system32"},
        {"dots", ".."},
        {"a hidden name", ".bashrc"},
        {"control characters", std::string("a\nb\0c\x7f", 6)},
        {"10,000 characters", std::string(10000, 'x')},
        {"10,000 Cyrillic characters",
         [] {
             std::string s;
             for (int i = 0; i < 10000; ++i)
                 s += "ж";
             return s;
         }()},
        {"right to left",
         "\xE2\x80\xAE"
         "fdp.exe \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"nothing usable", "/// ... ***"},
        {"empty", ""},
        {"broken UTF-8", "\xFF\xFE\xD0"},
    };
    TemporaryFolder folder;
    FolderSink sink(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every part, even from empty or unusable input, must be nonempty, at most 80 bytes and
        // valid UTF-8: utf8SequenceLength must accept each sequence before nextCodePoint moves pos
        // past it, and each code point must be a letter, digit or underscore.
        const std::string part = safeNamePart(c.typed, 80);
        EXPECT_FALSE(part.empty());
        EXPECT_LE(part.size(), 80u);
        EXPECT_NE(part.front(), '.');
        EXPECT_EQ(part.find_first_of("/\\.:*?\"<>|"), std::string::npos);
        for (std::size_t pos = 0; pos < part.size();) {
            ASSERT_GT(utf8SequenceLength(part, pos), 0u);
            const char32_t ch = nextCodePoint(part, pos);
            EXPECT_TRUE(ch == U'_' || isLetterOrDigit(ch));
        }
        // The full file name from class, name, time and random bits must stay within 200 bytes and
        // be creatable in the folder.
        const std::string name = attemptFileName(c.typed, c.typed, localNow(), randomBits());
        EXPECT_LE(name.size(), 200u);
        ASSERT_TRUE(sink.create(name, "{}")) << name;
    }
    // Every file landed in the folder itself, none elsewhere or hidden.
    const std::vector<std::string> names = support::fileNames(folder.path());
    // As many files as cases means each name was distinct and every file was made in the folder
    // itself.
    EXPECT_EQ(names.size(), std::size(cases));
    for (const std::string& name : names) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / pathOfUtf8(name))) << name;
        EXPECT_NE(name.front(), '.');
    }
    // A space becomes an underscore; the limit counts bytes, so "жжж" (six bytes) under a limit of
    // 5 keeps two letters, four bytes, since a third would need six.
    EXPECT_EQ(safeNamePart("7б клас", 40), "7б_клас");
    EXPECT_EQ(safeNamePart("жжж", 5), "жж");  // cut at a character
}

}  // namespace
}  // namespace zor
