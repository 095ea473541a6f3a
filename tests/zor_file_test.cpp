#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/picture_set.h"
#include "content/zor_file.h"

namespace zor {
namespace {

std::string fileBytes(const std::string& relative) {
    std::ifstream in(std::string(ZOR_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string problemsOf(const ZorFileReading& reading) {
    std::string out;
    for (const ZorFileProblem& p : reading.problems)
        out += std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

ZorFileReading readSound(std::string_view bytes) {
    ZorFileReading reading = readZorFile(bytes, "default");
    EXPECT_TRUE(reading.sound()) << problemsOf(reading);
    return reading;
}

TEST(ZorFileExamples, TheHerbFileGivesTheBuiltInTest) {
    const ZorFileReading reading = readSound(fileBytes("examples/bilki.zor"));
    const ContentSet& file = reading.content;
    const ContentSet& shipped = shippedContent();
    for (int list : {0, 1, 3}) {
        SCOPED_TRACE(list);
        EXPECT_EQ(file.Danni[list].items(), shipped.Danni[list].items());
    }
    EXPECT_EQ(file.Ukazanie, shipped.Ukazanie);
    for (int k = 0; k <= 45; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(file.explanationFlag(k), shipped.explanationFlag(k));
    }
    // Every question with a built-in picture names the same picture, and no other does.
    ASSERT_EQ(reading.pictures.size(), 21u);
    for (const PictureReference& picture : reading.pictures) {
        SCOPED_TRACE(picture.path);
        EXPECT_EQ(shippedPictures().flags.item(picture.question), "1");
        char name[32];
        std::snprintf(name, sizeof name, "ui/pictures/%02d.jpg", picture.question);
        EXPECT_EQ(fileBytes("examples/" + picture.path), fileBytes(name));
    }
}

TEST(ZorFileExamples, TheFiguresFileHasUnpairedExpressionsPicturesAndExplanations) {
    const ZorFileReading reading = readSound(fileBytes("examples/figuri.zor"));
    const ContentSet& set = reading.content;
    EXPECT_EQ(set.Danni[0].count(), 6);
    EXPECT_EQ(set.Danni[1].count(), 8);
    EXPECT_EQ(set.Danni[1].item(7), "Шест равни страни и шест равни ъгъла");
    EXPECT_EQ(set.Danni[3].items(), (std::vector<std::string>{"Геометрични фигури", "11250", "120",
                                                              "2400", "2640", "6900"}));
    EXPECT_EQ(set.Ukazanie,
              "Свържете всяка фигура с описанието ѝ.\r\n"
              "Вдясно има повече описания, отколкото фигури.\r\n");
    EXPECT_GT(set.explanationFlag(1), 0);
    EXPECT_EQ(set.explanationLines(1).items(),
              std::vector<std::string>{"Сборът от ъглите на всеки триъгълник е 180°."});
    EXPECT_EQ(set.explanationFlag(2), 0);
    EXPECT_GT(set.explanationFlag(6), 0);
    ASSERT_EQ(reading.pictures.size(), 3u);
    EXPECT_EQ(reading.pictures[2].question, 6);
    EXPECT_EQ(reading.pictures[2].path, "figuri/krag.png");
}

TEST(ZorFileReader, ReadsEveryFormOfAPairAndTheDefaults) {
    const ZorFileReading reading = readSound(
        "Едно = One\n"
        "  Две\t Two \t\t\n"  // a spreadsheet row, with empty cells after it
        "H2O\t2 = 2\n"        // with a tab, "=" belongs to the text
        "ЗАГЛАВИЕ: Проба\n"   // keywords in any letter case
        "Само вляво =\n"
        "Само вляво 2\t\n");
    const ContentSet& set = reading.content;
    EXPECT_EQ(set.Danni[0].items(),
              (std::vector<std::string>{"Едно", "Две", "H2O", "Само вляво", "Само вляво 2"}));
    EXPECT_EQ(set.Danni[1].items(), (std::vector<std::string>{"One", "Two", "2 = 2"}));
    EXPECT_EQ(set.Danni[3].items(),
              (std::vector<std::string>{"Проба", "11250", "120", "3135", "3360", "5575"}));
    EXPECT_EQ(set.Ukazanie, "");
    EXPECT_EQ(set.explanationFlag(1), 0);
}

TEST(ZorFileReader, TakesTheFileNameWhenThereIsNoTitle) {
    EXPECT_EQ(readSound("a = b\n").content.Danni[3].item(0), "default");
}

// The same test in each accepted encoding and line end reads the same.
TEST(ZorFileReader, EncodingsAndLineEndsGiveTheSameTest) {
    const std::string utf8 = "Заглавие: Тест ё №\nУказание: ред \nЯбълка = Apple\n";
    const std::string cp1251 =
        "\xC7\xE0\xE3\xEB\xE0\xE2\xE8\xE5: \xD2\xE5\xF1\xF2 \xB8 \xB9\n"
        "\xD3\xEA\xE0\xE7\xE0\xED\xE8\xE5: \xF0\xE5\xE4 \n"
        "\xDF\xE1\xFA\xEB\xEA\xE0 = Apple\n";
    std::string crlf;
    for (char c : utf8)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const ContentSet expected = readSound(utf8).content;
    EXPECT_EQ(expected.Danni[3].item(0), "Тест ё №");
    EXPECT_EQ(expected.Ukazanie, "ред \r\n");
    for (const std::string& bytes : {"\xEF\xBB\xBF" + utf8, cp1251, crlf}) {
        const ContentSet set = readSound(bytes).content;
        EXPECT_EQ(set.Danni[0].items(), expected.Danni[0].items());
        EXPECT_EQ(set.Danni[3].items(), expected.Danni[3].items());
        EXPECT_EQ(set.Ukazanie, expected.Ukazanie);
    }
}

TEST(ZorFileReader, ExplanationLinesBelongToThePairAbove) {
    const ContentSet set = readSound(
                               "a = 1\n"
                               "b = 2\n"
                               "Обяснение: първи ред\n"
                               "Explanation:\n"
                               "Указание: не прекъсва двойката\n"
                               "Обяснение: трети ред\n")
                               .content;
    EXPECT_EQ(set.explanationFlag(1), 0);
    EXPECT_EQ(set.explanationFlag(2), 1);
    EXPECT_EQ(set.explanationLines(2).items(),
              (std::vector<std::string>{"първи ред", "", "трети ред"}));
}

// Every rule, with the exact problems a teacher sees.
TEST(ZorFileReader, ReportsEveryBrokenRuleWithItsLine) {
    const std::string ok = "a = b\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string problems;
    } cases[] = {
        {"no pair", "# само бележка\nЗаглавие: Т\n",
         "1: Във файла няма нито една двойка „ляв израз = десен израз“.\n"},
        {"a byte-order mark alone", "\xEF\xBB\xBF",
         "1: Във файла няма нито една двойка „ляв израз = десен израз“.\n"},
        {"empty expression", ok + " = \n", "2: Празен израз: и левият, и десният израз липсват.\n"},
        {"an empty tab row", ok + "\t\n", "2: Празен израз: и левият, и десният израз липсват.\n"},
        {"same left text twice", ok + "a = c\n", "2: Изразът „a“ вече е в левия списък (ред 1).\n"},
        {"same right text twice", ok + "c = b\n",
         "2: Изразът „b“ вече е в десния списък (ред 1).\n"},
        {"same text as an unpaired one", ok + "= b\n",
         "2: Изразът „b“ вече е в десния списък (ред 1).\n"},
        {"a tab inside a text", ok + "c\td\te\n",
         "2: Табулация вътре в текст: табулация може да стои само между левия и десния "
         "израз.\n"},
        {"a control character", ok + "c\x07 = d\n", "2: Управляващ знак U+0007 в текста.\n"},
        {"a NUL byte", ok + std::string("c = d\0e\n", 8), "2: Управляващ знак U+0000 в текста.\n"},
        {"a C1 control character", ok + "Заглавие: x\xC2\x85y\n",
         "2: Управляващ знак U+0085 в текста.\n"},
        {"neither pair nor keyword", ok + "Картинка: x.png\n",
         "2: Редът не е двойка „ляв израз = десен израз“ и не започва с позната дума като "
         "„Заглавие:“.\n"},
        {"explanation before any pair", "Обяснение: x\n" + ok,
         "1: „Обяснение:“ трябва да стои под двойката, за която се отнася.\n"},
        {"picture under an unpaired expression", ok + "c =\nКартина: c.png\n",
         "3: „Картина:“ се отнася до израза без двойка на ред 2; картина и обяснение може да "
         "има само двойка.\n"},
        {"picture without a file name", ok + "Картина:\n",
         "2: След „Картина:“ липсва името на файла.\n"},
        {"absolute picture path", ok + "Картина: /etc/x.png\n",
         "2: Пътят до картината трябва да е относителен спрямо файла на теста: „/etc/x.png“.\n"},
        {"second picture of a pair", ok + "Картина: a.png\nPicture: b.png\n",
         "3: Двойката вече има картина (ред 2).\n"},
        {"unpaired on both sides", ok + "c =\n= d\n",
         "3: Изрази без двойка може да има само в единия списък; тук има и в левия (ред 2), и "
         "в десния (ред 3).\n"},
        {"more unpaired right expressions than a third of the pairs",
         "a = 1\nb = 2\nc = 3\n= 4\nd = 5\ne = 6\n= 7\n= 8\n",
         "7: Твърде много изрази без двойка вдясно: при 5 двойки може да има най-много 1, "
         "иначе бутонът „Оцени“ никога няма да се включи.\n"},
        {"title twice", "Заглавие: a\nTitle: b\n" + ok,
         "2: Редът „Заглавие:“ се повтаря (първо на ред 1).\n"},
        {"empty title", "Заглавие:  \n" + ok, "1: Заглавието е празно.\n"},
        {"layout entry not a whole number", ok + "Ширина на прозореца: 11250.5\n",
         "2: „Ширина на прозореца“ трябва да е цяло число от 3000 до 30000 (в туипове: 15 "
         "туипа са една точка на екрана).\n"},
        {"layout entry out of bounds", ok + "Left list width: 200\n",
         "2: „Ширина на левия списък“ трябва да е цяло число от 300 до 30000 (в туипове: 15 "
         "туипа са една точка на екрана).\n"},
        {"a list outside the window", ok + "Ширина на десния списък: 9000\n",
         "2: Десният списък не се побира в прозореца: отстъп 3360 + ширина 9000 е повече от "
         "ширината на прозореца 11250.\n"},
        {"CR-only line ends", "Заглавие: a\rb = c\r",
         "1: Знак CR без LF: запишете файла с краища на редовете LF или CR LF.\n"
         "1: Във файла няма нито една двойка „ляв израз = десен израз“.\n"},
        {"truncated UTF-8", "Заглавие: Тест\nАнасон = Pimpinella\nЛайка = \xD0",
         "3: Файлът е в UTF-8, но на този ред има непълен или невалиден знак; запишете го "
         "отново в UTF-8.\n"},
        {"damaged UTF-8 after a byte-order mark",
         "\xEF\xBB\xBF"
         "a = \xFF\n",
         "1: Файлът е в UTF-8, но на този ред има непълен или невалиден знак; запишете го "
         "отново в UTF-8.\n"},
        {"a byte outside Windows-1251", "\xC0 = \x98\n",
         "1: Байтът 0x98 не е знак от кодировката Windows-1251.\n"},
        {"larger than 16 MiB", std::string(kMaxZorFileBytes + 1, '#'),
         "1: Файлът е по-голям от 16 MiB.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ZorFileReading reading = readZorFile(c.bytes, "t");
        EXPECT_EQ(problemsOf(reading), c.problems);
        EXPECT_FALSE(reading.sound());
    }
}

TEST(ZorFileReader, AFileOfAHundredThousandPairsIsRefusedOncePerSide) {
    std::string bytes;
    for (int i = 1; i <= 100000; ++i)
        bytes += "L" + std::to_string(i) + " = R" + std::to_string(i) + "\n";
    const ZorFileReading reading = readZorFile(bytes, "t");
    EXPECT_EQ(problemsOf(reading),
              "16384: Повече от 16383 израза в левия списък.\n"
              "16384: Повече от 16383 израза в десния списък.\n");
    // Exactly at the limit the file is sound.
    bytes.resize(bytes.find("L16384 "));
    EXPECT_EQ(readSound(bytes).content.Danni[1].count(), kMaxExpressionsPerSide);
}

TEST(ZorFileReader, StopsAfterAHundredProblems) {
    std::string bytes;
    for (int i = 0; i < 500; ++i)
        bytes += "?\n";
    const ZorFileReading reading = readZorFile(bytes, "t");
    ASSERT_EQ(reading.problems.size(), static_cast<std::size_t>(kMaxProblems));
    EXPECT_EQ(reading.problems.back().message, "Твърде много грешки; проверката спира тук.");
}

}  // namespace
}  // namespace zor
