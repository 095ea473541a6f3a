#pragma once

// One learner's attempt at one test, as it is kept in a results folder (docs/results.md):
// plain data, its JSON text and its reader. Result files come from other computers and may
// be damaged or edited by hand, so the reader trusts nothing: a file is either read whole
// and consistent (every verdict and the grade agree with the pairs and the steps, as the
// test window would have counted them) or refused with a reason.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "results/timestamp.h"

namespace zor {

inline constexpr const char* kResultFormat = "zor-result";
inline constexpr int kResultVersion = 1;
// A record is refused above this size; a test of 16,383 pairs with every answer taken back
// several times stays well below it.
inline constexpr std::size_t kMaxResultFileBytes = 16u << 20;
// Lengths in characters of what the learner types.
inline constexpr int kMaxLearnerNameLength = 100;
inline constexpr int kMaxClassLength = 40;
// The grade of an attempt whose window closed before "Оцени".
inline constexpr const char* kUnfinishedGrade = "unfinished";
// An attempt's id: 128 random bits as lower-case hexadecimal digits.
inline constexpr std::size_t kAttemptIdDigits = 32;

struct ShownPair {
    std::string left;
    std::string right;
    int filePair = 0;  // the pair's number in the test file, from 1
};

enum class StepKind { Recorded, TakenBack };
// The button that recorded a pair: "Избрах", or "Обясни", which records the selected pair
// and explains it.
enum class StepButton { Choose, Explain };

struct Step {
    StepKind kind = StepKind::Recorded;
    std::string left;
    std::string right;
    bool correct = false;                    // as the window counts it at "Оцени"
    StepButton button = StepButton::Choose;  // recorded steps only
    Timestamp at;
};

struct AttemptRecord {
    // Made when the attempt starts and kept in every copy of its record, so that copies of
    // one attempt count once; empty in the records of older programs.
    std::string attempt;
    std::string title;
    std::string fingerprint;  // SHA-256 of the test file's bytes, lower-case hex
    int pairsInFile = 0;
    std::string learnerName;
    std::string learnerClass;
    Timestamp started;
    Timestamp ended;               // of the last step, of "Оцени", or of closing the window
    std::vector<ShownPair> pairs;  // in question order: question k is pairs[k-1]
    // Expressions without a partner, on one side only.
    std::array<std::vector<std::string>, 2> unpaired;
    std::vector<Step> steps;
    std::string grade;  // "Верни: N%" as the window shows it; empty while unfinished

    bool finished() const { return !grade.empty(); }
    // Only some of the file's pairs were asked.
    bool drawn() const { return static_cast<int>(pairs.size()) < pairsInFile; }
};

// The answers standing after all steps, in the answer list's order.
struct Answer {
    std::string left;
    std::string right;
    bool correct = false;
};
std::vector<Answer> finalAnswers(const AttemptRecord& record);
// The recorded steps whose answers stand, in the same order: finalAnswers without a copy of
// a text, for a summary over thousands of records.
std::vector<const Step*> standingSteps(const AttemptRecord& record);

// What the learner typed, as a record keeps it: blanks at the ends and invisible or control
// characters dropped (inner runs of blanks become one space), composed (NFC), cut to
// maxLength characters. Empty when nothing is left.
std::string learnerText(std::string_view typed, int maxLength);

// The grade the window shows for `correct` right answers out of `pairs`: "Верни: N%".
std::string gradeText(int correct, int pairs);
// Its percentage: the nearest integer, halves to the even neighbour.
int gradePercent(int correct, int pairs);
// The same for a percentage already rounded.
std::string percentGradeText(int percent);

// The record as UTF-8 JSON text, indented so that a person can read it.
std::string writeRecord(const AttemptRecord& record);

// The reason a file is refused, in Bulgarian, for the teacher. The reader is in
// record_reader.cpp.
struct RecordProblem {
    std::string reason;
};
std::variant<AttemptRecord, RecordProblem> readRecord(std::string_view bytes);

}  // namespace zor
