#include "content/test_paths.h"

#include <gtest/gtest.h>

#include <random>

#include "content/path_text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

// Absolute paths of this system, whichever it is.
const fs::path kRoot = fs::current_path().root_path();
const fs::path kTests = kRoot / "school" / "tests";

TEST(TestPaths, WhatATestNames) {
    const struct {
        const char* written;
        fs::path named;
    } cases[] = {
        {"bilki/lipa.png", kTests / "bilki" / "lipa.png"},
        {"../obshti/lipa.png", kRoot / "school" / "obshti" / "lipa.png"},
        {"./a/../lipa.png", kTests / "lipa.png"},
        {":lipa.png", kTests / ":lipa.png"},  // a file, not one of the program's resources
        {"rezultati/", kTests / "rezultati"},
        {"резултати/7а", kTests / pathOfUtf8("резултати") / pathOfUtf8("7а")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(pathNamedByTest(kTests, c.written), c.named.lexically_normal());
    }
    const fs::path elsewhere = kRoot / "srv" / "rezultati";
    EXPECT_EQ(pathNamedByTest(kTests, utf8OfPath(elsewhere)), elsewhere.lexically_normal());
}

// The editor writes a chosen folder as the reader will find it again.
TEST(TestPaths, HowATestWritesAChosenFolder) {
    const auto absolute = [](const fs::path& p) { return utf8OfPath(p.lexically_normal()); };
    const struct {
        const char* name;
        fs::path testFolder;
        fs::path chosen;
        std::string written;
    } cases[] = {
        {"inside", kTests, kTests / "klas" / "7a", "klas/7a"},
        {"inside, with a trailing separator", kTests, kTests / "klas" / "", "klas"},
        {"the test's own folder", kTests, kTests, "."},
        {"beside", kTests, kRoot / "school" / "results", absolute(kRoot / "school" / "results")},
        {"a sibling whose name begins alike", kTests, kRoot / "school" / "tests-old",
         absolute(kRoot / "school" / "tests-old")},
        {"a test without a file yet", {}, kTests / "klas", absolute(kTests / "klas")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = writtenPathFor(c.testFolder, c.chosen);
        EXPECT_EQ(written, c.written);
        if (!c.testFolder.empty()) {
            EXPECT_EQ(pathNamedByTest(c.testFolder, written), pathNamedByTest(c.chosen, "."));
        }
    }
}

// A lab's share named without a drive letter (\\server\share, a UNC name), on Windows: as
// the folder a test names, as the test's own folder, and as one chosen for it. The share
// is never lost: joined, written and told as the same \\server\share.
TEST(TestPaths, AShareWithoutADriveLetter) {
#ifndef _WIN32
    GTEST_SKIP() << "names of the form \\\\server\\share are Windows' own";
#else
    const fs::path share = "\\\\server\\share";
    const fs::path tests = share / "testove";
    const fs::path onC = "C:\\school\\tests";
    const struct {
        fs::path testFolder;
        const char* written;
        const char* named;
    } named[] = {
        {onC, "\\\\server\\share\\klas7", "\\\\server\\share\\klas7"},
        {onC, "//server/share/klas7/", "\\\\server\\share\\klas7"},
        {onC, "\\\\server\\share\\", "\\\\server\\share"},
        {tests, "rezultati/7a", "\\\\server\\share\\testove\\rezultati\\7a"},
        {tests, "../klas7", "\\\\server\\share\\klas7"},
        {tests, ".", "\\\\server\\share\\testove"},
        {tests, "D:\\rezultati", "D:\\rezultati"},
        {tests, "\\\\drug\\obshta\\klas7", "\\\\drug\\obshta\\klas7"},
    };
    for (const auto& c : named) {
        SCOPED_TRACE(c.written);
        const fs::path path = pathNamedByTest(c.testFolder, c.written);
        EXPECT_EQ(utf8OfPath(path), c.named);  // as the name dialog and --check tell it
        EXPECT_EQ(namesShare(path), c.named[0] == '\\');
    }
    const struct {
        fs::path testFolder;
        fs::path chosen;
        const char* written;
    } chosen[] = {
        {tests, tests / "klas7" / "", "klas7"},
        {tests, share / "klas7", "\\\\server\\share\\klas7"},
        {share, share / "testove", "testove"},
        {share, "\\\\server\\share2\\klas7", "\\\\server\\share2\\klas7"},
        {share, "\\\\drug\\share\\klas7", "\\\\drug\\share\\klas7"},
        {onC, share / "klas7", "\\\\server\\share\\klas7"},
        {tests, onC, "C:\\school\\tests"},
        {{}, "//server/share/klas7", "\\\\server\\share\\klas7"},
    };
    for (const auto& c : chosen) {
        SCOPED_TRACE(utf8OfPath(c.chosen));
        const std::string written = writtenPathFor(c.testFolder, c.chosen);
        EXPECT_EQ(written, c.written);
        if (!c.testFolder.empty())
            EXPECT_EQ(pathNamedByTest(c.testFolder, written), pathNamedByTest(c.chosen, "."));
    }
    // A share not there (not connected, or no such server) is kept as it is named.
    const fs::path absent = "\\\\no-such-zor-server\\share\\klas7";
    EXPECT_EQ(resolvedFolder(absent), absent);
#endif
}

// A results folder through a link, not all there yet: the link resolved, the rest kept.
TEST(TestPaths, AFolderIsResolvedAsFarAsItExists) {
    const fs::path root =
        fs::temp_directory_path() / ("zor-paths-" + std::to_string(std::random_device()()));
    struct Removed {
        fs::path path;
        ~Removed() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removed{root};
    const fs::path real = fs::canonical(fs::temp_directory_path()) / root.filename() / "istinska";
    fs::create_directories(real / "klas");
    const fs::path link = root / "vrazka";
    std::error_code error;
    fs::create_directory_symlink(real, link, error);
    if (error) GTEST_SKIP() << "this system makes no symbolic links";
    EXPECT_EQ(resolvedFolder(link / "klas" / "7a" / "rezultati"),
              real / "klas" / "7a" / "rezultati");
    EXPECT_EQ(resolvedFolder(link / "klas" / ""), real / "klas");
    const fs::path nowhere = kRoot / "no-such-zor-folder" / "rezultati";
    EXPECT_EQ(resolvedFolder(nowhere), nowhere);
}

}  // namespace
}  // namespace zor
