// Keeping an attempt's record safe: the results folder and its faults, the copy in the
// user's data folder, resuming, delivering later, and many learners at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <variant>

#ifndef _WIN32  // POSIX processes and signals
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "results/attempt_content.h"
#include "results/background_delivery.h"
#include "results/recorder.h"
#include "results/result_keeper.h"
#include "results/sha256.h"
#include "results_test_support.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using support::fileNames;
using support::fileText;
using support::TemporaryFolder;

std::string recordName(const fs::path& folder) {
    for (const std::string& name : fileNames(folder)) {
        if (name.ends_with(".zor-result.json")) return name;
    }
    return {};
}

AttemptRecord readBack(const fs::path& path) {
    auto read = readRecord(fileText(path));
    EXPECT_TRUE(std::holds_alternative<AttemptRecord>(read))
        << path << ": " << std::get<RecordProblem>(read).reason;
    return std::holds_alternative<AttemptRecord>(read) ? std::get<AttemptRecord>(read)
                                                       : AttemptRecord{};
}

// A learner at the capitals test, with the keeper writing after every step.
struct Session {
    Session(std::unique_ptr<RecordSink> sink, const fs::path& resultsFolder, AttemptStore& store,
            std::string name = "Иван Петров", std::uint64_t random = 1)
        : reading(support::capitals()),
          content(attemptContent(reading, {1, 2, 3, 4, 5, 6})),
          pictures(picturesFor(7, {})),
          zor(content.content, pictures),
          keeper(std::move(sink), utf8OfPath(resultsFolder), store,
                 newRecord(content, sha256Hex(support::kCapitals), name, "7а", {1000, 120}),
                 random) {
        zor.Form_Load();
        keeper.onFirstFailure = [this](const std::string&) { ++toldLearner; };
        recorder =
            std::make_unique<AttemptRecorder>(zor, keeper.record(), [this] { keeper.save(); });
    }
    void choose(const std::string& left, const std::string& right) {
        zor.Slowo(0).setListIndex(support::rowOf(zor.Slowo(0), left));
        zor.Slowo(1).setListIndex(support::rowOf(zor.Slowo(1), right));
        zor.pressUprawl(0);
    }
    void answerAllAndGrade() {
        for (const auto& [l, r] : {std::pair{"България", "София"},
                                   {"Гърция", "Атина"},
                                   {"Румъния", "Букурещ"},
                                   {"Сърбия", "Белград"},
                                   {"Австрия", "Виена"},
                                   {"Унгария", "Будапеща"}}) {
            if (support::rowOf(zor.Slowo(0), l) >= 0) choose(l, r);
        }
        zor.pressUprawl(0);
        zor.pressUprawl(2);
    }

    ZorFileReading reading;
    AttemptContent content;
    PictureSet pictures;
    ZOR zor;
    ResultKeeper keeper;
    std::unique_ptr<AttemptRecorder> recorder;
    int toldLearner = 0;
};

TEST(ResultsFolder, ProbeTellsWhyAFolderCannotBeWritten) {
    TemporaryFolder folder;
    EXPECT_TRUE(FolderSink(folder.path()).probe());
    EXPECT_TRUE(fileNames(folder.path()).empty());  // the probe removed its own file

    const WriteOutcome missing = FolderSink(folder.path() / "липсва").probe();
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("не съществува"), std::string::npos) << missing.error;
    // A file where the folder should be: the write itself fails, and says why.
    const fs::path file = folder.path() / pathOfUtf8("файл");
    std::ofstream(file) << "x";
    const WriteOutcome notAFolder = FolderSink(file).create("a.zor-result.json", "{}");
#ifdef _WIN32
    // Windows names this case "the path was not found".
    const std::string why = "файлът или папката липсва";
#else
    const std::string why = "част от пътя не е папка";
#endif
    EXPECT_EQ(notAFolder.error, "Не може да се пише в „" + utf8OfPath(file) + "“: " + why + ".");
    fs::remove(file);

    // Read-only: root writes anywhere, so there only the planted failure stands for it.
    const fs::path readOnly = folder.path() / "ro";
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const bool rootIgnoresPermissions = bool(FolderSink(readOnly).probe());
    if (rootIgnoresPermissions) {
        bool failing = true;
        EXPECT_FALSE(support::FailingSink(readOnly, &failing).probe());
    } else {
        const WriteOutcome refused = FolderSink(readOnly).probe();
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.error.find("няма право"), std::string::npos) << refused.error;
    }
    fs::permissions(readOnly, fs::perms::owner_all);
    EXPECT_TRUE(fileNames(readOnly).empty());
}

// The results folder fails for some steps (a full disk, or the share gone): the learner is
// told once, the copy holds every step, and the next step that can write delivers it.
TEST(ResultKeeper, KeepsEveryStepThroughFailures) {
    const struct {
        const char* name;
        bool removeFolder;  // the real folder disappears, else a planted full disk
    } cases[] = {{"disk full", false}, {"folder removed mid-test", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder root;
        const fs::path results = root.path() / "results";
        fs::create_directory(results);
        AttemptStore store(root.path() / "data");
        bool failing = false;
        std::unique_ptr<RecordSink> sink =
            c.removeFolder ? std::unique_ptr<RecordSink>(std::make_unique<FolderSink>(results))
                           : std::make_unique<support::FailingSink>(results, &failing);
        Session session(std::move(sink), results, store);

        session.choose("България", "София");
        const std::string name = recordName(results);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(readBack(results / pathOfUtf8(name)).steps.size(), 1u);

        if (c.removeFolder) {
            fs::remove_all(results);
        } else {
            failing = true;
        }
        session.choose("Гърция", "Прага");
        session.choose("Румъния", "Букурещ");
        EXPECT_EQ(session.toldLearner, 1);
        EXPECT_TRUE(session.keeper.failedOnce());
        EXPECT_FALSE(session.keeper.lostStep());
        EXPECT_EQ(readBack(store.folder() / pathOfUtf8(name)).steps.size(), 3u);

        if (c.removeFolder) {
            fs::create_directory(results);
        } else {
            failing = false;
        }
        session.choose("Сърбия", "Белград");
        EXPECT_EQ(readBack(results / pathOfUtf8(name)).steps.size(), 4u);
        EXPECT_EQ(session.toldLearner, 1);
        EXPECT_EQ(fileNames(results), std::vector<std::string>{name});  // no temporaries left

        session.answerAllAndGrade();
        EXPECT_EQ(readBack(results / pathOfUtf8(name)).grade, session.zor.ndapis());
        EXPECT_TRUE(fileNames(store.folder()).empty());  // delivered whole: no copy kept
    }
}

// Neither the results folder nor the copy can be written: the keeper says the step is lost.
// The data folder's place is taken by a file, which fails for root too.
TEST(ResultKeeper, SaysWhenAStepIsLost) {
    TemporaryFolder root;
    bool failing = true;
    std::ofstream(root.path() / "data") << "not a folder";
    AttemptStore store(root.path() / "data");
    Session session(std::make_unique<support::FailingSink>(root.path(), &failing), root.path(),
                    store);
    session.choose("България", "София");
    EXPECT_TRUE(session.keeper.lostStep());
    EXPECT_EQ(session.toldLearner, 1);
}

// The attempt ended while the results folder was away; the next start delivers it.
TEST(ResultKeeper, DeliversPendingRecordsOnTheNextStart) {
    TemporaryFolder root;
    const fs::path results = root.path() / "results";
    AttemptStore store(root.path() / "data");
    std::string name;
    {
        Session session(folderSinkFor(utf8OfPath(results)), results, store);
        session.answerAllAndGrade();
        name = session.keeper.kept().fileName;
        EXPECT_EQ(session.toldLearner, 1);
    }
    EXPECT_EQ(deliverPending(store), 1);  // still away
    fs::create_directory(results);
    EXPECT_EQ(deliverPending(store), 0);
    EXPECT_EQ(fileNames(results), std::vector<std::string>{name});
    EXPECT_EQ(readBack(results / pathOfUtf8(name)).grade, "Верни: 100%");
    std::vector<std::string> left = fileNames(store.folder());
#ifdef _WIN32
    // Windows keeps a lock's file, unlocked (results/attempt_lock.cpp).
    std::erase_if(left, [](const std::string& file) { return file.ends_with(".lock"); });
#endif
    EXPECT_TRUE(left.empty());
}

// Every start delivers beside its first window: a record that waits reaches its folder once
// the folder is back, and stays in the data folder while it is away. A share that hangs does
// not hold the program: it goes on alone and delivers when the share answers.
TEST(BackgroundDelivery, DeliversWhenTheFolderIsBackAndLetsAHangingShareGo) {
    TemporaryFolder root;
    const fs::path results = root.path() / "results";
    AttemptStore store(root.path() / "data");
    std::string name;
    {
        Session session(folderSinkFor(utf8OfPath(results)), results, store);
        session.choose("България", "София");
        name = session.keeper.kept().fileName;
    }
    const std::string kept = fileText(store.folder() / pathOfUtf8(name));
    EXPECT_EQ(BackgroundDelivery(store.folder()).wait(), 1);  // still away: nothing lost
    EXPECT_EQ(fileText(store.folder() / pathOfUtf8(name)), kept);

    fs::create_directory(results);
    std::mutex mutex;
    std::condition_variable answered;
    bool shareAnswers = false;
    // A share that hangs until told, then writes as a folder does.
    class HangingSink final : public RecordSink {
      public:
        HangingSink(const fs::path& folder, std::mutex& m, std::condition_variable& c, bool& go)
            : folder_(folder), mutex_(m), answered_(c), go_(go) {}
        WriteOutcome probe() override { return folder_.probe(); }
        WriteOutcome create(const std::string& n, std::string_view bytes) override {
            hang();
            return folder_.create(n, bytes);
        }
        WriteOutcome replace(const std::string& n, std::string_view bytes) override {
            hang();
            return folder_.replace(n, bytes);
        }
        bool nameTaken() const override { return folder_.nameTaken(); }

      private:
        void hang() {
            std::unique_lock<std::mutex> lock(mutex_);
            answered_.wait(lock, [&] { return go_; });
        }
        FolderSink folder_;
        std::mutex& mutex_;
        std::condition_variable& answered_;
        bool& go_;
    };
    const auto started = std::chrono::steady_clock::now();
    {
        BackgroundDelivery delivery(
            store.folder(),
            [&](const std::string& folder) {
                return std::make_unique<HangingSink>(pathOfUtf8(folder), mutex, answered,
                                                     shareAnswers);
            },
            std::chrono::milliseconds(200));
        EXPECT_EQ(delivery.waitFor(std::chrono::milliseconds(50)), std::nullopt);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(fileNames(results).empty());
    {
        const std::lock_guard<std::mutex> lock(mutex);
        shareAnswers = true;
    }
    answered.notify_all();
    // The record is written through a temporary file beside it: wait for its own name.
    for (int i = 0; i < 200 && fileNames(results) != std::vector<std::string>{name}; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(fileNames(results), std::vector<std::string>{name});
    // Once the delivery has let go of the attempt, a new one finds nothing more to deliver.
    const auto locked = [&] {
        const std::vector<std::string> files = fileNames(store.folder());
        return std::any_of(files.begin(), files.end(),
                           [](const std::string& file) { return file.ends_with(".lock"); });
    };
    for (int i = 0; i < 200 && locked(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    BackgroundDelivery again(store.folder());
    EXPECT_EQ(again.wait(), 0);
    EXPECT_EQ(fileText(results / pathOfUtf8(name)), kept);
}

// Two learners of the same name and class start in the same second: two files. Even when
// their random bits collide, the second takes a new name and the first file is untouched.
TEST(ResultKeeper, SameNameSameSecondNeverCollide) {
    for (const bool sameRandom : {false, true}) {
        SCOPED_TRACE(sameRandom);
        TemporaryFolder root;
        AttemptStore storeA(root.path() / "a");
        AttemptStore storeB(root.path() / "b");
        Session first(folderSinkFor(utf8OfPath(root.path())), root.path(), storeA, "Иван", 7);
        Session second(folderSinkFor(utf8OfPath(root.path())), root.path(), storeB, "Иван",
                       sameRandom ? 7 : 8);
        first.choose("България", "София");
        second.choose("Гърция", "Атина");
        first.choose("Сърбия", "Белград");
        EXPECT_NE(first.keeper.kept().fileName, second.keeper.kept().fileName);
        const AttemptRecord a = readBack(root.path() / pathOfUtf8(first.keeper.kept().fileName));
        const AttemptRecord b = readBack(root.path() / pathOfUtf8(second.keeper.kept().fileName));
        ASSERT_EQ(a.steps.size(), 2u);
        EXPECT_EQ(a.steps[0].left, "България");
        ASSERT_EQ(b.steps.size(), 1u);
        EXPECT_EQ(b.steps[0].left, "Гърция");
        EXPECT_EQ(first.toldLearner + second.toldLearner, 0);
    }
}

// The program stops mid-test (the keeper and the window vanish); the next start finds the
// attempt by test, name and class, and the replay brings the window back as it was.
TEST(ResultKeeper, ResumesAnUnfinishedAttempt) {
    TemporaryFolder root;
    const fs::path results = root.path() / "results";
    fs::create_directory(results);
    AttemptStore store(root.path() / "data");
    const std::string fingerprint = sha256Hex(support::kCapitals);
    std::string before;
    std::string name;
    {
        Session session(folderSinkFor(utf8OfPath(results)), results, store);
        session.choose("България", "Атина");
        session.choose("Гърция", "Прага");
        session.zor.Slowo(2).setListIndex(0);
        session.zor.pressUprawl(1);
        session.choose("Румъния", "Букурещ");
        before = support::observableState(session.zor);
        name = session.keeper.kept().fileName;
    }
    EXPECT_FALSE(store.unfinished(fingerprint, "Иван Петров", "7б"));
    EXPECT_FALSE(store.unfinished(sha256Hex("another test"), "Иван Петров", "7а"));
    std::optional<KeptAttempt> kept = store.unfinished(fingerprint, "Иван Петров", "7а");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->fileName, name);
    EXPECT_EQ(kept->record.steps.size(), 4u);

    const ZorFileReading reading = support::capitals();
    std::vector<int> filePairs;
    for (const ShownPair& p : kept->record.pairs)
        filePairs.push_back(p.filePair);
    const AttemptContent content = attemptContent(reading, filePairs);
    const PictureSet pictures = picturesFor(7, {});
    ZOR zor(content.content, pictures);
    zor.Form_Load();
    EXPECT_EQ(replaySteps(zor, kept->record), "");
    EXPECT_EQ(support::observableState(zor), before);

    // Going on writes the same file; finishing leaves no copy to resume.
    ResultKeeper keeper(folderSinkFor(utf8OfPath(results)), store, *kept);
    AttemptRecorder recorder(zor, keeper.record(), [&] { keeper.save(); });
    zor.Slowo(0).setListIndex(support::rowOf(zor.Slowo(0), "Сърбия"));
    zor.Slowo(1).setListIndex(support::rowOf(zor.Slowo(1), "Белград"));
    zor.pressUprawl(0);
    EXPECT_EQ(fileNames(results), std::vector<std::string>{name});
    EXPECT_EQ(readBack(results / pathOfUtf8(name)).steps.size(), 5u);
    recorder.windowClosed();
    EXPECT_TRUE(store.unfinished(fingerprint, "Иван Петров", "7а"));

    // A learner who starts afresh is not offered the old attempt again.
    store.abandon(*store.unfinished(fingerprint, "Иван Петров", "7а"));
    EXPECT_FALSE(store.unfinished(fingerprint, "Иван Петров", "7а"));
    EXPECT_EQ(fileNames(results), std::vector<std::string>{name});

    // Nor one that its results folder has not had yet; that one still waits to be delivered.
    const fs::path away = root.path() / "away";
    {
        Session session(folderSinkFor(utf8OfPath(away)), away, store);
        session.choose("България", "Атина");
    }
    std::optional<KeptAttempt> waiting = store.unfinished(fingerprint, "Иван Петров", "7а");
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->delivered);
    store.abandon(*waiting);
    EXPECT_FALSE(store.unfinished(fingerprint, "Иван Петров", "7а"));
    fs::create_directory(away);
    EXPECT_EQ(deliverPending(store), 0);
    EXPECT_EQ(readBack(away / pathOfUtf8(waiting->fileName)).steps.size(), 1u);
}

std::vector<std::string> lockFiles(const fs::path& folder) {
    std::vector<std::string> locks;
    for (const std::string& name : fileNames(folder)) {
        if (name.ends_with(".lock")) locks.push_back(name);
    }
    return locks;
}

// A second program of the same user has the attempt open: nobody else resumes or delivers
// it while that program runs, and a kill gives it back.
TEST(AttemptLock, AnAttemptOpenInAnotherProgramIsLeftToIt) {
    TemporaryFolder root;
    const fs::path results = root.path() / "results";  // away during the test
    AttemptStore store(root.path() / "data");
    std::string id;
    {
        Session session(folderSinkFor(utf8OfPath(results)), results, store);
        session.choose("България", "София");
        id = session.keeper.kept().id;
    }
    ASSERT_TRUE(store.unfinished(sha256Hex(support::kCapitals), "Иван Петров", "7а"));
    fs::create_directory(results);

    support::LockProbe holder(ZOR_LOCK_PROBE, store.folder(), id);
    ASSERT_EQ(holder.answer(), "held");
#ifndef _WIN32  // Windows keeps other programs from reading a locked file's bytes
    EXPECT_EQ(fileText(store.folder() / pathOfUtf8(id + ".lock")),
              std::to_string(holder.pid()) + "\n");
#endif
    EXPECT_EQ(store.lock(id)->state(), AttemptLock::State::heldElsewhere);
    EXPECT_EQ(support::LockProbe(ZOR_LOCK_PROBE, store.folder(), id).answer(), "held elsewhere");
    deliverPending(store);
    EXPECT_TRUE(fileNames(results).empty());  // the holder's to write

    holder.kill();
    {
        support::LockProbe next(ZOR_LOCK_PROBE, store.folder(), id);
        EXPECT_EQ(next.answer(), "held");
        next.end();
    }
    EXPECT_EQ(store.lock(id)->state(), AttemptLock::State::held);
    EXPECT_EQ(deliverPending(store), 0);
    EXPECT_EQ(fileNames(results).size(), 1u);
#ifndef _WIN32  // Windows keeps a lock's file, unlocked (results/attempt_lock.cpp)
    EXPECT_TRUE(lockFiles(store.folder()).empty());
#endif
}

// Locks of programs that crashed before their first step have no attempt beside them; the
// next start clears them, but never a lock whose program still runs.
TEST(AttemptLock, LocksLeftByCrashedProgramsAreCleared) {
    TemporaryFolder root;
    AttemptStore store(root.path() / "data");
    support::LockProbe crashed(ZOR_LOCK_PROBE, store.folder(), "crashed");
    support::LockProbe running(ZOR_LOCK_PROBE, store.folder(), "running");
    ASSERT_EQ(crashed.answer(), "held");
    ASSERT_EQ(running.answer(), "held");
    crashed.kill();
    EXPECT_EQ(lockFiles(store.folder()),
              (std::vector<std::string>{"crashed.lock", "running.lock"}));
    deliverPending(store);
#ifdef _WIN32
    // Windows keeps the files (results/attempt_lock.cpp): what counts is who holds them.
    EXPECT_EQ(store.lock("crashed")->state(), AttemptLock::State::held);
    EXPECT_EQ(store.lock("running")->state(), AttemptLock::State::heldElsewhere);
    running.end();
    EXPECT_EQ(store.lock("running")->state(), AttemptLock::State::held);
#else
    EXPECT_EQ(lockFiles(store.folder()), std::vector<std::string>{"running.lock"});
    running.end();  // a program that ends lets go and leaves no file
    EXPECT_TRUE(lockFiles(store.folder()).empty());
#endif
}

// 25 programs write their records into one folder at the same moment: all 25 are there
// and read back whole.
TEST(ResultKeeper, TwentyFiveProgramsAtOnce) {
    TemporaryFolder root;
    const fs::path results = root.path() / "results";
    fs::create_directory(results);
    const std::string writer = ZOR_RESULT_WRITER;
    // All start writing at the same wall-clock instant, a moment after they are started.
    const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count() +
                    1500;
#ifdef _WIN32
    std::vector<HANDLE> children;
#else
    std::vector<pid_t> children;
#endif
    for (int i = 0; i < 25; ++i) {
        const std::string data = utf8OfPath(root.path() / ("data" + std::to_string(i)));
        const std::string folder = utf8OfPath(results);
        const std::string when = std::to_string(at);
#ifdef _WIN32
        const HANDLE child = support::startProgram({writer, folder, data, when}, false).process;
        ASSERT_NE(child, nullptr);
        children.push_back(child);
#else
        const char* argv[] = {writer.c_str(), folder.c_str(), data.c_str(), when.c_str(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(
            posix_spawn(&pid, writer.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
        children.push_back(pid);
#endif
    }
#ifdef _WIN32
    for (const HANDLE child : children)
        EXPECT_EQ(support::waitForProgram(child), 0u);
#else
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
#endif
    const std::vector<std::string> names = fileNames(results);
    ASSERT_EQ(names.size(), 25u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(name.starts_with("7а-Иван_Петров-"));
        const AttemptRecord record = readBack(results / pathOfUtf8(name));
        EXPECT_EQ(record.grade, "Верни: 100%");
    }
}

}  // namespace
}  // namespace zor
