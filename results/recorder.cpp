/*
 * Turns the steps that the test window's core tells into entries of an attempt's record, and
 * checks a saved record by replaying it through a core. AttemptRecorder sets itself as the core's
 * onStep, so each told step reaches took(), which adds a timestamped Step or sets the grade, moves
 * the end and calls stepped_ to write the record. replaySteps puts a StepListener in its place for
 * the run, selects each pair's rows, presses the core's button and compares what is told with the
 * record.
 */
#include "results/recorder.h"

#include <utility>
#include <vector>

#include "content/numeric.h"

namespace zor {
namespace {

// The first row whose item equals the text, or -1; with duplicate items the earliest wins.
int rowOf(const StringList& list, const std::string& text) {
    for (int i = 0; i < list.listCount(); ++i) {
        if (list.item(i) == text) return i;
    }
    return -1;
}

// The text's 1-based position in that side's content list as decimal text (the third item gives
// "3"), or an empty text when absent; the answer lists are searched by these numbers.
std::string numberOf(const ZOR& zor, int side, const std::string& text) {
    const std::vector<std::string>& items =
        zor.content().Danni[static_cast<std::size_t>(side)].items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) return decimalText(static_cast<long long>(i) + 1);
    }
    return {};
}

// The kind the core should tell: a taken-back pair whatever its button, else by Explain or plainly
// recorded.
ZorStep::Kind kindOf(const Step& step) {
    if (step.kind == StepKind::TakenBack) return ZorStep::Kind::TakenBack;
    return step.button == StepButton::Explain ? ZorStep::Kind::RecordedByExplain
                                              : ZorStep::Kind::Recorded;
}

// The replay listens in the recorder's place for as long as it runs.
class StepListener {
  public:
    // The previous listener is moved out, so it hears nothing of the replay, and the destructor
    // puts it back; the lambda holds this, hence no copies.
    explicit StepListener(ZOR& zor) : zor_(zor), before_(std::move(zor.onStep)) {
        zor_.onStep = [this](const ZorStep& step) { told.push_back(step); };
    }
    ~StepListener() { zor_.onStep = std::move(before_); }
    StepListener(const StepListener&) = delete;
    StepListener& operator=(const StepListener&) = delete;

    std::vector<ZorStep> told;

  private:
    ZOR& zor_;
    std::function<void(const ZorStep&)> before_;
};

}  // namespace

AttemptRecorder::AttemptRecorder(ZOR& zor, AttemptRecord& record, std::function<void()> stepped,
                                 Clock clock)
    : zor_(zor), record_(record), stepped_(std::move(stepped)), clock_(std::move(clock)) {
    // Replaces whatever listener the core had; the lambda holds this, which is why the recorder
    // cannot be copied.
    zor_.onStep = [this](const ZorStep& step) { took(step); };
}

AttemptRecorder::~AttemptRecorder() {
    zor_.onStep = nullptr;
}

void AttemptRecorder::windowClosed() {
    // stepped_ runs without a new step too, so the record is written once more with its end.
    record_.ended = clock_();
    if (stepped_) stepped_();
}

void AttemptRecorder::took(const ZorStep& step) {
    // A grade that arrives once the record is finished changes nothing, not even the end time, and
    // writes nothing.
    if (step.kind == ZorStep::Kind::Graded && record_.finished()) return;  // the first stands
    const Timestamp now = clock_();
    if (step.kind == ZorStep::Kind::Graded) {
        record_.grade = percentGradeText(step.grade);
    } else {
        Step s;
        s.kind = step.kind == ZorStep::Kind::TakenBack ? StepKind::TakenBack : StepKind::Recorded;
        s.left = step.pair.left;
        s.right = step.pair.right;
        s.correct = step.pair.correct;
        if (step.kind == ZorStep::Kind::RecordedByExplain) s.button = StepButton::Explain;
        s.at = now;
        record_.steps.push_back(std::move(s));
    }
    // Each accepted step moves the end forward, so a record whose window never closes ends at its
    // last step.
    record_.ended = now;
    if (stepped_) stepped_();
}

std::string replaySteps(ZOR& zor, const AttemptRecord& record) {
    StepListener listener(zor);
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        const Step& step = record.steps[i];
        const std::string where = "step " + decimalText(static_cast<long long>(i) + 1) + ": ";
        listener.told.clear();
        if (step.kind == StepKind::Recorded) {
            const int left = rowOf(zor.Slowo(0), step.left);
            const int right = rowOf(zor.Slowo(1), step.right);
            // Earlier steps are already applied to the core; only the first failing step is told.
            if (left < 0 || right < 0) return where + "an expression is not in the lists";
            zor.Slowo(0).setListIndex(left);
            zor.Slowo(1).setListIndex(right);
            zor.pressUprawl(step.button == StepButton::Explain ? 3 : 0);
        } else {
            const std::string leftNumber = numberOf(zor, 0, step.left);
            const std::string rightNumber = numberOf(zor, 1, step.right);
            // An answer row must hold both numbers in the same row of the two number columns; the
            // first such row wins.
            int row = -1;
            for (int a = 0; a < zor.dum_N(2).listCount() && row < 0; ++a) {
                if (zor.dum_N(2).item(a) == leftNumber && zor.dum_N(3).item(a) == rightNumber)
                    row = a;
            }
            if (row < 0) return where + "the answer is not in the answer list";
            zor.Slowo(2).setListIndex(row);
            zor.pressUprawl(1);
        }
        // Nothing told means the core did not take the press.
        if (listener.told.empty()) {
            return where + (step.kind == StepKind::Recorded ? "the pair was not recorded"
                                                            : "the pair was not taken back");
        }
        const ZorStep expected(kindOf(step), {step.left, step.right, step.correct});
        // Exactly one step must be told, equal in kind, texts and correctness to the record's.
        if (listener.told.size() != 1 || listener.told.front() != expected)
            return where + "the window tells the step otherwise";
    }
    if (record.finished()) {
        // "Оцени" was enabled by a press after the last answer; with no left expression
        // selected (none is, after the replayed steps), a press of "Избрах" only checks it.
        listener.told.clear();
        if (zor.Slowo(0).listIndex() >= 0) zor.Slowo(0).setListIndex(-1);
        zor.pressUprawl(0);
        zor.pressUprawl(2);
        if (listener.told.size() != 1 || listener.told.front().kind != ZorStep::Kind::Graded)
            return "the window was not graded";
        const std::string grade = percentGradeText(listener.told.front().grade);
        // Both sides are text from percentGradeText, as the recorder stored it.
        if (grade != record.grade) return "the grade differs: " + grade;
    }
    return {};
}

}  // namespace zor
