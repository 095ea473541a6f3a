#pragma once

#include <QString>
#include <QStringList>

namespace zor::ui {

// The test in `testPath` as one web page in `pagePath` (web/web_page.h), its pictures
// scaled to the size the picture window shows them. A test that --check refuses is not
// written. For --export-web and the editor's "Запиши като уеб страница…".
struct WebPageOutcome {
    int status = 0;        // an exit status of exit_statuses.h; 0: written
    QStringList problems;  // why not, one a line ("FILE:LINE: message" for the test's)
};
WebPageOutcome writeWebPage(const QString& testPath, const QString& pagePath);

// The folder with the page's template and core: the build's, or the installed one; empty
// when neither has them.
QString webPartsFolder();

}  // namespace zor::ui
