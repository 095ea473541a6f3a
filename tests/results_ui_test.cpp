// The results as a learner and a teacher meet them: the name dialog, a test that keeps its
// results (and one that does not), failures of the folder, resuming, and the results window.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <variant>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "content/path_text.h"
#include "results/class_watch.h"
#include "results/sha256.h"
#include "results/summary.h"
#include "results/timestamp.h"
#include "results_test_support.h"
#include "ui/commands/command_line.h"
#include "ui/common/announcer.h"
#include "ui/common/program_identity.h"
#include "ui/common/units.h"
#include "ui/common/zor_file_loader.h"
#include "ui/editor/editor_window.h"
#include "ui/learner_window/learner_dialog.h"
#include "ui/learner_window/results_flow.h"
#include "ui/learner_window/zor_window_view.h"
#include "ui/results_window/results_window.h"

namespace zor::ui {
namespace {

namespace fs = std::filesystem;
using support::fileNames;
using support::rowOf;

TEST(LearnerDialog, EnablesOkOnlyForANameAndAClassTheRecordKeeps) {
    LearnerDialog dialog(QStringLiteral("Столици"), QStringLiteral("r"), QStringLiteral("/r"));
    QPushButton* ok = dialog.buttons()->button(QDialogButtonBox::Ok);
    const struct {
        const char* name;
        QString learner;
        QString learnerClass;
        bool enabled;
        std::string keptName;
    } cases[] = {
        {"both empty", "", "", false, ""},
        {"no class", "Иван Петров", "", false, "Иван Петров"},
        {"blanks for a class", "Иван Петров", "   \t", false, "Иван Петров"},
        {"invisible characters for a name", QString::fromUtf8("\u200B\u200E"), "7а", false, ""},
        {"blanks around and inside", "  Иван    Петров ", " 7а ", true, "Иван Петров"},
        {"right-to-left text", QString::fromUtf8("שלום"), "7а", true, "שלום"},
        // A name may be longer than a class: 100 characters are kept.
        {"a long name", QString(60, QLatin1Char('x')), "7а", true, std::string(60, 'x')},
        {"too long a name", QString(150, QLatin1Char('x')), "7а", true, std::string(100, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.nameField()->setText(c.learner);
        dialog.classField()->setText(c.learnerClass);
        EXPECT_EQ(ok->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.learnerName(), c.keptName);
    }
    EXPECT_EQ(dialog.learnerClass(), "7а");
}

TEST(LearnerDialog, FieldsHaveLabelsAndNamesForAScreenReader) {
    LearnerDialog dialog(QStringLiteral("Столици"), QStringLiteral("r"), QStringLiteral("/r"));
    for (QLineEdit* field : {dialog.nameField(), dialog.classField()}) {
        EXPECT_FALSE(field->accessibleName().isEmpty());
        const auto labels = dialog.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
            return label->buddy() == field && label->text().contains(QLatin1Char('&'));
        }));
    }
    // Cancel leaves the dialog rejected.
    dialog.show();
    dialog.buttons()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A teacher's test with two pictures of different sizes, in a folder of its own.
class ResultsFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QImage(40, 20, QImage::Format_RGB32).save(path("s.png"));
        QImage(30, 60, QImage::Format_RGB32).save(path("v.png"));
        results = fs::path(path("r").toStdString());
        store = path("store");
    }
    QString path(const QString& name) const { return root.filePath(name); }
    std::unique_ptr<LoadedZorFile> load(const std::string& extra) {
        QFile file(path("capitals.zor"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((std::string(support::kCapitals) + extra).c_str());
        file.close();
        auto test = loadZorFile(path("capitals.zor"), QSize(2000, 2000));
        EXPECT_TRUE(test->sound()) << test->problems.join('\n').toStdString();
        return test;
    }
    ResultsFlowOptions options(std::optional<Learner> learner = Learner{"Иван Петров", "7а"},
                               bool resume = true) {
        ResultsFlowOptions o;
        o.storeFolder = store;
        o.askLearner = [this, learner](const QString&, const ResultsPlace&) {
            events << "name";
            return learner;
        };
        o.askResume = [this, resume](const KeptAttempt&) {
            ++asked;
            return resume;
        };
        o.askOpenElsewhere = [this](const KeptAttempt&) {
            events << "open elsewhere";
            return newAttemptWhenOpen;
        };
        o.tell = [this](const QString& text) { told << text; };
        o.chooseFolder = [this](const QString& problem) -> std::optional<QString> {
            events << "choose";
            told << problem;
            if (choices.isEmpty()) return std::nullopt;
            return choices.takeFirst();
        };
        o.seed = 7;
        return o;
    }
    static void choose(ZOR& zor, const std::string& left, const std::string& right) {
        support::selectPair(zor, left, right);
        zor.pressUprawl(0);
    }
    std::vector<AttemptRecord> records() {
        std::vector<AttemptRecord> read;
        for (const ResultFile& f : readResultsFolder(results).records)
            read.push_back(f.record);
        return read;
    }

    QTemporaryDir root;
    fs::path results;
    QString store;
    int asked = 0;
    QStringList told;
    QStringList choices;  // the folders chosen, one each time the folder cannot be written
    QStringList events;   // the dialogs, in the order they came
    bool newAttemptWhenOpen = true;
};

TEST_F(ResultsFlow, AFileWithoutAResultsFolderAsksForNothing) {
    const auto test = load("");
    EXPECT_FALSE(test->results);
    EXPECT_EQ(test->fingerprint, sha256Hex(support::kCapitals));
}

TEST_F(ResultsFlow, RecordsEveryStepInTheFolderAndEndsOnClosing) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    ASSERT_TRUE(test->results);
    EXPECT_EQ(test->resultsFolder, path("r"));
    ResultsAttempt attempt(*test, options());
    ASSERT_EQ(attempt.prepare(), std::nullopt);
    ZorWindowView window(attempt.core(), attempt.pictures());
    ASSERT_TRUE(window.load());
    ASSERT_TRUE(attempt.begin(&window));
    EXPECT_TRUE(fileNames(results).empty());  // nothing before the first step
    choose(attempt.core(), "България", "София");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].steps.size(), 1u);
    EXPECT_EQ(records()[0].learnerName, "Иван Петров");
    EXPECT_EQ(records()[0].fingerprint, test->fingerprint);
    choose(attempt.core(), "Гърция", "Прага");
    EXPECT_EQ(records()[0].steps.size(), 2u);
    // Closing a second later: the record ends then, not at the last step.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    attempt.windowClosed();
    EXPECT_GT(records()[0].ended.unixSeconds, records()[0].steps.back().at.unixSeconds);
    EXPECT_FALSE(records()[0].finished());
    EXPECT_EQ(fileNames(results).size(), 1u);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(asked, 0);
}

// Closing the window with every pair answered and no grade asks once whether to grade
// first; closing earlier, or after "Оцени", asks nothing.
TEST_F(ResultsFlow, ClosingWithEveryPairAnsweredAsksToGradeFirst) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    const struct {
        const char* name;
        ClosingChoice choice;
        bool answerAll;
        bool pressGrade;
        bool asked;
        bool closed;
        bool finished;
    } cases[] = {
        {"grade first", ClosingChoice::Grade, true, false, true, true, true},
        {"close unfinished", ClosingChoice::CloseUnfinished, true, false, true, true, false},
        {"stay", ClosingChoice::Stay, true, false, true, false, false},
        {"pairs still to answer", ClosingChoice::Stay, false, false, false, true, false},
        {"graded already", ClosingChoice::Stay, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string learner = std::string("Ученик ") + c.name;
        ResultsFlowOptions o = options(Learner{learner, "7а"});
        int asks = 0;
        QStringList shown;
        o.askGradeBeforeClosing = [&] {
            ++asks;
            return c.choice;
        };
        o.showGrade = [&](const QString& grade) { shown << grade; };
        ResultsAttempt attempt(*test, o);
        ASSERT_EQ(attempt.prepare(), std::nullopt);
        ZorWindowView window(attempt.core(), attempt.pictures());
        window.setEndsProgram(false);
        ASSERT_TRUE(window.load());
        ASSERT_TRUE(attempt.begin(&window));
        window.show();
        ZOR& core = attempt.core();
        // Every pair answered (not all right), or all but one.
        const int leave = c.answerAll ? 0 : 1;
        while (std::min(core.Slowo(0).listCount(), core.Slowo(1).listCount()) > leave) {
            core.Slowo(0).setListIndex(0);
            core.Slowo(1).setListIndex(core.Slowo(1).listCount() - 1);
            core.pressUprawl(0);
        }
        if (c.pressGrade) {
            core.pressUprawl(0);
            core.pressUprawl(2);
        }
        const std::string before = core.ndapis();
        window.close();
        EXPECT_EQ(asks, c.asked ? 1 : 0);
        EXPECT_EQ(!window.isVisible(), c.closed);
        if (c.closed) attempt.windowClosed();
        AttemptRecord record;
        for (const AttemptRecord& r : records()) {
            if (r.learnerName == learner) record = r;
        }
        EXPECT_EQ(record.finished(), c.finished);
        if (c.choice == ClosingChoice::Grade && c.asked) {
            // The grade "Оцени" gives, in the window, the record and the message.
            EXPECT_TRUE(before.starts_with("Остават")) << before;
            EXPECT_TRUE(core.ndapis().starts_with("Верни: ")) << core.ndapis();
            EXPECT_EQ(record.grade, core.ndapis());
            EXPECT_EQ(shown, QStringList{qs(core.ndapis())});
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(core.ndapis(), before);
        }
        if (!c.closed) {
            // The learner who stayed is asked again at the next try; "Exit" asks too.
            window.setEndsProgram(true);
            window.findChild<QAction*>(QStringLiteral("Izhod"))->trigger();
            EXPECT_EQ(asks, 2);
            EXPECT_TRUE(window.isVisible());
            window.setMayClose(nullptr);
            window.close();
            attempt.windowClosed();
        }
    }
}

// The program's start delivers in the background; the test lets that finish while the name
// is asked and before it looks for the learner's kept attempt, which is then both in the
// teacher's folder and offered to resume.
TEST_F(ResultsFlow, WaitsForTheStartsDeliveryBeforeLookingForAKeptAttempt) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    bool failing = false;
    {
        ResultsFlowOptions o = options();
        o.sinkFor = [&](const std::string& folder) {
            return std::make_unique<support::FailingSink>(folder, &failing);
        };
        ResultsAttempt attempt(*test, o);
        ASSERT_EQ(attempt.prepare(), std::nullopt);
        attempt.core().Form_Load();
        ASSERT_TRUE(attempt.begin(nullptr));
        failing = true;  // the probe passed; the share goes away before the first step
        choose(attempt.core(), "България", "София");
        attempt.windowClosed();
    }
    EXPECT_TRUE(records().empty());
    failing = false;
    BackgroundDelivery delivery(fs::path(store.toStdU16String()));
    ResultsFlowOptions o = options();
    o.delivery = &delivery;
    ResultsAttempt attempt(*test, o);
    ASSERT_EQ(attempt.prepare(), std::nullopt);
    EXPECT_EQ(delivery.waitFor(std::chrono::milliseconds(0)), 0);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].steps.size(), 1u);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(attempt.resumed());
}

TEST_F(ResultsFlow, CancellingTheNameWritesNothing) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    ResultsAttempt attempt(*test, options(std::nullopt));
    EXPECT_EQ(attempt.prepare(), 0);
    EXPECT_TRUE(fileNames(results).empty());
    EXPECT_FALSE(QDir(store).exists() && !QDir(store).isEmpty());
}

TEST_F(ResultsFlow, AFolderThatCannotBeWrittenIsToldBeforeTheTest) {
    auto test = load("Резултати: r\n");  // the folder does not exist
    ResultsAttempt attempt(*test, options());
    EXPECT_EQ(attempt.prepare(), kExitResultsNotWritten);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path("r")))) << told[0].toStdString();
    EXPECT_FALSE(fs::exists(results));
}

// As when a teacher tries the installed class example, whose folder is read-only.
TEST_F(ResultsFlow, AnotherFolderCanBeChosenUntilOneCanBeWritten) {
    auto test = load("Резултати: r\n");  // the folder does not exist
    const QString chosen = path("избрана");
    ASSERT_TRUE(QDir().mkpath(chosen));
    choices = {path("липсва"), chosen};
    ResultsAttempt attempt(*test, options());
    ASSERT_EQ(attempt.prepare(), std::nullopt);
    // Once the learner has started: nothing is tried in a folder before that.
    EXPECT_EQ(events, (QStringList{"name", "choose", "choose"}));
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path("r")))) << told[0].toStdString();
    EXPECT_TRUE(told[1].contains(QDir::toNativeSeparators(path("липсва"))))
        << told[1].toStdString();
    ZorWindowView window(attempt.core(), attempt.pictures());
    ASSERT_TRUE(window.load());
    ASSERT_TRUE(attempt.begin(&window));
    choose(attempt.core(), "България", "София");
    EXPECT_EQ(QDir(chosen).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(fs::exists(results));
}

// A results folder that counts what is done in it (the probe too) and does it.
class WatchedSink final : public RecordSink {
  public:
    WatchedSink(const std::string& folder, int* touches)
        : folder_(fs::path(folder)), touches_(touches) {}
    WriteOutcome probe() override {
        ++*touches_;
        return folder_.probe();
    }
    WriteOutcome create(const std::string& name, std::string_view bytes) override {
        ++*touches_;
        return folder_.create(name, bytes);
    }
    WriteOutcome replace(const std::string& name, std::string_view bytes) override {
        ++*touches_;
        return folder_.replace(name, bytes);
    }
    bool nameTaken() const override { return folder_.nameTaken(); }

  private:
    FolderSink folder_;
    int* touches_;
};

// The results folder is the teacher's: not even a probe goes there before the learner has
// given a name and pressed "Започни теста", and none at all when the learner cancels.
TEST_F(ResultsFlow, NothingIsDoneInTheFolderBeforeTheLearnerStarts) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    for (const bool starts : {false, true}) {
        SCOPED_TRACE(starts ? "starts" : "cancels");
        int touches = 0;
        std::optional<int> touchesWhenAsked;
        ResultsFlowOptions o = options();
        o.sinkFor = [&](const std::string& folder) {
            return std::make_unique<WatchedSink>(folder, &touches);
        };
        o.askLearner = [&](const QString&, const ResultsPlace&) -> std::optional<Learner> {
            touchesWhenAsked = touches;
            if (!starts) return std::nullopt;
            return Learner{"Иван Петров", "7а"};
        };
        ResultsAttempt attempt(*test, o);
        EXPECT_EQ(attempt.prepare(), starts ? std::nullopt : std::optional<int>(0));
        EXPECT_EQ(touchesWhenAsked, 0);
        EXPECT_EQ(touches, starts ? 1 : 0);  // the probe, after the name
        EXPECT_TRUE(fileNames(results).empty());
    }
}

// The name dialog says where the results go: the folder as the test names it, and where
// that is, however the teacher wrote it.
TEST_F(ResultsFlow, TheNameDialogSaysWhereTheResultsGo) {
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("real")));
    const QString real = QDir::toNativeSeparators(QFileInfo(path("real")).canonicalFilePath());
    ASSERT_FALSE(real.isEmpty());
    const QString above = QStringLiteral("../%1/real").arg(QFileInfo(root.path()).fileName());
    struct Case {
        const char* name;
        QString written;
        QString resolved;
    };
    std::vector<Case> cases = {
        {"beside the test", "real", real},
        {"up and down again", above, real},
        {"absolute, as it is", real, real},
    };
#ifdef _WIN32
    // QFile::link makes a shortcut (.lnk) there, which paths do not go through, and only
    // administrators (or developer mode) may make symbolic links.
    cases.push_back(
        {"not there yet", "real/нова", real + QDir::separator() + QStringLiteral("нова")});
#else
    ASSERT_TRUE(QFile::link(path("real"), path("link")));
    cases.push_back({"through a symbolic link", "link", real});
    cases.push_back({"absolute through the link", path("link"), real});
    cases.push_back(
        {"not there yet", "link/нова", real + QDir::separator() + QStringLiteral("нова")});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = load(("Резултати: " + c.written + "\n").toStdString());
        QString shown;
        QString note;
        bool noteShown = false;
        ResultsFlowOptions o = options();
        o.askLearner = [&](const QString& title, const ResultsPlace& place) {
            LearnerDialog dialog(title, place.written, place.resolved);
            shown = dialog.folderLabel()->text();
            note = dialog.folderNote()->text();
            noteShown = !dialog.folderNote()->isHidden();
            return std::optional<Learner>();
        };
        ResultsAttempt attempt(*test, o);
        EXPECT_EQ(attempt.prepare(), 0);
        EXPECT_EQ(shown, c.resolved);
        EXPECT_EQ(noteShown, c.written != c.resolved);
        if (noteShown) {
            EXPECT_EQ(note, QStringLiteral("Във файла на теста папката е „%1“.").arg(c.written));
        }
    }
}

// A double click too many: the second window does not resume the attempt that the first
// has open; it may start another (locked in its turn), and the first goes on undisturbed.
// Once the first window closes, its attempt is offered again.
TEST_F(ResultsFlow, AnAttemptOpenInAnotherWindowIsNotResumedThere) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    ResultsAttempt first(*test, options());
    ASSERT_EQ(first.prepare(), std::nullopt);
    first.core().Form_Load();
    ASSERT_TRUE(first.begin(nullptr));
    choose(first.core(), "България", "София");
    const std::string id = first.keeper().kept().id;
    {
        ResultsAttempt second(*test, options());
        ASSERT_EQ(second.prepare(), std::nullopt);
        EXPECT_EQ(events, (QStringList{"name", "name", "open elsewhere"}));
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(second.resumed());
        EXPECT_NE(second.keeper().kept().id, id);
        AttemptStore attempts(fs::path(store.toStdString()));
        EXPECT_EQ(attempts.lock(second.keeper().kept().id)->state(),
                  AttemptLock::State::heldElsewhere);
    }
    choose(first.core(), "Гърция", "Атина");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].steps.size(), 2u);
    first.windowClosed();

    ResultsAttempt third(*test, options());
    ASSERT_EQ(third.prepare(), std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(third.resumed());
    EXPECT_EQ(third.keeper().kept().id, id);
}

// The attempt is open in another program, which is then killed (SIGKILL, or TerminateProcess
// on Windows: as a crash): the learner may end here, and after the kill the attempt comes back.
TEST_F(ResultsFlow, AKilledWindowGivesItsAttemptBack) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    std::string id;
    {
        ResultsAttempt attempt(*test, options());
        ASSERT_EQ(attempt.prepare(), std::nullopt);
        attempt.core().Form_Load();
        ASSERT_TRUE(attempt.begin(nullptr));
        choose(attempt.core(), "България", "София");
        id = attempt.keeper().kept().id;
    }
    support::LockProbe other(ZOR_LOCK_PROBE, fs::path(store.toStdString()), id);
    ASSERT_EQ(other.answer(), "held");
    newAttemptWhenOpen = false;
    {
        ResultsAttempt attempt(*test, options());
        EXPECT_EQ(attempt.prepare(), 0);  // the learner ends here
        EXPECT_EQ(events.last(), "open elsewhere");
        EXPECT_EQ(asked, 0);
    }
    EXPECT_EQ(fileNames(results).size(), 1u);

    other.kill();
    ResultsAttempt attempt(*test, options());
    ASSERT_EQ(attempt.prepare(), std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(attempt.resumed());
    EXPECT_EQ(attempt.keeper().kept().id, id);
}

TEST_F(ResultsFlow, AFailureLaterIsToldOnceAndTheTestGoesOn) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    bool failing = false;
    ResultsFlowOptions o = options();
    o.sinkFor = [&](const std::string& folder) {
        return std::make_unique<support::FailingSink>(folder, &failing);
    };
    ResultsAttempt attempt(*test, o);
    ASSERT_EQ(attempt.prepare(), std::nullopt);
    ZorWindowView window(attempt.core(), attempt.pictures());
    ASSERT_TRUE(window.load());
    ASSERT_TRUE(attempt.begin(&window));
    choose(attempt.core(), "България", "София");
    failing = true;
    choose(attempt.core(), "Гърция", "Атина");
    choose(attempt.core(), "Румъния", "Букурещ");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("дискът е пълен"))) << told[0].toStdString();
    EXPECT_EQ(records()[0].steps.size(), 1u);  // the folder still has the first step
    // It works again: the next step brings the folder up to date, without telling again.
    failing = false;
    choose(attempt.core(), "Сърбия", "Белград");
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(records()[0].steps.size(), 4u);
}

TEST_F(ResultsFlow, SaysSoWhenNotEvenItsOwnCopyCanBeWritten) {
    fs::create_directory(results);
    auto test = load("Резултати: r\n");
    bool failing = false;
    ResultsFlowOptions o = options();
    o.sinkFor = [&](const std::string& folder) {
        return std::make_unique<support::FailingSink>(folder, &failing);
    };
    QFile(path("not-a-folder")).open(QIODevice::WriteOnly);
    o.storeFolder = path("not-a-folder");  // the copy cannot be written either
    ResultsAttempt attempt(*test, o);
    ASSERT_EQ(attempt.prepare(), std::nullopt);
    attempt.core().Form_Load();
    ASSERT_TRUE(attempt.begin(nullptr));
    failing = true;
    choose(attempt.core(), "България", "София");
    choose(attempt.core(), "Гърция", "Атина");
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("нито на този компютър"))) << told[0].toStdString();
}

TEST_F(ResultsFlow, ADrawnAttemptShowsThePicturesOfItsOwnPairs) {
    fs::create_directory(results);
    auto test = load("Резултати: r\nДвойки за опит: 3\n");
    ASSERT_EQ(test->results->pairsPerAttempt, 3);
    // Drawn with different seeds until both pictured pairs have been in some attempt.
    std::set<int> picturedSeen;
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        ResultsFlowOptions o = options();
        o.seed = seed;
        o.storeFolder = path(QStringLiteral("store%1").arg(seed));
        ResultsAttempt attempt(*test, o);
        ASSERT_EQ(attempt.prepare(), std::nullopt);
        const std::vector<int>& drawn = attempt.attempt().filePairs;
        ASSERT_EQ(drawn.size(), 3u);
        attempt.core().Form_Load();
        EXPECT_EQ(attempt.core().Slowo(1).listCount(), 4);  // "Прага" always comes along
        for (int q = 1; q <= 3; ++q) {
            const int filePair = drawn[static_cast<std::size_t>(q - 1)];
            const QSize size = attempt.pictures().picture(q).size();
            // Pair 1 (България) has s.png, 40 × 20; pair 5 (Австрия) v.png, 30 × 60.
            const QSize want = filePair == 1   ? QSize(40, 20)
                               : filePair == 5 ? QSize(30, 60)
                                               : QSize(0, 0);
            EXPECT_EQ(size, want) << "question " << q << " is pair " << filePair;
            if (!want.isEmpty()) picturedSeen.insert(filePair);
        }
    }
    EXPECT_EQ(picturedSeen, (std::set<int>{1, 5}));
}

TEST_F(ResultsFlow, ResumesWhereTheLearnerStoppedOrStartsAfresh) {
    fs::create_directory(results);
    auto test = load("Резултати: r\nДвойки за опит: 4\n");
    std::string before;
    std::vector<int> drawn;
    {
        // The program ends without closing its window, as when it is killed.
        ResultsAttempt attempt(*test, options());
        ASSERT_EQ(attempt.prepare(), std::nullopt);
        ZorWindowView window(attempt.core(), attempt.pictures());
        ASSERT_TRUE(window.load());
        ASSERT_TRUE(attempt.begin(&window));
        ZOR& zor = attempt.core();
        for (int i = 0; i < 2; ++i) {
            zor.Slowo(0).setListIndex(0);
            zor.Slowo(1).setListIndex(1);
            zor.pressUprawl(0);
        }
        before = support::observableState(zor);
        drawn = attempt.attempt().filePairs;
    }
    {
        ResultsFlowOptions o = options();
        o.seed = 99;  // a new draw would differ
        ResultsAttempt attempt(*test, o);
        ASSERT_EQ(attempt.prepare(), std::nullopt);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(attempt.resumed());
        ZorWindowView window(attempt.core(), attempt.pictures());
        ASSERT_TRUE(window.load());
        ASSERT_TRUE(attempt.begin(&window));
        EXPECT_EQ(attempt.attempt().filePairs, drawn);
        EXPECT_EQ(support::observableState(attempt.core()), before);
        attempt.core().pressUprawl(0);
        attempt.windowClosed();
    }
    EXPECT_EQ(fileNames(results).size(), 1u);  // the same file, brought up to date
    {
        // Starting afresh: a new file, and the old attempt is not offered again.
        ResultsAttempt attempt(*test, options(Learner{"Иван Петров", "7а"}, false));
        ASSERT_EQ(attempt.prepare(), std::nullopt);
        EXPECT_FALSE(attempt.resumed());
        EXPECT_EQ(asked, 2);
        ZorWindowView window(attempt.core(), attempt.pictures());
        ASSERT_TRUE(window.load());
        ASSERT_TRUE(attempt.begin(&window));
        choose(attempt.core(), attempt.core().Slowo(0).item(0), attempt.core().Slowo(1).item(0));
    }
    EXPECT_EQ(fileNames(results).size(), 2u);
    {
        // The fresh one, unfinished, is offered; declined too, with no step this time.
        ResultsAttempt again(*test, options(Learner{"Иван Петров", "7а"}, false));
        ASSERT_EQ(again.prepare(), std::nullopt);
        EXPECT_EQ(asked, 3);
    }
    // Both were declined: neither is offered again.
    ResultsAttempt last(*test, options());
    ASSERT_EQ(last.prepare(), std::nullopt);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(last.resumed());
}

// A finished or unfinished attempt at the capitals, as a learner's program writes it.
fs::path writeAttempt(const fs::path& folder, const std::string& name, const std::string& cls,
                      const std::vector<std::pair<std::string, std::string>>& answers, bool grade,
                      std::int64_t start, const std::string& testBytes = support::kCapitals) {
    const ZorFileReading reading = support::capitals();
    const AttemptContent content = attemptContent(reading, {1, 2, 3, 4, 5, 6});
    const PictureSet pictures = picturesFor(7, {});
    ZOR zor(content.content, pictures);
    zor.Form_Load();
    AttemptRecord record = newRecord(content, sha256Hex(testBytes), name, cls, {start, 120});
    std::int64_t now = start;
    {
        AttemptRecorder recorder(zor, record, nullptr, [&] { return Timestamp{now += 30, 120}; });
        for (const auto& [left, right] : answers) {
            support::selectPair(zor, left, right);
            zor.pressUprawl(0);
        }
        if (grade) {
            zor.pressUprawl(0);  // "Оцени" is enabled by the next click, as a learner finds
            zor.pressUprawl(2);
        }
        EXPECT_EQ(record.finished(), grade);
    }
    const fs::path path =
        folder / pathOfUtf8(attemptFileName(cls, name, record.started, randomBits()));
    std::ofstream(path, std::ios::binary) << writeRecord(record);
    return path;
}

// The record in the file, changed and written back.
void rewrite(const fs::path& path, const std::function<void(AttemptRecord&)>& change) {
    auto read = readRecord(support::fileText(path));
    ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read)) << path;
    AttemptRecord record = std::get<AttemptRecord>(read);
    change(record);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << writeRecord(record);
}

// The folder as the window reads it.
ClassWatch watched(const fs::path& folder) {
    ClassWatch watch(folder);
    watch.refresh();
    return watch;
}

QStringList column(const QAbstractItemModel* model, int c) {
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data().toString();
    return texts;
}

const std::vector<std::pair<std::string, std::string>> kAllRight{
    {"България", "София"}, {"Гърция", "Атина"},  {"Румъния", "Букурещ"},
    {"Сърбия", "Белград"}, {"Австрия", "Виена"}, {"Унгария", "Будапеща"}};

class ResultsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = fs::path(root.path().toStdString());
        writeAttempt(folder, "Иван Петров", "7а", kAllRight, true, 1'700'000'000);
        auto two = kAllRight;
        std::swap(two[1].second, two[2].second);  // Гърция and Румъния wrong
        writeAttempt(folder, "Мария Колева", "7а", two, true, 1'700'000'100);
        writeAttempt(folder, "Петър Илиев", "7б", {{"България", "Прага"}}, false, 1'700'000'200);
        // u8: a narrow name is in the ANSI code page on Windows, not UTF-8.
        std::ofstream(folder / u8"счупен.zor-result.json") << "{\"format\": ";
    }
    QTemporaryDir root;
    fs::path folder;
};

// The application's icon is not set here, so a window without one of its own shows none.
TEST_F(ResultsWindowTest, TheTeachersWindowsCarryTheProgramsIcon) {
    ResultsWindow results(root.path(), watched(folder));
    EditorWindow editor;
    const QImage expected = programIcon().pixmap(16).toImage();
    ASSERT_FALSE(expected.isNull());
    for (const QWidget* window :
         {static_cast<QWidget*>(&results), static_cast<QWidget*>(&editor)}) {
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_EQ(window->windowIcon().pixmap(16).toImage(), expected);
    }
}

TEST_F(ResultsWindowTest, ShowsRowsUnreadableFilesAndTheHardestPairsFirst) {
    ResultsWindow window(root.path(), watched(folder));
    ASSERT_EQ(window.attempts()->rowCount(), 3);
    ASSERT_EQ(window.unreadableList()->count(), 1);
    EXPECT_TRUE(window.unreadableList()->item(0)->text().startsWith(
        QStringLiteral("счупен.zor-result.json: ")))
        << window.unreadableList()->item(0)->text().toStdString();
    // Two finished attempts: Гърция and Румъния right once in two, the others twice.
    const std::vector<ShareChart::Bar>& bars = window.chart()->bars();
    ASSERT_EQ(bars.size(), 6u);
    const std::vector<double> want{50, 50, 100, 100, 100, 100};  // the hardest on top
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(bars[i].percent, want[i]) << i;
    EXPECT_TRUE(bars[0].name.contains(QStringLiteral("Гърция"))) << bars[0].name.toStdString();
    // A screen reader hears the shares in words.
    EXPECT_TRUE(window.chart()->accessibleDescription().contains(QStringLiteral(": 50,0%")));

    // Sorted by name.
    window.attemptsView()->sortByColumn(ResultsWindow::Name, Qt::AscendingOrder);
    QStringList names;
    for (int r = 0; r < 3; ++r)
        names << window.attempts()->index(r, ResultsWindow::Name).data().toString();
    EXPECT_EQ(names, (QStringList{"Иван Петров", "Мария Колева", "Петър Илиев"}));
    // Sorted by grade, highest first: the unfinished attempt last.
    window.attemptsView()->sortByColumn(ResultsWindow::Grade, Qt::DescendingOrder);
    EXPECT_EQ(window.attempts()->index(0, ResultsWindow::Grade).data().toString(),
              QStringLiteral("Верни: 100%"));
    // The unfinished one with what it would score: one pair of six right.
    EXPECT_EQ(window.attempts()->index(2, ResultsWindow::Grade).data().toString(),
              QStringLiteral("незавършен (досега 0%)"));
    // No test file beside the folder: the window says the rows could not be checked.
    EXPECT_FALSE(window.checkNote()->isHidden());
    EXPECT_TRUE(window.checkNote()->text().startsWith(QStringLiteral("3 опита не са проверени")))
        << window.checkNote()->text().toStdString();
    EXPECT_TRUE(window.attempts()
                    ->index(0, ResultsWindow::Marks)
                    .data()
                    .toString()
                    .contains(QStringLiteral("непроверен")));
    EXPECT_EQ(window.progressLine()->text(), QStringLiteral("2 от 3 завършиха; 0 работят"));

    // One class: its rows, and a chart of its attempts only; a screen reader hears how many.
    QStringList told;
    QObject::connect(window.announcer(), &Announcer::told,
                     [&](const QString& message) { told << message; });
    window.classFilter()->setCurrentIndex(window.classFilter()->findText(QStringLiteral("7б")));
    ASSERT_EQ(window.attempts()->rowCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 2000));
    EXPECT_EQ(told, QStringList{QStringLiteral("Клас 7б: 1 опит")});
    EXPECT_EQ(window.attempts()->index(0, ResultsWindow::Name).data().toString(),
              QStringLiteral("Петър Илиев"));
    EXPECT_TRUE(window.chart()->bars().empty());  // nothing finished in 7б
    EXPECT_EQ(window.csv().find("Иван"), std::string::npos);
    EXPECT_NE(window.csv().find("Петър Илиев"), std::string::npos);
    EXPECT_TRUE(window.printedHtml().contains(QStringLiteral("Петър Илиев")));
    EXPECT_FALSE(window.printedHtml().contains(QStringLiteral("Мария")));
    // The CSV is offered in the teacher's documents, not in the learners' folder.
    EXPECT_TRUE(ResultsWindow::csvStartPath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')))
        << ResultsWindow::csvStartPath().toStdString();
    EXPECT_FALSE(ResultsWindow::csvStartPath().startsWith(root.path()));
    // A printed page names what it holds.
    EXPECT_TRUE(window.printedHtml().contains(QStringLiteral("Клас: 7б; тест: Всички")));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(root.filePath(QStringLiteral("печат.pdf")));
    window.printTo(printer);
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);

    // Back to all classes; the one test there is shows the three.
    window.classFilter()->setCurrentIndex(0);
    ASSERT_EQ(window.testFilter()->count(), 2);
    window.testFilter()->setCurrentIndex(1);
    EXPECT_EQ(window.attempts()->rowCount(), 3);
    // Said together with the class's change, in one message.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return told.back().endsWith(QStringLiteral("Тест Столици: 3 опита")); }, 2000))
        << told.join('|').toStdString();
}

TEST_F(ResultsWindowTest, TwoVersionsOfATestAreFilteredApart) {
    // The same title, another file: an edited version of the test.
    writeAttempt(folder, "Иван Петров", "7а", kAllRight, true, 1'700'000'300,
                 std::string(support::kCapitals) + "# поправен\n");
    ResultsWindow window(root.path(), watched(folder));
    ASSERT_EQ(window.testFilter()->count(), 3);
    // Both named by title and the start of the fingerprint, since the titles are the same.
    EXPECT_TRUE(window.testFilter()->itemText(1).startsWith(QStringLiteral("Столици (")));
    const int edited = window.testFilter()->findData(
        QString::fromStdString(sha256Hex(std::string(support::kCapitals) + "# поправен\n")));
    ASSERT_GT(edited, 0);
    window.testFilter()->setCurrentIndex(edited);
    ASSERT_EQ(window.attempts()->rowCount(), 1);
    EXPECT_EQ(window.attempts()->index(0, ResultsWindow::Started).data(Qt::UserRole).toLongLong(),
              1'700'000'300);
    // Its chart counts only its own attempt: every pair right.
    ASSERT_EQ(window.chart()->bars().size(), 6u);
    for (const ShareChart::Bar& bar : window.chart()->bars())
        EXPECT_DOUBLE_EQ(bar.percent, 100) << bar.name.toStdString();
    window.testFilter()->setCurrentIndex(3 - edited);
    EXPECT_EQ(window.attempts()->rowCount(), 3);

    // All tests: the table shows both, told apart by day and fingerprint; the chart one
    // version at a time, the newest first.
    window.testFilter()->setCurrentIndex(0);
    ASSERT_EQ(window.attempts()->rowCount(), 4);
    const QString editedPrint = QString::fromStdString(
        sha256Hex(std::string(support::kCapitals) + "# поправен\n").substr(0, 8));
    EXPECT_EQ(column(window.attempts(), ResultsWindow::Test).filter(editedPrint).size(), 1);
    ASSERT_FALSE(window.versionFilter()->isHidden());
    ASSERT_EQ(window.versionFilter()->count(), 2);
    EXPECT_TRUE(
        window.versionFilter()->currentText().endsWith(QStringLiteral("(%1)").arg(editedPrint)))
        << window.versionFilter()->currentText().toStdString();
    for (const ShareChart::Bar& bar : window.chart()->bars())
        EXPECT_DOUBLE_EQ(bar.percent, 100) << bar.name.toStdString();
    EXPECT_TRUE(window.printedHtml().contains(window.versionFilter()->currentText()));
    window.versionFilter()->setCurrentIndex(1);  // the older: Гърция right once in two
    ASSERT_EQ(window.chart()->bars().size(), 6u);
    EXPECT_DOUBLE_EQ(window.chart()->bars()[0].percent, 50);
}

TEST_F(ResultsWindowTest, ALearnersRowOpensTheirAnswersRightAndWrong) {
    ResultsWindow window(root.path(), watched(folder));
    window.attemptsView()->sortByColumn(ResultsWindow::Name, Qt::AscendingOrder);
    QDialog* dialog = window.openAnswers(1);  // Мария
    auto* table = dialog->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 6);
    QStringList wrong;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 2)->text() == QStringLiteral("грешно"))
            wrong << table->item(r, 0)->text() + "→" + table->item(r, 1)->text() + " (" +
                         table->item(r, 3)->text() + ")";
    }
    EXPECT_EQ(wrong, (QStringList{"Гърция→Букурещ (Атина)", "Румъния→Атина (Букурещ)"}));
    delete dialog;

    // A record with answers taken back and "Обясни": every step with its time.
    const std::string bytes = support::fileText(ZOR_SOURCE_DIR "/tests/data/recorded-attempt.json");
    auto read = readRecord(bytes);
    ASSERT_TRUE(std::holds_alternative<AttemptRecord>(read));
    AttemptRecord r = std::get<AttemptRecord>(read);
    r.learnerClass = "7в";
    std::ofstream(folder / "7в-Иван.zor-result.json", std::ios::binary) << writeRecord(r);
    window.refresh();
    window.classFilter()->setCurrentIndex(window.classFilter()->findText(QStringLiteral("7в")));
    auto* answers = static_cast<AnswersDialog*>(window.openAnswers(0));
    QTableWidget* steps = answers->steps();
    ASSERT_EQ(steps->rowCount(), static_cast<int>(r.steps.size()));
    QStringList kinds;
    for (int row = 0; row < steps->rowCount(); ++row)
        kinds << steps->item(row, 1)->text();
    EXPECT_EQ(kinds.count(QStringLiteral("върнат")), 2);
    EXPECT_EQ(kinds.count(QStringLiteral("избран с „Обясни“")), 1);
    EXPECT_EQ(
        steps->item(0, 0)->text(),
        QString::fromStdString(durationText(r.steps[0].at.unixSeconds - r.started.unixSeconds)));
    delete answers;
}

// The capitals test beside its results, so that the records are checked against it.
class CheckedResultsWindow : public ResultsWindowTest {
  protected:
    void SetUp() override {
        ResultsWindowTest::SetUp();
        std::ofstream(folder / "stolici.zor", std::ios::binary) << support::kCapitals;
        QImage(40, 20, QImage::Format_RGB32).save(root.filePath("s.png"));
        QImage(30, 60, QImage::Format_RGB32).save(root.filePath("v.png"));
    }
};

TEST_F(CheckedResultsWindow, AForgedRecordIsListedApartAndACopyCountsOnce) {
    // Стоян answered two pairs wrong, then made every pair of his record his own answer.
    auto two = kAllRight;
    std::swap(two[1].second, two[2].second);
    const fs::path forged = writeAttempt(folder, "Стоян Попов", "7а", two, true, 1'700'000'400);
    rewrite(forged, [](AttemptRecord& r) {
        for (ShownPair& pair : r.pairs) {
            for (const Step& step : r.steps) {
                if (step.left == pair.left) pair.right = step.right;
            }
        }
        for (Step& step : r.steps)
            step.correct = true;
        r.grade = gradeText(6, 6);
    });
    // Иван's record copied beside itself, as a sync client does.
    const fs::path ivan = folder / pathOfUtf8(fileNames(folder).front());
    ASSERT_TRUE(utf8OfPath(ivan.filename()).find("Иван") != std::string::npos) << ivan;
    fs::path copy = ivan.stem().stem();
    copy += " (1).zor-result.json";
    fs::copy_file(ivan, folder / copy);

    ResultsWindow window(root.path(), watched(folder));
    EXPECT_EQ(window.attempts()->rowCount(), 3);  // Иван once, Мария, Петър; not Стоян
    EXPECT_FALSE(column(window.attempts(), ResultsWindow::Name).contains("Стоян Попов"));
    EXPECT_TRUE(window.checkNote()->isHidden()) << window.checkNote()->text().toStdString();
    QStringList unreadable;
    for (int i = 0; i < window.unreadableList()->count(); ++i)
        unreadable << window.unreadableList()->item(i)->text();
    EXPECT_TRUE(unreadable.filter(QStringLiteral("не съответства на теста: ")).size() == 1 &&
                unreadable.filter(QString::fromStdString(utf8OfPath(forged.filename()))).size() ==
                    1)
        << unreadable.join('\n').toStdString();
    window.attemptsView()->sortByColumn(ResultsWindow::Name, Qt::AscendingOrder);
    const QString ivansNotes = window.attempts()->index(0, ResultsWindow::Marks).data().toString();
    EXPECT_TRUE(ivansNotes.startsWith(QStringLiteral("копия: ")) &&
                ivansNotes.contains(QStringLiteral("Иван")))
        << ivansNotes.toStdString();
    // The chart counts Иван and Мария only: Гърция and Румъния right once in two.
    ASSERT_EQ(window.chart()->bars().size(), 6u);
    EXPECT_DOUBLE_EQ(window.chart()->bars()[0].percent, 50);
    EXPECT_EQ(window.csv().find("Стоян"), std::string::npos);
}

// The chart's figures as a table beside it, every pair, the hardest first; Tab goes from the
// chart to the table, and every part of the window that Tab reaches has a name.
TEST_F(ResultsWindowTest, TheChartsFiguresAreATableReachedByTabAfterIt) {
    ResultsWindow window(root.path(), watched(folder));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView* figures = window.figures();
    const QAbstractItemModel* table = figures->model();
    const std::vector<ShareChart::Bar>& bars = window.chart()->bars();
    ASSERT_EQ(table->rowCount(), 6);
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Двойка"));
    EXPECT_EQ(table->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Верни"));
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(table->index(row, 0).data().toString(), bars[static_cast<std::size_t>(row)].name);
        EXPECT_EQ(table->index(row, 1).data().toString(),
                  ShareChart::valueText(bars[static_cast<std::size_t>(row)].percent));
    }
    EXPECT_EQ(table->index(0, 1).data().toString(), QStringLiteral("50,0%"));
    EXPECT_TRUE(figures->isVisible());

    // Tab goes from control to control, the arrows from cell to cell: the attempts, the
    // chart, its table, and on.
    window.attemptsView()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.attemptsView(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.chart())
        << QApplication::focusWidget()->metaObject()->className();
    QTest::keyClick(window.chart(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), figures);
    QTest::keyClick(figures, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), figures);

    // A filter that leaves no finished attempt empties the table with the chart.
    window.classFilter()->setCurrentIndex(window.classFilter()->findText(QStringLiteral("7б")));
    EXPECT_EQ(table->rowCount(), 0);

    int stops = 0;
    QWidget* widget = &window;
    do {
        widget = widget->nextInFocusChain();
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&window) ||
            !widget->isEnabled())
            continue;
        ++stops;
        SCOPED_TRACE(widget->metaObject()->className());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    } while (widget != &window);
    EXPECT_GE(stops, 5);  // the filters, the attempts, the chart, its table, the unreadable files
}

// What a filter leaves is told as a notification, which a screen reader speaks, also when
// the results window is the program's only window (ctest runs each test alone).
TEST_F(ResultsWindowTest, TellsWhatAFilterLeavesAsANotification) {
    ResultsWindow window(root.path(), watched(folder));
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(window.announcer());
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->role(), QAccessible::Notification);
    QStringList heard;
    QObject::connect(window.announcer(), &Announcer::told,
                     [&heard](const QString& message) { heard << message; });
    window.classFilter()->setCurrentIndex(window.classFilter()->findText(QStringLiteral("7б")));
    window.announcer()->tellNow();
    EXPECT_EQ(heard, QStringList{QStringLiteral("Клас 7б: 1 опит")});
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Клас 7б: 1 опит"));
}

// A readable chart: the hardest pairs first, more on demand.
TEST(ShareChart, ShowsTheFirstBarsAndMoreOnDemand) {
    ShareChart chart;
    std::vector<ShareChart::Bar> bars;
    for (int i = 0; i < 175; ++i)
        bars.push_back({QStringLiteral("двойка %1").arg(i), 100.0 * i / 175});
    chart.setBars(QStringLiteral("Верни"), bars);
    EXPECT_EQ(chart.shownBars(), ShareChart::kFirstBars);
    EXPECT_TRUE(chart.accessibleDescription().endsWith(QStringLiteral("още 145 двойки")));
    EXPECT_FALSE(chart.accessibleDescription().contains(QStringLiteral("двойка 30:")));
    const int shortChart = chart.minimumSizeHint().height();
    chart.showMore();
    EXPECT_EQ(chart.shownBars(), 130);
    EXPECT_GT(chart.minimumSizeHint().height(), shortChart);
    chart.showMore();
    EXPECT_EQ(chart.shownBars(), 175);
    EXPECT_FALSE(chart.accessibleDescription().contains(QStringLiteral("още")));
    // A screen reader finds the bars drawn as the chart's children, each with its share.
    QAccessibleInterface* chartInterface = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_NE(chartInterface, nullptr);
    EXPECT_EQ(chartInterface->role(), QAccessible::Chart);
    ASSERT_EQ(chartInterface->childCount(), 175);
    EXPECT_EQ(chartInterface->child(174)->text(QAccessible::Name),
              QStringLiteral("двойка 174: 99,4%"));
    EXPECT_EQ(chartInterface->indexOfChild(chartInterface->child(3)), 3);
    // A fresh set starts short again.
    chart.setBars(QStringLiteral("Верни"), bars);
    EXPECT_EQ(chart.shownBars(), ShareChart::kFirstBars);
}

TEST_F(ResultsWindowTest, DurationsSortAsNumbers) {
    // As text "10:00:00" would come before "9:00:00".
    const struct {
        const char* name;
        std::int64_t seconds;
    } cases[] = {{"Десет часа", 36'000}, {"Девет часа", 32'400}, {"Минута", 59}};
    for (const auto& c : cases) {
        const fs::path path = writeAttempt(folder, c.name, "8а", kAllRight, true, 1'600'000'000);
        rewrite(path,
                [&](AttemptRecord& r) { r.ended.unixSeconds = r.started.unixSeconds + c.seconds; });
    }
    ResultsWindow window(root.path(), watched(folder));
    window.classFilter()->setCurrentIndex(window.classFilter()->findText(QStringLiteral("8а")));
    window.attemptsView()->sortByColumn(ResultsWindow::Duration, Qt::AscendingOrder);
    EXPECT_EQ(column(window.attempts(), ResultsWindow::Duration),
              (QStringList{"0:00:59", "9:00:00", "10:00:00"}));
}

TEST_F(ResultsWindowTest, TheWindowFollowsTheFolderKeepingSelectionAndSort) {
    ResultsWindow window(root.path(), watched(folder));
    window.attemptsView()->sortByColumn(ResultsWindow::Name, Qt::DescendingOrder);
    window.attemptsView()->selectRow(1);  // Мария
    // A learner starts now and a record arrives, as the learner's program writes it.
    const std::int64_t now = localNow().unixSeconds;
    writeAttempt(folder, "Ана Димова", "7а", {{"България", "София"}}, false, now - 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.attempts()->rowCount() == 4; }, 10'000));
    EXPECT_EQ(column(window.attempts(), ResultsWindow::Name),
              (QStringList{"Петър Илиев", "Мария Колева", "Иван Петров", "Ана Димова"}));
    const QModelIndexList selected = window.attemptsView()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 1);
    EXPECT_EQ(window.progressLine()->text(), QStringLiteral("2 от 4 завършиха; 1 работи"));

    // A record that grows in place (a network share tells of no change) is seen too.
    const fs::path ana = folder / pathOfUtf8(fileNames(folder).front());
    ASSERT_NE(utf8OfPath(ana.filename()).find("Ана"), std::string::npos) << ana;
    rewrite(ana, [](AttemptRecord& r) {
        r.steps.push_back({StepKind::Recorded, "Гърция", "Атина", true, StepButton::Choose,
                           Timestamp{r.ended.unixSeconds + 1, r.ended.offsetMinutes}});
        r.ended = r.steps.back().at;
    });
    const auto anasGrade = [&] {
        return window.attempts()->index(3, ResultsWindow::Grade).data().toString();
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return anasGrade() == QStringLiteral("незавършен (досега 33%)"); }, 10'000))
        << anasGrade().toStdString();
}

TEST_F(ResultsWindowTest, AWindowOpenedBeforeTheClassWidensItsColumnsForTheFirstRows) {
    const fs::path empty = fs::path(root.filePath(QStringLiteral("prazna")).toStdU16String());
    fs::create_directory(empty);
    ResultsWindow window(root.path(), watched(empty));
    window.show();
    writeAttempt(empty, "Ана Димова", "7а клас, група по биология", {{"България", "София"}}, false,
                 localNow().unixSeconds - 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.attempts()->rowCount() == 1; }, 10'000));
    // Each cell's text fits its column, the date and time of the start too.
    const QTableView* view = window.attemptsView();
    const QFontMetrics metrics(view->font());
    for (int column = 0; column < ResultsWindow::Marks; ++column) {
        const QString text = window.attempts()->index(0, column).data().toString();
        EXPECT_GT(view->columnWidth(column), metrics.horizontalAdvance(text))
            << column << " " << text.toStdString();
    }
}

// The results window's tables, as a screen reader meets them on the accessibility bus (a
// ctest entry of its own, with the test windows' and the editor's): where the focus lands,
// the current cell is told, one set first when there is none.
std::vector<std::pair<QObject*, QString>>* focusTold = nullptr;

void listenForFocus(QAccessibleEvent* event) {
    if (!focusTold || event->type() != QAccessible::Focus) return;
    QString name;
    if (QAccessibleInterface* access = event->accessibleInterface()) {
        if (event->child() >= 0 && access->child(event->child()))
            access = access->child(event->child());
        name = access->text(QAccessible::Name);
    }
    focusTold->emplace_back(event->object(), name);
}

class ResultsAccessibilityEvents : public ResultsWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            << "no accessibility bridge: run under tests/with-accessibility-bus.sh";
        previous_ = QAccessible::installUpdateHandler(listenForFocus);
        focusTold = &told;
        ResultsWindowTest::SetUp();
    }
    void TearDown() override {
        focusTold = nullptr;
        QAccessible::installUpdateHandler(previous_);
    }
    // What the screen reader reads last as focused in `view`: the view or one of its cells.
    QString lastFocused(QObject* view) {
        QTest::qWait(400);  // the cell comes a moment after the view
        QString name;
        for (const auto& [object, text] : told) {
            if (object == view) name = text;
        }
        told.clear();
        return name;
    }

    std::vector<std::pair<QObject*, QString>> told;

  private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

// A filter is read with its choice ("Клас: 7а combo box"): a screen reader reads a closed
// box's choice as its text, under the name of its label; a new choice is read at once.
TEST_F(ResultsAccessibilityEvents, TheFiltersAreReadWithTheirChoice) {
    writeAttempt(folder, "Иван Петров", "7а", kAllRight, true, 1'700'000'000);
    writeAttempt(folder, "Петър Илиев", "7б", kAllRight, true, 1'700'000'200);
    ResultsWindow window(root.path(), watched(folder));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto read = [](QComboBox* box) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(box);
        EXPECT_EQ(access->role(), QAccessible::ComboBox);
        QAccessibleTextInterface* text = access->textInterface();
        if (!text) {
            ADD_FAILURE() << "no text to read";
            return QString();
        }
        EXPECT_EQ(access->text(QAccessible::Value), text->text(0, text->characterCount()));
        EXPECT_TRUE(access->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));
        return access->text(QAccessible::Name) + u':' + text->text(0, text->characterCount());
    };
    QComboBox* classes = window.classFilter();
    EXPECT_EQ(read(classes), QStringLiteral("Клас:Всички"));
    EXPECT_EQ(read(window.testFilter()), QStringLiteral("Тест:Всички"));
    for (const QString& choice : {QStringLiteral("7б"), QStringLiteral("7а")}) {
        classes->setCurrentIndex(classes->findText(choice));
        EXPECT_EQ(read(classes), QStringLiteral("Клас:") + choice);
    }
}

TEST_F(ResultsAccessibilityEvents, TheTablesTellTheirCurrentCellOnFocus) {
    ResultsWindow window(root.path(), watched(folder));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView* attempts = window.attemptsView();
    QTableView* figures = window.figures();
    // On opening, and after a record arrives (the rows are read again, the current cell
    // gone): the first cell is made current and told, nothing is chosen.
    for (const bool arrived : {false, true}) {
        SCOPED_TRACE(arrived ? "a record arrived" : "opened");
        if (arrived) {
            writeAttempt(folder, "Ана Димова", "7б", kAllRight, true, 1'700'000'300);
            ASSERT_TRUE(window.refresh());
        }
        if (arrived) {
            ASSERT_FALSE(attempts->currentIndex().isValid());
        }
        window.classFilter()->setFocus(Qt::TabFocusReason);
        told.clear();
        attempts->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(lastFocused(attempts), attempts->model()->index(0, 0).data().toString());
        EXPECT_EQ(attempts->currentIndex(), attempts->model()->index(0, 0));
        EXPECT_TRUE(attempts->selectionModel()->selectedRows().isEmpty());
    }

    // The hardest pair's row in the chart's table: the pair, then its share, read by row.
    window.chart()->setFocus(Qt::TabFocusReason);
    told.clear();
    QTest::keyClick(window.chart(), Qt::Key_Tab);
    ASSERT_TRUE(figures->hasFocus());
    EXPECT_EQ(lastFocused(figures), window.chart()->bars()[0].name);
    QTest::keyClick(figures, Qt::Key_Right);
    EXPECT_EQ(lastFocused(figures), ShareChart::valueText(window.chart()->bars()[0].percent));

    // A learner's answers: each table tells its first cell as it gets the focus.
    auto* answers = static_cast<AnswersDialog*>(window.openAnswers(0));
    answers->show();
    QApplication::setActiveWindow(answers);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(answers));
    for (QTableWidget* table : {answers->table(), answers->steps()}) {
        SCOPED_TRACE(table->accessibleName().toStdString());
        told.clear();
        table->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(lastFocused(table), table->item(0, 0)->text());
    }
}

}  // namespace
}  // namespace zor::ui
