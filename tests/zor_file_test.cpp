/*
 * Checks readZorFile on example test files, hand-written texts, every accepted encoding and
 * spreadsheet exports, and checks the addProblem cap. Each case reads bytes together with a file
 * name, which becomes the title when there is no title line. It then compares the ContentSet lists
 * (Danni[0] left expressions, Danni[1] right expressions, Danni[3] the title and five layout
 * numbers), Ukazanie, explanations, picture references and the results request. Broken files are
 * checked through problemsOf, which prints one "line: message" row per problem, so wording, line
 * and order all count. The utf16 and repeated helpers build inputs that plain literals cannot:
 * marked UTF-16 bytes and texts one letter past a limit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/picture_set.h"
#include "content/zor_file.h"
#include "tests/source_files.h"

namespace zor {
namespace {

using support::problemsOf;
using support::sourceFileBytes;

// Reads with "default" as the file name, which becomes the title when the text has no title line.
// EXPECT rather than ASSERT lets a caller go on comparing after an unsound read. The streamed
// problemsOf text, one "line: message" row per problem, shows why the read failed.
ZorFileReading readSound(std::string_view bytes) {
    ZorFileReading reading = readZorFile(bytes, "default");
    EXPECT_TRUE(reading.sound()) << problemsOf(reading);
    return reading;
}

// UTF-16 bytes of a text, in the given byte order, with or without a byte-order mark.
std::string utf16(std::u16string_view text, bool littleEndian, bool marked = true) {
    std::string bytes;
    // U+FEFF goes first unless marked is false, so a little-endian file starts FF FE and a
    // big-endian one FE FF. Every UTF-16 code unit, a surrogate half included, becomes exactly two
    // bytes: 'a' (0x0061) gives 61 00 little-endian and 00 61 big-endian.
    for (char16_t unit : marked ? u"\uFEFF" + std::u16string(text) : std::u16string(text)) {
        // The casts keep eight bits each, so 0xFEFF splits into a high 0xFE and a low 0xFF.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// Joins times copies of piece; zero or a negative count gives an empty string. The limit cases use
// it to go one letter past a limit: repeated("я", 201) is 402 UTF-8 bytes, yet the reader reports
// 201 letters, so the limits count letters, not bytes.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The herb example must give the same left, right and title-and-layout lists as shippedContent(),
// along with the same Ukazanie and the same explanation flags; Danni[2] is not compared. Each of
// its 21 picture references must name a question whose shipped picture flag is "1". Its file must
// hold the same bytes as that question's shipped picture.
TEST(ZorFileExamples, TheHerbFileGivesTheBuiltInTest) {
    const ZorFileReading reading = readSound(sourceFileBytes("examples/bilki.zor"));
    const ContentSet& file = reading.content;
    const ContentSet& shipped = shippedContent();
    for (int list : {0, 1, 3}) {
        SCOPED_TRACE(list);
        EXPECT_EQ(file.Danni[list].items(), shipped.Danni[list].items());
    }
    EXPECT_EQ(file.Ukazanie, shipped.Ukazanie);
    // Both ends are included, so 46 numbers are checked, 0 among them.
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
        // The question number is zero-padded to two digits: question 7 gives "ui/pictures/07.jpg".
        // The 32-byte buffer leaves ample room for the 12-character folder, the digits and ".jpg".
        std::snprintf(name, sizeof name, "ui/pictures/%02d.jpg", picture.question);
        // A picture path is relative to the test file, so it is looked up under the examples
        // folder that the file came from.
        EXPECT_EQ(sourceFileBytes("examples/" + picture.path), sourceFileBytes(name));
    }
}

// The figures example has 6 left and 8 right expressions, so two right expressions have no pair.
// Its Danni[3] holds its title and then its own five layout numbers instead of the defaults.
TEST(ZorFileExamples, TheFiguresFileHasUnpairedExpressionsPicturesAndExplanations) {
    const ZorFileReading reading = readSound(sourceFileBytes("examples/figuri.zor"));
    const ContentSet& set = reading.content;
    EXPECT_EQ(set.Danni[0].count(), 6);
    EXPECT_EQ(set.Danni[1].count(), 8);
    EXPECT_EQ(set.Danni[1].item(7), "Шест равни страни и шест равни ъгъла");
    EXPECT_EQ(set.Danni[3].items(), (std::vector<std::string>{"Геометрични фигури", "11250", "120",
                                                              "2400", "2640", "6900"}));
    // Each Указание line is kept with a CR LF after it, the last one too.
    EXPECT_EQ(set.Ukazanie,
              "Свържете всяка фигура с описанието ѝ.\r\n"
              "Вдясно има повече описания, отколкото фигури.\r\n");
    // Questions are numbered from 1, so flag 1 is the first pair. Pairs with explanation lines
    // have a flag above zero; the second pair here has none.
    EXPECT_GT(set.explanationFlag(1), 0);
    EXPECT_EQ(set.explanationLines(1).items(),
              std::vector<std::string>{"Сборът от ъглите на всеки триъгълник е 180°."});
    EXPECT_EQ(set.explanationFlag(2), 0);
    EXPECT_GT(set.explanationFlag(6), 0);
    ASSERT_EQ(reading.pictures.size(), 3u);
    // pictures keeps file order: the third reference belongs to question 6 and carries its path as
    // written, plus its description.
    EXPECT_EQ(reading.pictures[2].question, 6);
    EXPECT_EQ(reading.pictures[2].path, "figuri/krag.png");
    EXPECT_EQ(reading.pictures[2].description, "Син кръг с отбелязан център и радиус r.");
}

// Only the class example asks for results: a folder and a number of pairs per attempt, here 8 out
// of its 12 left expressions.
TEST(ZorFileExamples, TheClassFileAsksForResultsAndADrawOfItsPairs) {
    const ZorFileReading reading = readSound(sourceFileBytes("examples/stolici-klas.zor"));
    ASSERT_TRUE(reading.results);
    EXPECT_EQ(reading.results->folder, "rezultati");
    EXPECT_EQ(reading.results->pairsPerAttempt, 8);
    EXPECT_EQ(reading.content.Danni[0].count(), 12);
    EXPECT_EQ(reading.content.Danni[1].count(), 13);
    // The other examples keep nothing.
    EXPECT_FALSE(readSound(sourceFileBytes("examples/figuri.zor")).results);
    EXPECT_FALSE(readSound(sourceFileBytes("examples/bilki.zor")).results);
}

// Each line shows one way to write a pair: " = " between two texts, or a tab between two cells
// with blanks and empty cells trimmed. It also covers a blank row, a tab that wins over an "="
// inside the right cell, an upper-case keyword, and two unpaired left expressions. One of those
// ends in " =" and the other in a tab with nothing after it. The result is 5 left and 3 right
// expressions.
TEST(ZorFileReader, ReadsEveryFormOfAPairAndTheDefaults) {
    const ZorFileReading reading = readSound(
        "Едно = One\n"
        "  Две\t Two \t\t\n"  // a spreadsheet row, with empty cells after it
        "\t \t\n"             // an empty row of the sheet: a blank line
        "H2O\t2 = 2\n"        // with a tab, "=" belongs to the text
        "ЗАГЛАВИЕ: Проба\n"   // keywords in any letter case
        "Само вляво =\n"
        "Само вляво 2\t\n");
    const ContentSet& set = reading.content;
    EXPECT_EQ(set.Danni[0].items(),
              (std::vector<std::string>{"Едно", "Две", "H2O", "Само вляво", "Само вляво 2"}));
    EXPECT_EQ(set.Danni[1].items(), (std::vector<std::string>{"One", "Two", "2 = 2"}));
    // Without layout lines, Danni[3] is the title followed by five default numbers: window width
    // 11250, left list position 120 and width 3135, right list position 3360 and width 5575.
    EXPECT_EQ(set.Danni[3].items(),
              (std::vector<std::string>{"Проба", "11250", "120", "3135", "3360", "5575"}));
    // With no Указание line, Ukazanie is empty; a pair without an Обяснение line has flag zero.
    EXPECT_EQ(set.Ukazanie, "");
    EXPECT_EQ(set.explanationFlag(1), 0);
}

TEST(ZorFileReader, TakesTheFileNameWhenThereIsNoTitle) {
    // The name given to readZorFile, here "default", becomes the title when no title line is
    // present.
    EXPECT_EQ(readSound("a = b\n").content.Danni[3].item(0), "default");
}

// The same test in each accepted encoding and line end reads the same.
TEST(ZorFileReader, EncodingsAndLineEndsGiveTheSameTest) {
    // The baseline holds a title, an instruction line ending in a blank, and one pair; the blank
    // after "ред" must survive into Ukazanie.
    const std::string utf8 = "Заглавие: Тест ё №\nУказание: ред \nЯбълка = Apple\n";
    // Windows-1251 bytes that must read to the same title, instruction and pair as the UTF-8 text.
    const std::string cp1251 =
        "\xC7\xE0\xE3\xEB\xE0\xE2\xE8\xE5: \xD2\xE5\xF1\xF2 \xB8 \xB9\n"
        "\xD3\xEA\xE0\xE7\xE0\xED\xE8\xE5: \xF0\xE5\xE4 \n"
        "\xDF\xE1\xFA\xEB\xEA\xE0 = Apple\n";
    // Every LF becomes CR LF. No byte inside a multi-byte UTF-8 letter is 0x0A, so the letters
    // stay whole.
    std::string crlf;
    for (char c : utf8)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // A sheet saved as "Unicode text": UTF-16 with a byte-order mark, tabs, CR LF.
    const std::u16string sheet = u"Заглавие:\tТест ё №\r\nУказание:\tред \r\nЯбълка\tApple\r\n";
    const ContentSet expected = readSound(utf8).content;
    EXPECT_EQ(expected.Danni[3].item(0), "Тест ё №");
    // Ukazanie ends each line with CR LF even though this source used LF, so all five encodings
    // can be compared byte for byte.
    EXPECT_EQ(expected.Ukazanie, "ред \r\n");
    const struct {
        const char* name;
        std::string bytes;
    } encodings[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
        {"Windows-1251", cp1251},
        {"CR LF", crlf},
        {"UTF-16 LE", utf16(sheet, true)},
        {"UTF-16 BE", utf16(sheet, false)},
    };
    // Only lists 0, 1 and 3 and Ukazanie are compared; each encoding's name goes into the failure
    // trace.
    for (const auto& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        const ContentSet set = readSound(encoding.bytes).content;
        EXPECT_EQ(set.Danni[0].items(), expected.Danni[0].items());
        EXPECT_EQ(set.Danni[1].items(), expected.Danni[1].items());
        EXPECT_EQ(set.Danni[3].items(), expected.Danni[3].items());
        EXPECT_EQ(set.Ukazanie, expected.Ukazanie);
    }
}

// The last letter of a file without a final line end, in each encoding, and a letter
// outside the 16-bit range in UTF-16.
TEST(ZorFileReader, ReadsTheLastLetterOfAFileWithoutALineEnd) {
    // Each input ends inside its last letter's bytes with no line end after it, so that letter
    // must still be produced. The big-endian case ends on a surrogate pair, U+1F34E, which must
    // come out as one four-byte UTF-8 letter.
    const struct {
        const char* name;
        std::string bytes;
        const char* right;
    } cases[] = {
        {"UTF-8", "a = я", "я"},
        {"UTF-8, a three-byte letter", "a = €", "€"},
        {"Windows-1251", "a = \xFF", "я"},
        {"UTF-16 LE", utf16(u"a = я", true), "я"},
        {"UTF-16 BE, a surrogate pair", utf16(u"a = \U0001F34E", false), "\U0001F34E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case holds one pair "a = ...", so the right list must be exactly that one letter.
        EXPECT_EQ(readSound(c.bytes).content.Danni[1].items(), std::vector<std::string>{c.right});
    }
}

// Explanation lines attach to the nearest pair above, here the second one. An Указание line
// between them does not end the run, and an empty "Explanation:" line keeps its place as an empty
// string.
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
        // Goes into SCOPED_TRACE, so a failure names its case.
        const char* name;
        // Some literals are split in two, as in "a\x01" "b" or u"\xD83C" u"d", because a hex
        // escape takes every hex digit after it: "\x01b" would be one character. The NUL case
        // passes its length, 8, because a string built from a char pointer ends at the first zero
        // byte.
        std::string bytes;
        std::string problems;
    } cases[] = {
        {"no pair", "# само бележка\nЗаглавие: Т\n",
         "1: Във файла няма нито една двойка „ляв израз = десен израз“.\n"},
        {"a byte-order mark alone", "\xEF\xBB\xBF",
         "1: Във файла няма нито една двойка „ляв израз = десен израз“.\n"},
        {"empty expression", ok + " = \n", "2: Празен израз: и левият, и десният израз липсват.\n"},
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
        {"a byte outside Windows-1251 on a later line", "\xC0 = \xC1\n\xC2 = \xC3\n\xC4 = \x98\n",
         "3: Байтът 0x98 не е знак от кодировката Windows-1251.\n"},
        {"UTF-16 with an odd number of bytes", utf16(u"a = b\r\nc = d", true) + "x",
         "2: Файлът е в UTF-16, но завършва с половин знак (нечетен брой байтове); запишете "
         "го отново.\n"},
        {"UTF-16 with a lone high surrogate",
         utf16(u"a = b\nc = \xD83C"
               u"d\n",
               true),
         "2: Файлът е в UTF-16, но на този ред има половин знак (сурогат без двойка); "
         "запишете го отново.\n"},
        {"UTF-16 with a lone low surrogate", utf16(u"a = b\n\nc = \xDF4E\n", false),
         "3: Файлът е в UTF-16, но на този ред има половин знак (сурогат без двойка); "
         "запишете го отново.\n"},
        {"UTF-16 without a byte-order mark", utf16(u"Анасон\tPimpinella\r\n", true, false),
         "1: Файлът изглежда записан в UTF-16 без знак за реда на байтовете (BOM); запишете "
         "го в UTF-8 или в UTF-16 с BOM.\n"},
        {"a blank after a right expression is no new text", ok + "c = b \n",
         "2: Изразът „b“ вече е в десния списък (ред 1).\n"},
        {"a no-break space after a right expression", ok + "c = b\u00A0\n",
         "2: Изразът „b“ вече е в десния списък (ред 1).\n"},
        {"the same letter composed and decomposed", "й = 1\nи\u0306 = 2\n",
         "2: Изразът „й“ вече е в левия списък (ред 1).\n"},
        {"a zero-width space", ok + "c = d\u200B\n",
         "2: Невидим знак U+200B в текста (знак за форматиране или край на ред); изтрийте "
         "го.\n"},
        {"a direction mark in the title", "Заглавие: \u200Fx\n" + ok,
         "1: Невидим знак U+200F в текста (знак за форматиране или край на ред); изтрийте "
         "го.\n"},
        {"a byte-order mark inside the file", ok + "\uFEFFЗаглавие: x\n",
         "2: Невидим знак U+FEFF в текста (знак за форматиране или край на ред); изтрийте "
         "го.\n"},
        {"a line separator in an explanation", ok + "Обяснение: x\u2028y\n",
         "2: Невидим знак U+2028 в текста (знак за форматиране или край на ред); изтрийте "
         "го.\n"},
        {"a language tag beyond 16 bits", ok + "c = d\U000E0001\n",
         "2: Невидим знак U+E0001 в текста (знак за форматиране или край на ред); изтрийте "
         "го.\n"},
        {"an expression too long", ok + "c = " + repeated("я", kMaxExpressionLength + 1) + "\n",
         "2: Изразът е дълъг 201 знака; най-много 200.\n"},
        {"a title too long", "Заглавие: " + repeated("я", kMaxTitleLength + 1) + "\n" + ok,
         "1: Заглавието е дълго 201 знака; най-много 200.\n"},
        {"an instruction line too long",
         "Указание: " + repeated("я", kMaxInstructionLineLength + 1) + "\n" + ok,
         "1: Редът на указанието е дълъг 501 знака; най-много 500.\n"},
        {"too many instruction lines", repeated("Указание: x\n", kMaxInstructionLines + 2) + ok,
         "101: Повече от 100 реда „Указание:“.\n"},
        {"an explanation line too long",
         ok + "Обяснение: " + repeated("я", kMaxExplanationLineLength + 1) + "\n",
         "2: Редът на обяснението е дълъг 501 знака; най-много 500.\n"},
        {"too many explanation lines", ok + repeated("Обяснение: x\n", kMaxExplanationLines + 1),
         "52: Повече от 50 реда „Обяснение:“ за една двойка.\n"},
        {"a resource path for a picture", ok + "Картина: :/pictures/01.jpg\n",
         "2: Пътят до картината трябва да е относителен спрямо файла на теста: "
         "„:/pictures/01.jpg“.\n"},
        {"a picture description without a picture", ok + "Описание на картината: кръг\n",
         "2: „Описание на картината:“ трябва да стои под „Картина:“ на двойката, чиято "
         "картина описва.\n"},
        {"a picture description before any pair", "Picture description: кръг\n" + ok,
         "1: „Описание на картината:“ трябва да стои под двойката, за която се отнася.\n"},
        {"a picture description of an unpaired expression", ok + "c =\nPicture description: x\n",
         "3: „Описание на картината:“ се отнася до израза без двойка на ред 2; картина и "
         "обяснение може да има само двойка.\n"},
        {"a second picture description",
         ok + "Картина: a.png\nОписание на картината: x\nОписание на картината: y\n",
         "4: Картината вече има описание (ред 3).\n"},
        {"an empty picture description", ok + "Картина: a.png\nОписание на картината: \n",
         "3: Описанието на картината е празно.\n"},
        {"a picture description too long",
         ok + "Картина: a.png\nОписание на картината: " +
             repeated("я", kMaxPictureDescriptionLength + 1) + "\n",
         "3: Описанието на картината е дълго 201 знака; най-много 200.\n"},
        {"layout: window width below its bounds", ok + "Ширина на прозореца: 2999\n",
         "2: „Ширина на прозореца“ трябва да е цяло число от 3000 до 30000 (в туипове: 15 "
         "туипа са една точка на екрана).\n"},
        {"layout: window width above its bounds", ok + "Window width: 30001\n",
         "2: „Ширина на прозореца“ трябва да е цяло число от 3000 до 30000 (в туипове: 15 "
         "туипа са една точка на екрана).\n"},
        {"layout: a negative list position", ok + "Отстъп на левия списък: -1\n",
         "2: „Отстъп на левия списък“ трябва да е цяло число от 0 до 30000 (в туипове: 15 "
         "туипа са една точка на екрана).\n"},
        {"layout: right list width below its bounds", ok + "Right list width: 299\n",
         "2: „Ширина на десния списък“ трябва да е цяло число от 300 до 30000 (в туипове: 15 "
         "туипа са една точка на екрана).\n"},
        {"layout: right list position above its bounds", ok + "Отстъп на десния списък: 30001\n",
         "2: „Отстъп на десния списък“ трябва да е цяло число от 0 до 30000 (в туипове: 15 "
         "туипа са една точка на екрана).\n"},
        // Rows from a sheet.
        {"a quoted line break in a pair row", ok + "\"Под\nигото\"\tроман\nc = d\n",
         "2: Клетката „Под…“ е в кавички и продължава на нов ред (редове 2–3): изразът е един "
         "ред от списък. Махнете новия ред от клетката.\n"},
        {"a quoted line break in the second cell, CR LF",
         ok + "роман\t\"Под\r\nигото\r\nВазов\"\r\nc = d\r\n",
         "2: Клетката „Под…“ е в кавички и продължава на нов ред (редове 2–4): изразът е един "
         "ред от списък. Махнете новия ред от клетката.\n"},
        {"a quoted line break in a title", "Заглавие:\t\"Тест\nпо история\"\n" + ok,
         "1: Клетката след „Заглавие:“ е в кавички и продължава на нов ред (редове 1–2); тук "
         "текстът е само на един ред.\n"},
        {"three filled cells", ok + "\"c\"\t\"d\"\t\"e\"\n",
         "2: Табулация вътре в текст: табулация може да стои само между левия и десния "
         "израз.\n"},
        {"a tab inside a quoted cell", ok + "\"c\td\"\te\n",
         "2: Табулация вътре в текст: табулация може да стои само между левия и десния "
         "израз.\n"},
        {"= lined up with tabs, with two cells on one side", ok + "c\td\t=\te\n",
         "2: Табулация вътре в текст: табулация може да стои само между левия и десния "
         "израз.\n"},
        {"two cells after a keyword", ok + "Обяснение:\tx\ty\n",
         "2: Табулация вътре в текст: табулация може да стои само между левия и десния "
         "израз.\n"},
        {"an empty results folder", ok + "Резултати:   \n",
         "2: След „Резултати:“ липсва папката, в която да се пишат.\n"},
        {"two results folders", ok + "Резултати: a\nResults: b\n",
         "3: Редът „Резултати:“ се повтаря (първо на ред 2).\n"},
        {"pairs per attempt without a results folder", ok + "Двойки за опит: 1\n",
         "2: „Двойки за опит:“ има смисъл само заедно с „Резултати:“: само тогава всеки опит "
         "се записва.\n"},
        {"pairs per attempt not a number", ok + "Резултати: r\nДвойки за опит: пет\n",
         "3: „Двойки за опит:“ трябва да е цяло число от 1 до 16383.\n"},
        {"no pairs per attempt", ok + "Резултати: r\nPairs per attempt: 0\n",
         "3: „Двойки за опит:“ трябва да е цяло число от 1 до 16383.\n"},
        {"pairs per attempt too many", ok + "Резултати: r\nДвойки за опит: 16384\n",
         "3: „Двойки за опит:“ трябва да е цяло число от 1 до 16383.\n"},
        {"a control character in the results folder",
         ok + "Резултати: a\x01"
              "b\n",
         "2: Управляващ знак U+0001 в текста.\n"},
        // A sheet saved as CSV: one message, whatever its lines hold.
        {"a CSV file with semicolons",
         "Анасон;Pimpinella anisum\nБосилек;Ocimum basilicum\n2+2=4;вярно\nКим;Carum carvi\n",
         "1: Редовете изглеждат като таблица, записана като CSV с разделител „;“: двойката е "
         "„ляв израз = десен израз“ или две клетки, разделени с табулация. Запишете таблицата "
         "като „Текст CSV“ с разделител на полетата „табулация“ или като текст в Unicode "
         "(UTF-16).\n"},
        // Exactly half of the lines with `;` hold `=` too: still a CSV file.
        {"a CSV file with = in half of its lines",
         "Анасон;Pimpinella anisum\n2+2=4;вярно\nКим;Carum carvi\n1=1;вярно\n",
         "1: Редовете изглеждат като таблица, записана като CSV с разделител „;“: двойката е "
         "„ляв израз = десен израз“ или две клетки, разделени с табулация. Запишете таблицата "
         "като „Текст CSV“ с разделител на полетата „табулация“ или като текст в Unicode "
         "(UTF-16).\n"},
        // `;` on exactly half of the lines: not most of them, so no CSV file.
        {"semicolons on half of the lines", "a;b\nc = d\ne;f\ng = h\n",
         "1: Редът не е двойка „ляв израз = десен израз“ и не започва с позната дума като "
         "„Заглавие:“.\n3: Редът не е двойка „ляв израз = десен израз“ и не започва с позната "
         "дума като „Заглавие:“.\n"},
        {"a CSV file with commas, a title and a note",
         "Заглавие: Билки\n# бележка\nАнасон,Pimpinella anisum\nБосилек,Ocimum basilicum\n",
         "3: Редовете изглеждат като таблица, записана като CSV с разделител „,“: двойката е "
         "„ляв израз = десен израз“ или две клетки, разделени с табулация. Запишете таблицата "
         "като „Текст CSV“ с разделител на полетата „табулация“ или като текст в Unicode "
         "(UTF-16).\n"},
    };
    // Each case is read with "t" as the file name and must fail with exactly the listed problems,
    // no more and no fewer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ZorFileReading reading = readZorFile(c.bytes, "t");
        EXPECT_EQ(problemsOf(reading), c.problems);
        EXPECT_FALSE(reading.sound());
    }
}

// The reading stops at the line that passes the limit: nothing after it is looked at.
TEST(ZorFileReader, AFileOfAHundredThousandPairsIsRefusedOncePerSide) {
    std::string bytes;
    for (int i = 1; i <= 100000; ++i)
        bytes += "L" + std::to_string(i) + " = R" + std::to_string(i) + "\n";
    const ZorFileReading reading = readZorFile(bytes + "?\nL1 = R0\n", "t");
    EXPECT_EQ(problemsOf(reading),
              "16384: Повече от 16383 израза в левия списък.\n"
              "16384: Повече от 16383 израза в десния списък.\n");
    // Exactly at the limit the file is sound.
    bytes.resize(bytes.find("L16384 "));
    EXPECT_EQ(readSound(bytes).content.Danni[1].count(), kMaxExpressionsPerSide);
}

// Each "?" line is a problem. Of 500, the list keeps kMaxProblems entries with the stop message
// last, so 99 lines are reported.
TEST(ZorFileReader, StopsAfterAHundredProblems) {
    std::string bytes;
    for (int i = 0; i < 500; ++i)
        bytes += "?\n";
    const ZorFileReading reading = readZorFile(bytes, "t");
    ASSERT_EQ(reading.problems.size(), static_cast<std::size_t>(kMaxProblems));
    EXPECT_EQ(reading.problems.back().message, "Твърде много грешки; проверката спира тук.");
}

// What teachers paste from sheets and word processors reads as the pairs they meant.
TEST(ZorFileReader, ReadsRowsFromSheetsAsThePairsMeant) {
    using Items = std::vector<std::string>;
    const struct {
        const char* name;
        std::string bytes;
        Items left;
        Items right;
    } cases[] = {
        {"a stray tab after an = line", "България = София\t\n", {"България"}, {"София"}},
        {"stray tabs around an = line", "\tБългария = София\t\t\n", {"България"}, {"София"}},
        {"= lined up with tabs", "България\t=\tСофия\n", {"България"}, {"София"}},
        {"= before the tab", "България =\tСофия\n", {"България"}, {"София"}},
        {"= after the tab", "България\t= София\n", {"България"}, {"София"}},
        {"unpaired expressions lined up", "a\t=\tb\nc\t=\t\n", {"a", "c"}, {"b"}},
        {"an unpaired right expression in the second column",
         "a\tb\n\tc\nd\te\nf\tg\n",
         {"a", "d", "f"},
         {"b", "e", "g", "c"}},
        {"empty cells and trailing tabs", "\t\tа\t\tб\t\t\n", {"а"}, {"б"}},
        {"quoted cells, doubled quotes",
         "\"роман \"\"Под игото\"\"\"\t\"Вазов\"\n",
         {"роман \"Под игото\""},
         {"Вазов"}},
        {"every cell quoted, = inside a cell",
         "\"2+2=4\"\t\"вярно\"\n\"3\"\t\"\"\t\"\"\n",
         {"2+2=4", "3"},
         {"вярно"}},
        {"blanks after a closing quote",
         "\"a\" \t\"b\"  \n\"c\"  \t\"d\"\n",
         {"a", "c"},
         {"b", "d"}},
        {"a quote that opens no cell",
         "\"Под игото\" е роман\tВазов\n\"Бай Ганьо\" = Алеко\n",
         {"\"Под игото\" е роман", "\"Бай Ганьо\""},
         {"Вазов", "Алеко"}},
        {"blanks of every kind around =",
         "a\u00A0=\u2003b\u202F\n\u3000c = d\n",
         {"a", "c"},
         {"b", "d"}},
        {"kept in composed form", "и\u0306 = e\u0301\n", {"й"}, {"é"}},
        {"limits reached, not passed",
         repeated("я", kMaxExpressionLength) + " = " + repeated("b", kMaxExpressionLength) + "\n",
         {repeated("я", kMaxExpressionLength)},
         {repeated("b", kMaxExpressionLength)}},
    };
    // The lists are compared whole, order included, after readSound has already checked that no
    // problem was found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentSet set = readSound(c.bytes).content;
        EXPECT_EQ(set.Danni[0].items(), c.left);
        EXPECT_EQ(set.Danni[1].items(), c.right);
    }
}

// A quoted first cell starting with "#" is still a note. Quoted cells lose their quotes and
// doubled quotes, and trailing empty cells are dropped. Unlike a title, a quoted Указание or
// Обяснение cell may hold CR LF; each of its lines becomes one entry, and the blank at the end of
// "втори ред " is kept. The only pair is "a\tb", so the explanation, picture and description all
// belong to question 1.
TEST(ZorFileReader, ReadsKeywordRowsFromASheet) {
    const ZorFileReading reading = readSound(
        "\"# бележка\"\t\"не е двойка\"\r\n"
        "Заглавие:\t\"Тест \"\"1\"\"\"\t\r\n"
        "Указание:\t\"първи ред\r\nвтори ред \"\r\n"
        "a\tb\r\n"
        "Обяснение:\t\"ред 1\r\nред 2\"\t\r\n"
        "Картина:\tx.png\r\n"
        "Описание на картината:\t\"Кръг, \"\"r\"\"\"\r\n");
    const ContentSet& set = reading.content;
    EXPECT_EQ(set.Danni[0].items(), std::vector<std::string>{"a"});
    EXPECT_EQ(set.Danni[3].item(0), "Тест \"1\"");
    EXPECT_EQ(set.Ukazanie, "първи ред\r\nвтори ред \r\n");
    EXPECT_EQ(set.explanationLines(1).items(), (std::vector<std::string>{"ред 1", "ред 2"}));
    ASSERT_EQ(reading.pictures.size(), 1u);
    EXPECT_EQ(reading.pictures[0].path, "x.png");
    EXPECT_EQ(reading.pictures[0].description, "Кръг, \"r\"");
}

// tests/data/sheet.fods saved by LibreOffice Calc as tab-separated UTF-8 (every text cell
// quoted) and as "Unicode text" (UTF-16 LE with a byte-order mark):
//   soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):9,34,76,1' sheet.fods
//   soffice --headless --convert-to 'txt:Text - txt - csv (StarCalc):9,34,65535,1' sheet.fods
TEST(ZorFileReader, ReadsASheetSavedByASpreadsheet) {
    // Both exports of one sheet must give the same lists, title and explanation. readZorFile gets
    // no encoding hint beyond the bytes themselves.
    for (const char* name : {"tests/data/sheet-tab.zor", "tests/data/sheet-utf16.zor"}) {
        SCOPED_TRACE(name);
        const std::string bytes = sourceFileBytes(name);
        // An empty file would only fail later as a file without pairs; stopping here points
        // straight at the data file.
        ASSERT_FALSE(bytes.empty());
        const ContentSet set = readSound(bytes).content;
        EXPECT_EQ(set.Danni[0].items(),
                  (std::vector<std::string>{"роман \"Под игото\"", "Бай Ганьо", "2+2=4"}));
        EXPECT_EQ(set.Danni[1].items(),
                  (std::vector<std::string>{"Иван Вазов", "Алеко Константинов", "вярно",
                                            "Йордан Йовков"}));
        EXPECT_EQ(set.Danni[3].item(0), "Романи и автори");
        EXPECT_EQ(set.explanationLines(1).items(),
                  (std::vector<std::string>{"Написан в Одеса,", "издаден 1894 г."}));
    }
}

// A spreadsheet program's own file is one problem that says how to save it, however its
// compressed bytes would decode.
TEST(ZorFileReader, ASheetInItsProgramsOwnFormatSaysHowToSaveIt) {
    // Each pair is a data file and the format name that must appear in its single problem.
    for (const auto& [name, kind] :
         {std::pair{"tests/data/import/tablica.ods", ".ods (OpenDocument)"},
          std::pair{"tests/data/import/tablica.xlsx", ".xlsx (Office Open XML)"}}) {
        SCOPED_TRACE(name);
        const std::string bytes = sourceFileBytes(name);
        ASSERT_FALSE(bytes.empty());
        const ZorFileReading reading = readZorFile(bytes, "tablica");
        ASSERT_EQ(reading.problems.size(), 1u) << problemsOf(reading);
        EXPECT_EQ(reading.problems[0].line, 1);
        EXPECT_EQ(reading.problems[0].message,
                  std::string("Файлът е таблица във формат ") + kind +
                      ", а не текст. В програмата за таблици изберете „Запиши като“ и запишете "
                      "таблицата като „Текст CSV“ с разделител на полетата „табулация“ или като "
                      "текст в Unicode (UTF-16); CSV в UTF-8 се внася и със „zor-test "
                      "--import“.");
    }
}

// A description attaches to the picture of the pair above, even with an Обяснение line between
// them, and loses the blanks around it. The second pair's picture has no description line, so its
// description is empty. A description exactly kMaxPictureDescriptionLength letters long is kept
// whole, and the Обяснение line stays an explanation of question 1.
TEST(ZorFileReader, APictureDescriptionBelongsToThePictureAbove) {
    const ZorFileReading reading = readSound(
        "a = 1\n"
        "Картина: a.png\n"
        "Обяснение: не е описание\n"
        "Picture description:  Червен квадрат \n"
        "b = 2\n"
        "Картина: b.png\n");
    ASSERT_EQ(reading.pictures.size(), 2u);
    EXPECT_EQ(reading.pictures[0].description, "Червен квадрат");
    EXPECT_EQ(reading.pictures[1].description, "");
    EXPECT_EQ(readZorFile("a = 1\nКартина: a.png\nОписание на картината: " +
                              repeated("я", kMaxPictureDescriptionLength) + "\n",
                          "t")
                  .pictures[0]
                  .description,
              repeated("я", kMaxPictureDescriptionLength));
    EXPECT_EQ(reading.content.explanationLines(1).items(),
              std::vector<std::string>{"не е описание"});
}

// A test file names its pictures relative to itself; the editor's test not yet saved names
// them by the full paths where they were chosen, in the forms of every system it runs on
// (another drive, a share), and still never one of the program's own pictures.
TEST(ZorFileReader, OnlyATestNotYetSavedNamesPicturesByFullPaths) {
    // inAFile is the outcome with PicturePaths::RelativeToFile, and notYetSaved the outcome with
    // PicturePaths::FullPathsToo. Relative paths, ".." included, pass in both modes. Absolute
    // forms pass only the second: a Unix root, a drive letter in either case and with either
    // slash, a share, or the current drive's root. Paths starting with ":" pass neither.
    const struct {
        const char* path;
        bool inAFile;
        bool notYetSaved;
    } cases[] = {
        {"figuri/krag.png", true, true},
        {"..\\obshti\\krag.png", true, true},
        {"/home/uchitel/krag.png", false, true},
        {"C:\\Users\\uchitel\\krag.png", false, true},
        {"z:/snimki/krag.png", false, true},
        {"\\\\server\\share\\klas7\\krag.png", false, true},
        {"//server/share/klas7/krag.png", false, true},
        {"\\krag.png", false, true},  // the root of the current drive
        {":/pictures/01.jpg", false, false},
        {":krag.png", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string text = std::string("a = 1\nКартина: ") + c.path + "\n";
        for (const PicturePaths paths :
             {PicturePaths::RelativeToFile, PicturePaths::FullPathsToo}) {
            // Picks the expected outcome for the mode being read.
            const bool taken = paths == PicturePaths::RelativeToFile ? c.inAFile : c.notYetSaved;
            const ZorFileReading reading = readZorFile(text, "t", paths);
            EXPECT_EQ(reading.sound(), taken);
            if (taken) {
                ASSERT_EQ(reading.pictures.size(), 1u);
                // An accepted path is kept exactly as written, backslashes and drive letter
                // included.
                EXPECT_EQ(reading.pictures[0].path, c.path);
            } else {
                // A refused path gives exactly one problem, which quotes the path as written.
                ASSERT_EQ(reading.problems.size(), 1u);
                EXPECT_EQ(reading.problems[0].message,
                          "Пътят до картината трябва да е относителен спрямо файла на теста: „" +
                              std::string(c.path) + "“.");
            }
        }
    }
}

// A picture's description is read to the learner before the pair is answered: one that
// names the pair's right expression gives the answer away; the left one, or another
// pair's, does not.
TEST(ZorFileReader, APictureDescriptionMayNotNameItsAnswer) {
    const std::string problem =
        "Описанието на картината назовава десния израз на двойката, „Черно море“: ученик с "
        "екранен четец ще го чуе, преди да отговори.";
    // The match ignores letter case but needs the whole words: "ЧЕРНО МОРЕ" counts and
    // "Черноморски" does not. Naming the left expression "Дунав" or another sea is accepted.
    const struct {
        const char* description;
        bool givesAway;
    } cases[] = {
        {"Река до Черно море", true},     {"река, която се влива в ЧЕРНО МОРЕ", true},
        {"Дунав край Видин", false},       // the left expression
        {"Черноморски бряг", false},       // not the words themselves
        {"Синя вода и Бяло море", false},  // another sea
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const ZorFileReading reading =
            readZorFile(std::string("Дунав = Черно море\nКартина: d.png\nОписание на картината: ") +
                            c.description + "\nНил = Средиземно море\n",
                        "t");
        if (c.givesAway) {
            ASSERT_EQ(reading.problems.size(), 1u);
            EXPECT_EQ(reading.problems[0].line, 3);
            EXPECT_EQ(reading.problems[0].message, problem);
        } else {
            // gtest evaluates a streamed message only when the check fails, so front() is reached
            // only for a read that is not sound.
            EXPECT_TRUE(reading.sound()) << reading.problems.front().message;
        }
    }
    // A sheet's row is a pair as well.
    const ZorFileReading row =
        readZorFile("Дунав\tЧерно море\nКартина: d.png\nОписание на картината: Черно море\n", "t");
    // A two-cell row is a pair too, so its right cell is checked against the description in the
    // same way.
    ASSERT_EQ(row.problems.size(), 1u);
    EXPECT_EQ(row.problems[0].message, problem);
}

// Each layout entry at its bounds: the window at its narrowest and widest, the lists at
// their narrowest and at the window's edges.
TEST(ZorFileReader, ReadsTheResultsRequestWhereverItStands) {
    // Without a results line there is no results request.
    EXPECT_FALSE(readSound("a = b\n").results);
    // folder is trimmed of the blanks around it. line and pairsPerAttemptLine are the 1-based
    // lines of the two keywords; pairs and pairsPerAttemptLine stay 0 without a Двойки за опит
    // line. "0002" reads as 2, and the number may come before the folder line.
    const struct {
        const char* name;
        std::string bytes;
        std::string folder;
        int line;
        int pairs;
        int pairsLine;
    } cases[] = {
        {"Bulgarian, after the pairs", "a = b\nc = d\nРезултати:  ../резултати/8а  \n",
         "../резултати/8а", 3, 0, 0},
        {"English, before the pairs, with a number",
         "Pairs per attempt: 0002\nResults: /mnt/share\na = b\nc = d\n", "/mnt/share", 2, 2, 1},
        {"in a sheet's cells", "Резултати:\tR\nДвойки за опит:\t1\na\tb\n", "R", 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ZorFileReading reading = readSound(c.bytes);
        ASSERT_TRUE(reading.results);
        EXPECT_EQ(reading.results->folder, c.folder);
        EXPECT_EQ(reading.results->line, c.line);
        EXPECT_EQ(reading.results->pairsPerAttempt, c.pairs);
        EXPECT_EQ(reading.results->pairsPerAttemptLine, c.pairsLine);
        // The keywords are not pairs.
        EXPECT_EQ(reading.content.Danni[0].count(),
                  std::ranges::count(c.bytes, '\n') - 1 - (c.pairs ? 1 : 0));
    }
}

// The window at 3000 and at 30000 and lists 300 wide all pass. A list may end exactly at the
// window's edge: left position 29700 plus width 300, and right position 0 plus width 30000, both
// equal 30000.
TEST(ZorFileReader, AcceptsLayoutEntriesAtTheirBounds) {
    const ZorFileReading narrow = readSound(
        "a = b\nШирина на прозореца: 3000\nОтстъп на левия списък: 0\n"
        "Ширина на левия списък: 300\nОтстъп на десния списък: 0\nШирина на десния списък: 300\n");
    // After the title come window width, left position, left width, right position and right
    // width.
    EXPECT_EQ(narrow.content.Danni[3].items(),
              (std::vector<std::string>{"default", "3000", "0", "300", "0", "300"}));
    const ZorFileReading wide = readSound(
        "a = b\nWindow width: 30000\nLeft list position: 29700\nLeft list width: 300\n"
        "Right list position: 0\nRight list width: 30000\n");
    EXPECT_EQ(wide.content.Danni[3].items(),
              (std::vector<std::string>{"default", "30000", "29700", "300", "0", "30000"}));
}

// The picture checks add their problems after the reader: the cap holds for all of them,
// keeping the problems of the first lines.
TEST(ZorFileReader, TheProblemCapCountsProblemsAddedLater) {
    std::string bytes;
    for (int i = 1; i <= 60; ++i)
        bytes += (i % 2 ? "?\n" : "a" + std::to_string(i) + " = b" + std::to_string(i) + "\n");
    ZorFileReading reading = readZorFile(bytes, "t");
    ASSERT_EQ(reading.problems.size(), 30u);
    for (int line = 2; line <= 200; line += 2)
        addProblem(reading.problems, line, "картина " + std::to_string(line));
    ASSERT_EQ(reading.problems.size(), static_cast<std::size_t>(kMaxProblems));
    // The problems of the 99 first lines stay; the list stops at the line of the 100th.
    std::vector<int> lines;
    for (int line = 1; line <= 60; line += 2)
        lines.push_back(line);
    for (int line = 2; line <= 200; line += 2)
        lines.push_back(line);
    // lines now holds every problem's line in order, so its first 99 entries are the lines that
    // must be kept.
    std::sort(lines.begin(), lines.end());
    for (std::size_t i = 0; i + 1 < kMaxProblems; ++i)
        EXPECT_EQ(reading.problems[i].line, lines[i]);
    EXPECT_EQ(reading.problems.back().line, lines[kMaxProblems - 1]);
    EXPECT_EQ(reading.problems.back().message, kTooManyProblems);

    // A problem of an earlier line still gets in; the cap moves up.
    addProblem(reading.problems, 1, "картина 1");
    ASSERT_EQ(reading.problems.size(), static_cast<std::size_t>(kMaxProblems));
    EXPECT_EQ(reading.problems[1].message, "картина 1");
    EXPECT_EQ(reading.problems.back().line, lines[kMaxProblems - 2]);
    EXPECT_EQ(reading.problems.back().message, kTooManyProblems);

    // After the reader stopped, a picture problem takes a place, never a new one.
    ZorFileReading full = readZorFile(repeated("?\n", 500), "t");
    // The reader has already filled the list to kMaxProblems. The added problem still goes in at
    // its line while one problem drops out.
    addProblem(full.problems, 1, "картина");
    // Size and the trailing stop message stay as they were.
    EXPECT_EQ(full.problems.size(), static_cast<std::size_t>(kMaxProblems));
    EXPECT_EQ(full.problems[1].message, "картина");
    EXPECT_EQ(full.problems.back().message, kTooManyProblems);
}

}  // namespace
}  // namespace zor
