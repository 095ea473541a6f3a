#pragma once

// Opening a teacher's test file: the reader in content/ checks the text, this checks and
// measures the pictures it names from their headers (only the toolkit decodes images).

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QSize>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/content_set.h"
#include "content/picture_set.h"
#include "content/zor_file.h"
#include "ui/common/pictures.h"

namespace zor::ui {

struct LoadedZorFile {
    ContentSet content;
    PictureSet pictures;
    PictureFiles pictureFiles;
    QStringList problems;  // "FILE:LINE: message", in line order
    // The pictures as the file numbers them (those that were found sound).
    std::vector<PictureReference> pictureReferences;
    // SHA-256 of the file's bytes: two versions of a test are told apart by it.
    std::string fingerprint;
    // The file asks for its results; the folder resolved against the file's folder.
    std::optional<ResultsRequest> results;
    QString resultsFolder;

    bool sound() const { return problems.isEmpty(); }
};

// Reads the test in `path` (named as the user gave it, for the messages). `screenArea` is
// the room a picture window may take, in logical pixels: a larger picture is shown scaled
// down to it. The file and its pictures are only read.
std::unique_ptr<LoadedZorFile> loadZorFile(const QString& path, QSize screenArea);

// Reads a test held in memory (the editor's test as it stands, not saved): `name` stands
// for the file in the messages, `defaultTitle` is the caption when the test has no title,
// and pictures named by relative paths are looked for in `folder`; a test not yet saved
// names its pictures by their full paths (`paths`).
std::unique_ptr<LoadedZorFile> loadZorBytes(const QByteArray& bytes, const QString& name,
                                            const QString& defaultTitle, const QDir& folder,
                                            QSize screenArea,
                                            PicturePaths paths = PicturePaths::RelativeToFile);

// The file or folder that `written` names in a test in `folder` (content/test_paths.h),
// as the toolkit writes paths.
QString pathNamedByTest(const QDir& folder, const std::string& written);

// The problem the check of a test file finds with the picture `reference` names, relative
// to `folder`, in the check's own words; nothing when the picture is sound.
std::optional<std::string> checkPictureFile(const QDir& folder, const PictureReference& reference);

// The same for the editor's live check, which runs on every change: a picture's verdict is
// kept while its file keeps its size and time of change.
class PictureChecks {
  public:
    std::optional<std::string> check(const QDir& folder, const PictureReference& reference);

  private:
    struct Verdict {
        qint64 size = -1;
        QDateTime modified;
        std::optional<std::string> problem;
    };
    std::map<QString, Verdict> verdicts_;  // by the file's path and the path written
};

}  // namespace zor::ui
