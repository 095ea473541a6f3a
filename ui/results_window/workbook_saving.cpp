/*
 * Writes the results of attempts as an .xlsx workbook, either through a save dialog in the results
 * window or from the command line. The real work happens only when the build defines ZOR_XLSX.
 * Without it, the same three functions report that no workbook is written. saveWorkbook shows any
 * problem text from saveResultsXlsx in a warning box. resultsToXlsx prints each problem from
 * exportResultsXlsx to the error stream and turns its outcome into the process's exit status.
 */
#include "ui/results_window/workbook_saving.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <filesystem>

#include "launch/console.h"
#ifdef ZOR_XLSX
#include "results/xlsx_export.h"
#endif
#include "ui/common/exit_statuses.h"

namespace zor::ui {

#ifdef ZOR_XLSX

bool workbooksWritten() {
    return true;
}

void saveWorkbook(QWidget* parent, const std::vector<ResultFile>& files) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested file is a default name inside the user's writable documents location; the user
    // may pick any other path.
    const QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Запиши като Excel"),
                                     QDir(documents).filePath(QStringLiteral("резултати.xlsx")),
                                     QStringLiteral("Таблица на Excel (*.xlsx)"));
    // An empty path means the dialog was cancelled, so nothing is written and no message is shown.
    if (path.isEmpty()) return;
    const std::string problem = saveResultsXlsx(files, path.toStdString());
    // An empty string from saveResultsXlsx means success; any other text is shown to the user as
    // the reason.
    if (!problem.empty()) {
        // parent may be null, and the box then takes the program's name as its title.
        QMessageBox::warning(
            parent, parent ? parent->windowTitle() : QStringLiteral("zor-test"),
            QStringLiteral("Файлът „%1“ не може да се запише: %2")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(problem)));
    }
}

int resultsToXlsx(const QString& folder, const QString& xlsxFile, const QStringList& testFiles) {
    // Each problem is written on its own line, prefixed with the program's name.
    const auto tell = [](const std::string& problem) {
        launch::writeText(launch::Stream::Error, "zor-test: " + problem + "\n");
    };
    std::vector<std::filesystem::path> tests;
    for (const QString& file : testFiles)
        tests.emplace_back(file.toStdU16String());
    switch (exportResultsXlsx(std::filesystem::path(folder.toStdU16String()),
                              xlsxFile.toStdString(), tell, tests)) {
        // Written maps to 0. NotWritten breaks out of the switch, so it shares the final
        // kExitResultsNotWritten with any value the switch does not name.
        case ResultsXlsxOutcome::Written:
            return 0;
        case ResultsXlsxOutcome::FolderUnreadable:
            return kExitResultsUnreadable;
        case ResultsXlsxOutcome::NotWritten:
            break;
    }
    return kExitResultsNotWritten;
}

#else

bool workbooksWritten() {
    return false;
}

void saveWorkbook(QWidget*, const std::vector<ResultFile>&) {}

int resultsToXlsx(const QString&, const QString&, const QStringList&) {
    // Without the library, a command-line request fails with kExitResultsNotWritten after pointing
    // the user to --csv.
    launch::writeText(launch::Stream::Error,
                      "zor-test: тази версия на програмата не записва таблици .xlsx (няма "
                      "libxlsxwriter); използвайте --csv\n");
    return kExitResultsNotWritten;
}

#endif

}  // namespace zor::ui
