/*
 * Turns a test file into a PDF worksheet without a display. The test is loaded first; if it is not
 * sound, its problems go to standard error and the exit status is kExitBadTestFile. Otherwise the
 * output name is chosen and refused if it names something other than a regular file, or the test
 * itself. The variants are then drawn from fresh random bits and written, and a failure at any of
 * these later steps returns kExitResultsNotWritten.
 */
#include "ui/commands/print_command.h"

#include <QFileInfo>
#include <QSize>

#include <filesystem>

#include "content/exclusive_file.h"
#include "launch/console.h"
#include "results/file_names.h"  // randomBits
#include "ui/common/exit_statuses.h"
#include "ui/common/worksheet_pdf.h"
#include "ui/common/zor_file_loader.h"

namespace zor::ui {
namespace {

void print(launch::Stream to, const QString& text) {
    launch::writeText(to, text.toStdString());
}

// The file written: -o, or beside the test with the extension .pdf.
QString outputOf(const PrintRequest& request) {
    if (!request.output.isEmpty()) return request.output;
    const QFileInfo info(request.input);
    // For example, a test at /tmp/algebra.v2.zor gives /tmp/algebra.v2.pdf, since completeBaseName
    // keeps everything before the last dot.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

}  // namespace

int printTestFile(const PrintRequest& request) {
    const auto test = loadZorFile(request.input, QSize());
    if (!test->sound()) {
        for (const QString& problem : test->problems)
            print(launch::Stream::Error, problem + QLatin1Char('\n'));
        print(launch::Stream::Error,
              QStringLiteral("zor-test: тестът от „%1“ не може да се отпечата.\n")
                  .arg(request.input));
        return kExitBadTestFile;
    }
    const QString output = outputOf(request);
    // Only a regular file is replaced: a folder, a symbolic link, a FIFO or a device under
    // the name is left alone.
    if (const std::string other = notARegularFile(std::filesystem::path(output.toStdU16String()));
        !other.empty()) {
        print(launch::Stream::Error,
              QStringLiteral("zor-test: %1 е %2, а не обикновен файл; листовете не са "
                             "записани. Изберете друго име с -o.\n")
                  .arg(output, QString::fromStdString(other)));
        return kExitResultsNotWritten;
    }
    // Comparing canonical paths means a relative name or a link that leads to the test still
    // counts as the test. An output that does not exist yet has an empty canonical path, which
    // never equals the loaded input's.
    if (QFileInfo(output).canonicalFilePath() == QFileInfo(request.input).canonicalFilePath()) {
        print(launch::Stream::Error,
              QStringLiteral("zor-test: %1 е самият тест; листовете не са записани. Изберете "
                             "друго име с -o.\n")
                  .arg(output));
        return kExitResultsNotWritten;
    }
    // A new draw each time: printed again, the variants are new.
    const Worksheet sheet = worksheetOf(*test, request.variants, randomBits());
    // The worksheet is given the test's absolute folder, so the result does not depend on the
    // current directory.
    const QString error = writeWorksheetPdf(sheet, QFileInfo(request.input).absoluteDir(), output);
    if (!error.isEmpty()) {
        print(launch::Stream::Error, QStringLiteral("zor-test: %1\n").arg(error));
        return kExitResultsNotWritten;
    }
    print(launch::Stream::Output,
          QStringLiteral("Записан е %1 (варианти: %2, всеки с ключ на отделна страница).\n")
              .arg(output)
              .arg(sheet.variants.size()));
    return 0;
}

}  // namespace zor::ui
