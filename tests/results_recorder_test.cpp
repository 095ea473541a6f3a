// The recorder beside the test window's core, the replay that resumes an attempt, and the
// pairs drawn for an attempt.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <variant>

#include "results/attempt_content.h"
#include "results/recorder.h"
#include "results/sha256.h"
#include "results_test_support.h"

namespace zor {
namespace {

using support::observableState;
using support::rowOf;

// A learner's action, by the texts on the screen.
struct Action {
    enum Kind { Choose, Explain, TakeBack, Grade } kind;
    std::string left;
    std::string right;
};

void act(ZOR& zor, const Action& a) {
    switch (a.kind) {
        case Action::Choose:
        case Action::Explain:
            zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), a.left));
            zor.Slowo(1).setListIndex(rowOf(zor.Slowo(1), a.right));
            zor.pressUprawl(a.kind == Action::Choose ? 0 : 3);
            break;
        case Action::TakeBack:
            zor.Slowo(2).setListIndex(rowOf(zor.Slowo(2), a.left + " " + a.right));
            zor.pressUprawl(1);
            break;
        case Action::Grade:
            // "Оцени" is enabled by the press after the last answer, as in the window.
            zor.pressUprawl(0);
            zor.pressUprawl(2);
            break;
    }
}

// An attempt at the capitals test: its content, a core on it and a recorder.
struct Attempt {
    explicit Attempt(const std::vector<int>& pairs = {1, 2, 3, 4, 5, 6})
        : reading(support::capitals()),
          content(attemptContent(reading, pairs)),
          pictures(picturesFor(7, {})),
          zor(content.content, pictures) {
        zor.Form_Load();
        record = newRecord(content, sha256Hex(support::kCapitals), "Иван", "7а", {1000, 120});
    }
    ZorFileReading reading;
    AttemptContent content;
    PictureSet pictures;
    ZOR zor;
    AttemptRecord record;
};

TEST(Recorder, TurnsEachHandlerIntoAStep) {
    Attempt attempt;
    int writes = 0;
    std::int64_t clock = 2000;
    AttemptRecorder recorder(
        attempt.zor, attempt.record, [&] { ++writes; },
        [&] {
            return Timestamp{++clock, 120};
        });
    const std::vector<Action> actions = {
        {Action::Choose, "България", "Атина"},
        {Action::Choose, "Гърция", "Прага"},
        {Action::TakeBack, "България", "Атина"},
        {Action::Explain, "България", "София"},
        {Action::Choose, "Румъния", "Букурещ"},
        {Action::Choose, "Сърбия", "Белград"},
        {Action::Choose, "Австрия", "Атина"},
        {Action::Choose, "Унгария", "Виена"},
        {Action::Grade, "", ""},
    };
    for (const Action& a : actions)
        act(attempt.zor, a);

    const struct {
        StepKind kind;
        const char* left;
        const char* right;
        bool correct;
        StepButton button;
    } expected[] = {
        {StepKind::Recorded, "България", "Атина", false, StepButton::Choose},
        {StepKind::Recorded, "Гърция", "Прага", false, StepButton::Choose},
        {StepKind::TakenBack, "България", "Атина", false, StepButton::Choose},
        {StepKind::Recorded, "България", "София", true, StepButton::Explain},
        {StepKind::Recorded, "Румъния", "Букурещ", true, StepButton::Choose},
        {StepKind::Recorded, "Сърбия", "Белград", true, StepButton::Choose},
        {StepKind::Recorded, "Австрия", "Атина", false, StepButton::Choose},
        {StepKind::Recorded, "Унгария", "Виена", false, StepButton::Choose},
    };
    const std::vector<Step>& steps = attempt.record.steps;
    ASSERT_EQ(steps.size(), std::size(expected));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].kind, expected[i].kind);
        EXPECT_EQ(steps[i].left, expected[i].left);
        EXPECT_EQ(steps[i].right, expected[i].right);
        EXPECT_EQ(steps[i].correct, expected[i].correct);
        EXPECT_EQ(steps[i].button, expected[i].button);
    }
    // The grade exactly as the window shows it, and the record reads back as written.
    EXPECT_EQ(attempt.record.grade, attempt.zor.ndapis());
    EXPECT_EQ(attempt.record.grade, "Верни: 50%");
    EXPECT_EQ(writes, 9);  // eight steps and the grade
    EXPECT_EQ(attempt.record.ended, (Timestamp{clock, 120}));
    auto read = readRecord(writeRecord(attempt.record));
    ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read));
    // Buttons pressed after the grade record nothing.
    act(attempt.zor, {Action::Explain, "", ""});
    attempt.zor.Slowo(2).setListIndex(0);
    attempt.zor.pressUprawl(3);
    EXPECT_EQ(steps.size(), std::size(expected));
    // Closing the window ends the record then, and writes it once more.
    recorder.windowClosed();
    EXPECT_EQ(writes, 10);
    EXPECT_EQ(attempt.record.ended, (Timestamp{clock, 120}));
    EXPECT_GT(clock, attempt.record.steps.back().at.unixSeconds);
}

// A scripted attempt, each action at its own time, written whole: the file is the record
// this attempt has always produced, kept so that a change to how the recorder learns of the
// steps cannot change a byte of what it writes.
TEST(Recorder, WritesTheSameRecordAsEver) {
    Attempt attempt;
    attempt.record.attempt = "00112233445566778899aabbccddeeff";  // new records get a random one
    std::int64_t now = 2000;
    AttemptRecorder recorder(attempt.zor, attempt.record, nullptr, [&] {
        return Timestamp{now, 120};
    });
    const std::vector<Action> actions = {
        {Action::Choose, "България", "Прага"},
        {Action::Explain, "Гърция", "Атина"},
        {Action::Choose, "Сърбия", "Белград"},
        {Action::TakeBack, "България", "Прага"},
        {Action::Choose, "България", "София"},
        {Action::Choose, "Румъния", "Виена"},
        {Action::Choose, "Австрия", "Букурещ"},
        {Action::TakeBack, "Румъния", "Виена"},
        {Action::Explain, "Румъния", "Виена"},   // nothing: "Обясни" explains one pair
        {Action::Choose, "Румъния", "Букурещ"},  // nothing: Букурещ is already an answer
        {Action::Choose, "Унгария", "Будапеща"},
        {Action::Choose, "Румъния", "Виена"},
        {Action::Grade, "", ""},
    };
    for (const Action& a : actions) {
        now += 37;
        act(attempt.zor, a);
    }
    now += 600;
    recorder.windowClosed();
    EXPECT_EQ(writeRecord(attempt.record),
              support::fileText(ZOR_SOURCE_DIR "/tests/data/recorded-attempt.json"));
}

// The record holds the steps that the core tells, and nothing of what its window shows: the
// steps told here never happened in the window, which still shows its first state, and its
// captions, buttons and lists have no say.
TEST(Recorder, WritesWhatTheCoreTellsNotWhatItShows) {
    Attempt attempt;
    const std::string shownBefore = observableState(attempt.zor);
    std::int64_t now = 5000;
    AttemptRecorder recorder(attempt.zor, attempt.record, nullptr, [&] {
        return Timestamp{++now, 120};
    });
    using Kind = ZorStep::Kind;
    const ZorStep told[] = {
        ZorStep(Kind::RecordedByExplain, {"Сърбия", "Белград", true}),
        ZorStep(Kind::Recorded, {"Гърция", "Прага", false}),
        ZorStep(Kind::TakenBack, {"Гърция", "Прага", false}),
        ZorStep(25, {{"Сърбия", "Белград", true}}),
        ZorStep(75, {}),  // a second grade: the first stands
    };
    for (const ZorStep& step : told)
        attempt.zor.onStep(step);
    EXPECT_EQ(observableState(attempt.zor), shownBefore);

    const std::vector<Step> expected = {
        {StepKind::Recorded, "Сърбия", "Белград", true, StepButton::Explain, {5001, 120}},
        {StepKind::Recorded, "Гърция", "Прага", false, StepButton::Choose, {5002, 120}},
        {StepKind::TakenBack, "Гърция", "Прага", false, StepButton::Choose, {5003, 120}},
    };
    ASSERT_EQ(attempt.record.steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& step = attempt.record.steps[i];
        EXPECT_EQ(step.kind, expected[i].kind);
        EXPECT_EQ(step.left, expected[i].left);
        EXPECT_EQ(step.right, expected[i].right);
        EXPECT_EQ(step.correct, expected[i].correct);
        EXPECT_EQ(step.button, expected[i].button);
        EXPECT_EQ(step.at, expected[i].at);
    }
    EXPECT_EQ(attempt.record.grade, "Верни: 25%");
    EXPECT_EQ(attempt.record.ended, (Timestamp{5004, 120}));
}

// An attempt is replayed from its record (written and read back, as a resume does) into a
// fresh core: every list, counter, button and text is as it was after the last step.
TEST(Recorder, ReplayRestoresTheWholeWindow) {
    const struct {
        const char* name;
        std::vector<Action> actions;
    } scripts[] = {
        {"no step", {}},
        {"one pair", {{Action::Choose, "Гърция", "Атина"}}},
        {"wrong, taken back, right",
         {{Action::Choose, "Гърция", "Прага"},
          {Action::Choose, "Сърбия", "Виена"},
          {Action::TakeBack, "Гърция", "Прага"},
          {Action::Choose, "Гърция", "Атина"}}},
        {"explained pair",
         {{Action::Explain, "Сърбия", "Белград"}, {Action::Choose, "Гърция", "Виена"}}},
        {"the last answer taken back",
         {{Action::Choose, "Гърция", "Атина"}, {Action::TakeBack, "Гърция", "Атина"}}},
        {"graded",
         {{Action::Choose, "България", "София"},
          {Action::Choose, "Гърция", "Атина"},
          {Action::Choose, "Румъния", "Прага"},
          {Action::Choose, "Сърбия", "Белград"},
          {Action::Choose, "Австрия", "Виена"},
          {Action::Choose, "Унгария", "Букурещ"},
          {Action::Grade, "", ""}}},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        Attempt original;
        AttemptRecorder recorder(original.zor, original.record, nullptr);
        for (const Action& a : script.actions)
            act(original.zor, a);

        auto read = readRecord(writeRecord(original.record));
        ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read));
        Attempt resumed;
        EXPECT_EQ(replaySteps(resumed.zor, std::get<AttemptRecord>(read)), "");
        EXPECT_EQ(observableState(resumed.zor), observableState(original.zor));

        // The resumed attempt records on from where it was.
        AttemptRecord again = std::get<AttemptRecord>(read);
        AttemptRecorder resumedRecorder(resumed.zor, again, nullptr);
        act(resumed.zor, {Action::Choose, "Унгария", "Будапеща"});
        act(original.zor, {Action::Choose, "Унгария", "Будапеща"});
        EXPECT_EQ(writeRecord(again), writeRecord(original.record));
        EXPECT_EQ(observableState(resumed.zor), observableState(original.zor));
    }
}

TEST(Recorder, ReplayRefusesARecordOfAnotherTest) {
    Attempt attempt;
    AttemptRecord foreign = attempt.record;
    foreign.steps.push_back(
        {StepKind::Recorded, "Франция", "Париж", false, StepButton::Choose, {}});
    EXPECT_NE(replaySteps(attempt.zor, foreign), "");
}

// The replay is the check that a record is true: the window must tell each step and the
// grade as the record has them.
TEST(Recorder, ReplayRefusesWhatTheWindowTellsOtherwise) {
    Attempt original;
    AttemptRecorder recorder(original.zor, original.record, nullptr);
    for (const Action& a : std::vector<Action>{{Action::Explain, "България", "София"},
                                               {Action::Choose, "Гърция", "Прага"},
                                               {Action::Choose, "Румъния", "Букурещ"},
                                               {Action::Choose, "Сърбия", "Белград"},
                                               {Action::Choose, "Австрия", "Атина"},
                                               {Action::Choose, "Унгария", "Виена"},
                                               {Action::Grade, "", ""}})
        act(original.zor, a);
    ASSERT_EQ(original.record.grade, "Верни: 50%");

    const struct {
        const char* name;
        std::function<void(AttemptRecord&)> change;
        const char* why;
    } cases[] = {
        {"as recorded", [](AttemptRecord&) {}, ""},
        {"a wrong answer called right", [](AttemptRecord& r) { r.steps[1].correct = true; },
         "step 2: the window tells the step otherwise"},
        {"\"Обясни\" a second time",
         [](AttemptRecord& r) { r.steps[2].button = StepButton::Explain; },
         "step 3: the pair was not recorded"},
        {"another grade", [](AttemptRecord& r) { r.grade = "Верни: 83%"; },
         "the grade differs: Верни: 50%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttemptRecord record = original.record;
        c.change(record);
        Attempt resumed;
        EXPECT_EQ(replaySteps(resumed.zor, record), c.why);
    }
}

TEST(DrawnPairs, AreASubsetChosenAtRandom) {
    std::set<std::vector<int>> seen;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        const std::vector<int> drawn = drawPairs(10, 4, seed);
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 4u);
        EXPECT_GE(drawn.front(), 1);
        EXPECT_LE(drawn.back(), 10);
        EXPECT_EQ(drawPairs(10, 4, seed), drawn);  // the seed decides
        seen.insert(drawn);
    }
    EXPECT_GT(seen.size(), 20u);
    EXPECT_EQ(drawPairs(3, 5, 1), (std::vector<int>{1, 2, 3}));
}

// Pictures and explanations follow their pairs to the attempt's question numbers; the
// expressions without a partner always come along; the window runs the attempt.
TEST(DrawnPairs, ContentKeepsPicturesExplanationsAndUnpaired) {
    const ZorFileReading reading = support::capitals();
    const AttemptContent attempt = attemptContent(reading, {2, 4, 5});
    const ContentSet& set = attempt.content;
    EXPECT_EQ(set.Danni[0].items(), (std::vector<std::string>{"Гърция", "Сърбия", "Австрия"}));
    EXPECT_EQ(set.Danni[1].items(),
              (std::vector<std::string>{"Атина", "Белград", "Виена", "Прага"}));
    EXPECT_EQ(set.explanationFlag(1), 1);
    EXPECT_EQ(set.explanationLines(1).items(),
              (std::vector<std::string>{"Атина е столица от 1834 година."}));
    EXPECT_EQ(set.explanationFlag(2), 1);
    EXPECT_EQ(set.explanationLines(2).items(), (std::vector<std::string>{"На Дунав."}));
    EXPECT_EQ(set.explanationFlag(3), 0);
    ASSERT_EQ(attempt.pictures.size(), 1u);
    EXPECT_EQ(attempt.pictures[0].question, 3);
    EXPECT_EQ(attempt.pictures[0].path, "v.png");
    EXPECT_EQ(set.Danni[3].item(0), "Столици");

    const AttemptRecord record = newRecord(attempt, sha256Hex("x"), "Иван", "7а", {});
    EXPECT_TRUE(record.drawn());
    EXPECT_EQ(record.pairs[2].filePair, 5);
    EXPECT_EQ(record.unpaired[1], (std::vector<std::string>{"Прага"}));
    // A name keeps 100 characters, a class 40.
    const AttemptRecord longNames =
        newRecord(attempt, sha256Hex("x"), std::string(150, 'n'), std::string(60, 'c'), {});
    EXPECT_EQ(longNames.learnerName, std::string(100, 'n'));
    EXPECT_EQ(longNames.learnerClass, std::string(40, 'c'));
    // Each new record has an id of its own, which the reader takes back.
    EXPECT_EQ(record.attempt.size(), kAttemptIdDigits);
    EXPECT_NE(record.attempt, longNames.attempt);
    const auto read = readRecord(writeRecord(record));
    ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read));
    EXPECT_EQ(std::get<AttemptRecord>(read).attempt, record.attempt);

    const PictureSet pictures = picturesFor(4, {3});
    ZOR zor(set, pictures);
    zor.Form_Load();
    act(zor, {Action::Explain, "Сърбия", "Белград"});
    EXPECT_NE(zor.prowerkaText(0).find("На Дунав."), std::string::npos);
    act(zor, {Action::Choose, "Гърция", "Атина"});
    act(zor, {Action::Choose, "Австрия", "Прага"});
    zor.pressUprawl(0);  // nothing selected: the press only checks "Оцени" again
    EXPECT_TRUE(zor.uprawl(2).enabled);  // 3 answers, 1 right expression left: 3 x 1
}

TEST(DrawnPairs, CountMustLetTheAttemptBeGraded) {
    const ZorFileReading reading = support::capitals();  // 6 pairs, 1 right without a partner
    const ContentSet& content = reading.content;
    const struct {
        int count;
        bool allowed;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {6, true}, {50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(!pairsPerAttemptProblem(content, c.count), c.allowed);
    }
}

}  // namespace
}  // namespace zor
