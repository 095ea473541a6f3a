/*
 * Runs a test whose results are kept, from the learner's name to the window's close. prepare asks
 * through the option functions, lets waiting records be delivered, looks for this learner's
 * unfinished attempt of the same test, locks it or leaves it, and finds a writable sink before
 * startKeeper resumes that attempt or draws a new one. useAttempt turns the chosen file pairs into
 * the attempt's content, picture set, renumbered picture source and ZOR core that the window
 * shows. begin replays a resumed record and attaches the recorder that saves after each step. The
 * dialog functions in the unnamed namespace are the defaults the constructor puts into empty
 * options, and runTestWithResults calls everything in the required order.
 */
#include "ui/learner_window/results_flow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <stdexcept>

#include "content/path_text.h"
#include "content/test_paths.h"
#include "content/text.h"
#include "launch/console.h"
#include "results/file_names.h"
#include "ui/common/exit_statuses.h"
#include "ui/common/run_time_errors.h"
#include "ui/common/units.h"
#include "ui/learner_window/learner_dialog.h"
#include "ui/learner_window/zor_window_view.h"

namespace zor::ui {
namespace {

// The file's pictures under the attempt's question numbers: question i+1 of the attempt is
// pair filePairs[i] of the file.
class RenumberedPictures final : public PictureSource {
  public:
    // The file source holds one preview listener, and this constructor replaces it. The file
    // source must outlive this object. A file question that is ready is passed on under every
    // attempt question drawn from it: with filePairs {5, 2}, file question 2 becomes attempt
    // question 2.
    RenumberedPictures(const PictureSource& file, std::vector<int> filePairs)
        : file_(file), filePairs_(std::move(filePairs)) {
        file_.setOnPreviewReady([this](int fileQ) {
            if (!previewReady_) return;
            for (std::size_t i = 0; i < filePairs_.size(); ++i) {
                if (filePairs_[i] == fileQ) previewReady_(static_cast<int>(i) + 1);
            }
        });
    }
    // Clears the listener, because its lambda captures this and must not run after destruction.
    ~RenumberedPictures() override { file_.setOnPreviewReady(nullptr); }

    QPixmap picture(int q) const override { return file_.picture(fileQ(q)); }
    QPixmap preview(int q, QSize box) const override { return file_.preview(fileQ(q), box); }
    bool showsWhole() const override { return file_.showsWhole(); }
    QString problem(int q) const override { return file_.problem(fileQ(q)); }
    QString description(int q) const override { return file_.description(fileQ(q)); }

  private:
    // Maps an attempt question to a file question; anything outside 1..size maps to 0. With
    // filePairs {5, 2}, q=1 gives 5, q=2 gives 2, and q=3 gives 0.
    int fileQ(int q) const {
        return q >= 1 && q <= static_cast<int>(filePairs_.size())
                   ? filePairs_[static_cast<std::size_t>(q - 1)]
                   : 0;
    }

    const PictureSource& file_;
    std::vector<int> filePairs_;
};

// Cancelling or closing the dialog returns nothing, which prepare turns into exit status 0.
// Otherwise the name and class come back as the dialog cleaned them.
std::optional<Learner> askLearnerByDialog(const QString& title, const ResultsPlace& place) {
    LearnerDialog dialog(title, place.written, place.resolved);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return Learner{dialog.learnerName(), dialog.learnerClass()};
}

// Only a click on the continue button resumes. Escape or any other way of closing the box counts
// as starting afresh. The count shown comes from finalAnswers of the kept record.
bool askResumeByDialog(const KeptAttempt& attempt) {
    const AttemptRecord& record = attempt.record;
    QMessageBox box(QMessageBox::Question, qs(record.title),
                    QStringLiteral("%1, вие вече започнахте този тест на %2 и не го завършихте.")
                        .arg(qs(record.learnerName), qs(localDateTimeText(record.started))));
    box.setInformativeText(
        QStringLiteral("Искате ли да продължите оттам, докъдето стигнахте (%1), или да "
                       "започнете отначало?")
            .arg(qs(countedText(static_cast<long long>(finalAnswers(record).size()),
                                "записан отговор", "записани отговора"))));
    QPushButton* goOn = box.addButton(QStringLiteral("&Продължи"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("&Отначало"), QMessageBox::RejectRole);
    box.setDefaultButton(goOn);
    box.exec();
    return box.clickedButton() == goOn;
}

// A double click too many: the first window goes on with the attempt; this one may start
// another.
bool askOpenElsewhereByDialog(const KeptAttempt& attempt) {
    // The message also goes to the error stream, so a run without anyone at the screen still
    // leaves a trace.
    const AttemptRecord& record = attempt.record;
    const QString text = QStringLiteral("Този опит е отворен в друг прозорец на програмата.");
    launch::writeText(launch::Stream::Error,
                      ("zor-test: " + text + QLatin1Char('\n')).toUtf8().toStdString());
    QMessageBox box(QMessageBox::Information, qs(record.title), text);
    box.setInformativeText(
        QStringLiteral("%1, започнахте този опит на %2. Продължете в другия прозорец или "
                       "започнете тук нов опит.")
            .arg(qs(record.learnerName), qs(localDateTimeText(record.started))));
    QPushButton* fresh = box.addButton(QStringLiteral("&Нов опит"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Из&ход"), QMessageBox::RejectRole);
    // Quit is both the default and the escape button, so only an explicit click on the new-attempt
    // button returns true.
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.exec();
    return box.clickedButton() == fresh;
}

// The message names the folder and why it cannot be written; the learner (or a teacher
// trying an installed example, whose folder is read-only) may pick another one.
std::optional<QString> chooseFolderByDialog(const QString& problem) {
    // The problem is written to the error stream before the box is shown, whatever the learner
    // then picks.
    launch::writeText(launch::Stream::Error,
                      ("zor-test: " + problem + QLatin1Char('\n')).toUtf8().toStdString());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("zor-test"), problem);
    box.setInformativeText(QStringLiteral(
        "Можете да изберете друга папка, в която да се пазят резултатите (например в "
        "документите си), или да кажете на учителя: папката липсва, само за четене е или не "
        "е свързана."));
    QPushButton* choose = box.addButton(QStringLiteral("&Избери папка…"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Из&ход"), QMessageBox::RejectRole);
    box.setDefaultButton(choose);
    box.setEscapeButton(quit);
    box.exec();
    // Any answer except the choose button, escape included, returns nothing, and the program then
    // ends without results.
    if (box.clickedButton() != choose) return std::nullopt;
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("Папка за резултатите"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Cancelling the folder picker gives an empty string, which is treated like a refusal.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

ClosingChoice askGradeByDialog(const QString& title) {
    QMessageBox box(QMessageBox::Question, title,
                    QStringLiteral("Всички двойки са записани, но тестът още не е оценен."));
    box.setInformativeText(
        QStringLiteral("Да го оценя ли, преди прозорецът да се затвори? С „Не“ прозорецът се "
                       "затваря и опитът остава неоценен."));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Yes grades and No closes the window with the attempt left unfinished. Cancel, escape and any
    // other result keep the window open.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return ClosingChoice::Grade;
        case QMessageBox::No:
            return ClosingChoice::CloseUnfinished;
        default:
            return ClosingChoice::Stay;
    }
}

void showGradeByDialog(const QString& title, const QString& grade) {
    QMessageBox::information(nullptr, title, QStringLiteral("Оценка: %1").arg(grade));
}

void tellByDialog(const QString& text) {
    launch::writeText(launch::Stream::Error,
                      ("zor-test: " + text + QLatin1Char('\n')).toUtf8().toStdString());
    QMessageBox::warning(nullptr, QStringLiteral("zor-test"), text);
}

}  // namespace

// written is the folder text from the results settings, or empty when the test has none. resolved
// starts from test.resultsFolder, goes through resolvedFolder, then is cleaned and shown with
// native separators.
ResultsPlace resultsPlace(const LoadedZorFile& test) {
    const std::filesystem::path resolved =
        resolvedFolder(pathOfUtf8(test.resultsFolder.toStdString()));
    return {test.results ? qs(test.results->folder) : QString(),
            QDir::toNativeSeparators(QDir::cleanPath(qs(utf8OfPath(resolved))))};
}

QString attemptStoreFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("attempts"));
}

std::unique_ptr<BackgroundDelivery> deliverWaitingRecords(const QString& storeFolder) {
    // An empty argument means the standard attempts folder under the application's data location.
    const QString folder = storeFolder.isEmpty() ? attemptStoreFolder() : storeFolder;
    return std::make_unique<BackgroundDelivery>(std::filesystem::path(folder.toStdU16String()));
}

// Each option left empty gets its dialog default. The grade dialogs capture the title by value,
// taken from item 0 of Danni[3].
ResultsAttempt::ResultsAttempt(LoadedZorFile& test, ResultsFlowOptions options)
    : test_(test), options_(std::move(options)) {
    if (options_.storeFolder.isEmpty()) options_.storeFolder = attemptStoreFolder();
    if (!options_.sinkFor) options_.sinkFor = folderSinkFor;
    if (!options_.askLearner) options_.askLearner = askLearnerByDialog;
    if (!options_.askResume) options_.askResume = askResumeByDialog;
    if (!options_.askOpenElsewhere) options_.askOpenElsewhere = askOpenElsewhereByDialog;
    if (!options_.tell) options_.tell = tellByDialog;
    if (!options_.chooseFolder) options_.chooseFolder = chooseFolderByDialog;
    const QString title = qs(test_.content.Danni[3].item(0));
    if (!options_.askGradeBeforeClosing)
        options_.askGradeBeforeClosing = [title] { return askGradeByDialog(title); };
    if (!options_.showGrade)
        options_.showGrade = [title](const QString& grade) { showGradeByDialog(title, grade); };
}

ResultsAttempt::~ResultsAttempt() = default;

void ResultsAttempt::tell(const QString& text) const {
    options_.tell(text);
}

std::optional<int> ResultsAttempt::prepare() {
    store_ = std::make_unique<AttemptStore>(
        std::filesystem::path(options_.storeFolder.toStdU16String()));
    // Records that could not reach their folders before go first, whichever test they are of:
    // begun by the program's start, they are delivered while the learner types a name.
    if (!options_.delivery) deliverPending(*store_, options_.sinkFor);

    // Nothing is made in the results folder before the learner starts: not even the probe.
    const QString title = qs(test_.content.Danni[3].item(0));
    // The results folder is not probed yet, so a learner who cancels here leaves nothing behind in
    // it.
    const std::optional<Learner> learner = options_.askLearner(title, resultsPlace(test_));
    if (!learner) return 0;
    // The background delivery is waited for only after the learner has answered, so typing and
    // delivery overlap.
    if (options_.delivery) options_.delivery->wait();

    std::optional<KeptAttempt> kept =
        store_->unfinished(test_.fingerprint, learner->name, learner->learnerClass);
    if (kept) {
        // The kept attempt is locked before it is offered. Only an attempt whose lock is held here
        // can be resumed.
        lock_ = store_->lock(kept->id);
        if (lock_->state() == AttemptLock::State::heldElsewhere) {
            // The other window writes that attempt; this one leaves it alone.
            lock_.reset();
            // Refusing ends the program with status 0. Accepting drops kept, so the other window's
            // attempt is neither resumed nor abandoned here; a new one is drawn.
            if (!options_.askOpenElsewhere(*kept)) return 0;
            kept.reset();
        }
    }

    // writableSink may replace this folder with one the learner chose, and startKeeper then uses
    // the replacement.
    std::string folder = test_.resultsFolder.toStdString();
    std::unique_ptr<RecordSink> sink = writableSink(folder);
    // No writable folder was found or chosen, so the test does not start.
    if (!sink) return kExitResultsNotWritten;
    startKeeper(std::move(kept), std::move(sink), folder, *learner);
    tellFirstFailure();
    return std::nullopt;
}

// The attempt kept from before, resumed when the learner wants it and this file has its
// pairs; else a new attempt, its pairs drawn.
void ResultsAttempt::startKeeper(std::optional<KeptAttempt> kept, std::unique_ptr<RecordSink> sink,
                                 const std::string& folder, const Learner& learner) {
    // The kept record's pairs are its file pair numbers, in the order they were shown.
    if (kept && options_.askResume(*kept)) {
        std::vector<int> filePairs;
        for (const ShownPair& pair : kept->record.pairs)
            filePairs.push_back(pair.filePair);
        try {
            // useAttempt throws invalid_argument when the file no longer has those pairs. kept has
            // not yet been moved at that point, so the flow falls through to a fresh draw.
            useAttempt(filePairs);
            resume_ = true;
            keeper_ = std::make_unique<ResultKeeper>(std::move(sink), *store_, std::move(*kept));
        } catch (const std::invalid_argument&) {
            resume_ = false;  // pairs this file does not have: start afresh below
        }
    } else if (kept) {
        // The learner chose to start again, so the kept attempt is given up in the store.
        store_->abandon(std::move(*kept));
    }
    if (resume_) return;
    // This needs the test's results settings. A positive pairsPerAttempt is capped at the file's
    // count: with 12 pairs, 20 gives 12 and 5 gives 5, while 0 gives all 12.
    const int pairs = pairCount(test_.content);
    const int count = test_.results->pairsPerAttempt > 0
                          ? std::min(test_.results->pairsPerAttempt, pairs)
                          : pairs;
    // A given seed makes the draw repeatable; otherwise the draw uses random bits.
    useAttempt(drawPairs(pairs, count, options_.seed ? *options_.seed : randomBits()));
    keeper_ = std::make_unique<ResultKeeper>(
        std::move(sink), folder, *store_,
        newRecord(attempt_, test_.fingerprint, learner.name, learner.learnerClass, localNow()),
        randomBits());
    lock_ = store_->lock(keeper_->kept().id);  // a new name: no other program has it
}

// The first record that cannot be written is told to the learner, once.
void ResultsAttempt::tellFirstFailure() {
    // told_ makes only the first call show a message. Later failures are left to the keeper.
    keeper_->onFirstFailure = [this](const std::string& error) {
        if (told_) return;
        told_ = true;
        // Told after the step's handler has ended (a dialog must not run inside it), when
        // the keeper also knows whether its own copy failed too.
        QTimer::singleShot(0, [this, alive = std::weak_ptr<bool>(alive_), error] {
            // alive_ dies with this object. If the object is destroyed before the timer fires, the
            // message is dropped instead of touching freed members.
            if (alive.expired()) return;
            // lostStep picks the message. One says neither the results folder nor the local copy
            // took the step; the other says the local copy holds it until a later delivery.
            tell((keeper_->lostStep()
                      ? QStringLiteral("Резултатът не можа да се запише нито в папката за "
                                       "резултати, нито на този компютър: %1\nТестът "
                                       "продължава; кажете на учителя.")
                      : QStringLiteral("Резултатът не можа да се запише в папката за "
                                       "резултати: %1\nТестът продължава. Резултатът се пази "
                                       "на този компютър и ще бъде записан в папката при "
                                       "следваща стъпка, ако тя е достъпна, или при следващото "
                                       "стартиране на програмата (тест, редактор или "
                                       "резултати) от същия потребител на този компютър."))
                     .arg(qs(error)));
        });
    };
}

// A sink of `folder` that can be written, or of a folder chosen instead (then `folder` names
// it); nothing when none was chosen.
std::unique_ptr<RecordSink> ResultsAttempt::writableSink(std::string& folder) const {
    // The loop repeats until a sink's probe succeeds or the learner declines to choose another
    // folder.
    for (;;) {
        std::unique_ptr<RecordSink> sink = options_.sinkFor(folder);
        const WriteOutcome probe = sink->probe();
        if (probe) return sink;
        // The sink's error names the folder.
        const std::optional<QString> other = options_.chooseFolder(
            QStringLiteral("Резултатите от теста не могат да се запишат. %1\nТестът не "
                           "започва, за да не се изгуби резултатът.")
                .arg(qs(probe.error)));
        if (!other) return nullptr;
        // The chosen folder is made absolute and cleaned before the next probe and before
        // startKeeper uses it.
        folder = QDir::cleanPath(QDir(*other).absolutePath()).toStdString();
    }
}

void ResultsAttempt::useAttempt(const std::vector<int>& filePairs) {
    ZorFileReading file;
    file.content = test_.content;
    file.pictures = test_.pictureReferences;
    // Builds the attempt's own content from the whole file for these pairs, in their order.
    attempt_ = attemptContent(file, filePairs);
    std::vector<int> withPicture;
    std::vector<DisplaySize> sizes;
    // sizes is indexed by attempt question and padded with {0, 0}. Example: filePairs {5, 7} and a
    // picture on question 2 give fileQ 7, sizes resized to 3, then sizes[2] = test sizes[7] if the
    // file has that many.
    for (const PictureReference& picture : attempt_.pictures) {
        withPicture.push_back(picture.question);
        const auto fileQ =
            static_cast<std::size_t>(filePairs[static_cast<std::size_t>(picture.question - 1)]);
        if (sizes.size() <= static_cast<std::size_t>(picture.question))
            sizes.resize(static_cast<std::size_t>(picture.question) + 1, DisplaySize{0, 0});
        if (fileQ < test_.pictures.sizes.size())
            sizes[static_cast<std::size_t>(picture.question)] = test_.pictures.sizes[fileQ];
    }
    const ContentSet& set = attempt_.content;
    // The picture set covers as many questions as the longer of the two lists.
    pictureSet_ = picturesFor(std::max(set.Danni[0].count(), set.Danni[1].count()), withPicture);
    pictureSet_.sizes = std::move(sizes);
    pictureSet_.windowCaption = test_.pictures.windowCaption;
    pictureSource_ = std::make_unique<RenumberedPictures>(test_.pictureFiles, filePairs);
    // The core is built last, over the content and pictures just set, and replaces any earlier
    // core.
    core_ = std::make_unique<ZOR>(attempt_.content, pictureSet_);
}

bool ResultsAttempt::begin(ZorWindowView* window) {
    // From here on, every close of the window first asks mayClose.
    if (window) window->setMayClose([this] { return mayClose(); });
    if (resume_) {
        // The kept record's steps are played back into the fresh core. A non-empty reason stops
        // the test after the learner is told why.
        const std::string why = replaySteps(*core_, keeper_->record());
        if (!why.empty()) {
            tell(QStringLiteral("Започнатият опит не може да продължи: %1").arg(qs(why)));
            return false;
        }
    }
    // The recorder is created after the replay, so it starts from the replayed state. Each
    // recorded step saves through the keeper.
    recorder_ =
        std::make_unique<AttemptRecorder>(*core_, keeper_->record(), [this] { keeper_->save(); });
    return true;
}

bool ResultsAttempt::mayClose() {
    // Closing is free unless a grade waits for its button.
    if (!core_ || !core_->gradeWaiting()) return true;
    switch (options_.askGradeBeforeClosing()) {
        case ClosingChoice::Stay:
            return false;
        case ClosingChoice::CloseUnfinished:
            return true;
        case ClosingChoice::Grade:
            break;
    }
    // The button's own handler: the window shows the grade, the recorder writes it.
    if (!callCore([&] { core_->Uprawl_Click(2); })) return false;
    options_.showGrade(qs(core_->ndapis()));
    return true;
}

void ResultsAttempt::windowClosed() {
    // The recorder writes the record's end first; only then is the lock released.
    if (recorder_) recorder_->windowClosed();
    lock_.reset();
}

int runTestWithResults(QApplication& app, LoadedZorFile& test, BackgroundDelivery* delivery) {
    ResultsFlowOptions options;
    options.delivery = delivery;
    ResultsAttempt attempt(test, std::move(options));
    // A value means prepare ended the run (cancel, exit, or no writable folder) and is the exit
    // status.
    if (const std::optional<int> end = attempt.prepare()) return *end;
    ZorWindowView window(attempt.core(), attempt.pictures());
    if (!window.load()) return kExitRunTimeError;
    // begin needs the window already loaded, because a replay drives the same core the window
    // shows.
    if (!attempt.begin(&window)) return kExitRunTimeError;
    window.show();
    const int status = app.exec();
    // Runs after the event loop returns, however the window closed, so the final write and unlock
    // happen once.
    attempt.windowClosed();
    return status;
}

}  // namespace zor::ui
