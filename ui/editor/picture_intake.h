#pragma once

// Pictures that a teacher gives the editor for a row. A test and its pictures travel
// together as one folder: the pictures live in a folder beside the test file named after
// it (`figuri.zor` keeps them in `figuri/`), under names that are safe on every system,
// and the test file names them by relative paths. A photo much larger than the picture
// window needs is offered to be scaled down on the way in, keeping its orientation.

#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/draft_model.h"

class QWidget;

namespace zor::ui {

// Brings the picture file `source`, chosen or dropped for a row, into the test saved as
// `testFile` (empty: a test not yet saved). For a saved test the picture is copied (scaled
// down when the teacher agrees) into the test's picture folder, and the relative path to
// write in the file is returned; a picture chosen from that folder stays there under its
// name. For a test not yet saved the returned path is absolute: the original, or a scaled
// or converted copy kept in a temporary folder until the program ends. JPEG stays JPEG and
// PNG stays PNG; a picture in another format that Qt reads (GIF, BMP, ...) is written as a
// PNG, upright. Nothing: the teacher cancelled, or the file is not a picture that can be read (the
// teacher has been told why in a message box parented to `parent`).
std::optional<std::string> bringPictureIn(QWidget* parent, const QString& source,
                                          const QString& testFile);

// A picture is offered to be scaled down when it is more than twice as wide or as high as
// the room a picture window may take, or its file is over kLargePictureBytes.
constexpr qint64 kLargePictureBytes = 3 << 20;

enum class ScaleAnswer { Scale, Keep, Cancel };

// What bringPictureIn asks and tells, and the room it scales to; the three-argument form
// asks with message boxes parented to its `parent` on the primary screen. Tests answer
// here instead of a modal dialog.
struct PictureIntake {
    // The question ("Снимката е 4000×3000 точки (5,2 MB); ... Да се смали ли?"); without
    // `mayKeep` the picture is too large for a test as it is, and "Keep" is not offered.
    std::function<ScaleAnswer(const QString& question, bool mayKeep)> askToScale;
    // Why the file cannot be brought in, naming it.
    std::function<void(const QString& message)> tell;
    // The room a picture window may take (a screen's available area): a picture scaled
    // down fits it.
    QSize screenArea;
};
std::optional<std::string> bringPictureIn(const QString& source, const QString& testFile,
                                          const PictureIntake& intake);

// Before the draft is written as `testFile`: every picture that is not yet in the test's
// picture folder (an absolute path, or a path relative to `previousTestFile`'s folder when
// the test is saved under another name) is copied there, and the draft is returned with
// the paths as they are to be written. Pictures already in place are left as they are;
// a missing picture, and a file that is not a JPEG or PNG picture, are left as written (the
// live check names them), the latter listed in `refusedRows`.
struct GatheredPictures {
    TestDraft draft;
    QString error;  // Bulgarian; not empty: a copy failed and nothing should be saved
    std::vector<int> refusedRows;
};
GatheredPictures gatherPictures(const TestDraft& draft, const QString& testFile,
                                const QString& previousTestFile);

}  // namespace zor::ui
