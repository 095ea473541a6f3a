#include "ui/command_line.h"

namespace zor::ui {

CommandLine parseCommandLine(const QStringList& arguments) {
    using Action = CommandLine::Action;
    const auto wrong = [](const QString& error) { return CommandLine{Action::Wrong, {}, error}; };
    if (arguments.isEmpty()) return {};
    const QString& first = arguments.front();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        return arguments.size() == 1 ? CommandLine{Action::Help, {}, {}}
                                     : wrong(QStringLiteral("излишен аргумент след --help"));
    }
    if (first == QLatin1String("--version")) {
        return arguments.size() == 1 ? CommandLine{Action::Version, {}, {}}
                                     : wrong(QStringLiteral("излишен аргумент след --version"));
    }
    if (first == QLatin1String("--check")) {
        if (arguments.size() != 2) return wrong(QStringLiteral("--check иска точно един файл"));
        return {Action::Check, arguments[1], {}};
    }
    // "--" lets a file's name start with a dash.
    const bool separated = first == QLatin1String("--");
    const QStringList files = separated ? arguments.mid(1) : arguments;
    if (files.isEmpty()) return {};
    if (!separated && first.startsWith(QLatin1Char('-'))) {
        return wrong(QStringLiteral("непозната опция %1").arg(first));
    }
    if (files.size() > 1) return wrong(QStringLiteral("може да се отвори само един файл"));
    return {Action::RunFile, files.front(), {}};
}

QString usageText() {
    return QStringLiteral(
        "Употреба: zor-test [ФАЙЛ]\n"
        "          zor-test --check ФАЙЛ\n"
        "Релационен тест. Без ФАЙЛ провежда вградения тест „Билки в България“,\n"
        "с ФАЙЛ провежда теста от файла (*.zor; форматът е описан в test-file.md).\n"
        "\n"
        "  --check ФАЙЛ  проверява файла без дисплей и извежда всяка грешка като\n"
        "                ФАЙЛ:РЕД: съобщение; изход 0 при изправен файл, 1 иначе\n"
        "  --help        тази помощ\n"
        "  --version     версията на програмата\n"
        "\n"
        "Usage: zor-test [FILE] | zor-test --check FILE | zor-test --help | zor-test --version\n");
}

QString versionText() {
    return QStringLiteral("zor-test " ZOR_VERSION "\n");
}

}  // namespace zor::ui
