#include "results/recorder.h"

#include "content/numeric.h"

namespace zor {
namespace {

constexpr std::string_view kGradePrefix = "Верни:";

std::vector<std::pair<std::string, std::string>> answerNumbers(const ZOR& zor) {
    std::vector<std::pair<std::string, std::string>> answers;
    const StringList& left = zor.dum_N(2);
    const StringList& right = zor.dum_N(3);
    for (int i = 0; i < left.listCount(); ++i)
        answers.emplace_back(left.item(i), right.item(i));
    return answers;
}

// The expression behind an answer's question number on a side.
const std::string& expression(const ZOR& zor, int side, const std::string& number) {
    return zor.content().Danni[static_cast<std::size_t>(side)].item(
        static_cast<int>(numericValue(number)) - 1);
}

// As "Оцени" counts it: the same question on both sides, within the pairs.
bool correctAnswer(const ZOR& zor, const std::pair<std::string, std::string>& answer) {
    const int pairs = std::min(zor.content().Danni[0].count(), zor.content().Danni[1].count());
    const double left = numericValue(answer.first);
    return answer.first == answer.second && left >= 1 && left <= pairs;
}

int rowOf(const StringList& list, const std::string& text) {
    for (int i = 0; i < list.listCount(); ++i) {
        if (list.item(i) == text) return i;
    }
    return -1;
}

std::string numberOf(const ZOR& zor, int side, const std::string& text) {
    const std::vector<std::string>& items =
        zor.content().Danni[static_cast<std::size_t>(side)].items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) return decimalText(static_cast<long long>(i) + 1);
    }
    return {};
}

}  // namespace

AttemptRecorder::AttemptRecorder(ZOR& zor, AttemptRecord& record, std::function<void()> stepped,
                                 Clock clock)
    : zor_(zor),
      record_(record),
      stepped_(std::move(stepped)),
      clock_(std::move(clock)),
      answers_(answerNumbers(zor)) {
    zor_.alsoOnChange = [this](ZorChange what, int index) { changed(what, index); };
}

AttemptRecorder::~AttemptRecorder() {
    zor_.alsoOnChange = nullptr;
}

void AttemptRecorder::windowClosed() {
    record_.ended = clock_();
    if (stepped_) stepped_();
}

void AttemptRecorder::stepTaken() {
    record_.ended = clock_();
    if (stepped_) stepped_();
}

void AttemptRecorder::changed(ZorChange what, int index) {
    if (what == ZorChange::UprawlEnabled) {
        // "Обясни" disables itself right after recording its pair; any other button's
        // handler first re-checks "Оцени" (button 2), which ends the window for this.
        if (index == 3 && mayBeExplain_ && !zor_.uprawl(3).enabled && !record_.steps.empty()) {
            mayBeExplain_ = false;
            record_.steps.back().button = StepButton::Explain;
            stepTaken();
        } else if (index == 2) {
            mayBeExplain_ = false;
        }
        return;
    }
    if (what != ZorChange::Ndapis) return;
    mayBeExplain_ = false;
    if (zor_.ndapis().starts_with(kGradePrefix)) {
        if (record_.finished()) return;
        record_.grade = zor_.ndapis();
        stepTaken();
        return;
    }
    std::vector<std::pair<std::string, std::string>> now = answerNumbers(zor_);
    Step step;
    if (now.size() == answers_.size() + 1) {
        step.kind = StepKind::Recorded;
        const auto& added = now.back();
        step.left = expression(zor_, 0, added.first);
        step.right = expression(zor_, 1, added.second);
        step.correct = correctAnswer(zor_, added);
        mayBeExplain_ = true;
    } else if (now.size() + 1 == answers_.size()) {
        step.kind = StepKind::TakenBack;
        std::size_t a = 0;
        while (a < now.size() && now[a] == answers_[a])
            ++a;
        const auto& removed = answers_[a];
        step.left = expression(zor_, 0, removed.first);
        step.right = expression(zor_, 1, removed.second);
        step.correct = correctAnswer(zor_, removed);
    } else {
        answers_ = std::move(now);
        return;  // no step of a learner's makes another change
    }
    answers_ = std::move(now);
    step.at = clock_();
    record_.steps.push_back(std::move(step));
    stepTaken();
}

std::string replaySteps(ZOR& zor, const AttemptRecord& record) {
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        const Step& step = record.steps[i];
        const std::string where = "step " + decimalText(static_cast<long long>(i) + 1) + ": ";
        const int before = zor.Slowo(2).listCount();
        if (step.kind == StepKind::Recorded) {
            const int left = rowOf(zor.Slowo(0), step.left);
            const int right = rowOf(zor.Slowo(1), step.right);
            if (left < 0 || right < 0) return where + "an expression is not in the lists";
            zor.Slowo(0).setListIndex(left);
            zor.Slowo(1).setListIndex(right);
            zor.pressUprawl(step.button == StepButton::Explain ? 3 : 0);
            if (zor.Slowo(2).listCount() != before + 1) return where + "the pair was not recorded";
        } else {
            const std::string leftNumber = numberOf(zor, 0, step.left);
            const std::string rightNumber = numberOf(zor, 1, step.right);
            int row = -1;
            for (int a = 0; a < zor.dum_N(2).listCount() && row < 0; ++a) {
                if (zor.dum_N(2).item(a) == leftNumber && zor.dum_N(3).item(a) == rightNumber)
                    row = a;
            }
            if (row < 0) return where + "the answer is not in the answer list";
            zor.Slowo(2).setListIndex(row);
            zor.pressUprawl(1);
            if (zor.Slowo(2).listCount() != before - 1)
                return where + "the pair was not taken back";
        }
    }
    if (record.finished()) {
        // "Оцени" was enabled by a press after the last answer; with no left expression
        // selected (none is, after the replayed steps), a press of "Избрах" only checks it.
        if (zor.Slowo(0).listIndex() >= 0) zor.Slowo(0).setListIndex(-1);
        zor.pressUprawl(0);
        zor.pressUprawl(2);
        if (zor.ndapis() != record.grade) return "the grade differs: " + zor.ndapis();
    }
    return {};
}

}  // namespace zor
