#pragma once

// The class's results as a workbook (.xlsx, results/xlsx_export.h): from the results
// window's menu, and zor-test --results FOLDER --xlsx FILE without a window.

#include <QString>
#include <QStringList>
#include <vector>

#include "results/summary.h"

class QWidget;

namespace zor::ui {

// Whether this build writes workbooks (a cross-build may have no libxlsxwriter).
bool workbooksWritten();

// Asks where (in the teacher's documents first) and writes the workbook of these attempts;
// a failure is told in a message box.
void saveWorkbook(QWidget* parent, const std::vector<ResultFile>& files);

// zor-test --results FOLDER [--test FILE]... --xlsx FILE. The exit status.
int resultsToXlsx(const QString& folder, const QString& xlsxFile, const QStringList& testFiles);

}  // namespace zor::ui
