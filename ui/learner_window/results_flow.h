#pragma once

// A teacher's test that keeps its results (docs/results.md): before the test window, the
// records of earlier attempts that still wait are delivered, the learner gives a name and
// class (told where the results go), the results folder is tried, and an unfinished attempt
// may be resumed unless another window has it open; then the pairs of this attempt are
// drawn. Beside the window, a recorder keeps the record safe on every step; a failure to
// write it is told to the learner once and the test goes on. The attempt stays locked to
// this program until its window closes or the program ends, however it ends.

#include <QApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/picture_set.h"
#include "results/attempt_content.h"
#include "results/background_delivery.h"
#include "results/recorder.h"
#include "results/result_keeper.h"
#include "test_window/zor.h"
#include "ui/common/zor_file_loader.h"

namespace zor::ui {

class ZorWindowView;

struct Learner {
    std::string name;
    std::string learnerClass;
};

// Where a test's results go: the folder as the test file names it, and where that is.
struct ResultsPlace {
    QString written;
    QString resolved;  // absolute, symbolic links resolved, in the system's separators
};
ResultsPlace resultsPlace(const LoadedZorFile& test);

// A learner closes the window with every pair answered and without "Оцени".
enum class ClosingChoice {
    Grade,            // graded as "Оцени" would, the grade shown, then the window closes
    CloseUnfinished,  // closes; the record stays unfinished
    Stay,             // the window stays open
};

// What the flow asks and tells; the defaults are dialogs. Tests plant their own.
struct ResultsFlowOptions {
    QString storeFolder;  // the user's data folder for the copies; empty: the standard one
    SinkFactory sinkFor = folderSinkFor;
    std::function<std::optional<Learner>(const QString& title, const ResultsPlace& place)>
        askLearner;
    std::function<bool(const KeptAttempt& attempt)> askResume;
    // The learner's unfinished attempt is open in another window: true for a new attempt
    // here, false to end the program.
    std::function<bool(const KeptAttempt& attempt)> askOpenElsewhere;
    std::function<void(const QString& text)> tell;  // a problem, said plainly
    // The results folder cannot be written (`problem` says why): another folder, or
    // nothing to end the program.
    std::function<std::optional<QString>(const QString& problem)> chooseFolder;
    std::optional<std::uint64_t> seed;  // of the draw; random when not given
    std::function<ClosingChoice()> askGradeBeforeClosing;
    std::function<void(const QString& grade)> showGrade;  // the grade given on closing
    // The delivery of waiting records that the program's start began, which the flow lets
    // finish before it looks for this learner's kept attempt; without one the flow delivers
    // them itself first.
    BackgroundDelivery* delivery = nullptr;
};

// The folder where the copies of this user's attempts are kept.
QString attemptStoreFolder();

// Every start of the program with a window (a test, with results or not, the built-in test,
// the editor, the results) delivers this user's records that wait for a results folder that
// was away, beside its first window.
std::unique_ptr<BackgroundDelivery> deliverWaitingRecords(const QString& storeFolder = {});

class ResultsAttempt {
  public:
    ResultsAttempt(LoadedZorFile& test, ResultsFlowOptions options);
    ~ResultsAttempt();

    // Everything before the window. An exit status when the program ends here (the learner
    // cancelled, no folder that can be written was chosen), nothing when the test goes on.
    std::optional<int> prepare();

    ZOR& core() { return *core_; }
    const PictureSource& pictures() const { return *pictureSource_; }
    // After the window's start-up: replays a resumed attempt and starts recording, and has
    // the window ask before it closes. False when the replay failed (the reason is told).
    bool begin(ZorWindowView* window);
    // Whether the window may close now: with a grade waiting for "Оцени" (every pair
    // answered), the learner is asked once whether to grade first.
    bool mayClose();
    // The window has closed: the record's end, written once more; the attempt's lock goes.
    void windowClosed();

    const ResultKeeper& keeper() const { return *keeper_; }
    bool resumed() const { return resume_; }
    const AttemptContent& attempt() const { return attempt_; }

  private:
    void tell(const QString& text) const;
    void useAttempt(const std::vector<int>& filePairs);
    void startKeeper(std::optional<KeptAttempt> kept, std::unique_ptr<RecordSink> sink,
                     const std::string& folder, const Learner& learner);
    void tellFirstFailure();
    std::unique_ptr<RecordSink> writableSink(std::string& folder) const;

    LoadedZorFile& test_;
    ResultsFlowOptions options_;
    std::unique_ptr<AttemptStore> store_;
    AttemptContent attempt_;
    PictureSet pictureSet_;
    std::unique_ptr<PictureSource> pictureSource_;
    std::unique_ptr<ZOR> core_;
    std::unique_ptr<ResultKeeper> keeper_;
    std::unique_ptr<AttemptLock> lock_;
    std::unique_ptr<AttemptRecorder> recorder_;
    bool resume_ = false;
    bool told_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the deferred message
};

// The whole run of such a test, with the program's dialogs. The exit status.
int runTestWithResults(QApplication& app, LoadedZorFile& test,
                       BackgroundDelivery* delivery = nullptr);

}  // namespace zor::ui
