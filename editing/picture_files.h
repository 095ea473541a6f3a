#pragma once

// The pictures of a test on disk. A test and its pictures travel together: the pictures
// live in a folder beside the test file, named after the file's stem (`figuri.zor` keeps
// them in `figuri/`), under names that are safe on every system (Latin letters, digits,
// '-' and '_'), and the test file names them as `figuri/krag.png`. Saving gathers a
// draft's pictures there: a plan says, row by row, what is copied where and what path is
// written, and is then carried out. Paths are passed as std::filesystem paths; the texts
// of a draft are UTF-8.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/draft_model.h"
#include "content/path_text.h"

namespace zor::editing {

// The folder of the pictures of the test saved as `testFile`: beside it, named after its
// stem (the name without its last extension).
std::filesystem::path pictureFolder(const std::filesystem::path& testFile);

// The path the test file writes for the picture `name` of its picture folder: `stem/name`,
// with '/' whatever the system.
std::string pictureReference(const std::filesystem::path& testFile, std::string_view name);

// Why pictures cannot be put into the picture folder of `testFile`, in Bulgarian; empty when
// they can. The folder would take the test file's own name when the file has no extension,
// and a file that is not a folder may stand where the folder goes: neither is overwritten.
std::string pictureFolderProblem(const std::filesystem::path& testFile);

// The extension a picture file is given, without the dot, for the extension it came with
// (with or without its dot, any letter case): "jpg" for .jpeg, .JPG, .jpe and .jfif; "png",
// "gif", "bmp", "webp" and "tif" (for .tiff too); empty for anything else.
std::string pictureExtension(std::string_view extension);

// "jpg" or "png" when the file's first bytes are a JPEG's or a PNG's (the test of
// content/picture_format.h); empty otherwise.
std::string pictureFormatOf(const std::filesystem::path& file);

// A file name for a picture that is safe on every system, made of its original name (UTF-8,
// without a folder): Bulgarian Cyrillic transliterated by the official system (щ → sht,
// ж → zh, ъ → a, final -ия → -ia), other letters turned into Latin letters where Unicode
// decomposes them so, the rest dropped; lower case, blanks and punctuation as '-', one
// separator at a time, none at either end, at most kMaxPictureStem characters before the
// extension, never one of the names Windows reserves (con, nul, com1, ...), "kartina" when
// nothing is left. The extension is `extension` when given, else the original's as
// pictureExtension() names it (none when it names none).
constexpr std::size_t kMaxPictureStem = 60;
std::string safePictureName(std::string_view originalName, std::string_view extension = {});

// True when both are regular files with the same bytes.
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// The names in a picture folder: what is there (listed once) and what has been placed
// since. Names are compared without regard to letter case, since the folder may be
// carried to a system that does not tell them apart.
class PictureFolder {
  public:
    explicit PictureFolder(std::filesystem::path folder);

    struct Place {
        std::string name;      // in the folder
        bool present = false;  // a file with the same bytes has that name already
    };
    // The name under which `source` goes into the folder: `safeName` (see safePictureName),
    // or, when a different file has that name, the first free of `stem-2.ext`, `stem-3.ext`,
    // ... A file with the same bytes is reused, so a picture chosen twice is there once. The
    // name is taken from then on.
    Place place(const std::filesystem::path& source, std::string_view safeName);

    const std::filesystem::path& path() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::map<std::string, std::filesystem::path> taken_;  // folded name → file with its bytes
};

enum class PictureAction {
    Keep,     // already in the test's picture folder
    Copy,     // copied into the picture folder
    Reuse,    // the same bytes are there already (or are copied for an earlier row)
    Missing,  // no such file: left as written
    Refused,  // not a JPEG or PNG file: left as written, never copied
};

struct PlannedPicture {
    int row = -1;
    PictureAction action = PictureAction::Keep;
    std::filesystem::path source;  // the file the row names, resolved
    std::filesystem::path target;  // in the picture folder (Missing: empty)
    std::string written;           // the path the test file writes
    std::string why;  // Missing, Refused: Bulgarian, ends "картината „…“ …" ("липсва")
};

struct PicturePlan {
    std::filesystem::path folder;
    std::vector<PlannedPicture> pictures;  // a row with a picture each, in order
    std::string error;  // Bulgarian; not empty: pictures need copying but cannot be (nothing is)

    int count(PictureAction action) const;
};

// The plan for the pictures of `draft` when it is saved as `testFile`, having been saved as
// `previousTestFile` before (empty: never; relative paths are then taken from `testFile`'s
// folder). An absolute path is copied; a relative one is resolved against the previous
// file's folder and kept when it lies in the new picture folder, copied otherwise. Only a
// JPEG or PNG file is copied: anything else is refused, so that a test received from
// someone else cannot have the editor copy one of the teacher's files into its folder.
// Nothing is written to disk.
PicturePlan planPictures(const TestDraft& draft, const std::filesystem::path& testFile,
                         const std::filesystem::path& previousTestFile);

// `draft` with each planned row's picture path as the plan writes it.
TestDraft withPlannedPaths(TestDraft draft, const PicturePlan& plan);

// Copies the JPEG or PNG file `source` to `target` through a temporary file beside the
// target, created exclusively and never through a link, which takes the target's name once
// whole without replacing or following anything there (content/exclusive_file.h). An entry
// at `target` is never overwritten: a file with the same bytes is taken as the copy, and
// anything else (a link too) is reported. Returns why it failed, in Bulgarian, naming the
// file; empty on success.
std::string copyPicture(const std::filesystem::path& source, const std::filesystem::path& target);

// A picture named by a file from another program (an imported vocabulary), which may come
// from anyone: a path relative to the imported file, an absolute one, or a `file:` URL. It
// is taken only when it is a JPEG or PNG file inside the imported file's folder once every
// link is resolved, so that such a file cannot name one of the teacher's files elsewhere
// (`/home/…/.ssh/id_rsa`, `../../etc/passwd`) to have it copied beside the test.
struct ImportedPicture {
    std::filesystem::path file;  // the real file, absolute; empty when refused
    std::string why;  // Bulgarian, after "картината „…“ ": "липсва", ...
};
ImportedPicture importedPicture(std::string_view named, const std::filesystem::path& importedFile);

// A row whose picture was left out: the row stays, without its picture.
struct LeftPicture {
    int row = -1;
    std::string message;  // "картината „…“ липсва; двойката „…“ е без картина."
};

// Every picture of `draft`, imported from `importedFile`, as importedPicture() takes it:
// named by its real file's full path, or left out of its row.
std::vector<LeftPicture> takeImportedPictures(TestDraft& draft,
                                              const std::filesystem::path& importedFile);

// The same, then the plan that brings the pictures taken into the picture folder of the
// test to be written as `testFile`; `draft` names them there, and only there.
struct ImportedPictures {
    PicturePlan plan;
    std::vector<LeftPicture> left;
};
ImportedPictures planImportedPictures(TestDraft& draft, const std::filesystem::path& importedFile,
                                      const std::filesystem::path& testFile);

// Carries out the plan: creates the folder when a picture is to be copied and copies each
// one. Stops at the first failure and returns it (see copyPicture); empty on success.
std::string carryOut(const PicturePlan& plan);

}  // namespace zor::editing
