// Results a teacher can trust: records checked against the test file itself, copies of one
// attempt counted once, times no person could make marked, unfinished attempts scored as
// they stand.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <variant>

#include "results/attempt_set.h"
#include "results/class_watch.h"
#include "results/sha256.h"
#include "results/test_check.h"
#include "results_test_support.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

// The capitals test asking 4 of its 6 pairs in each attempt.
std::string drawnCapitals() {
    std::string text = support::kCapitals;
    return text.insert(text.find('\n') + 1, "Резултати: rezultati\nДвойки за опит: 4\n");
}

KnownTest knownTest(const std::string& bytes) {
    ZorFileReading reading = readZorFile(bytes, "t");
    EXPECT_TRUE(reading.sound());
    return KnownTest("t.zor", sha256Hex(bytes), std::move(reading));
}

// An attempt at the test with these of its pairs, nothing answered yet.
AttemptRecord attemptAt(const std::string& bytes, const std::vector<int>& filePairs) {
    return newRecord(attemptContent(readZorFile(bytes, "t"), filePairs), sha256Hex(bytes), "Иван",
                     "7а", {1000, 120});
}

// The verdicts as the record's own pairs give them, as a learner who edits a record makes
// them agree.
void rejudge(AttemptRecord& r) {
    for (Step& step : r.steps) {
        step.correct = std::any_of(r.pairs.begin(), r.pairs.end(), [&](const ShownPair& p) {
            return p.left == step.left && p.right == step.right;
        });
    }
}

void grade(AttemptRecord& r) {
    int right = 0;
    for (const Step* step : standingSteps(r))
        right += step->correct;
    r.grade = gradeText(right, static_cast<int>(r.pairs.size()));
}

// Records an answer `seconds` after the start; the record ends there.
void answer(AttemptRecord& r, const std::string& left, const std::string& right, int seconds) {
    r.steps.push_back({StepKind::Recorded, left, right, false, StepButton::Choose,
                       Timestamp{r.started.unixSeconds + seconds, 120}});
    r.ended = r.steps.back().at;
    rejudge(r);
}

// Every pair answered, Гърция and Сърбия wrong: "Верни: 67%".
AttemptRecord gradedCapitals() {
    AttemptRecord r = attemptAt(support::kCapitals, {1, 2, 3, 4, 5, 6});
    answer(r, "България", "София", 10);
    answer(r, "Гърция", "Прага", 20);
    answer(r, "Румъния", "Букурещ", 30);
    answer(r, "Сърбия", "Атина", 40);
    answer(r, "Австрия", "Виена", 50);
    answer(r, "Унгария", "Будапеща", 60);
    grade(r);
    return r;
}

AttemptRecord changed(AttemptRecord r, const std::function<void(AttemptRecord&)>& change) {
    change(r);
    return r;
}

std::string reasonOf(const AttemptRecord& record) {
    auto read = readRecord(writeRecord(record));
    return std::holds_alternative<RecordProblem>(read) ? std::get<RecordProblem>(read).reason
                                                       : std::string();
}

// Each row is a record checked against a test. Rows marked readable are records that the
// reader alone accepts (they agree with themselves): only the test file tells them.
TEST(TestCheck, ARecordShowsTheTestsOwnPairsVerdictsAndGrade) {
    const KnownTest all = knownTest(support::kCapitals);
    const KnownTest drawn = knownTest(drawnCapitals());
    const AttemptRecord graded = gradedCapitals();
    AttemptRecord drawnAttempt = attemptAt(drawnCapitals(), {1, 3, 4, 6});
    answer(drawnAttempt, "България", "София", 5);
    answer(drawnAttempt, "Сърбия", "Прага", 9);
    const struct {
        const char* name;
        const KnownTest& test;
        AttemptRecord record;
        bool readable;
        const char* reason;  // nullptr: the record matches
    } cases[] = {
        {"a graded attempt", all, graded, true, nullptr},
        {"an unfinished attempt at drawn pairs", drawn, drawnAttempt, true, nullptr},
        {"each pair's right side set to the learner's answer", all,
         changed(graded,
                 [](AttemptRecord& r) {
                     r.pairs[1].right = "Прага";
                     r.pairs[3].right = "Атина";
                     r.unpaired[1] = {"Белград"};
                     rejudge(r);
                     grade(r);
                     EXPECT_EQ(r.grade, "Верни: 100%");
                 }),
         true, "двойка 2 („Гърция“ – „Прага“) не е двойка 2 на теста („Гърция“ – „Атина“)"},
        {"the wrong pairs left out", all,
         changed(graded,
                 [](AttemptRecord& r) {
                     r.pairs.erase(r.pairs.begin() + 3);
                     r.pairs.erase(r.pairs.begin() + 1);
                     r.steps.erase(r.steps.begin() + 3);
                     r.steps.erase(r.steps.begin() + 1);
                     r.unpaired[1] = {"Прага"};
                     grade(r);
                     EXPECT_EQ(r.grade, "Верни: 100%");
                 }),
         true, "всеки опит на теста има 6 двойки, а записът има 4"},
        {"more pairs in the file than it has", all,
         changed(graded, [](AttemptRecord& r) { r.pairsInFile = 7; }), true,
         "във файла на теста има 6 двойки, а записът казва 7"},
        {"a drawn pair under another number", drawn,
         changed(drawnAttempt, [](AttemptRecord& r) { r.pairs[1].filePair = 2; }), true,
         "двойка 2 („Румъния“ – „Букурещ“) не е двойка 2 на теста („Гърция“ – „Атина“)"},
        {"another expression without a partner", all,
         changed(graded,
                 [](AttemptRecord& r) {
                     r.unpaired[1] = {"Варшава"};
                     r.steps[1].right = "Варшава";
                 }),
         true, "изразите без двойка не са тези на теста"},
        {"another test", all,
         changed(graded, [](AttemptRecord& r) { r.fingerprint = sha256Hex("other"); }), true,
         "отпечатъкът на теста е друг"},
        // Records the reader refuses already; the check stands on its own all the same.
        {"a verdict turned", all,
         changed(graded, [](AttemptRecord& r) { r.steps[1].correct = true; }), false,
         "стъпка 2: отговорът „Гърция“ – „Прага“ е отбелязан като верен"},
        {"a pair that was not drawn", drawn,
         changed(drawnAttempt, [](AttemptRecord& r) { r.steps[1].left = "Гърция"; }), false,
         "стъпка 2: изразът „Гърция“ не е в опита"},
        {"a grade raised", all, changed(graded, [](AttemptRecord& r) { r.grade = "Верни: 100%"; }),
         false, "оценката „Верни: 100%“ не е тази, която дават двойките на теста (Верни: 67%)"},
        {"pair numbers that do not ascend", drawn,
         changed(drawnAttempt, [](AttemptRecord& r) { std::swap(r.pairs[0], r.pairs[1]); }), false,
         "двойка 2 („България“ – „София“) няма номер на двойка от теста"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reasonOf(c.record).empty(), c.readable) << reasonOf(c.record);
        const std::optional<std::string> why = c.test.mismatch(c.record);
        if (!c.reason) {
            EXPECT_FALSE(why) << *why;
            continue;
        }
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->starts_with("не съответства на теста: ")) << *why;
        EXPECT_NE(why->find(c.reason), std::string::npos) << *why;
    }
}

void write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The test beside the results folder and in it are found, hidden files and broken tests
// there are passed over; a test named explicitly is read wherever it is, and one that
// cannot serve is said.
TEST(TestCheck, TestsAreFoundBesideTheResultsFolderOrNamed) {
    support::TemporaryFolder folder;
    const fs::path root = folder.path();
    const std::string named = std::string(support::kCapitals) + "# Копие за 7б\n";
    const std::string hidden = std::string(support::kCapitals) + "# скрит\n";
    write(root / "stolici.zor", support::kCapitals);
    write(root / "rezultati" / "vutre.zor", drawnCapitals());
    write(root / ".stolici.zor", hidden);
    write(root / "prazen.zor", "Заглавие: Празен\n");
    ASSERT_FALSE(readZorFile("Заглавие: Празен\n", "prazen").sound());
    write(root / "drugade" / "7b.zor", named);
    fs::create_directories(root / "papka.zor");

    const FoundTests found =
        findTests(root / "rezultati" / "",
                  {root / "drugade" / "7b.zor", root / "lipsva.zor", root / "prazen.zor"});
    std::vector<std::string> fingerprints;
    for (const auto& [fingerprint, test] : found.byFingerprint) {
        EXPECT_EQ(fingerprint, test.fingerprint());
        fingerprints.push_back(fingerprint);
    }
    std::vector<std::string> expected{sha256Hex(support::kCapitals), sha256Hex(drawnCapitals()),
                                      sha256Hex(named)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fingerprints, expected);
    EXPECT_EQ(found.byFingerprint.at(sha256Hex(drawnCapitals())).pairsPerAttempt(), 4);
    ASSERT_EQ(found.problems.size(), 2u);
    EXPECT_NE(found.problems[0].find("lipsva.zor“ не може да се прочете"), std::string::npos)
        << found.problems[0];
    EXPECT_NE(found.problems[1].find("prazen.zor“ има грешки (ред"), std::string::npos)
        << found.problems[1];

    // Records split by what their test says; each list keeps the records' order.
    const AttemptRecord sound = gradedCapitals();
    AttemptRecord edited = sound;
    edited.pairs[1].right = "Прага";
    edited.pairs[3].right = "Атина";
    edited.unpaired[1] = {"Белград"};
    rejudge(edited);
    grade(edited);
    AttemptRecord unknown = sound;
    unknown.fingerprint = sha256Hex(hidden);
    const CheckedRecords checked = checkRecords({{"a.zor-result.json", sound},
                                                 {"b.zor-result.json", edited},
                                                 {"c.zor-result.json", unknown},
                                                 {"d.zor-result.json", sound}},
                                                found.byFingerprint);
    ASSERT_EQ(checked.checked.size(), 2u);
    EXPECT_EQ(checked.checked[0].fileName, "a.zor-result.json");
    EXPECT_EQ(checked.checked[1].fileName, "d.zor-result.json");
    ASSERT_EQ(checked.notMatching.size(), 1u);
    EXPECT_EQ(checked.notMatching[0].fileName, "b.zor-result.json");
    EXPECT_TRUE(checked.notMatching[0].reason.starts_with(kNotTheTest));
    ASSERT_EQ(checked.notCheckable.size(), 1u);
    EXPECT_EQ(checked.notCheckable[0].fileName, "c.zor-result.json");
}

std::vector<std::string> namesOf(const std::vector<ResultFile>& files) {
    std::vector<std::string> names;
    for (const ResultFile& f : files)
        names.push_back(f.fileName);
    return names;
}

// A sync client's "(1)", a person's copy and a record saved part way are one attempt: the
// longest counts and names the others. Records of one attempt that part ways both stay,
// marked. Records of older programs, without an id, are one attempt by test, learner and
// start, and a copy whose id was taken out joins the attempt of that start. An attempt
// without a step is no row.
TEST(AttemptSet, CopiesCountOnceAndRecordsThatPartWaysStayMarked) {
    const AttemptRecord whole = gradedCapitals();
    AttemptRecord partWay = whole;
    partWay.steps.resize(3);
    partWay.grade.clear();
    AttemptRecord ungraded = whole;  // the same steps, saved before "Оцени"
    ungraded.grade.clear();
    AttemptRecord parted = whole;  // the same attempt, another third step
    parted.steps.resize(2);
    parted.grade.clear();
    answer(parted, "Румъния", "Виена", 31);
    AttemptRecord idTakenOut = partWay;
    idTakenOut.attempt.clear();
    AttemptRecord old = whole;
    old.attempt.clear();
    old.learnerName = "Мария";
    AttemptRecord oldPartWay = old;
    oldPartWay.steps.resize(4);
    oldPartWay.grade.clear();
    AttemptRecord oldLater = old;  // the same learner again, a minute later
    oldLater.started.unixSeconds += 60;
    AttemptRecord empty = attemptAt(support::kCapitals, {1, 2, 3, 4, 5, 6});
    // Its own start: with two ids at one start, a record without an id joins neither.
    empty.started.unixSeconds += 1;

    const AttemptSet set = distinctAttempts({
        {"x.zor-result.json", partWay},
        {"x (1).zor-result.json", whole},
        {"x копие.zor-result.json", ungraded},
        {"y.zor-result.json", parted},
        {"x без номер.zor-result.json", idTakenOut},
        {"o.zor-result.json", old},
        {"o (1).zor-result.json", oldPartWay},
        {"o2.zor-result.json", oldLater},
        {"n.zor-result.json", empty},
        {"n (1).zor-result.json", empty},
    });
    EXPECT_EQ(namesOf(set.attempts),
              (std::vector<std::string>{"o.zor-result.json", "o2.zor-result.json",
                                        "x (1).zor-result.json", "y.zor-result.json"}));
    EXPECT_EQ(set.withoutSteps,
              (std::vector<std::string>{"n (1).zor-result.json", "n.zor-result.json"}));
    const ResultFile& o = set.attempts[0];
    EXPECT_EQ(o.copies, std::vector<std::string>{"o (1).zor-result.json"});
    EXPECT_TRUE(o.marks.empty());
    EXPECT_TRUE(set.attempts[1].copies.empty());
    const ResultFile& x = set.attempts[2];
    EXPECT_EQ(x.record.grade, "Верни: 67%");
    EXPECT_EQ(x.copies, (std::vector<std::string>{"x без номер.zor-result.json",
                                                  "x копие.zor-result.json", "x.zor-result.json"}));
    EXPECT_EQ(x.marks, std::vector<AttemptMark>{AttemptMark::Conflicting});
    EXPECT_EQ(set.attempts[3].marks, std::vector<AttemptMark>{AttemptMark::Conflicting});

    // The rows name the copies and the conflict; the copies' answers are not counted again.
    const std::vector<AttemptRow> rows = attemptRows(set.attempts);
    EXPECT_EQ(rows[2].copies, x.copies);
    EXPECT_EQ(rows[3].marks, std::vector<AttemptMark>{AttemptMark::Conflicting});
    for (const PairRow& pair : pairRows(set.attempts))
        EXPECT_EQ(pair.asked, 3) << pair.left;  // o, o2 and x; y is unfinished

    // The grade stays once given: a graded record is no earlier state of an ungraded record
    // with more steps. They part ways.
    AttemptRecord goneOn = whole;
    goneOn.grade.clear();
    goneOn.steps.push_back(
        {StepKind::TakenBack, "Гърция", "Прага", false, StepButton::Choose, goneOn.ended});
    const AttemptSet parting =
        distinctAttempts({{"g.zor-result.json", whole}, {"g (1).zor-result.json", goneOn}});
    ASSERT_EQ(parting.attempts.size(), 2u);
    for (const ResultFile& file : parting.attempts) {
        EXPECT_TRUE(file.copies.empty()) << file.fileName;
        EXPECT_EQ(file.marks, std::vector<AttemptMark>{AttemptMark::Conflicting}) << file.fileName;
    }
}

// Times are whole seconds. Each row changes the times of a sound record.
TEST(AttemptMarks, TimesNoPersonCouldMake) {
    const AttemptRecord sound = gradedCapitals();  // a step every 10 s
    using M = AttemptMark;
    const struct {
        const char* name;
        AttemptRecord record;
        std::vector<AttemptMark> marks;
    } cases[] = {
        {"a sound attempt", sound, {}},
        {"a step before the start",
         changed(sound, [](AttemptRecord& r) { r.steps[0].at.unixSeconds -= 15; }),
         {M::StepBeforeStart}},
        {"a step after the end",
         changed(sound, [](AttemptRecord& r) { r.ended.unixSeconds -= 1; }),
         {M::StepAfterEnd}},
        {"steps out of order",
         changed(sound, [](AttemptRecord& r) { std::swap(r.steps[2].at, r.steps[3].at); }),
         {M::StepsOutOfOrder}},
        {"a whole day",
         changed(sound,
                 [](AttemptRecord& r) { r.ended.unixSeconds = r.started.unixSeconds + 24 * 3600; }),
         {}},
        {"longer than a day",
         changed(
             sound,
             [](AttemptRecord& r) { r.ended.unixSeconds = r.started.unixSeconds + 24 * 3600 + 1; }),
         {M::LongerThanADay}},
        {"two steps in one second",
         changed(sound, [](AttemptRecord& r) { r.steps[3].at = r.steps[2].at; }),
         {}},
        {"three steps in one second",
         changed(sound, [](AttemptRecord& r) { r.steps[3].at = r.steps[4].at = r.steps[2].at; }),
         {M::FasterThanClicks}},
        {"all at once before the start",
         changed(sound,
                 [](AttemptRecord& r) {
                     for (Step& step : r.steps)
                         step.at.unixSeconds = r.started.unixSeconds - 1;
                 }),
         {M::StepBeforeStart, M::FasterThanClicks}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(timeMarks(c.record), c.marks);
    }
    // A row shows the file's marks first, then its time marks, each once.
    ResultFile file{"a.zor-result.json", cases[3].record};
    file.marks = {M::NotChecked};
    EXPECT_EQ(attemptRows({file})[0].marks,
              (std::vector<AttemptMark>{M::NotChecked, M::StepsOutOfOrder}));
    EXPECT_EQ(markText(M::FasterThanClicks), "стъпки по-бързи от щракване");
}

// The whole way from a folder: unreadable records and records that do not match their test
// are apart with their reasons, a record whose test is not beside the folder counts but is
// marked, copies count once.
TEST(ClassResults, AFolderCheckedAgainstItsTest) {
    support::TemporaryFolder folder;
    const fs::path root = folder.path();
    const fs::path results = root / "rezultati";
    write(root / "stolici.zor", support::kCapitals);
    const AttemptRecord sound = gradedCapitals();
    AttemptRecord partWay = sound;
    partWay.steps.resize(2);
    partWay.grade.clear();
    AttemptRecord edited = sound;
    edited.attempt = newAttemptId();
    edited.pairs[1].right = "Прага";
    edited.pairs[3].right = "Атина";
    edited.unpaired[1] = {"Белград"};
    rejudge(edited);
    grade(edited);
    AttemptRecord elsewhere = sound;  // a test that is not beside the folder
    elsewhere.attempt = newAttemptId();
    elsewhere.fingerprint = sha256Hex("другаде");
    AttemptRecord empty = attemptAt(support::kCapitals, {1, 2, 3, 4, 5, 6});
    write(results / "a.zor-result.json", writeRecord(sound));
    write(results / "a (1).zor-result.json", writeRecord(partWay));
    write(results / "b.zor-result.json", writeRecord(edited));
    write(results / "c.zor-result.json", writeRecord(elsewhere));
    write(results / "d.zor-result.json", writeRecord(empty));
    write(results / "e.zor-result.json", "{");

    const ClassResults read = readClassResults(results);
    EXPECT_EQ(read.error, "");
    EXPECT_TRUE(read.testProblems.empty());
    EXPECT_EQ(namesOf(read.attempts),
              (std::vector<std::string>{"a.zor-result.json", "c.zor-result.json"}));
    EXPECT_EQ(read.attempts[0].copies, std::vector<std::string>{"a (1).zor-result.json"});
    EXPECT_TRUE(read.attempts[0].marks.empty());
    EXPECT_EQ(read.attempts[1].marks, std::vector<AttemptMark>{AttemptMark::NotChecked});
    EXPECT_EQ(read.notChecked, 1);
    EXPECT_EQ(read.withoutSteps, std::vector<std::string>{"d.zor-result.json"});
    ASSERT_EQ(read.unreadable.size(), 2u);
    EXPECT_EQ(read.unreadable[0].fileName, "b.zor-result.json");
    EXPECT_TRUE(read.unreadable[0].reason.starts_with(kNotTheTest)) << read.unreadable[0].reason;
    EXPECT_EQ(read.unreadable[1].fileName, "e.zor-result.json");

    const std::string csv = resultsCsv(read.attempts);
    EXPECT_NE(csv.find(";непроверен: няма файла на теста;;"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";a (1).zor-result.json;"), std::string::npos) << csv;
}

// A folder followed while a class works: each look reads only what is new or changed, and
// the attempts are counted as a fresh read counts them.
TEST(ClassWatch, ReadsOnlyWhatChangedAndCountsAsAFreshRead) {
    support::TemporaryFolder folder;
    const fs::path results = folder.path() / "rezultati";
    write(folder.path() / "stolici.zor", support::kCapitals);
    AttemptRecord sound = gradedCapitals();
    write(results / "a.zor-result.json", writeRecord(sound));
    write(results / "e.zor-result.json", "{");
    ClassWatch watch(results);
    EXPECT_TRUE(watch.refresh());
    EXPECT_EQ(watch.filesRead(), 2);
    EXPECT_FALSE(watch.refresh());
    EXPECT_EQ(watch.filesRead(), 0);
    // What cannot be asked its size (a folder by a record's name) is read once, not at every
    // look.
    fs::create_directory(results / "f.zor-result.json");
    EXPECT_TRUE(watch.refresh());
    EXPECT_EQ(watch.filesRead(), 1);
    EXPECT_FALSE(watch.refresh());
    fs::remove(results / "f.zor-result.json");
    EXPECT_TRUE(watch.refresh());

    // A copy arrives, a learner starts, the broken file goes.
    write(results / "a (1).zor-result.json", writeRecord(sound));
    AttemptRecord started = attemptAt(support::kCapitals, {1, 2, 3, 4, 5, 6});
    started.learnerName = "Мария";
    answer(started, "България", "София", 10);
    write(results / "m.zor-result.json", writeRecord(started));
    fs::remove(results / "e.zor-result.json");
    EXPECT_TRUE(watch.refresh());
    EXPECT_EQ(watch.filesRead(), 2);
    const auto same = [](const ClassResults& a, const ClassResults& b) {
        return namesOf(a.attempts) == namesOf(b.attempts) &&
               a.unreadable.size() == b.unreadable.size() && a.notChecked == b.notChecked &&
               a.withoutSteps == b.withoutSteps && resultsCsv(a.attempts) == resultsCsv(b.attempts);
    };
    EXPECT_TRUE(same(watch.results(), readClassResults(results)));
    // Two equal records: one counts, the other is named as its copy.
    EXPECT_EQ(watch.results().attempts.size(), 2u);
    EXPECT_EQ(watch.results().attempts[0].copies.size(), 1u);
    EXPECT_TRUE(watch.results().unreadable.empty());

    // Her record grows in place, its size changed.
    answer(started, "Гърция", "Атина", 20);
    write(results / "m.zor-result.json", writeRecord(started));
    EXPECT_TRUE(watch.refresh());
    EXPECT_EQ(watch.filesRead(), 1);
    EXPECT_TRUE(same(watch.results(), readClassResults(results)));
    const ClassProgress progress =
        classProgress(watch.results().attempts, started.ended.unixSeconds + 60);
    EXPECT_EQ(progress.attempts, 2);
    EXPECT_EQ(progress.finished, 1);
    EXPECT_EQ(progress.working, 1);
    EXPECT_EQ(
        classProgress(watch.results().attempts, started.ended.unixSeconds + kWorkingSeconds + 1)
            .working,
        0);
}

// The teacher puts the test beside the folder while the window is open: the records are
// checked from the next look on.
TEST(ClassWatch, ChecksAgainWhenTheTestArrives) {
    support::TemporaryFolder folder;
    const fs::path results = folder.path() / "rezultati";
    write(results / "a.zor-result.json", writeRecord(gradedCapitals()));
    AttemptRecord edited = gradedCapitals();
    edited.attempt = newAttemptId();
    edited.pairs[1].right = "Прага";
    edited.unpaired[1] = {"Атина"};
    rejudge(edited);
    grade(edited);
    write(results / "b.zor-result.json", writeRecord(edited));
    ClassWatch watch(results);
    EXPECT_TRUE(watch.refresh());
    EXPECT_FALSE(watch.anyTest());
    EXPECT_EQ(watch.results().notChecked, 2);
    EXPECT_FALSE(watch.refresh());

    write(folder.path() / "stolici.zor", support::kCapitals);
    EXPECT_TRUE(watch.refresh());
    EXPECT_TRUE(watch.anyTest());
    EXPECT_EQ(watch.results().notChecked, 0);
    EXPECT_EQ(namesOf(watch.results().attempts), std::vector<std::string>{"a.zor-result.json"});
    ASSERT_EQ(watch.results().unreadable.size(), 1u);
    EXPECT_TRUE(watch.results().unreadable[0].reason.starts_with(kNotTheTest));
    EXPECT_FALSE(watch.refresh());
}

TEST(ClassWatch, SaysHowFarTheClassIsInBulgarian) {
    const struct {
        int attempts, finished, working;
        const char* text;
    } cases[] = {
        {25, 22, 3, "22 от 25 завършиха; 3 работят"},
        {1, 1, 0, "1 от 1 завърши; 0 работят"},
        {5, 0, 1, "0 от 5 завършиха; 1 работи"},
        {30, 21, 11, "21 от 30 завършиха; 11 работят"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(progressText({c.attempts, c.finished, c.working}), c.text);
}

}  // namespace
}  // namespace zor
