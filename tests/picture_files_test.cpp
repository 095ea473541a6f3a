#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "editing/picture_files.h"

namespace zor::editing {
namespace {

namespace fs = std::filesystem;

// A PNG file's signature: what is copied must begin as a picture does.
const std::string kPng = "\x89PNG\r\n\x1A\n";

struct NameCase {
    const char* original;
    const char* extension;
    const char* safe;
};

const NameCase kNames[] = {
    {"Жълт кантарион.JPEG", "", "zhalt-kantarion.jpg"},
    {"Щипка чубрица, юни.png", "", "shtipka-chubritsa-yuni.png"},
    {"ЦВЕТЕ ЧЕРЕШОВО ХВОЙНА ЙОД.Jpg", "", "tsvete-chereshovo-hvoyna-yod.jpg"},
    {"България и София.jpg", "", "balgaria-i-sofia.jpg"},  // -ия: -ia at a word's end
    {"Бияла.png", "", "biyala.png"},
    {"Ябълка ъгъл ь.gif", "", "yabalka-agal-y.gif"},
    {"\xD0\x98\xCC\x86\xD0\xBE\xD0\xB4.png", "", "yod.png"},  // й as и and a breve (macOS)
    {"  --Crème brûlée!! .PNG", "", "creme-brulee.png"},
    {"Straße_2024__копие.tiff", "", "strasse_2024_kopie.tif"},
    {"a - b _ c__d.webp", "", "a-b-c_d.webp"},
    {".hidden.jpeg", "", "hidden.jpg"},
    {"日本.png", "", "kartina.png"},
    {".png", "", "kartina.png"},
    {"...", "", "kartina"},
    {"con.jpg", "", "con-kartina.jpg"},
    {"LPT1.png", "", "lpt1-kartina.png"},
    {"com10.png", "", "com10.png"},
    {"Снимка 12.05.2024", "jpg", "snimka-12-05-2024.jpg"},  // no picture extension
    {"photo.jpeg", "png", "photo.png"},                     // the content's format wins
    {"notes.txt", "", "notes-txt"},
};

TEST(PictureNames, SafeOnEverySystem) {
    for (const NameCase& c : kNames) {
        EXPECT_EQ(safePictureName(c.original, c.extension), c.safe) << c.original;
    }
}

TEST(PictureNames, LongNamesAreCutBeforeTheExtension) {
    std::string original;
    for (int i = 0; i < 40; ++i)
        original += "щ ";  // "sht-" forty times
    const std::string name = safePictureName(original + ".png");
    EXPECT_EQ(name.size(), kMaxPictureStem - 1 + 4) << name;  // the dash at the cut goes
    EXPECT_TRUE(name.ends_with("sht.png")) << name;
}

TEST(PictureNames, FolderAndReferenceFollowTheTestFile) {
    EXPECT_EQ(pictureFolder("/x/klas/figuri.zor"), fs::path("/x/klas/figuri"));
    EXPECT_EQ(pictureFolder("/x/klas/a.b.zor"), fs::path("/x/klas/a.b"));
    EXPECT_EQ(pictureReference("/x/klas/figuri.zor", "krag.png"), "figuri/krag.png");
    EXPECT_EQ(pictureReference(pathOfUtf8("/x/Билки.zor"), "a.jpg"), "Билки/a.jpg");
    // The reader would take these for absolute paths or drop the blank.
    EXPECT_EQ(pictureReference("/x/:a.zor", "k.png"), "./:a/k.png");
    EXPECT_EQ(pictureReference("/x/c:a.zor", "k.png"), "./c:a/k.png");
    EXPECT_EQ(pictureReference("/x/ a.zor", "k.png"), "./ a/k.png");
}

class PictureFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        root = fs::temp_directory_path() / ("zor-pictures-" + std::to_string(random()));
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // `relative` is UTF-8, whatever the system's narrow encoding (on Windows its ANSI code
    // page).
    fs::path write(std::string_view relative, const std::string& bytes) {
        const fs::path path = root / pathOfUtf8(relative);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string bytesOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Windows lets only administrators or developer mode make symbolic links, and Wine
    // none: there, a test of a planted link has nothing to plant. Elsewhere it must work.
    static bool plantLink(const fs::path& to, const fs::path& link) {
        std::error_code error;
        fs::create_symlink(to, link, error);
#ifndef _WIN32
        EXPECT_FALSE(error) << error.message();
#endif
        return !error;
    }

    fs::path root;
};

TEST_F(PictureFolderTest, NamesAreUniqueWithoutRegardToCaseAndSameBytesAreReused) {
    write("test/Krag.PNG", "circle");
    const fs::path same = write("other/krag.png", "circle");
    const fs::path different = write("other/krag2.png", "square");
    const fs::path third = write("third/krag.png", "triangle");
    PictureFolder folder(root / "test");
    EXPECT_EQ(folder.place(different, "krag.png").name, "krag-2.png");
    const PictureFolder::Place reused = folder.place(same, "krag.png");
    EXPECT_EQ(reused.name, "Krag.PNG");
    EXPECT_TRUE(reused.present);
    // krag-2.png is now taken by a file still to be copied; the same bytes reuse it.
    EXPECT_EQ(folder.place(third, "krag.png").name, "krag-3.png");
    const PictureFolder::Place again = folder.place(different, "krag.png");
    EXPECT_EQ(again.name, "krag-2.png");
    EXPECT_TRUE(again.present);
    // A numbered name stays within the length, without a separator before its number.
    const std::string longStem = std::string(57, 'a') + "-bb";
    write("test/" + longStem + ".png", "circle");
    EXPECT_EQ(PictureFolder(root / "test").place(different, longStem + ".png").name,
              std::string(57, 'a') + "-2.png");
    // A folder in the way is a name taken by something else.
    fs::create_directories(root / "test" / "kvadrat.png");
    EXPECT_EQ(PictureFolder(root / "test").place(same, "kvadrat.png").name, "kvadrat-2.png");
}

TEST_F(PictureFolderTest, SaveAsElsewhereCopiesEveryPictureOnce) {
    write("old/bilki/lavanda.png", kPng + "lavender");
    const fs::path absolute = write("downloads/Жълт кантарион.JPG", "\xFF\xD8\xFF st john");
    // A file of the teacher's that a test names as its picture is no picture: never copied.
    const fs::path secret = write("home/.ssh/id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----");
    TestDraft draft;
    draft.rows = {{"Лавандула", "Lavandula", "bilki/lavanda.png", {}, {}},
                  {"Кантарион", "Hypericum", utf8OfPath(absolute), {}, {}},
                  {"Мента", "Mentha", "bilki/lipsva.png", {}, {}},
                  {"Липа", "Tilia", {}, {}, {}},
                  {"Кантарион 2", "Hypericum 2", utf8OfPath(absolute), {}, {}},
                  {"Ключ", "Key", utf8OfPath(secret), {}, {}}};

    const fs::path saved = root / "new" / pathOfUtf8("Билки 2.zor");
    const PicturePlan plan = planPictures(draft, saved, root / "old" / "bilki.zor");
    ASSERT_TRUE(plan.error.empty()) << plan.error;
    ASSERT_EQ(plan.pictures.size(), 5u);
    const struct {
        int row;
        PictureAction action;
        const char* written;
    } expected[] = {{0, PictureAction::Copy, "Билки 2/lavanda.png"},
                    {1, PictureAction::Copy, "Билки 2/zhalt-kantarion.jpg"},
                    {2, PictureAction::Missing, "bilki/lipsva.png"},
                    {4, PictureAction::Reuse, "Билки 2/zhalt-kantarion.jpg"},
                    {5, PictureAction::Refused, draft.rows[5].picture.c_str()}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(plan.pictures[i].row, expected[i].row);
        EXPECT_EQ(plan.pictures[i].action, expected[i].action) << i;
        EXPECT_EQ(plan.pictures[i].written, expected[i].written);
    }
    EXPECT_EQ(plan.pictures[0].source, root / "old" / "bilki" / "lavanda.png");
    EXPECT_EQ(plan.pictures[0].target, root / "new" / pathOfUtf8("Билки 2") / "lavanda.png");
    EXPECT_FALSE(fs::exists(plan.folder)) << "planning writes nothing";

    ASSERT_EQ(carryOut(plan), "");
    EXPECT_EQ(bytesOf(plan.pictures[0].target), kPng + "lavender");
    EXPECT_EQ(bytesOf(plan.pictures[1].target), "\xFF\xD8\xFF st john");
    EXPECT_EQ(std::distance(fs::directory_iterator(plan.folder), fs::directory_iterator()), 2);

    // Saved again in place: everything is in the folder and stays.
    const TestDraft written = withPlannedPaths(draft, plan);
    EXPECT_EQ(written.rows[1].picture, "Билки 2/zhalt-kantarion.jpg");
    EXPECT_EQ(written.rows[2].picture, "bilki/lipsva.png");
    const PicturePlan again = planPictures(written, saved, saved);
    EXPECT_EQ(again.count(PictureAction::Keep), 3);
    EXPECT_EQ(again.count(PictureAction::Missing), 1);
    EXPECT_EQ(again.count(PictureAction::Refused), 1);
    EXPECT_EQ(withPlannedPaths(written, again), written);
}

TEST_F(PictureFolderTest, RelativePathsOfAnUnsavedTestAreTakenFromTheNewFolder) {
    write("snimki/a.png", kPng);
    TestDraft draft;
    draft.rows = {{"a", "b", "snimki/a.png", {}, {}}};
    const PicturePlan plan = planPictures(draft, root / "test.zor", {});
    ASSERT_EQ(plan.pictures.size(), 1u);
    EXPECT_EQ(plan.pictures[0].action, PictureAction::Copy);
    EXPECT_EQ(plan.pictures[0].written, "test/a.png");
}

TEST_F(PictureFolderTest, AFileWhereTheFolderGoesIsNeverOverwritten) {
    const fs::path picture = write("a.png", kPng);
    write("test", "a file called like the folder");
    TestDraft draft;
    draft.rows = {{"a", "b", utf8OfPath(picture), {}, {}}};
    for (const fs::path& testFile : {root / "test.zor", root / "test"}) {
        const PicturePlan plan = planPictures(draft, testFile, {});
        EXPECT_NE(plan.error.find("„"), std::string::npos) << plan.error;
        EXPECT_EQ(carryOut(plan), plan.error);
        EXPECT_EQ(bytesOf(root / "test"), "a file called like the folder");
    }
    // Without a picture to copy there is nothing to say.
    EXPECT_EQ(planPictures(TestDraft{}, root / "test.zor", {}).error, "");
}

TEST_F(PictureFolderTest, CopyNeverReplacesADifferentFile) {
    const fs::path source = write("a.png", kPng + "new bytes");
    const fs::path target = write("test/a.png", kPng + "old bytes");
    const std::string why = copyPicture(source, target);
    EXPECT_NE(why.find(fs::path(target).make_preferred().string()), std::string::npos) << why;
    EXPECT_EQ(bytesOf(target), kPng + "old bytes");
    write("test/a.png", kPng + "new bytes");
    EXPECT_EQ(copyPicture(source, target), "");
    // A failed copy names the file and leaves nothing half copied behind.
    const std::string missing = copyPicture(root / "lipsva.png", root / "test" / "b.png");
    EXPECT_NE(missing.find("lipsva.png"), std::string::npos) << missing;
    EXPECT_TRUE(missing.ends_with(": файлът или папката липсва.")) << missing;
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "test"), fs::directory_iterator()), 1);
}

// Another user of a shared folder plants a symbolic link where the copy writes: at its
// temporary's name or at the picture's own. Whether the link leads to one of the teacher's
// files or nowhere yet, nothing is written through it, and no link ends up as the picture.
enum class Leads { ToAFile, ToNothingYet, ToTheSamePicture };
struct PlantedLink {
    const char* name;
    bool atTemporary;  // else at the picture's own name
    Leads leads;       // nothing yet: a file that an open through the link would create
};

class PlantedLinkTest : public PictureFolderTest,
                        public ::testing::WithParamInterface<PlantedLink> {};

TEST_P(PlantedLinkTest, NothingIsWrittenThroughIt) {
    const PlantedLink& c = GetParam();
    const fs::path source = write("snimki/krag.png", kPng + "circle");
    const std::string victimBytes =
        c.leads == Leads::ToTheSamePicture ? kPng + "circle" : "the teacher's own file";
    const fs::path victim = c.leads == Leads::ToNothingYet ? root / "home" / "made.txt"
                                                           : write("home/.bashrc", victimBytes);
    fs::create_directories(root / "home");
    const fs::path target = root / "test" / "krag.png";
    const fs::path link = c.atTemporary ? root / "test" / ".krag.png.copying" : target;
    fs::create_directories(link.parent_path());
    if (!plantLink(victim, link)) GTEST_SKIP() << "this system makes no symbolic links";

    const std::string why = copyPicture(source, target);

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), victim);
    if (c.leads == Leads::ToNothingYet)
        EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    else
        EXPECT_EQ(bytesOf(victim), victimBytes);
    if (c.atTemporary) {
        // The planted name is passed by; the picture arrives as a file of its own.
        EXPECT_EQ(why, "");
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(bytesOf(target), kPng + "circle");
    } else {
        EXPECT_NE(why.find("не е заменен"), std::string::npos) << why;
    }
    // No temporary of the copy is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "test"), fs::directory_iterator()),
              c.atTemporary ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    SharedFolder, PlantedLinkTest,
    ::testing::Values(PlantedLink{"TemporaryToAFile", true, Leads::ToAFile},
                      PlantedLink{"TemporaryToNothingYet", true, Leads::ToNothingYet},
                      PlantedLink{"PictureToAFile", false, Leads::ToAFile},
                      PlantedLink{"PictureToNothingYet", false, Leads::ToNothingYet},
                      // Even the same bytes: the test would name a link that leads outside.
                      PlantedLink{"PictureToTheSamePicture", false, Leads::ToTheSamePicture}),
    [](const ::testing::TestParamInfo<PlantedLink>& info) { return info.param.name; });

// The pictures a vocabulary names are taken only from its own folder, links resolved, and
// only when they are pictures; `where` is relative to the vocabulary's folder.
TEST_F(PictureFolderTest, AnImportedFileNamesPicturesOnlyInItsOwnFolder) {
    const fs::path vocabulary = write("vocab/zhivotni.kvtml", "<kvtml/>");
    write("vocab/kartinki/katze.png", kPng + "cat");
    write("vocab/kartinki/two words.png", kPng + "dog");
    write("vocab/kartinki/fake.jpg", "a letter, not a picture");
    const fs::path outside = write("home/photo.png", kPng + "elsewhere");
    write("vocab2/p.png", kPng + "a sibling folder that starts like this one");
    const bool linked = plantLink(outside, root / "vocab" / "kartinki" / "link.png");
    const std::string folder = utf8OfPath(root / "vocab");
    // A file URL's path: /C:/a/b on Windows, /a/b elsewhere.
    auto url = [](const std::string& scheme, const fs::path& path) {
        const std::u8string generic = path.generic_u8string();
        return scheme + (generic.starts_with(u8'/') ? "" : "/") +
               std::string(generic.begin(), generic.end());
    };
    const struct {
        std::string named;
        const char* why;  // empty: taken
        const char* file;
    } cases[] = {
        {"kartinki/katze.png", "", "kartinki/katze.png"},
        {"./kartinki/../kartinki/katze.png", "", "kartinki/katze.png"},
        {folder + "/kartinki/katze.png", "", "kartinki/katze.png"},
        {url("file://", root / "vocab") + "/kartinki/two%20words.png", "",
         "kartinki/two words.png"},
        {url("file://localhost", root / "vocab") + "/kartinki/katze.png", "", "kartinki/katze.png"},
        {utf8OfPath(outside), "е извън папката на внесения файл", ""},
        {"../home/photo.png", "е извън папката на внесения файл", ""},
        {"../../../../../../../../etc/passwd", "е извън папката на внесения файл", ""},
        {"file:///etc/passwd", "е извън папката на внесения файл", ""},
        {url("file://", outside), "е извън папката на внесения файл", ""},
        {"kartinki/link.png", "е извън папката на внесения файл", ""},
        {"../vocab2/p.png", "е извън папката на внесения файл", ""},
        {"file://server/share/katze.png", "не е файл на този компютър", ""},
        {"file:///kartinki/%zz.png", "не е файл на този компютър", ""},
        {"kartinki/fake.jpg", "не е във формат JPEG или PNG", ""},
        {"kartinki/lipsva.png", "липсва", ""},
        {"kartinki", "не е обикновен файл", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        if (c.named == "kartinki/link.png" && !linked) continue;
        const ImportedPicture picture = importedPicture(c.named, vocabulary);
        EXPECT_EQ(picture.why, c.why);
        EXPECT_EQ(picture.file,
                  *c.file ? fs::canonical(root / "vocab" / pathOfUtf8(c.file)) : fs::path());
    }

    // The rows keep their texts; a picture left out goes with its description.
    TestDraft draft;
    draft.rows = {{"die Katze", "котка", "kartinki/katze.png", "a cat", {}},
                  {"das Passwort", "парола", "/etc/passwd", "a file", {}}};
    const ImportedPictures imported =
        planImportedPictures(draft, vocabulary, root / "izhod" / "zhivotni.zor");
    ASSERT_EQ(imported.left.size(), 1u);
    EXPECT_EQ(imported.left[0].row, 1);
    EXPECT_EQ(imported.left[0].message,
              "картината „/etc/passwd“ е извън папката на внесения файл; двойката „das Passwort“ "
              "е без картина.");
    EXPECT_EQ(draft.rows[0].picture, "zhivotni/katze.png");
    EXPECT_EQ(draft.rows[0].pictureDescription, "a cat");
    EXPECT_EQ(draft.rows[1].picture, "");
    EXPECT_EQ(draft.rows[1].pictureDescription, "");
    EXPECT_EQ(imported.plan.count(PictureAction::Copy), 1);
}

}  // namespace
}  // namespace zor::editing
