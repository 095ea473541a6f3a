#include "ui/commands/command_line.h"

#include <QCommandLineParser>
#include <algorithm>

#include "worksheet/worksheet.h"  // kMaxWorksheetVariants

namespace zor::ui {

namespace {

struct ToolkitOption {
    const char* name;
    bool takesValue;
};

// Qt's documented options of every application (QGuiApplication, QApplication, X11). Qt
// takes them out of its own argv; they are known here so that a value such as the NAME of
// "-style NAME" is not read as a test file, and so that without a display a wrong command
// line is told apart from a right one. Qt also accepts them with two dashes.
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},     {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},       {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"reverse", false},           {"session", true},
    {"style", true},        {"stylesheet", true},         {"widgetcount", false},
    {"display", true},      {"geometry", true},
};

// "-style=x" and "--style" name the option "style".
QString optionName(const QString& argument) {
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.section(QLatin1Char('='), 0, 0);
}

// The arguments that may be options: those before the first "--".
QStringList optionPart(const QStringList& arguments) {
    const qsizetype separator = arguments.indexOf(QLatin1String("--"));
    return separator < 0 ? arguments : arguments.mid(0, separator);
}

// QCommandLineParser's own messages are English and name no fix.
QString parseError(const QCommandLineParser& parser, const QStringList& arguments) {
    const QStringList options = optionPart(arguments);
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        for (const QString& argument : options) {
            if (argument.startsWith(QLatin1Char('-')) && optionName(argument) == unknown.front())
                return QStringLiteral("непозната опция %1")
                    .arg(argument.section(QLatin1Char('='), 0, 0));
        }
        return QStringLiteral("непозната опция -%1").arg(unknown.front());
    }
    // Otherwise a value was given to an option without one, or one was missing at the end.
    for (const QString& argument : options) {
        if (argument.startsWith(QLatin1Char('-')) && argument.contains(QLatin1Char('=')))
            return QStringLiteral("опцията %1 не приема стойност")
                .arg(argument.section(QLatin1Char('='), 0, 0));
    }
    const QString last = options.isEmpty() ? QString() : options.back();
    if (optionName(last) == QLatin1String("check"))
        return QStringLiteral("след --check липсва файлът за проверка");
    if (optionName(last) == QLatin1String("import"))
        return QStringLiteral("след --import липсва файлът за внасяне");
    if (optionName(last) == QLatin1String("results"))
        return QStringLiteral("след --results липсва папката с резултати");
    if (optionName(last) == QLatin1String("print"))
        return QStringLiteral("след --print липсва файлът на теста");
    if (optionName(last) == QLatin1String("export-web"))
        return QStringLiteral("след --export-web липсва файлът на теста");
    if (optionName(last) == QLatin1String("test"))
        return QStringLiteral("след --test липсва файлът на теста");
    return QStringLiteral("след %1 липсва стойност").arg(last);
}

// A sheet's column as a spreadsheet names it, "3" or "C", counted from 1; 0 when it is
// neither.
int columnNumber(const QString& text) {
    const QString name = text.trimmed().toUpper();
    bool number = false;
    const int n = name.toInt(&number);
    if (number) return std::max(n, 0);
    if (name.isEmpty() || name.size() > 3) return 0;
    int column = 0;
    for (const QChar c : name) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return 0;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column;
}

// How an option reads in a message.
QString spelled(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

using Action = CommandLine::Action;

CommandLine wrong(const QString& error) {
    CommandLine command;
    command.action = Action::Wrong;
    command.error = error;
    return command;
}

CommandLine only(Action action, const QString& file = {}) {
    CommandLine command;
    command.action = action;
    command.file = file;
    return command;
}

// The program's options, and Qt's so that their values are not taken for files.
struct Options {
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    const QCommandLineOption version{QStringLiteral("version")};
    const QCommandLineOption check{QStringLiteral("check"), QString(), QStringLiteral("FILE")};
    const QCommandLineOption import{QStringLiteral("import"), QString(), QStringLiteral("FILE")};
    const QCommandLineOption output{QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QString(), QStringLiteral("OUT")};
    const QCommandLineOption force{QStringLiteral("force")};
    const QCommandLineOption question{QStringLiteral("question"), QString(), QStringLiteral("N")};
    const QCommandLineOption languages{QStringLiteral("languages"), QString(),
                                       QStringLiteral("L,R")};
    const QCommandLineOption columns{QStringLiteral("columns"), QString(), QStringLiteral("L,R")};
    const QCommandLineOption heading{QStringLiteral("heading")};
    const QCommandLineOption noHeading{QStringLiteral("no-heading")};
    const QCommandLineOption results{QStringLiteral("results"), QString(),
                                     QStringLiteral("FOLDER")};
    const QCommandLineOption csv{QStringLiteral("csv"), QString(), QStringLiteral("FILE")};
    const QCommandLineOption xlsx{QStringLiteral("xlsx"), QString(), QStringLiteral("FILE")};
    const QCommandLineOption test{QStringLiteral("test"), QString(), QStringLiteral("FILE")};
    const QCommandLineOption exportWeb{QStringLiteral("export-web"), QString(),
                                       QStringLiteral("FILE")};
    // The file to edit is the positional argument, which may be left out.
    const QCommandLineOption edit{QStringLiteral("edit")};
    const QCommandLineOption print{QStringLiteral("print"), QString(), QStringLiteral("FILE")};
    const QCommandLineOption variants{QStringLiteral("variants"), QString(), QStringLiteral("N")};

    void addTo(QCommandLineParser& parser) const {
        // Qt's options are words after one dash; so are -h and the rest here.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, check, import, output, force, question, languages,
                           columns, heading, noHeading, results, csv, xlsx, test, edit, print,
                           variants, exportWeb});
        for (const ToolkitOption& toolkit : kToolkitOptions) {
            QCommandLineOption option(QLatin1String(toolkit.name));
            if (toolkit.takesValue) option.setValueName(QStringLiteral("VALUE"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

// Options that do not go together, or an option without the one it belongs to.
std::optional<QString> combinationError(const QCommandLineParser& parser, const Options& o) {
    // The program's own requests; Qt's options may go with any of them.
    QStringList own;
    for (const QString& name : parser.optionNames()) {
        if (o.help.names().contains(name) || o.version.names().contains(name) ||
            o.check.names().contains(name) || o.import.names().contains(name) ||
            o.results.names().contains(name) || o.edit.names().contains(name) ||
            o.print.names().contains(name) || o.exportWeb.names().contains(name))
            own << spelled(name);
    }
    // The import's own options mean nothing without it.
    if (parser.isSet(o.exportWeb) && !parser.isSet(o.output))
        return QStringLiteral("--export-web иска -o СТРАНИЦА.html: файлът, който се записва");
    if (parser.isSet(o.output) && !parser.isSet(o.import) && !parser.isSet(o.print) &&
        !parser.isSet(o.exportWeb))
        return QStringLiteral("--output се използва само с --import, --print или --export-web");
    if (parser.isSet(o.variants) && !parser.isSet(o.print))
        return QStringLiteral("--variants се използва само с --print");
    for (const QCommandLineOption* option :
         {&o.force, &o.question, &o.languages, &o.columns, &o.heading, &o.noHeading}) {
        if (parser.isSet(*option) && !parser.isSet(o.import)) {
            return QStringLiteral("%1 се използва само с --import")
                .arg(spelled(option->names().back()));
        }
    }
    if (parser.isSet(o.csv) && !parser.isSet(o.results))
        return QStringLiteral("--csv се използва само с --results");
    if (parser.isSet(o.xlsx) && !parser.isSet(o.results))
        return QStringLiteral("--xlsx се използва само с --results");
    if (parser.isSet(o.xlsx) && parser.isSet(o.csv))
        return QStringLiteral("--csv и --xlsx не се съчетават");
    if (parser.isSet(o.test) && !parser.isSet(o.results))
        return QStringLiteral("--test се използва само с --results");
    const QStringList files = parser.positionalArguments();
    if (own.size() > 1)
        return QStringLiteral("опциите %1 не се съчетават").arg(own.join(QLatin1String(", ")));
    if (own.size() == 1 && !files.isEmpty() && !parser.isSet(o.edit)) {
        if (own.front() == QLatin1String("--check"))
            return QStringLiteral("--check проверява точно един файл");
        if (own.front() == QLatin1String("--import"))
            return QStringLiteral("--import внася точно един файл");
        if (own.front() == QLatin1String("--print"))
            return QStringLiteral("--print отпечатва точно един тест");
        return QStringLiteral("излишен аргумент след %1: %2").arg(own.front(), files.front());
    }
    return std::nullopt;
}

// --languages L,R into `command`; false when they are not two different numbers.
bool readLanguages(const QString& value, CommandLine& command) {
    const QStringList ids = value.split(QLatin1Char(','));
    bool left = false;
    bool right = false;
    if (ids.size() == 2) {
        command.leftLanguage = ids[0].toInt(&left);
        command.rightLanguage = ids[1].toInt(&right);
    }
    return left && right && command.leftLanguage >= 0 && command.rightLanguage >= 0 &&
           command.leftLanguage != command.rightLanguage;
}

CommandLine importCommand(const QCommandLineParser& parser, const Options& o) {
    CommandLine command = only(Action::Import, parser.value(o.import));
    command.output = parser.value(o.output);
    command.force = parser.isSet(o.force);
    if (parser.isSet(o.question)) {
        bool number = false;
        const int n = parser.value(o.question).toInt(&number);
        if (!number || n < 1)
            return wrong(QStringLiteral("--question иска номер на въпрос от 1 нагоре"));
        command.question = n;
    }
    if (parser.isSet(o.languages) && !readLanguages(parser.value(o.languages), command))
        return wrong(QStringLiteral("--languages иска два различни номера на езици, например 0,1"));
    if (parser.isSet(o.columns)) {
        const QStringList names = parser.value(o.columns).split(QLatin1Char(','));
        std::array<int, 2> chosen{};
        if (names.size() == 2) chosen = {columnNumber(names[0]), columnNumber(names[1])};
        if (chosen[0] < 1 || chosen[1] < 1 || chosen[0] == chosen[1])
            return wrong(QStringLiteral(
                "--columns иска две различни колони на таблицата, например 1,3 или A,C"));
        command.columns = chosen;
    }
    if (parser.isSet(o.heading) && parser.isSet(o.noHeading))
        return wrong(QStringLiteral("--heading и --no-heading не се съчетават"));
    if (parser.isSet(o.heading) || parser.isSet(o.noHeading))
        command.heading = parser.isSet(o.heading);
    return command;
}

CommandLine printCommand(const QCommandLineParser& parser, const Options& o) {
    CommandLine command = only(Action::Print, parser.value(o.print));
    command.output = parser.value(o.output);
    if (parser.isSet(o.variants)) {
        bool number = false;
        command.variants = parser.value(o.variants).toInt(&number);
        if (!number || command.variants < 1 || command.variants > kMaxWorksheetVariants) {
            return wrong(QStringLiteral("--variants иска брой варианти от 1 до %1")
                             .arg(kMaxWorksheetVariants));
        }
    }
    return command;
}

bool displayNamed(const QCommandLineParser& parser) {
    return parser.isSet(QStringLiteral("platform")) || parser.isSet(QStringLiteral("display"));
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options o;
    o.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("zor-test")} + arguments))
        return wrong(parseError(parser, arguments));
    if (const std::optional<QString> error = combinationError(parser, o)) return wrong(*error);

    if (parser.isSet(o.help)) return only(Action::Help);
    if (parser.isSet(o.version)) return only(Action::Version);
    if (parser.isSet(o.check)) return only(Action::Check, parser.value(o.check));
    if (parser.isSet(o.import)) return importCommand(parser, o);
    if (parser.isSet(o.print)) {
        CommandLine command = printCommand(parser, o);
        command.displayNamed = displayNamed(parser);
        return command;
    }
    if (parser.isSet(o.exportWeb)) {
        CommandLine command = only(Action::ExportWeb, parser.value(o.exportWeb));
        command.output = parser.value(o.output);
        return command;
    }
    if (parser.isSet(o.results)) {
        CommandLine command = only(Action::Results, parser.value(o.results));
        command.csv = parser.value(o.csv);
        command.xlsx = parser.value(o.xlsx);
        command.tests = parser.values(o.test);
        command.displayNamed = displayNamed(parser);
        return command;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return wrong(QStringLiteral("може да се отвори само един файл"));

    CommandLine command;
    if (parser.isSet(o.edit)) {
        command.action = Action::Edit;
        command.file = files.value(0);
    }
    command.displayNamed = displayNamed(parser);
    if (!files.isEmpty() && command.action != Action::Edit) {
        command.action = Action::RunFile;
        command.file = files.front();
    }
    return command;
}

namespace {

// The help in Bulgarian, then in English.
QString usageInBulgarian() {
    return QStringLiteral(
        "Употреба: zor-test [--] [ФАЙЛ]\n"
        "          zor-test --check ФАЙЛ\n"
        "          zor-test --import ФАЙЛ [-o ИЗХОД.zor] [--force] [--question N]\n"
        "                   [--languages Л,Д] [--columns Л,Д] [--heading | --no-heading]\n"
        "          zor-test --results ПАПКА [--test ТЕСТ]... [--csv ФАЙЛ | --xlsx ФАЙЛ]\n"
        "          zor-test --export-web ФАЙЛ -o СТРАНИЦА.html\n"
        "          zor-test --edit [ФАЙЛ]\n"
        "          zor-test --print ФАЙЛ [-o ИЗХОД.pdf] [--variants N]\n"
        "Релационен тест. Без ФАЙЛ провежда вградения тест „Билки в България“,\n"
        "с ФАЙЛ провежда теста от файла (*.zor; форматът е описан в test-file.md).\n"
        "\n"
        "  --check ФАЙЛ   проверява файла без дисплей и извежда всяка грешка като\n"
        "                 ФАЙЛ:РЕД: съобщение; за тест с резултати и реда\n"
        "                 ФАЙЛ: резултатите се записват в „ПАПКА“\n"
        "  --import ФАЙЛ  прави файл с тест от таблица (.csv, .tsv, .txt), износ на\n"
        "                 карти (.txt), въпроси за свързване (.gift, Moodle .xml) или\n"
        "                 речник (.kvtml), без дисплей; записва го до ФАЙЛ с\n"
        "                 разширение .zor или в:\n"
        "  -o, --output ИЗХОД  къде да се запише тестът\n"
        "  --force        заменя съществуващ файл (иначе отказва)\n"
        "  --question N   само N-тият въпрос за свързване от Moodle XML (иначе всички)\n"
        "  --languages Л,Д  номерата на левия и десния език в .kvtml (вградено 0,1)\n"
        "  --columns Л,Д  колоните на левия и десния израз в таблица, с номер или с\n"
        "                 буква: 1,3 или A,C (вградено 1,2; таблица с повече колони\n"
        "                 се внася само с избор)\n"
        "  --heading      първият ред на таблицата е заглавие, а не двойка\n"
        "  --no-heading   първият ред е двойка; без тези опции за заглавие се взема\n"
        "                 само ред с обичайни имена на колони („Дума; Превод“) или\n"
        "                 изцяло с главни букви\n"
        "  --results ПАПКА  показва резултатите от тестовете, записани в ПАПКА\n"
        "  --csv ФАЙЛ     с --results: записва опитите и двойките като CSV във ФАЙЛ\n"
        "                 (- е стандартният изход), без прозорец; без дисплей също\n"
        "  --xlsx ФАЙЛ    с --results: записва ги като таблица .xlsx във ФАЙЛ, която\n"
        "                 се отваря с двойно щракване; без прозорец\n"
        "  --test ТЕСТ    с --results: файлът на теста (*.zor), срещу който се проверяват\n"
        "                 записите; може да се повтори. Без него се търсят тестовете до\n"
        "                 папката и в нея. Запис, който не съответства на теста си, не\n"
        "                 се брои\n"
        "  --export-web ФАЙЛ  записва теста от ФАЙЛ (с картините му) като една уеб\n"
        "                 страница, която се отваря във всеки браузър и без мрежа; тест\n"
        "                 с резултати пази опита в браузъра и го дава като файл\n"
        "  --edit [ФАЙЛ]  отваря теста от ФАЙЛ (или нов тест) в редактора на тестове\n"
        "  --print ФАЙЛ   записва теста като листове за работа на хартия (PDF, A4) без\n"
        "                 дисплей: левите изрази с номера и черта за отговора, десните с\n"
        "                 букви (а, б, в, … без й, ъ, ь) в разбъркан ред, и ключ с\n"
        "                 отговорите на отделна страница; до ФАЙЛ с разширение .pdf\n"
        "                 или в ИЗХОД от -o (съществуващ файл се заменя)\n"
        "  --variants N   с --print: N варианта (А, Б, В, …, до 27), всеки със свой ред,\n"
        "                 свой ключ и при „Двойки за опит:“ свой избор на двойки\n"
        "  -h, --help     тази помощ\n"
        "  --version      версията на програмата\n"
        "  --             край на опциите (пред ФАЙЛ, чието име започва с тире)\n"
        "Стандартните опции на Qt (-platform, -style, -reverse и др.) са преди --.\n"
        "\n"
        "Вграденият тест и тест без ред „Резултати:“ не записват нищо. Тест с такъв ред\n"
        "записва всеки опит в папката си и копие в ~/.local/share/zor-test/attempts;\n"
        "редакторът и --import записват теста и картините му, --csv и --xlsx своя ФАЙЛ,\n"
        "--print своя PDF.\n"
        "\n"
        "Код при завършване: 0 успех; 1 файлът има грешки (при --import нищо не е\n"
        "записано); 2 грешка по време на теста; 64 грешен команден ред; 66 папката с\n"
        "резултати не се чете; 69 няма дисплей; 73 резултатът, CSV, .xlsx или PDF\n"
        "файлът не може да се запише.\n"
        "\n");
}

QString usageInEnglish() {
    return QStringLiteral(
        "Usage: zor-test [--] [FILE] | zor-test --check FILE | zor-test --help | zor-test "
        "--version\n"
        "       zor-test --import FILE [-o OUT.zor] [--force] [--question N] [--languages L,R]\n"
        "                [--columns L,R] [--heading | --no-heading]\n"
        "         --columns: a sheet's left and right columns, 1,3 or A,C; --heading and\n"
        "         --no-heading: whether its first row names the columns or is a pair\n"
        "       zor-test --results FOLDER [--test TEST]... [--csv FILE | --xlsx FILE]\n"
        "         --xlsx: the tables as a workbook that opens by a double click\n"
        "         --test: the test file (*.zor) the records are checked against, repeatable;\n"
        "         without it the tests beside the folder and in it are used\n"
        "       zor-test --export-web FILE -o PAGE.html\n"
        "         the test in FILE, with its pictures, as one web page that opens in any\n"
        "         browser without a network; a test with results keeps the attempt in the\n"
        "         browser and gives it as a file\n"
        "       zor-test --edit [FILE]   the test editor, on FILE or on a new test\n"
        "       zor-test --print FILE [-o OUT.pdf] [--variants N]\n"
        "         the test as worksheets on paper (an A4 PDF, no display): left expressions\n"
        "         numbered with a line for the answer, right ones lettered and shuffled, an\n"
        "         answer key on a page of its own; --variants: N variants, each its own order,\n"
        "         key and (with \"Двойки за опит:\") draw of pairs\n"
        "Writes nothing for the built-in test or a test without \"Резултати:\"; a test with\n"
        "it writes each attempt into its folder and a copy into\n"
        "~/.local/share/zor-test/attempts; the editor and --import write the test and its\n"
        "pictures, --csv and --xlsx their FILE, --print its PDF.\n"
        "Exit status: 0 success, 1 bad test file (nothing written by --import),\n"
        "2 run-time error, 64 wrong command line, 66 results folder unreadable,\n"
        "69 no display, 73 results, CSV, .xlsx or PDF not written.\n");
}

}  // namespace

QString usageText() {
    return usageInBulgarian() + usageInEnglish();
}

QString versionText() {
    return QStringLiteral("zor-test " ZOR_VERSION "\n");
}

QString noDisplayText() {
    return QStringLiteral(
        "zor-test: няма дисплей (не са зададени DISPLAY и WAYLAND_DISPLAY).\n"
        "Стартирайте програмата от работния плот, а на компютър без такъв във\n"
        "виртуален дисплей:  xvfb-run -a zor-test\n"
        "zor-test: no display found (DISPLAY and WAYLAND_DISPLAY are not set). Start it from\n"
        "a desktop session, or on a machine without one under a virtual display.\n");
}

}  // namespace zor::ui
